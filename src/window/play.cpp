#include "window/play.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include "engine/game.h"
#include "front/front_end.h"
#include "window/painter.h"
#include "window/save_place.h"
#include "window/scripted_input.h"
#include "window/sound.h"
#include "window/text.h"
#include "window/window.h"

namespace cr::window {

namespace {

constexpr double kTick_s = 1.0 / 60;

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

// The window's run loop: SDL's events into the core, the core's frame, and
// its draw list onto the screen when it changed. Every rule of what the
// player sees and touches is the core's (front/front_end.h).
class WindowLoop {
public:
    WindowLoop(const WindowOptions& o, const content::Content& content, Window& window,
               const std::filesystem::path& font, ad_network::AdNetwork& network, front::FrontEnd& core,
               ScriptedInput script)
        : o_(o), window_(window), network_(network), core_(core), painter_(window.renderer(), content, font),
          script_(std::move(script)) {}

    void sound(MixerAudio& audio) { audio_ = &audio; }
    int run();

private:
    void handle(const SDL_Event& e);
    void draw_if_changed();
    // True when it waited for events until the deadline: the window
    // system's queue was read then, and holds nothing more.
    bool wait_until(std::uint64_t deadline);

    const WindowOptions& o_;
    Window& window_;
    ad_network::AdNetwork& network_;
    front::FrontEnd& core_;
    MixerAudio* audio_ = nullptr;
    Painter painter_;
    ScriptPlayer script_;

    bool running_ = true;
    bool minimised_ = false;
    bool hidden_ = false;
    bool exposed_ = true;  // the window needs drawing whatever changed
    front::Letterbox drawn_box_{};
    int status_ = 0;

    // What --stats reports.
    double first_frame_s_ = -1;
    long long first_frame_unix_ns_ = 0;
    std::uint64_t frames_ = 0, draws_ = 0;
};

void WindowLoop::handle(const SDL_Event& e) {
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
        // A phone sends the game to the background.
        case SDL_APP_WILLENTERBACKGROUND: hidden_ = true; break;
        case SDL_APP_DIDENTERFOREGROUND:
            hidden_ = false;
            exposed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A touch also arrives as a mouse press; it is taken as the touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            core_.mouse_down(window_.to_canvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            core_.mouse_up();
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (e.type == SDL_FINGERDOWN)
                core_.touch_down(static_cast<long>(e.tfinger.fingerId),
                                 window_.touch_to_canvas(e.tfinger.x, e.tfinger.y));
            else
                core_.touch_up(static_cast<long>(e.tfinger.fingerId),
                               window_.touch_to_canvas(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
            // At the menu nothing takes it, and the window stays.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) core_.back();
            if (e.key.keysym.sym == SDLK_SPACE) core_.fast_key(true);  // held: the story plays fast
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_SPACE) core_.fast_key(false);
            break;
        default: break;
    }
    core_.set_hidden(minimised_ || hidden_);
}

void WindowLoop::draw_if_changed() {
    const bool shot_due = script_.shot_due(network_.now());
    const front::Letterbox box = window_.letterbox();
    const bool moved = box.scale != drawn_box_.scale || box.left != drawn_box_.left || box.top != drawn_box_.top;
    const front::DrawList* list = core_.draw(exposed_ || moved || shot_due);
    if (!list) return;  // an idle scene costs no drawing
    if (const engine::Scene* scene = core_.game().scene()) painter_.prepare(scene->def(), box);
    window_.draw(painter_.paint(*list, box));
    if (!script_.take_shots(network_.now(), window_)) status_ = 1;
    window_.present();
    drawn_box_ = box;
    exposed_ = false;
    ++draws_;
    if (first_frame_s_ < 0) {
        first_frame_s_ = seconds_since_process_start();
        first_frame_unix_ns_ = unix_ns();
    }
}

bool WindowLoop::wait_until(std::uint64_t deadline) {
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

int WindowLoop::run() {
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    const auto tick = static_cast<std::uint64_t>(kTick_s * static_cast<double>(freq));
    bool queue_read = false;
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
        core_.frame(static_cast<double>(start) / static_cast<double>(freq));
        ++frames_;
        if (audio_) audio_->rest();
        for (const std::string& error : core_.new_errors()) fmt::print(stderr, "crossroads play: {}\n", error);

        script_.push_due(network_.now(), window_);
        draw_if_changed();
        // What is left of the frame binds a scene the player may go to next.
        core_.game().prepare_ahead();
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

int play(const content::Content& content, ad_network::AdNetworkConfig ads, std::FILE* trace_file,
         const std::string& scene, const std::string& home, const WindowOptions& o) {
    ScriptedInput script;
    if (!parse_script(o.script, script)) return 2;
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
    ads.auto_close = false;  // the player closes a test ad, with its close button
    MixerAudio audio(content);
    engine::Trace trace(false, trace_file);
    ad_network::AdNetwork network(ads);
    engine::Game game(content, network, trace_file ? &trace : nullptr);
    game.set_audio(&audio);
    const SavedProgress saved = open_saved_progress(content, game);
    front::FrontEnd core(game, home);
    WindowLoop loop(o, content, *window, *font, network, core, std::move(script));
    loop.sound(audio);
    if (!core.start(scene, &error)) {
        fmt::print(stderr, "crossroads play: {}\n", error);
        return 2;
    }
    return loop.run();
}

}  // namespace cr::window
