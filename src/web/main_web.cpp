// The game in a phone's browser: a thin front end over the browser's own
// services (html5.h events, a 2D canvas, WebAudio) that drives the same
// engine, scripts and content as the desktop. It reaches the page only
// through page.js; the page reads the game back through crossroads_state().
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "front/canvas.h"
#include "front/test_ads.h"
#include "engine/ad_network.h"
#include "engine/content.h"
#include "engine/game.h"
#include "engine/trace.h"
#include "registry.h"
#include "web/packed_content.h"

namespace cr::web {

using platform::Rgba;
using platform::Vec2;

// ---- the page (page.js) -----------------------------------------------------

// A problem that stops the game is shown over it; one it plays on past is
// only told to the console.
EM_JS(void, page_fail, (const char* text), { crossroadsPage.fail(UTF8ToString(text)); });
EM_JS(void, page_problem, (const char* text), { console.error(UTF8ToString(text)); });
EM_JS(int, page_param, (const char* name, char* out, int size),
      { return stringToUTF8(crossroadsPage.param(UTF8ToString(name)), out, size); });
EM_JS(int, page_take_stale, (), { return crossroadsPage.takeStale(); });
EM_JS(void, page_fill, (float cx, float cy, float w, float h, float r, float g, float b, float a),
      { crossroadsPage.fill(cx, cy, w, h, r, g, b, a); });
EM_JS(void, page_sprite, (int id, float cx, float cy, float w, float h), { crossroadsPage.sprite(id, cx, cy, w, h); });
EM_JS(void, page_text,
      (const char* text, int length, float cx, float cy, float size, float r, float g, float b, float a, float wrap),
      { crossroadsPage.text(UTF8ToString(text, length), cx, cy, size, r, g, b, a, wrap); });
EM_JS(void, page_add_sprite, (int id, const char* bytes, int length, const char* type, int urgent),
      { crossroadsPage.addSprite(id, HEAPU8.slice(bytes, bytes + length), UTF8ToString(type), !!urgent); });
EM_JS(void, page_urgent, (int id), { crossroadsPage.urgent(id); });
EM_JS(int, page_sprites_ready, (), { return crossroadsPage.spritesReady(); });
EM_JS(void, page_add_sound, (int id, const char* url), { crossroadsPage.addSound(id, UTF8ToString(url)); });
EM_JS(void, page_fetch_sounds, (), { crossroadsPage.fetchSounds(); });
EM_JS(void, page_unlock_audio, (), { crossroadsPage.unlockAudio(); });
EM_JS(int, page_play, (int id, float volume), { return crossroadsPage.play(id, volume); });
EM_JS(void, page_set_hidden, (int hidden), { crossroadsPage.setHidden(!!hidden); });
EM_JS(void, page_shown, (), { crossroadsPage.shownAt = performance.now(); });

// ---- layout and clock -------------------------------------------------------

using front::kCanvasHeight;
using front::kCanvasWidth;
// A finger that wanders further than this between touching and lifting was
// not tapping (canvas units).
constexpr float kTapSlop = 40;
// Sprites handed to the page a frame once the first scene is up.
constexpr int kSpritesAFrame = 3;

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kGround{0.08f, 0.08f, 0.11f, 1};

// ---- sound ------------------------------------------------------------------

class WebAudio final : public engine::AudioOut {
public:
    void add(const platform::SoundClip* clip, const std::string& url) {
        if (ids_.count(clip)) return;
        const int id = static_cast<int>(ids_.size());
        ids_.emplace(clip, id);
        page_add_sound(id, url.c_str());
    }
    void play(const platform::SoundClip& clip, Vec2, float volume) override {
        if (auto it = ids_.find(&clip); it != ids_.end() && page_play(it->second, volume)) ++played_;
    }
    int played() const { return played_; }

private:
    std::map<const platform::SoundClip*, int> ids_;
    int played_ = 0;
};

// ---- the content's media -----------------------------------------------------

// The sprites a scene may show: its objects' own, their animation states',
// and those its scripts may put into a sprite slot.
void scene_sprites(const engine::SceneDef& def, std::vector<const platform::SpriteAsset*>& out) {
    for (const engine::NodeDef& n : def.nodes) {
        if (n.sprite) out.push_back(n.sprite);
        for (const engine::AnimState& state : n.animator.states) {
            if (state.sprite) out.push_back(state.sprite);
            out.insert(out.end(), state.frames.begin(), state.frames.end());
        }
    }
    for (const engine::ScriptDef& s : def.scripts)
        for (const engine::BoundField& f : s.fields)
            if (f.decl->type == platform::FieldType::Sprite && f.value.sprite) out.push_back(f.value.sprite.asset());
}

// Where the page finds a clip: beside itself, at its path in the content
// folder, in MP3 where the build made one of a WAV (src/web/CMakeLists.txt).
std::string sound_url(std::string path) {
#ifdef CROSSROADS_WEB_WAV_AS_MP3
    if (path.ends_with(".wav")) path.replace(path.size() - 4, 4, ".mp3");
#endif
    return path;
}

std::string_view packed_bytes(std::string_view path) {
    for (const engine::PackedFile& f : packed_content())
        if (f.path == path) return f.bytes;
    return {};
}

// ---- the game ---------------------------------------------------------------

class WebGame {
public:
    WebGame(std::unique_ptr<engine::Content> content, bool keep_trace)
        : content_(std::move(content)), network_(engine::AdNetworkConfig{.auto_close = false}), trace_(true),
          game_(*content_, network_, keep_trace ? &trace_ : nullptr), ads_(network_) {
        game_.set_audio(&audio_);
    }

