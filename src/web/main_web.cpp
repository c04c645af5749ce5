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
#include "front/front_end.h"
#include "front/pause_menu.h"
#include "engine/ad_network.h"
#include "engine/content.h"
#include "engine/game.h"
#include "engine/trace.h"
#include "registry.h"
#include "web/packed_content.h"
#include "web/web_save.h"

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
// Each drawing call is made in the item's animation: scale, degrees
// clockwise and opacity about its centre (page.js's crossroadsPage.look).
EM_JS(void, page_look, (float cx, float cy, float scale, float rotation, float opacity),
      { crossroadsPage.look(cx, cy, scale, rotation, opacity); });
EM_JS(void, page_fill, (float cx, float cy, float w, float h, float r, float g, float b, float a),
      { crossroadsPage.fill(cx, cy, w, h, r, g, b, a); });
EM_JS(void, page_sprite, (int id, float cx, float cy, float w, float h), { crossroadsPage.sprite(id, cx, cy, w, h); });
EM_JS(void, page_text,
      (const char* text, int length, float cx, float cy, float size, float r, float g, float b, float a, float width),
      { crossroadsPage.text(UTF8ToString(text, length), cx, cy, size, r, g, b, a, width); });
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

// ---- the ad placement network (ads_web.js) -----------------------------------

EM_JS(void, page_ads_setup, (const char* client, const char* slot, int test, int child, double gap),
      { crossroadsAds.setup(UTF8ToString(client), UTF8ToString(slot), test, child, gap); });
EM_JS(void, page_ads_configure, (int non_personalised), { crossroadsAds.configure(!!non_personalised); });
EM_JS(void, page_ads_non_personalised, (int on), { crossroadsAds.setNonPersonalised(!!on); });
EM_JS(void, page_ads_break, (double id, const char* name), { crossroadsAds.adBreak(id, UTF8ToString(name)); });
EM_JS(void, page_ads_banner, (), { crossroadsAds.showBanner(); });

// The breakStatus values in ads_web.js's order.
constexpr const char* kBreakStatuses[] = {"viewed",          "notReady", "timeout", "error",     "noAdPreloaded",
                                          "frequencyCapped", "ignored",  "other",   "dismissed", "invalid"};

class WebPlacement final : public engine::PlacementPage {
public:
    void configure(bool non_personalised) override { page_ads_configure(non_personalised ? 1 : 0); }
    void set_non_personalised(bool on) override { page_ads_non_personalised(on ? 1 : 0); }
    void ad_break(std::uint64_t id, std::string_view name) override {
        page_ads_break(static_cast<double>(id), std::string(name).c_str());
    }
    void show_banner() override { page_ads_banner(); }
};

// ---- layout and clock -------------------------------------------------------

// Sprites handed to the page a frame once the first scene is up.
constexpr int kSpritesAFrame = 3;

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

// The game and its core, and the page as their screen: what is drawn, and
// when, is the core's; this turns its draw list into the page's calls.
class WebGame {
public:
    WebGame(std::unique_ptr<engine::Content> content, bool keep_trace)
        : content_(std::move(content)), network_(engine::AdNetworkConfig{.auto_close = false}), trace_(true),
          game_(*content_, network_, keep_trace ? &trace_ : nullptr), core_(game_, content_->start_scene()) {
        game_.set_audio(&audio_);
        progress_ = open_page_progress(*content_, game_, save_);
        const platform::AdSettings& ads = content_->ad_settings();
        if (ads.network == platform::AdNetworkChoice::Placement) {
            page_ads_setup(ads.publisher_id.c_str(), ads.banner_slot.c_str(), ads.placement_test_ads ? 1 : 0,
                           ads.child_directed ? 1 : 0, ads.seconds_between_fullscreen_ads);
            network_.use_placement(&placement_, ads.child_directed);
            network_.set_consent(progress_->settings().personalised_ads);
        }
    }

    // The consent screen comes first while the placement network waits for
    // the player's choice (a game for children asks none).
    std::string first_scene(const std::string& asked) const {
        const platform::AdSettings& ads = content_->ad_settings();
        if (!asked.empty() || ads.network != platform::AdNetworkChoice::Placement || ads.child_directed ||
            progress_->settings().personalised_ads || !content_->scene(kConsentScene))
            return asked;
        return kConsentScene;
    }

    bool start(const std::string& asked) {
        const std::string scene = first_scene(asked);
        if (const engine::SceneDef* def = content_->scene(scene.empty() ? core_.home() : scene))
            add_sprites(*def, true);
        add_sounds();
        std::string error;
        if (core_.start(scene, &error)) return true;
        page_fail(error.c_str());
        return false;
    }

