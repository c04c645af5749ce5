#include "window/play.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include "front/canvas.h"
#include "window/scene_view.h"
#include "window/sound.h"
#include "front/test_ads.h"
#include "window/text.h"
#include "window/window.h"
#include "engine/game.h"

namespace cr::window {

namespace {

constexpr const char* kMenuScene = "Menu";
constexpr const char* kFirstLevel = "Lvl_1_i";
constexpr double kTick_s = 1.0 / 60;

struct ScriptedTap {
    double time;
    platform::Vec2 at;
    bool touch;  // a finger on a touch screen, else a mouse click
};
struct ScriptedKey {
    double time;
    SDL_Keycode key;
};
struct ScriptedResize {
    double time;
    int width, height;
};
struct ScriptedShot {
    double time;
    std::string file;
};

bool parse_number(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

struct ScriptedInput {
    std::vector<ScriptedTap> taps;
    std::vector<ScriptedKey> keys;
    std::vector<ScriptedResize> resizes;
    std::vector<ScriptedShot> shots;
};

bool parse_script(const PlayOptions& o, ScriptedInput& script) {
    auto& [taps, keys, resizes, shots] = script;
    auto parse_taps = [&taps](const std::vector<std::string>& options_given, const char* option, bool touch) {
        for (const auto& given : options_given) {
            std::istringstream words(given);
            std::string t, x, y, extra;
            words >> t >> x >> y >> extra;
            ScriptedTap tap{0, {}, touch};
            double px = 0, py = 0;
            if (!parse_number(t, tap.time) || tap.time < 0 || !parse_number(x, px) || !parse_number(y, py) ||
                !extra.empty()) {
                fmt::print(stderr, "crossroads play: {} \"{}\": expected \"TIME X Y\" (seconds, canvas point)\n",
                           option, given);
                return false;
            }
            tap.at = {static_cast<float>(px), static_cast<float>(py)};
            taps.push_back(tap);
        }
        return true;
    };
    if (!parse_taps(o.taps_at, "--tap-at", false) || !parse_taps(o.touches_at, "--touch-at", true)) return false;
    for (const auto& given : o.presses_at) {
        std::istringstream words(given);
        std::string t, name;
        words >> t;
        std::getline(words >> std::ws, name);
        ScriptedKey key{};
        if (!parse_number(t, key.time) || key.time < 0 ||
            (key.key = SDL_GetKeyFromName(name.c_str())) == SDLK_UNKNOWN) {
            fmt::print(stderr,
                       "crossroads play: --press-at \"{}\": expected \"TIME KEY\" (a key name such as Escape)\n",
                       given);
            return false;
        }
        keys.push_back(key);
    }
    for (const auto& given : o.resizes_at) {
        std::istringstream words(given);
        std::string t, size, extra;
        words >> t >> size >> extra;
        ScriptedResize r{};
        char x = 0;
        std::istringstream dims(size);
        if (!parse_number(t, r.time) || r.time < 0 || !(dims >> r.width >> x >> r.height) || x != 'x' || !dims.eof() ||
            r.width < 1 || r.height < 1 || !extra.empty()) {
            fmt::print(stderr, "crossroads play: --resize-at \"{}\": expected \"TIME WIDTHxHEIGHT\"\n", given);
            return false;
        }
        resizes.push_back(r);
    }
    for (const auto& given : o.screenshots) {
        std::istringstream words(given);
        std::string t, file, extra;
        words >> t >> file >> extra;
        ScriptedShot shot{};
        if (!parse_number(t, shot.time) || shot.time < 0 || file.empty() || !extra.empty()) {
            fmt::print(stderr, "crossroads play: --screenshot \"{}\": expected \"TIME FILE\"\n", given);
            return false;
        }
        shot.file = file;
        shots.push_back(std::move(shot));
    }
    std::stable_sort(taps.begin(), taps.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(resizes.begin(), resizes.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return true;
}

// SDL and its image and font libraries, up for as long as the window is.
struct SdlLibraries {
    bool video = false;
    std::string error;
    SdlLibraries() {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const bool chosen = asked && *asked;
#if defined(__linux__) && !defined(__ANDROID__)
        // With neither X nor Wayland about there is no screen to play on; SDL
        // would probe each and say so on stderr in its own words.
        if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
            return;
        }
#endif
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return;
        }
        // Without a display SDL falls back to drawing into memory, which no
        // one would see; that is for whoever asks for it by name.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!chosen && (driver == "offscreen" || driver == "dummy")) {
            error = fmt::format("only SDL's {} video driver is available", driver);
            SDL_Quit();
            return;
        }
        video = true;
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    ~SdlLibraries() {
        if (!video) return;
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
};

// Seconds since this process started, as the kernel counts it.
double seconds_since_process_start() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    const auto paren = stat.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream fields(stat.substr(paren + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {}  // the start time is field 22
    double start_ticks = 0;
    if (!(fields >> start_ticks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
           start_ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long long unix_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class Player {
public:
    Player(const PlayOptions& o, const engine::Content& content, Window& window, const std::filesystem::path& font,
           engine::AdNetwork& network, engine::Game& game)
        : o_(o), window_(window), network_(network), game_(game), ad_(network), view_(window.renderer(), content, font),
          menu_(content.scene(kMenuScene) ? kMenuScene : kFirstLevel) {}

    void script(ScriptedInput s) { script_ = std::move(s); }
    void sound(MixerAudio& audio) { audio_ = &audio; }
    int run();

private:
    void handle(const SDL_Event& e);
    void tap(platform::Vec2 canvas_point);
    void back();
    void push_scripted_input();
    void draw_if_changed();
    void print_errors();
    // True when it waited for events until the deadline: the window
    // system's queue was read then, and holds nothing more.
    bool wait_until(std::uint64_t deadline);

    const PlayOptions& o_;
    Window& window_;
    engine::AdNetwork& network_;
    engine::Game& game_;
    MixerAudio* audio_ = nullptr;
    TestAdScreen ad_;
    SceneView view_;
    std::string menu_;

    bool running_ = true;
    bool minimised_ = false;
    bool hidden_ = false;
    bool exposed_ = true;  // the window needs drawing whatever changed
    std::vector<DrawStep> on_screen_;
    ScriptedInput script_;
    std::size_t next_tap_ = 0, next_key_ = 0, next_resize_ = 0, next_shot_ = 0;
    std::size_t errors_told_ = 0;
    int status_ = 0;

    // What --stats reports.
    double first_frame_s_ = -1;
    long long first_frame_unix_ns_ = 0;
    std::uint64_t frames_ = 0, draws_ = 0;
};

void Player::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: running_ = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    hidden_ = false;
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: exposed_ = true; break;
                default: break;
            }
            break;
        // A phone sends the game to the background: its clock stands still.
        case SDL_APP_WILLENTERBACKGROUND: hidden_ = true; break;
        case SDL_APP_DIDENTERFOREGROUND:
            hidden_ = false;
            exposed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A touch also arrives as a mouse press; it is taken as the touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            tap(window_.to_canvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            tap(window_.touch_to_canvas(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) back();
            break;
        default: break;
    }
}

void Player::tap(platform::Vec2 p) {
    if (!Letterbox::on_canvas(p)) return;  // the bars beside the canvas
    if (ad_.tap(p)) return;
    if (ad_.banner_takes(p)) return;
    game_.tap_at(p);
}

void Player::back() {
    if (ad_.back()) return;
    if (game_.scene_name() != menu_) game_.start(menu_);
}

void Player::push_scripted_input() {
    // Through SDL's own queue, so that scripted input takes the path a
    // player's takes: window coordinates, letterbox, ad, game.
    const auto& taps = script_.taps;
    for (; next_tap_ < taps.size() && taps[next_tap_].time <= network_.now(); ++next_tap_) {
        if (taps[next_tap_].touch) {
            const platform::Vec2 at = window_.to_touch(taps[next_tap_].at);
            SDL_Event e{};
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 1;
            e.tfinger.x = at.x;
            e.tfinger.y = at.y;
            e.tfinger.pressure = 1;
            e.tfinger.windowID = window_.id();
            e.type = SDL_FINGERDOWN;
            SDL_PushEvent(&e);
            e.type = SDL_FINGERUP;
            SDL_PushEvent(&e);
            continue;
        }
        const platform::Vec2 at = window_.to_window(taps[next_tap_].at);
        SDL_Event e{};
        e.button.windowID = window_.id();
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(std::lround(at.x));
        e.button.y = static_cast<int>(std::lround(at.y));
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    const auto& keys = script_.keys;
    for (; next_key_ < keys.size() && keys[next_key_].time <= network_.now(); ++next_key_) {
        SDL_Event e{};
        e.key.windowID = window_.id();
        e.key.keysym.sym = keys[next_key_].key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(keys[next_key_].key);
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // As a player drags the window's edge: the window system answers with
    // the size events that the window then follows.
    const auto& resizes = script_.resizes;
    for (; next_resize_ < resizes.size() && resizes[next_resize_].time <= network_.now(); ++next_resize_)
        window_.resize(resizes[next_resize_].width, resizes[next_resize_].height);
}

void Player::draw_if_changed() {
    const bool shot_due = next_shot_ < script_.shots.size() && script_.shots[next_shot_].time <= network_.now();
    if ((minimised_ || hidden_) && !shot_due) return;
    const Letterbox box = window_.letterbox();
    const auto& steps = view_.build(*game_.scene(), game_.clock(), ad_, box);
    if (steps == on_screen_ && !exposed_ && !shot_due) return;  // an idle scene costs no drawing
    window_.draw(steps);
    for (; next_shot_ < script_.shots.size() && script_.shots[next_shot_].time <= network_.now(); ++next_shot_) {
        std::string error;
        if (!window_.save_canvas(script_.shots[next_shot_].file, &error)) {
            fmt::print(stderr, "crossroads play: --screenshot {}: {}\n", script_.shots[next_shot_].file, error);
            status_ = 1;
        }
    }
    window_.present();
    on_screen_ = steps;
    exposed_ = false;
    ++draws_;
    if (first_frame_s_ < 0) {
        first_frame_s_ = seconds_since_process_start();
        first_frame_unix_ns_ = unix_ns();
    }
}

void Player::print_errors() {
    for (; errors_told_ < game_.errors().size(); ++errors_told_)
        fmt::print(stderr, "crossroads play: {}\n", game_.errors()[errors_told_]);
}

bool Player::wait_until(std::uint64_t deadline) {
    // Sleeps in SDL's event wait, so input wakes the loop and an idle scene
    // does not spin a core, whether or not presenting waits for the screen.
    bool waited = false;
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) return waited;
        const auto ms = static_cast<int>((deadline - now) * 1000 / SDL_GetPerformanceFrequency());
        if (ms <= 0) return waited;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms)) {
            handle(e);
            waited = false;
        } else {
            waited = true;
        }
        if (!running_) return waited;
    }
}

int Player::run() {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    const auto tick = static_cast<std::uint64_t>(kTick_s * static_cast<double>(freq));
    std::uint64_t last = SDL_GetPerformanceCounter();
    bool first = true, queue_read = false;
    while (running_) {
        SDL_Event e;
        // Reading the window system's queue is the dearest thing an idle
        // frame does: after a wait that read it, only what SDL holds is left.
        if (queue_read) {
            while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
        } else {
            while (SDL_PollEvent(&e)) handle(e);
        }
        if (!running_) break;

        const std::uint64_t start = SDL_GetPerformanceCounter();
        const double elapsed = first ? 0.0 : static_cast<double>(start - last) / static_cast<double>(freq);
        first = false;
        last = start;
        // The game's clock stands still while no one can see it, and while a
        // full-screen ad has the screen, as on a phone; the ad network's goes on.
        const bool paused = minimised_ || hidden_ || ad_.shown();
        const front::FrameTimes dt = front::frame_times(elapsed, paused);
        game_.frame(dt.game_dt, dt.real_dt);
        ++frames_;
        ad_.update();
        if (audio_) audio_->rest();
        print_errors();

        push_scripted_input();
        draw_if_changed();
        if (o_.seconds && network_.now() >= *o_.seconds) break;
        queue_read = wait_until(start + tick);
    }
    if (o_.stats) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        fmt::print(stderr,
                   "{{\"first_frame_s\":{:.3f},\"first_frame_unix_ns\":{},\"peak_rss_kb\":{},\"frames\":{},"
                   "\"draws\":{},\"renderer\":\"{}\",\"vsync\":{}}}\n",
                   first_frame_s_, first_frame_unix_ns_, usage.ru_maxrss, frames_, draws_, window_.renderer_name(),
                   window_.vsync());
    }
    return status_;
}

}  // namespace

int play_window(const PlayOptions& o) {
    auto content = command::open_content(o.content);
    if (!content) return 1;
    ScriptedInput script;
    if (!parse_script(o, script)) return 2;
    if (o.width < 90 || o.height < 160) {
        fmt::print(stderr, "crossroads play: --size must be at least 90x160\n");
        return 2;
    }
    auto config = command::ad_config(o.ads, "play");
    if (!config) return 2;
    config->auto_close = false;  // the player closes a test ad, with its close button
    std::string scene = o.scene;
    if (scene.empty()) scene = content->scene(kMenuScene) ? kMenuScene : kFirstLevel;
    if (!content->scene(scene)) {
        fmt::print(stderr, "crossroads play: no scene \"{}\" in {}\n", scene, content->dir().string());
        return 2;
    }
    command::TraceFile out;
    if (!out.open(o.trace, "play")) return 2;
    std::string looked_in;
    const auto font = find_font(&looked_in);
    if (!font) {
        fmt::print(stderr,
                   "crossroads play: no DejaVuSans.ttf (looked in {}); install fonts-dejavu-core or set "
                   "CROSSROADS_FONT to a .ttf file\n",
                   looked_in);
        return 1;
    }

    SdlLibraries sdl;
    if (!sdl.video) {
        fmt::print(stderr,
                   "crossroads play: no display to open a window on ({}); to play headless: crossroads run "
                   "--scene {} --taps FILE --trace -\n",
                   sdl.error, scene);
        return 3;
    }
    std::string error;
    auto window = Window::open(o.width, o.height, &error);
    if (!window) {
        fmt::print(stderr,
                   "crossroads play: cannot open a window ({}); to play headless: crossroads run --scene {} "
                   "--taps FILE --trace -\n",
                   error, scene);
        return 3;
    }
    MixerAudio audio(*content);
    engine::Trace trace(false, out.get());
    engine::AdNetwork network(*config);
    engine::Game game(*content, network, out.get() ? &trace : nullptr);
    game.set_audio(&audio);
    Player player(o, *content, *window, *font, network, game);
    player.script(std::move(script));
    player.sound(audio);
    if (!game.start(scene, &error)) {
        fmt::print(stderr, "crossroads play: {}\n", error);
        return 2;
    }
    const int status = player.run();
    out.flush();
    return status;
}

}  // namespace cr::window
