/*
 * Opens an SDL window with its renderer, converts points between window, touch and canvas
 * coordinates, and paints a frame from a list of steps. Painting picks the first step that can
 * still be seen, clears the output, then goes through the rest in list order, so later steps lie
 * on top. What was last set on a texture is remembered with it, which saves repeated SDL calls.
 * The frame stays in the back buffer until it is presented, so saving the canvas has to come
 * between drawing and presenting.
 */
#include "window/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace cr::window {

std::unique_ptr<Window> Window::open(int width, int height, std::string* error) {
    // The constructor is private, which rules out make_unique. From here on an early return runs
    // the destructor, which closes whatever was opened.
    std::unique_ptr<Window> w(new Window);
    w->window_ = SDL_CreateWindow("Crossroads", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    w->id_ = SDL_GetWindowID(w->window_);
    // Sprites are rasterised at the size they are drawn, and drawn texel for
    // pixel without filtering; what scaling is left (bitmaps, a raster
    // still to come, a turn) is smooth, texture by texture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The frame's drawing calls reach the GPU together, at the present.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The batching hint is read as the renderer is created, so it has to be set before this call.
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->renderer_, &info);
    w->renderer_name_ = info.name ? info.name : "?";
    // Taken from what the renderer reports, since the software fallback is created without asking
    // for vsync.
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

Window::~Window() {
    // The renderer goes before the window it draws into; either may be null when opening failed
    // halfway.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// Measured anew at each call, so a resize or a move to another screen needs no update here.
Letterbox Window::letterbox() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Letterbox::fit(w, h);
}

float Window::pixels_per_point() const {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    // Output 1600 pixels wide in a window of 800 points gives 2. A window of no width gives 1
    // instead of a division by zero.
    return ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.f;
}

platform::Vec2 Window::to_canvas(float window_x, float window_y) const {
    const float ppp = pixels_per_point();
    // The letterbox is fitted in output pixels, so points are scaled to pixels before it is asked.
    return letterbox().to_canvas(window_x * ppp, window_y * ppp);
}

platform::Vec2 Window::to_window(platform::Vec2 canvas_point) const {
    const float ppp = pixels_per_point();
    const platform::Vec2 out = letterbox().to_output(canvas_point);
    return {out.x / ppp, out.y / ppp};
}

platform::Vec2 Window::touch_to_canvas(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // A touch at x = 0.5 in a window of 800 points is at point 400, which to_canvas then scales to
    // pixels.
    return to_canvas(x * static_cast<float>(ww), y * static_cast<float>(wh));
}

platform::Vec2 Window::to_touch(platform::Vec2 canvas_point) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const platform::Vec2 at = to_window(canvas_point);
    return {ww > 0 ? at.x / static_cast<float>(ww) : 0, wh > 0 ? at.y / static_cast<float>(wh) : 0};
}

void Window::resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

namespace {

std::uint32_t rgba(const DrawStep& s) {
    return static_cast<std::uint32_t>(s.r) << 24 | static_cast<std::uint32_t>(s.g) << 16 |
           static_cast<std::uint32_t>(s.b) << 8 | s.a;
}

// Shared edges count as covered: a rectangle at x = 0, 100 wide, covers an area at x = 10, 90
// wide, as both end at 100.
bool covers(const PixelRect& r, const PixelRect& area) {
    return r.x <= area.x && r.y <= area.y && r.x + r.w >= area.x + area.w && r.y + r.h >= area.y + area.h;
}

// Nothing shows through it: an opaque fill, or an opaque texture, at full
// alpha and square to the screen.
bool hides_what_is_under(const DrawStep& s) { return !s.turned && s.a == 255 && (s.texture ? s.opaque : true); }

}  // namespace