    bool start(const std::string& scene) {
        if (const engine::SceneDef* def = content_->scene(scene)) add_sprites(*def, true);
        add_sounds();
        std::string error;
        if (game_.start(scene, &error)) return true;
        page_fail(error.c_str());
        return false;
    }

    bool frame(double now_ms) {
        // Nothing shows until the first scene's sprites can be drawn, and its
        // clock starts with the first frame that shows it.
        if (!shown_ && !page_sprites_ready()) return true;
        const double elapsed = last_ms_ < 0 ? 0 : (now_ms - last_ms_) / 1000;
        last_ms_ = now_ms;
        // A phone's game stands still while it is in the background, and
        // while a full-screen ad has the screen; the ad network goes on under
        // an ad, but not in the background.
        const front::FrameTimes t = front::frame_times(elapsed, network_.fullscreen_ad_shown());
        if (!hidden_) game_.frame(t.game_dt, t.real_dt);
        ads_.update();
        for (; errors_shown_ < game_.errors().size(); ++errors_shown_)
            page_problem(game_.errors()[errors_shown_].c_str());
        if (const engine::Scene* scene = game_.scene(); scene && &scene->def() != drawn_def_) {
            drawn_def_ = &scene->def();
            add_sprites(*drawn_def_, true);
        }
        // A scene whose sprites are still on their way leaves the last frame
        // up a moment longer, rather than flash up without them.
        if (page_sprites_ready()) draw();
        if (!shown_) {
            shown_ = true;
            page_shown();
            // Only now the rest, so that none of it holds the first scene
            // back; a few a frame, as the browser decodes each on this thread.
            for (const auto& name : content_->scene_names()) scene_sprites(*content_->scene(name), later_);
            std::reverse(later_.begin(), later_.end());
            page_fetch_sounds();
        }
        for (int n = 0; n < kSpritesAFrame && !later_.empty(); ++n) {
            add_sprite(later_.back(), false);
            later_.pop_back();
        }
        return true;
    }

    void tap(Vec2 p) {
        // Browsers allow sound only from inside a tap's own event.
        page_unlock_audio();
        if (!shown_ || ads_.tap(p) || ads_.banner_takes(p)) return;
        game_.tap_at(p);
    }

    // The back key (Escape) closes a test ad once it can be closed.
    bool back() { return ads_.back(); }

    void set_hidden(bool hidden) {
        hidden_ = hidden;
        last_ms_ = -1;  // the time away is no frame's
        page_set_hidden(hidden);
    }

    std::string state() const;
    std::string trace() const {
        std::string out;
        for (const auto& e : trace_.events()) out += engine::to_json_line(e) + "\n";
        return out;
    }

private:
    int sprite_id(const platform::SpriteAsset* asset);
    void add_sprite(const platform::SpriteAsset* asset, bool urgent);
    void add_sprites(const engine::SceneDef& def, bool urgent);
    void add_sounds();
    // One thing the canvas is told to draw: what a frame draws is a list of
    // these, handed to the page only when it differs from the last one drawn.
    struct DrawOp {
        enum class Kind { Fill, Sprite, Text } kind;
        int sprite = -1;
        float x = 0, y = 0, w = 0, h = 0;  // centre and size; for text, size is font size and wrap
        Rgba c;
        std::string_view text;  // into the scene's definition, or an ad paint still kept
        friend bool operator==(const DrawOp&, const DrawOp&) = default;
    };

    void draw();
    void draw_node(const engine::Node& node, double clock);
    void draw_ads();
    void text(std::string_view s, Vec2 at, float size, Rgba c, float wrap = 0) {
        ops_.push_back({DrawOp::Kind::Text, -1, at.x, at.y, size, wrap, c, s});
    }
    void fill(Vec2 at, Vec2 size, Rgba c) {
        ops_.push_back({DrawOp::Kind::Fill, -1, at.x, at.y, size.x, size.y, c, {}});
    }
    void fill(const front::CanvasRect& r, Rgba c) { fill(r.centre, r.size, c); }

