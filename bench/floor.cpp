// The floor: the bench's minimal level drawn by a bare SDL2 program, with the
// same libraries, window, renderer and font the game's window uses, and
// nothing else. What the game costs above this is the cost of the game.
//
//   crossroads_floor SPRITE.svg FONT.ttf [--idle]
//   crossroads_floor SPRITE.svg FONT.ttf --walk  (the drawing frame: the walker walks, every frame drawn)
//   crossroads_floor SPRITE.svg --png OUT.png   (the sprite as the window draws it, for the peers)
//
// It prints "first-frame UNIX_SECONDS" at its first frame and "frames-drawn N"
// as it quits.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr float kScale = 800.f / 1280;  // the 720x1280 canvas in a 450x800 window

SDL_Rect at(float x, float y, float w, float h) {
    return {static_cast<int>((x - w / 2) * kScale), static_cast<int>((y - h / 2) * kScale),
            static_cast<int>(w * kScale), static_cast<int>(h * kScale)};
}

SDL_Texture* label(SDL_Renderer* r, TTF_Font* font, const char* text, SDL_Rect& box) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    box = {box.x + (box.w - s->w) / 2, box.y + (box.h - s->h) / 2, s->w, s->h};
    SDL_FreeSurface(s);
    return t;
}

void fill(SDL_Renderer* r, SDL_Rect box, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha = 255) {
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
    SDL_RenderFillRect(r, &box);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SPRITE.svg FONT.ttf [--idle|--walk]\n", argv[0]);
        return 2;
    }
    SDL_Rect walker = at(360, 700, 240, 480);
    if (std::strcmp(argv[2], "--png") == 0 && argc > 3) {
        SDL_Surface* sprite = IMG_LoadSizedSVG_RW(SDL_RWFromFile(argv[1], "rb"), walker.w, walker.h);
        return sprite && IMG_SavePNG(sprite, argv[3]) == 0 ? 0 : 4;
    }
    const bool idle = argc > 3 && std::strcmp(argv[3], "--idle") == 0;
    // The walk: across and back, 200 units either side of the middle, two
    // seconds each way, starting at the left, as bench/peers/crossroads's
    // Walking scene; no panel.
    const bool walk = argc > 3 && std::strcmp(argv[3], "--walk") == 0;
    // the panel at 0.5 s, then 1 s (or 5 s of waiting for a tap, or of walking)
    const double quit_s = idle || walk ? 5.5 : 1.5;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 3;
    SDL_Window* window = SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800, 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) return 3;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    SDL_Surface* sprite = IMG_LoadSizedSVG_RW(SDL_RWFromFile(argv[1], "rb"), walker.w, walker.h);
    if (!sprite) return 4;
    SDL_Texture* walker_texture = SDL_CreateTextureFromSurface(r, sprite);
    SDL_FreeSurface(sprite);
    TTF_Font* big = TTF_OpenFont(argv[2], static_cast<int>(56 * kScale));
    TTF_Font* small = TTF_OpenFont(argv[2], static_cast<int>(40 * kScale));
    if (!big || !small) return 4;
    SDL_Rect caption = at(360, 240, 640, 120), left = at(360, 1030, 600, 110), right = at(360, 1170, 600, 110);
    SDL_Rect left_text = left, right_text = right;
    SDL_Texture* caption_texture = label(r, big, "Which way now?", caption);
    SDL_Texture* left_texture = label(r, small, "Left", left_text);
    SDL_Texture* right_texture = label(r, small, "Right", right_text);

    Uint64 first = 0;
    const Uint64 freq = SDL_GetPerformanceFrequency(), tick = freq / 60;
    long frames_drawn = 0;
    bool drawn_panel = false, drawn = false;
    for (bool running = true; running;) {
        const Uint64 frame_start = SDL_GetPerformanceCounter();
        const double now = first ? static_cast<double>(frame_start - first) / static_cast<double>(freq) : 0;
        const bool panel = !walk && now >= 0.5;
        if (walk || !drawn || panel != drawn_panel) {  // draws only when something changed
            fill(r, {0, 0, 450, 800}, 20, 20, 28);
            SDL_Rect walker_at = walker;
            if (walk) {
                const double leg = std::fmod(now, 4.0);
                const double offset = leg < 2 ? -200 + 200 * leg : 200 - 200 * (leg - 2);
                walker_at = at(static_cast<float>(360 + offset), 700, 240, 480);
            }
            SDL_RenderCopy(r, walker_texture, nullptr, &walker_at);
            SDL_RenderCopy(r, caption_texture, nullptr, &caption);
            if (panel) {
                fill(r, at(360, 1100, 660, 300), 0x1b, 0x1b, 0x2b, 0xd0);
                fill(r, left, 0x2e, 0x86, 0xc1);
                fill(r, right, 0xc0, 0x39, 0x2b);
                SDL_RenderCopy(r, left_texture, nullptr, &left_text);
                SDL_RenderCopy(r, right_texture, nullptr, &right_text);
            }
            SDL_RenderPresent(r);
            ++frames_drawn;
            drawn = true;
            drawn_panel = panel;
        }
        if (!first) {
            first = SDL_GetPerformanceCounter();
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            std::printf("first-frame %lld.%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
            std::fflush(stdout);
        }
        if (now >= quit_s) break;
        // Sleeps in the event wait until a sixtieth of a second has passed
        // since this frame began: at most 60 frames a second, as the game.
        for (;;) {
            const Uint64 now_ticks = SDL_GetPerformanceCounter();
            if (now_ticks >= frame_start + tick) break;
            const auto ms = static_cast<int>((frame_start + tick - now_ticks) * 1000 / freq);
            if (ms <= 0) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, ms) && e.type == SDL_QUIT) running = false;
        }
    }
    std::printf("frames-drawn %ld\n", frames_drawn);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