    bool frame(double now_ms) {
        // Nothing shows until the first scene's sprites can be drawn, and its
        // clock starts with the first frame that shows it.
        if (!shown_ && !page_sprites_ready()) return true;
        // The player's choice, as the consent screen or Settings left it.
        network_.set_consent(progress_->settings().personalised_ads);
        core_.frame(now_ms / 1000);
        for (const std::string& error : core_.new_errors()) page_problem(error.c_str());
        if (const engine::Scene* scene = game_.scene(); scene && &scene->def() != drawn_def_) {
            drawn_def_ = &scene->def();
            add_sprites(*drawn_def_, true);
        }
        // A scene whose sprites are still on their way leaves the last frame
        // up a moment longer, rather than flash up without them.
        if (page_sprites_ready()) {
            if (const front::DrawList* list = core_.draw(page_take_stale())) paint(*list);
        }
        if (!shown_) {
            shown_ = true;
            page_shown();
            // Only now the rest, so that none of it holds the first scene
            // back; a few a frame, as the browser decodes each on this thread.
            for (const auto& name : content_->scene_names()) front::scene_sprites(*content_->scene(name), later_);
            std::reverse(later_.begin(), later_.end());
            page_fetch_sounds();
        }
        for (int n = 0; n < kSpritesAFrame && !later_.empty(); ++n) {
            add_sprite(later_.back(), false);
            later_.pop_back();
        }
        return true;
    }

    front::FrontEnd& core() { return core_; }
    engine::AdNetwork& network() { return network_; }
    const front::Progress& progress() const { return *progress_; }

    void set_hidden(bool hidden) {
        core_.set_hidden(hidden);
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
    void paint(const front::DrawList& list);

    std::unique_ptr<engine::Content> content_;
    static constexpr const char* kConsentScene = "Consent";
    WebPlacement placement_;
    engine::AdNetwork network_;
    engine::Trace trace_;
    engine::Game game_;
    front::FrontEnd core_;
    WebAudio audio_;
    PageSave save_;
    std::unique_ptr<front::Progress> progress_;
    std::map<const platform::SpriteAsset*, int> sprite_ids_;
    const engine::SceneDef* drawn_def_ = nullptr;
    std::vector<const platform::SpriteAsset*> later_;  // to hand the page, the next last
    bool shown_ = false;
};

int WebGame::sprite_id(const platform::SpriteAsset* asset) {
    auto it = sprite_ids_.find(asset);
    return it == sprite_ids_.end() ? -1 : it->second;
}

// Hands the page the sprites a scene may show; nothing is drawn until the
// urgent ones can be.
void WebGame::add_sprites(const engine::SceneDef& def, bool urgent) {
    std::vector<const platform::SpriteAsset*> assets;
    front::scene_sprites(def, assets);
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
    std::vector<platform::Sound> sounds;
    for (const auto& name : content_->scene_names()) front::scene_sounds(*content_->scene(name), sounds);
    for (const platform::Sound& sound : sounds)
        audio_.add(sound.clip(), sound_url(content_->sound_file(sound.name()).string()));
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
    s["errors"] = game_.errors();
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

// ---- the browser's events ---------------------------------------------------

WebGame* g_game = nullptr;

Vec2 canvas_point(long css_x, long css_y) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    if (w <= 0 || h <= 0) return {-1, -1};
    return {static_cast<float>(static_cast<double>(css_x) * front::kCanvasWidth / w),
            static_cast<float>(static_cast<double>(css_y) * front::kCanvasHeight / h)};
}

// Touches are the page's alone: no scrolling, no zoom, and no mouse events
// made up after them. Browsers allow sound only from inside a tap's own
// event (a finger's lifting, a mouse's press), so each one unlocks it.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) page_unlock_audio();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 p = canvas_point(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) g_game->core().touch_down(t.identifier, p);
        else if (type == EMSCRIPTEN_EVENT_TOUCHEND) g_game->core().touch_up(t.identifier, p);
        else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) g_game->core().touch_cancel(t.identifier);
    }
    return EM_TRUE;
}

EM_BOOL on_mouse_down(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    page_unlock_audio();
    g_game->core().mouse_down(canvas_point(e->targetX, e->targetY));
    return EM_TRUE;
}

EM_BOOL on_mouse_up(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    g_game->core().mouse_up();
    return EM_TRUE;
}

// Escape is the back key; the browser's back button comes through the
// page's history (page.js), to crossroads_back().
EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
    if (std::string_view(e->key) == " ") {  // held, the story plays fast
        g_game->core().fast_key(true);
        return EM_TRUE;
    }
    return std::string_view(e->key) == "Escape" && !e->repeat && g_game->core().back();
}

EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent* e, void*) {
    if (std::string_view(e->key) != " ") return EM_FALSE;
    g_game->core().fast_key(false);
    return EM_TRUE;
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

// The browser's back button, through the page's history: 1 when the game
// took it, 0 when the page should go back itself (at the menu).
EMSCRIPTEN_KEEPALIVE int crossroads_back() { return cr::web::g_game && cr::web::g_game->core().back() ? 1 : 0; }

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
    const std::string scene = param("scene");
    static WebGame game(std::move(content), !param("trace").empty());
    g_game = &game;
    if (!game.start(scene)) return 1;

    emscripten_set_touchstart_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_FALSE, on_touch);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, on_mouse_down);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_key_down);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_key_up);
    // Let go anywhere, even beside the canvas, the mouse holds nothing.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, on_mouse_up);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
    emscripten_request_animation_frame_loop(on_frame, nullptr);
    return 0;
}