    std::unique_ptr<engine::Content> content_;
    engine::AdNetwork network_;
    engine::Trace trace_;
    engine::Game game_;
    front::TestAdScreen ads_;
    std::vector<DrawOp> ops_, drawn_ops_;  // this frame's, and what the canvas shows
    // The ads' paint, twice: the texts of what the canvas shows stay alive
    // while the next frame is painted into the other.
    std::vector<front::AdPaint> ad_paint_[2];
    int drawn_paint_ = 1;
    std::uint64_t draws_ = 0;  // frames handed to the canvas
    WebAudio audio_;
    std::map<const platform::SpriteAsset*, int> sprite_ids_;
    const engine::SceneDef* drawn_def_ = nullptr;
    std::vector<const platform::SpriteAsset*> later_;  // to hand the page, the next last
    double last_ms_ = -1;
    bool hidden_ = false;
    bool shown_ = false;
    std::size_t errors_shown_ = 0;
};

int WebGame::sprite_id(const platform::SpriteAsset* asset) {
    auto it = sprite_ids_.find(asset);
    return it == sprite_ids_.end() ? -1 : it->second;
}

// Hands the page the sprites a scene may show; nothing is drawn until the
// urgent ones can be.
void WebGame::add_sprites(const engine::SceneDef& def, bool urgent) {
    std::vector<const platform::SpriteAsset*> assets;
    scene_sprites(def, assets);
    for (const platform::SpriteAsset* asset : assets) add_sprite(asset, urgent);
}

void WebGame::add_sprite(const platform::SpriteAsset* asset, bool urgent) {
    if (auto it = sprite_ids_.find(asset); it != sprite_ids_.end()) {
        if (urgent) page_urgent(it->second);
        return;
    }
    const int id = static_cast<int>(sprite_ids_.size());
    sprite_ids_.emplace(asset, id);
    const std::string path = content_->sprite_file(asset->name).string();
    const std::string_view bytes = packed_bytes(path);
    const char* type = path.ends_with(".png") ? "image/png" : "image/svg+xml";
    page_add_sprite(id, bytes.data(), static_cast<int>(bytes.size()), type, urgent);
}

// Tells the page of every sound clip the scenes name, to fetch once the
// first scene is up.
void WebGame::add_sounds() {
    for (const auto& name : content_->scene_names())
        for (const engine::ScriptDef& s : content_->scene(name)->scripts)
            for (const engine::BoundField& f : s.fields)
                if (f.decl->type == platform::FieldType::Sound && f.value.sound.clip())
                    audio_.add(f.value.sound.clip(), sound_url(content_->sound_file(f.value.sound.name()).string()));
}

void WebGame::draw() {
    ops_.clear();
    // Whatever the scene leaves uncovered is the canvas's own dark ground.
    fill({kCanvasWidth / 2, kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}, kGround);
    if (engine::Scene* scene = game_.scene())
        for (const engine::Node& node : scene->nodes())
            if (node.visible()) draw_node(node, game_.clock());
    draw_ads();
    // A phone's battery pays for every frame drawn: an unchanged one is not,
    // unless the page cleared its canvas (a resize) or a sprite arrived.
    const bool stale = page_take_stale();
    if (!stale && ops_ == drawn_ops_) return;
    for (const DrawOp& op : ops_) {
        switch (op.kind) {
            case DrawOp::Kind::Fill: page_fill(op.x, op.y, op.w, op.h, op.c.r, op.c.g, op.c.b, op.c.a); break;
            case DrawOp::Kind::Sprite: page_sprite(op.sprite, op.x, op.y, op.w, op.h); break;
            case DrawOp::Kind::Text:
                page_text(op.text.data(), static_cast<int>(op.text.size()), op.x, op.y, op.w, op.c.r, op.c.g, op.c.b,
                          op.c.a, op.h);
                break;
        }
    }
    std::swap(ops_, drawn_ops_);
    drawn_paint_ = 1 - drawn_paint_;
    ++draws_;
}

void WebGame::draw_node(const engine::Node& node, double clock) {
    const engine::NodeDef& d = node.def();
    const Vec2 at = node.position_at(clock);
    if (d.fill && d.size) fill(at, *d.size, *d.fill);
    if (const platform::Sprite sprite = node.sprite_at(clock)) {
        const Vec2 size = d.size.value_or(Vec2{});
        ops_.push_back({DrawOp::Kind::Sprite, sprite_id(sprite.asset()), at.x, at.y, size.x, size.y, {}, {}});
    }
    // A caption wraps inside its object's width, with a little margin.
    if (!d.text.empty()) text(d.text, at, d.font_size, d.color.value_or(kWhite), d.size ? d.size->x * 0.92f : 0);
}

// The banner and the full-screen test ad over the game, as the window draws
// them too.
void WebGame::draw_ads() {
    std::vector<front::AdPaint>& paint = ad_paint_[1 - drawn_paint_];
    paint.clear();
    ads_.paint(paint);
    for (const front::AdPaint& p : paint) {
        if (p.text.empty()) fill(p.rect, p.color);
        else text(p.text, p.rect.centre, p.font_size, p.color, p.wrap);
    }
}

// What a test of the page reads back: where the game is, what can be tapped
// and where, and whether the clock is held.
std::string WebGame::state() const {
    nlohmann::json s;
    s["scene"] = game_.scene_name();
    s["clock"] = game_.clock();
    s["frame"] = game_.frame_number();
    s["draws"] = draws_;
    s["shown"] = shown_;
    s["hidden"] = hidden_;
    s["ad"] = ads_.shown() ? std::string(network_.fullscreen_format()) : std::string();
    s["adClosable"] = ads_.closable();
    const Vec2 close = front::TestAdScreen::close_button().centre;
    s["closeButton"] = {close.x, close.y};
    int banners = 0;
    for (const auto& [unit, banner] : network_.banners()) banners += banner.shown ? 1 : 0;
    s["banners"] = banners;
    s["sounds"] = audio_.played();
    s["errors"] = game_.errors();
    nlohmann::json buttons = nlohmann::json::array(), visible = nlohmann::json::array();
    if (engine::Scene* scene = game_.scene()) {
        for (const engine::Node& node : scene->nodes()) {
            if (!node.visible()) continue;
            visible.push_back(node.name());
            if (!node.is_button()) continue;
            const Vec2 at = node.position_at(game_.clock());
            const Vec2 size = node.def().size.value_or(Vec2{});
            buttons.push_back({{"name", node.name()}, {"at", {at.x, at.y}}, {"size", {size.x, size.y}}});
        }
    }
    s["visible"] = std::move(visible);
    s["buttons"] = std::move(buttons);
    return s.dump();
}

// ---- the browser's events ---------------------------------------------------

WebGame* g_game = nullptr;
std::map<long, Vec2> g_touches;  // where each finger came down, canvas units

Vec2 canvas_point(long css_x, long css_y) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    if (w <= 0 || h <= 0) return {-1, -1};
    return {static_cast<float>(static_cast<double>(css_x) * kCanvasWidth / w),
            static_cast<float>(static_cast<double>(css_y) * kCanvasHeight / h)};
}

