// The game in a phone's browser, over the same engine, scripts and content as
// the desktop: its frame, its drawing, the player's input and the exports the
// page calls. The page's side is page.h's; the game's other jobs, web_game.h's.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/story_reader.h"

#include "front/canvas.h"
#include "front/pause_menu.h"
#include "basics/format.h"
#include "registry.h"
#include "web/packed_content.h"
#include "web/web_game.h"

namespace cr::web {

// The breakStatus values in ads_web.js's order.
constexpr const char* kBreakStatuses[] = {"viewed",          "notReady", "timeout", "error",     "noAdPreloaded",
                                          "frequencyCapped", "ignored",  "other",   "dismissed", "invalid"};

// Sprites handed to the page a frame once the first scene is up.
constexpr int kSpritesAFrame = 3;
// Frames between two looks at the screen in words when nothing was drawn.
constexpr std::uint64_t kMirrorEvery = 15;

WebGame::WebGame(std::unique_ptr<content::Content> content, bool keep_trace)
    : content_(std::move(content)), network_(ad_network::AdNetworkConfig{.auto_close = false}), trace_(true),
      game_(*content_, network_, keep_trace ? &trace_ : nullptr), core_(game_, content_->start_scene()) {
    game_.set_audio(&audio_);
    progress_ = open_page_progress(*content_, game_, save_);
    const platform::AdSettings& ads = content_->ad_settings();
    if (ads.network == platform::AdNetworkChoice::Placement) {
        page_ads_setup(ads.publisher_id.c_str(), ads.banner_slot.c_str(), ads.placement_test_ads ? 1 : 0,
                       ads.child_directed ? 1 : 0, ads.policy.seconds_between_fullscreen_ads);
        network_.use_placement(&placement_, ads.child_directed);
        network_.set_consent(progress_->settings().personalised_ads);
    }
}

std::string WebGame::first_scene(const std::string& asked) const {
    const platform::AdSettings& ads = content_->ad_settings();
    if (!asked.empty() || ads.network != platform::AdNetworkChoice::Placement || ads.child_directed ||
        progress_->settings().personalised_ads || content_->consent_scene().empty())
        return asked;
    return content_->consent_scene();
}

bool WebGame::start(const std::string& asked) {
    const std::string scene = first_scene(asked);
    std::string error;
    if (!core_.start(scene, &error)) {
        page_fail(error.c_str());
        return false;
    }
    first_ = scene.empty() ? core_.home() : scene;
    want_scene(first_);
    return true;
}

bool WebGame::frame(double now_ms) {
    take_arrived();
    measure_sprites();
    if (const std::string_view waiting = game_.waiting_for(); !waiting.empty()) want_scene(std::string(waiting));
    // Nothing shows until the first scene's file and sprites have come,
    // and its clock starts with the first frame that shows it.
    if (!shown_ && !first_scene_ready()) return !failed_;
    // The player's choice, as the consent screen or Settings left it.
    network_.set_consent(progress_->settings().personalised_ads);
    core_.frame(now_ms / 1000);
    for (const std::string& error : core_.new_errors()) page_problem(error.c_str());
    if (const engine::Scene* scene = game_.scene(); scene && &scene->def() != drawn_def_) {
        drawn_def_ = &scene->def();
        add_sprites(*drawn_def_, true);
        add_sounds(*drawn_def_);
        // Fetched ahead: the chapters the scene leads into, but from the
        // menu (of no chapter) only its own and chapter 1.
        const int here = content_->chapter_of(drawn_def_->name);
        ahead_.clear();
        for (const std::string& link : drawn_def_->scene_links)
            if (here != 0 || content_->chapter_of(link) <= 1) {
                want_scene(link);
                ahead_.push_back(link);
            }
    }
    // A scene whose sprites are still on their way leaves the last frame
    // up a moment longer, rather than flash up without them.
    if (page_sprites_ready()) {
        if (const front::DrawList* list = core_.draw(page_take_stale())) {
            paint(*list);
            mirror_stale_ = true;
        }
    }
    if (!shown_) {
        shown_ = true;
        page_shown();
        page_fetch_sounds();  // only now, so that none holds the first scene back
    }
    // The screen in words changes with what is drawn, and now and then
    // with what is not (a bare tap area shown or hidden).
    if (++frames_ % kMirrorEvery == 0) mirror_stale_ = true;
    mirror();
    // What is left of the frame readies the scenes the player may go to
    // next: one bound, and a few of their sprites handed to the page (the
    // browser decodes each on this thread).
    game_.prepare_ahead();
    stage_ahead();
    for (int n = 0; n < kSpritesAFrame && !later_.empty(); ++n) {
        add_sprite(later_.back(), false);
        later_.pop_back();
    }
    return true;
}

void WebGame::paint(const front::DrawList& list) {
    bool looked = false;  // whether the page draws in an item's look
    for (const front::DrawItem& item : list) {
        const Rgba c = item.color;
        if (!item.plain() || looked) {
            page_look(item.centre.x, item.centre.y, item.scale, item.rotation, item.opacity);
            looked = !item.plain();
        }
        switch (item.kind) {
            case front::DrawItem::Kind::Fill:
                page_fill(item.centre.x, item.centre.y, item.size.x, item.size.y, c.r, c.g, c.b, c.a);
                break;
            case front::DrawItem::Kind::Sprite:
                page_sprite(sprite_id(item.sprite), item.centre.x, item.centre.y, item.size.x, item.size.y);
                break;
            case front::DrawItem::Kind::Text:
                page_text(item.text.data(), static_cast<int>(item.text.size()), item.centre.x, item.centre.y,
                          item.font_size, c.r, c.g, c.b, c.a, item.width);
                break;
        }
    }
    if (looked) page_look(0, 0, 1, 0, 1);
}

// What a test of the page reads back: where the game is, what can be tapped
// and where, and whether the clock is held.
std::string WebGame::state() const {
    const front::TestAdScreen& ads = core_.ads();
    nlohmann::json s;
    s["scene"] = game_.scene_name();
    s["clock"] = game_.clock();
    s["frame"] = game_.frame_number();
    s["draws"] = core_.draws();
    s["shown"] = shown_;
    s["hidden"] = core_.hidden();
    s["away"] = away_;
    s["home"] = core_.home();
    s["ad"] = ads.shown() ? std::string(network_.fullscreen_format()) : std::string();
    s["adClosable"] = ads.closable();
    const Vec2 close = front::TestAdScreen::close_button().centre;
    s["closeButton"] = {close.x, close.y};
    int banners = 0;
    for (const auto& [unit, banner] : network_.banners()) banners += banner.shown ? 1 : 0;
    s["banners"] = banners;
    s["network"] = network_.simulated() ? "simulated" : "ad_placement";
    s["adBreak"] = !network_.simulated() && network_.fullscreen_ad_shown();
    s["breaksOpen"] = network_.breaks_open();
    s["consent"] = progress_->settings().personalised_ads
                       ? (*progress_->settings().personalised_ads ? "personalised" : "non_personalised")
                       : "";
    s["sounds"] = audio_.played();
    nlohmann::json heard = nlohmann::json::object();
    for (const auto& [clip, times] : audio_.heard()) heard[clip->name] = times;
    s["heard"] = std::move(heard);
    // The loop the game asks for (whether it sounds yet is the page's to say).
    s["music"] = audio_.looping() ? nlohmann::json(audio_.looping()->name) : nlohmann::json();
    s["musicHeld"] = audio_.loop_held();
    s["errors"] = game_.errors();
    // The story's values by name, as the save keeps them.
    s["story"] = content::story_json(game_.content().story(), game_.story());
    nlohmann::json buttons = nlohmann::json::array(), visible = nlohmann::json::array();
    // The pause button, or the pause menu's buttons over the scene, whose
    // own cannot be tapped while it is open.
    const front::PauseMenu& pause = core_.pause();
    s["paused"] = pause.open();
    s["fastForward"] = core_.fast_forwarding();
    for (const front::PauseButtonPlace& b : pause.buttons())
        buttons.push_back(
            {{"name", std::string(b.name)}, {"at", {b.centre.x, b.centre.y}}, {"size", {b.size.x, b.size.y}}});
    if (engine::Scene* scene = game_.scene()) {
        for (const engine::Node& node : scene->nodes()) {
            if (!node.visible()) continue;
            visible.push_back(node.name());
            if (!node.is_button() || pause.open()) continue;
            const Vec2 at = node.position_at(game_.clock());
            const Vec2 size = node.def().size.value_or(Vec2{});
            buttons.push_back({{"name", node.name()}, {"at", {at.x, at.y}}, {"size", {size.x, size.y}}});
        }
    }
    s["visible"] = std::move(visible);
    s["buttons"] = std::move(buttons);
    return s.dump();
}

WebGame* g_game = nullptr;

Vec2 canvas_point(long css_x, long css_y) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    if (w <= 0 || h <= 0) return {-1, -1};
    return {static_cast<float>(static_cast<double>(css_x) * front::kCanvasWidth / w),
            static_cast<float>(static_cast<double>(css_y) * front::kCanvasHeight / h)};
}