void Window::texture_state(const DrawStep& s) {
    // A step without a state gets a fresh one, not yet known, so all its settings are sent to SDL.
    TextureState local;
    TextureState& st = s.state ? *s.state : local;
    const std::uint32_t mod = rgba(s);
    if (!st.known || st.mod != mod) {
        SDL_SetTextureColorMod(s.texture, s.r, s.g, s.b);
        SDL_SetTextureAlphaMod(s.texture, s.a);
        st.mod = mod;
    }
    // An opaque texture at full alpha is copied; blending it would read
    // every pixel under it for nothing.
    const bool blend = !(s.opaque && s.a == 255 && !s.turned);
    if (!st.known || st.blend != blend) {
        SDL_SetTextureBlendMode(s.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        st.blend = blend;
    }
    // Drawn texel for pixel, nearest is exact and the cheapest; filtering
    // only where it is stretched or turned.
    const bool smooth = s.stretched || s.turned.has_value();
    if (!st.known || st.smooth != smooth) {
        SDL_SetTextureScaleMode(s.texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        st.smooth = smooth;
    }
    // Set last: the three checks above need it false on first use, when the defaults in `st` may
    // differ from what the texture has.
    st.known = true;
}

void Window::fill_state(const DrawStep& s) {
    const std::uint32_t colour = rgba(s);
    if (colour != fill_colour_ || fill_blend_ < 0) {
        SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
        fill_colour_ = colour;
    }
    const int blend = s.a == 255 ? 0 : 1;
    if (blend != fill_blend_) {
        SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        fill_blend_ = blend;
    }
}

FrameStart frame_start(const std::vector<DrawStep>& steps, const PixelRect& canvas, const PixelRect& output) {
    FrameStart start;
    // Goes from the topmost step down and stops at the first that hides the canvas. With a sprite,
    // an opaque fill over the canvas and a caption, `from` is 1; if the fill covers the whole
    // output it is 2, and the fill becomes the clearing colour. With no such step it stays 0, on
    // black.
    for (std::size_t i = steps.size(); i-- > 0;) {
        const DrawStep& s = steps[i];
        if (!hides_what_is_under(s) || !covers(s.rect, canvas)) continue;
        start.from = i;
        // A fill over the canvas alone is still drawn as a step, because clearing to its colour
        // would paint the letterbox's bars too.
        if (!s.texture && covers(s.rect, output)) {
            start.from = i + 1;
            start.r = s.r;
            start.g = s.g;
            start.b = s.b;
        }
        break;
    }
    return start;
}

void Window::draw(const std::vector<DrawStep>& steps) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const FrameStart start = frame_start(steps, letterbox().canvas(), PixelRect{0, 0, w, h});
    SDL_SetRenderDrawColor(renderer_, start.r, start.g, start.b, 255);
    fill_blend_ = -1;
    SDL_RenderClear(renderer_);
    const std::size_t from = start.from;
    // `from` may equal the number of steps, when the last one became the clearing colour; then
    // clearing is the whole frame.
    for (std::size_t i = from; i < steps.size(); ++i) {
        const DrawStep& s = steps[i];
        if (s.turned) {
            draw_turned(s);
            continue;
        }
        const SDL_Rect rect{s.rect.x, s.rect.y, s.rect.w, s.rect.h};
        if (s.texture) {
            texture_state(s);
            SDL_RenderCopy(renderer_, s.texture, nullptr, &rect);
        } else {
            fill_state(s);
            SDL_RenderFillRect(renderer_, &rect);
        }
    }
}

// A texture by SDL's own turn; a filled rectangle as two triangles of its
// turned corners.
void Window::draw_turned(const DrawStep& s) {
    const DrawStep::Turned& t = *s.turned;
    if (s.texture) {
        // The step gives the centre and SDL wants the top left corner. With no pivot passed, SDL
        // turns about the rectangle's middle, which is that same centre.
        const SDL_FRect rect{t.cx - t.w / 2, t.cy - t.h / 2, t.w, t.h};
        texture_state(s);
        SDL_RenderCopyExF(renderer_, s.texture, nullptr, &rect, t.angle, nullptr, SDL_FLIP_NONE);
        return;
    }
    const double a = t.angle * 3.14159265358979323846 / 180;
    const auto c = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
    const SDL_Color colour{s.r, s.g, s.b, s.a};
    SDL_Vertex corners[4];
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const float x = dx[i] * t.w / 2, y = dy[i] * t.h / 2;
        // With y running down the screen, this turns clockwise, as SDL does for textures. At 90
        // degrees the middle of the right edge, at x = w / 2 and y = 0, lands w / 2 below the
        // centre.
        corners[i] = {{t.cx + c * x - sn * y, t.cy + sn * x + c * y}, colour, {0, 0}};
    }
    // The corners run from top left round to bottom left, so both triangles share the diagonal
    // from 0 to 2.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // Its colour is the vertices'; a see-through one blends.
    if (fill_blend_ != (s.a == 255 ? 0 : 1)) {
        SDL_SetRenderDrawBlendMode(renderer_, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        fill_blend_ = s.a == 255 ? 0 : 1;
    }
    SDL_RenderGeometry(renderer_, nullptr, corners, 4, order, 6);
}

bool Window::save_canvas(const std::filesystem::path& png, std::string* error) const {
    const PixelRect c = letterbox().canvas();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
    // Each step runs only if the one before it succeeded, so the error read below belongs to the
    // step that failed. It is read before the surface is freed.
    bool ok = surface != nullptr;
    const SDL_Rect rect{c.x, c.y, c.w, c.h};
    if (ok) ok = SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
    if (ok) ok = IMG_SavePNG(surface, png.c_str()) == 0;
    if (!ok && error) *error = SDL_GetError();
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

void Window::present() { SDL_RenderPresent(renderer_); }

}  // namespace cr::window