// Touches are the page's alone: no scrolling, no zoom, and no mouse events
// made up after them. A tap counts when the finger lifts where it came down.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 p = canvas_point(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            g_touches[t.identifier] = p;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            auto it = g_touches.find(t.identifier);
            if (it != g_touches.end() && std::hypot(p.x - it->second.x, p.y - it->second.y) <= kTapSlop) g_game->tap(p);
            g_touches.erase(t.identifier);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            g_touches.erase(t.identifier);
        }
    }
    return EM_TRUE;
}

EM_BOOL on_mouse_down(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    g_game->tap(canvas_point(e->targetX, e->targetY));
    return EM_TRUE;
}

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
    return std::string_view(e->key) == "Escape" && !e->repeat && g_game->back();
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    g_game->set_hidden(e->hidden);
    return EM_FALSE;
}

EM_BOOL on_frame(double now_ms, void*) { return g_game->frame(now_ms); }

std::string param(const char* name) {
    char buf[256];
    page_param(name, buf, sizeof buf);
    return buf;
}

}  // namespace cr::web

extern "C" {

// The one function that catches (the build allows it no other): a content
// problem is shown on the page and the console, every problem named, rather
// than stopping the program blind.
cr::engine::Content* crossroads_open_content() {
    try {
        return cr::engine::Content::from_pack("content", cr::web::packed_content(), cr::script_classes()).release();
    } catch (const cr::engine::ContentError& e) {
        std::string text = "The game's content has problems:";
        for (const auto& p : e.problems()) text += "\n" + p;
        cr::web::page_fail(text.c_str());
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE const char* crossroads_state() {
    static std::string s;
    s = cr::web::g_game ? cr::web::g_game->state() : "{}";
    return s.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* crossroads_trace() {
    static std::string s;
    s = cr::web::g_game ? cr::web::g_game->trace() : "";
    return s.c_str();
}
}

int main() {
    using namespace cr::web;
    std::unique_ptr<cr::engine::Content> content(crossroads_open_content());
    if (!content) return 1;
    std::string scene = param("scene");
    if (scene.empty()) scene = "Menu";
    static WebGame game(std::move(content), !param("trace").empty());
    g_game = &game;
    if (!game.start(scene)) return 1;

    emscripten_set_touchstart_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, on_mouse_down);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_key_down);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
    emscripten_request_animation_frame_loop(on_frame, nullptr);
    return 0;
}