// What an event does to the game, as the page's listeners (page.js) hand it
// over: true when the game took it, and the page then keeps it from the
// browser. Touches are the page's alone: no scrolling, no zoom, and no mouse
// events made up after them. Browsers allow sound only from inside a tap's
// own event (a finger's lifting, a mouse's press), so each one unlocks it.
// The numbers are page.js's.
enum { kTouchStart = 0, kTouchMove = 1, kTouchEnd = 2, kTouchCancel = 3 };
enum { kKeySpace = 0, kKeyEscape = 1 };
bool on_touch(int phase, int id, long css_x, long css_y) {
    if (phase == kTouchEnd) page_unlock_audio();
    const Vec2 p = canvas_point(css_x, css_y);
    if (phase == kTouchStart) g_game->core().touch_down(id, p);
    else if (phase == kTouchEnd) g_game->core().touch_up(id, p);
    else if (phase == kTouchCancel) g_game->core().touch_cancel(id);
    return true;  // a move too: the page never scrolls
}

bool on_mouse(bool down, long css_x, long css_y) {
    if (!down) {
        g_game->core().mouse_up();
        return true;
    }
    page_unlock_audio();
    g_game->core().mouse_down(canvas_point(css_x, css_y));
    return true;
}

// Escape is the back key; the browser's back button comes through the
// page's history (page.js), to crossroads_back(). Held, the space bar plays
// the story fast.
bool on_key(bool down, int key, bool repeat) {
    if (key == kKeySpace) {
        g_game->core().fast_key(down);
        return true;
    }
    return key == kKeyEscape && down && !repeat && g_game->core().back();
}

EM_BOOL on_frame(double now_ms, void*) { return g_game->frame(now_ms); }

std::string param(const char* name) {
    char buf[256];
    page_param(name, buf, sizeof buf);
    return buf;
}

}  // namespace cr::web

extern "C" {

// The content's settings and list of files; a problem with them is shown
// on the page and the console, the first hundred named, rather than
// stopping the program blind.
cr::content::Content* crossroads_open_content() {
    std::vector<std::string> problems;
    auto content = cr::content::Content::served("content", cr::web::packed_content(), cr::script_classes(), problems);
    if (!content) {
        std::string text = "The game's content has problems:";
        const std::size_t shown = std::min(problems.size(), cr::basics::kProblemsShown);
        for (std::size_t i = 0; i < shown; ++i) text += "\n" + problems[i];
        if (problems.size() > shown) text += "\n" + cr::basics::more_problems(problems.size() - shown);
        cr::web::page_fail(text.c_str());
    }
    return content.release();
}

EMSCRIPTEN_KEEPALIVE const char* crossroads_state() {
    static std::string s;
    s = cr::web::g_game ? cr::web::g_game->state() : "{}";
    return s.c_str();
}

// The browser's back button, through the page's history: 1 when the game
// took it, 0 when the page should go back itself (at the menu).
EMSCRIPTEN_KEEPALIVE int crossroads_back() { return cr::web::g_game && cr::web::g_game->core().back() ? 1 : 0; }

// The mirror's button pressed by the keyboard or a screen reader: 1 when it
// was still there to press.
EMSCRIPTEN_KEEPALIVE int crossroads_press(int index) {
    return cr::web::g_game && cr::web::g_game->press(index) ? 1 : 0;
}

// The page put away or back (pagehide and freeze, pageshow and resume), or
// a phone turned sideways or upright: `reason` is one of WebGame::Away.
EMSCRIPTEN_KEEPALIVE void crossroads_away(int reason, int on) {
    if (cr::web::g_game) cr::web::g_game->set_away(static_cast<unsigned>(reason), on != 0);
}

// The placement network's answers, from ads_web.js.
EMSCRIPTEN_KEEPALIVE void crossroads_ad_ready() {
    if (cr::web::g_game) cr::web::g_game->network().placement_ready();
}
EMSCRIPTEN_KEEPALIVE void crossroads_ad_before(double id) {
    if (cr::web::g_game) cr::web::g_game->network().placement_before_ad(static_cast<std::uint64_t>(id));
}
EMSCRIPTEN_KEEPALIVE void crossroads_ad_after(double id) {
    if (cr::web::g_game) cr::web::g_game->network().placement_after_ad(static_cast<std::uint64_t>(id));
}
EMSCRIPTEN_KEEPALIVE void crossroads_ad_done(double id, int status) {
    if (!cr::web::g_game) return;
    const int n = static_cast<int>(std::size(cr::web::kBreakStatuses));
    cr::web::g_game->network().placement_break_done(static_cast<std::uint64_t>(id),
                                                    cr::web::kBreakStatuses[status >= 0 && status < n ? status : 7]);
}

// The player's touches, clicks and keys, from page.js's listeners: 1 when
// the game took the event. (The page hidden or shown comes to
// crossroads_away.)
EMSCRIPTEN_KEEPALIVE int crossroads_touch(int phase, int id, int x, int y) {
    return cr::web::g_game && cr::web::on_touch(phase, id, x, y) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int crossroads_mouse(int down, int x, int y) {
    return cr::web::g_game && cr::web::on_mouse(down != 0, x, y) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int crossroads_key(int down, int key, int repeat) {
    return cr::web::g_game && cr::web::on_key(down != 0, key, repeat != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* crossroads_trace() {
    static std::string s;
    s = cr::web::g_game ? cr::web::g_game->trace() : "";
    return s.c_str();
}
}

int main() {
    using namespace cr::web;
    std::unique_ptr<cr::content::Content> content(crossroads_open_content());
    if (!content) return 1;
    const std::string scene = param("scene");
    static WebGame game(std::move(content), !param("trace").empty());
    g_game = &game;
    if (!game.start(scene)) return 1;

    page_listen();
    emscripten_request_animation_frame_loop(on_frame, nullptr);
    page_started();
    return 0;
}
