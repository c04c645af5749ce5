// The game in a phone's browser: a thin front end over the browser's own
// services (its input events, a 2D canvas, WebAudio) that drives the same
// engine, scripts and content as the desktop. It reaches the page only
// through page.js; the page reads the game back through crossroads_state().
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "front/canvas.h"
#include "front/front_end.h"
#include "front/pause_menu.h"
#include "front/sprite_size.h"
#include "ad_network/ad_network.h"
#include "content/content.h"
#include "basics/format.h"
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
EM_JS(void, page_add_sprite, (int id, const char* bundle, const char* path, int urgent),
      { crossroadsPage.addSprite(id, UTF8ToString(bundle), UTF8ToString(path), !!urgent); });
// Scene files, fetched in their chapter's file beside the page: each comes
// back, in turn, as its size and then its bytes, under the number it was
// asked for by.
EM_JS(void, page_fetch_scene, (int id, const char* bundle, const char* path),
      { crossroadsPage.fetchScene(id, UTF8ToString(bundle), UTF8ToString(path)); });
EM_JS(int, page_arrived_size, (), { return crossroadsPage.arrivedSize(); });
EM_JS(int, page_take_arrived, (char* out), { return crossroadsPage.takeArrived(out); });
// A sprite's bytes, come in its chapter's file, handed to the game in turn
// (its size and then its bytes) to be measured; the page draws it once told
// its box, or never when told it cannot be drawn.
EM_JS(int, page_sprite_bytes_size, (), { return crossroadsPage.spriteBytesSize(); });
EM_JS(int, page_take_sprite_bytes, (char* out), { return crossroadsPage.takeSpriteBytes(out); });
EM_JS(void, page_sprite_box, (int id, float w, float h), { crossroadsPage.spriteBox(id, w, h); });
EM_JS(void, page_urgent, (int id), { crossroadsPage.urgent(id); });
EM_JS(int, page_sprites_ready, (), { return crossroadsPage.spritesReady(); });
EM_JS(void, page_add_sound, (int id, const char* url), { crossroadsPage.addSound(id, UTF8ToString(url)); });
EM_JS(void, page_fetch_sounds, (), { crossroadsPage.fetchSounds(); });
EM_JS(void, page_unlock_audio, (), { crossroadsPage.unlockAudio(); });
EM_JS(int, page_play, (int id, float volume), { return crossroadsPage.play(id, volume); });
EM_JS(void, page_loop, (int id, float volume), { crossroadsPage.loop(id, volume); });
EM_JS(void, page_hold_loop, (int held), { crossroadsPage.holdLoop(!!held); });
EM_JS(void, page_set_hidden, (int hidden), { crossroadsPage.setHidden(!!hidden); });
EM_JS(void, page_shown, (), { crossroadsPage.shownAt = performance.now(); });
// The screen in words for a screen reader and the keyboard (a11y.js).
EM_JS(void, page_started, (), { crossroadsPhone.start(); });
// The page's listeners of the player's input start handing it to the game.
EM_JS(void, page_listen, (), { crossroadsPage.listen(); });
EM_JS(void, page_mirror, (const char* json), { crossroadsA11y.update(JSON.parse(UTF8ToString(json))); });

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

class WebPlacement final : public ad_network::PlacementPage {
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
// Frames between two looks at the screen in words when nothing was drawn.
constexpr std::uint64_t kMirrorEvery = 15;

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
        if (auto it = ids_.find(&clip); it != ids_.end() && page_play(it->second, volume)) {
            ++played_;
            ++heard_[&clip];
        }
    }
    // The page starts the loop once it can sound (after the first tap, once
    // the clip is decoded), and keeps where it stood while it is held.
    void loop(const platform::SoundClip* clip, float volume) override {
        const auto it = clip ? ids_.find(clip) : ids_.end();
        looping_ = it == ids_.end() ? nullptr : clip;
        page_loop(looping_ ? it->second : -1, volume);
    }
    void hold_loop(bool held) override {
        held_ = held;
        page_hold_loop(held);
    }
    int played() const { return played_; }
    // How often each clip has sounded.
    const std::map<const platform::SoundClip*, int>& heard() const { return heard_; }
    const platform::SoundClip* looping() const { return looping_; }
    bool loop_held() const { return held_; }

private:
    std::map<const platform::SoundClip*, int> ids_;
    std::map<const platform::SoundClip*, int> heard_;
    int played_ = 0;
    const platform::SoundClip* looping_ = nullptr;
    bool held_ = false;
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

// The chapter's file the page fetches a scene or sprite file of the folder in.
std::string_view served_url(std::string_view path) {
    for (const ServedFile& f : served_files())
        if (f.path == path) return f.url;
    return {};
}

// ---- the game ---------------------------------------------------------------

// The game and its core, and the page as their screen: what is drawn, and
// when, is the core's; this turns its draw list into the page's calls.
class WebGame {
public:
    WebGame(std::unique_ptr<content::Content> content, bool keep_trace)
        : content_(std::move(content)), network_(ad_network::AdNetworkConfig{.auto_close = false}), trace_(true),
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
            progress_->settings().personalised_ads || content_->consent_scene().empty())
            return asked;
        return content_->consent_scene();
    }

    // The first scene is asked for here; it starts once its file and its
    // sprites have come.
    bool start(const std::string& asked) {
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

    bool frame(double now_ms) {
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

    front::FrontEnd& core() { return core_; }
    ad_network::AdNetwork& network() { return network_; }
    const front::Progress& progress() const { return *progress_; }

    // The game is away from the player for any of these reasons at once;
    // while one holds, neither clock runs and nothing is drawn or heard.
    enum Away : unsigned {
        kHidden = 1,    // the page is hidden
        kGone = 2,      // put away whole: pagehide, or the browser froze it
        kSideways = 4,  // a phone held in landscape
    };
    void set_away(unsigned reason, bool on) {
        const unsigned was = away_;
        away_ = on ? away_ | reason : away_ & ~reason;
        if ((was != 0) == (away_ != 0)) return;
        core_.set_hidden(away_ != 0);
        page_set_hidden(away_ != 0);
    }
    unsigned away() const { return away_; }
    bool press(int index);

    std::string state() const;
    std::string trace() const {
        std::string out;
        for (const auto& e : trace_.events()) out += engine::to_json_line(e) + "\n";
        return out;
    }

private:
    int sprite_id(const platform::SpriteAsset* asset);
    void add_sprite(const platform::SpriteAsset* asset, bool urgent);
    void add_sprites(const content::SceneDef& def, bool urgent);
    void add_sounds(const content::SceneDef& def);
    void want_scene(const std::string& name);
    void take_arrived();
    bool first_scene_ready();
    void stage_ahead();
    void measure_sprites();
    void paint(const front::DrawList& list);
    void mirror();

    std::unique_ptr<content::Content> content_;
    WebPlacement placement_;
    ad_network::AdNetwork network_;
    engine::Trace trace_;
    engine::Game game_;
    front::FrontEnd core_;
    WebAudio audio_;
    PageSave save_;
    std::unique_ptr<front::Progress> progress_;
    std::map<const platform::SpriteAsset*, int> sprite_ids_;
    const content::SceneDef* drawn_def_ = nullptr;
    std::vector<const platform::SpriteAsset*> later_;  // to hand the page, the next last
    std::map<std::string, int> scene_ids_;             // scene files asked for, by the number asked with
    std::vector<std::string> asked_;                   // ...and the other way
    std::vector<std::string> ahead_;                   // scenes the current one names, whose media is still to stage
    std::string first_;                                // the scene the game starts at
    bool first_sprites_ = false;                       // the first scene's sprites handed to the page
    bool failed_ = false;
    bool shown_ = false;
    bool game_sounds_told_ = false;
    std::vector<std::string> sprite_paths_;  // by the number each sprite was handed to the page with
    unsigned away_ = 0;
    // What the page's mirror shows, and whether the screen has changed since.
    std::vector<front::ShownButton> mirrored_;
    std::vector<std::string> mirrored_texts_;
    const content::SceneDef* mirrored_scene_ = nullptr;
    bool mirror_stale_ = true;
    std::uint64_t frames_ = 0;
};

// ---- the screen in words ----------------------------------------------------

// The page mirrors the buttons a tap presses now as real buttons, and reads
// out the texts shown (a11y.js); told only when either changed.
void WebGame::mirror() {
    if (!mirror_stale_) return;
    mirror_stale_ = false;
    std::vector<front::ShownButton> buttons = core_.shown_buttons();
    std::vector<std::string> texts = core_.shown_texts();
    // A new scene is told even when it shows the same: its panel is new.
    const engine::Scene* scene = game_.scene();
    const content::SceneDef* def = scene ? &scene->def() : nullptr;
    if (buttons == mirrored_ && texts == mirrored_texts_ && def == mirrored_scene_) return;
    mirrored_scene_ = def;
    mirrored_ = std::move(buttons);
    mirrored_texts_ = std::move(texts);
    nlohmann::json m;
    m["scene"] = game_.scene_name();
    m["texts"] = mirrored_texts_;
    nlohmann::json list = nlohmann::json::array();
    for (const front::ShownButton& b : mirrored_)
        list.push_back(
            {{"label", b.label}, {"name", b.name}, {"at", {b.centre.x, b.centre.y}}, {"size", {b.size.x, b.size.y}}});
    m["buttons"] = std::move(list);
    page_mirror(m.dump().c_str());
}

// The mirror's button `index`, pressed: a tap where it is now (it may have
// moved since the page was told), by the tap's own rules. False when it is
// no longer there to press.
bool WebGame::press(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mirrored_.size()) return false;
    const front::ShownButton& told = mirrored_[static_cast<std::size_t>(index)];
    for (const front::ShownButton& b : core_.shown_buttons()) {
        if (b.name != told.name || b.label != told.label) continue;
        core_.press(b);
        return true;
    }
    return false;
}

int WebGame::sprite_id(const platform::SpriteAsset* asset) {
    auto it = sprite_ids_.find(asset);
    return it == sprite_ids_.end() ? -1 : it->second;
}

// Hands the page the sprites a scene may show; nothing is drawn until the
// urgent ones can be.
void WebGame::add_sprites(const content::SceneDef& def, bool urgent) {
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
    const std::string bundle(served_url(path));
    if (sprite_paths_.size() <= static_cast<std::size_t>(id)) sprite_paths_.resize(static_cast<std::size_t>(id) + 1);
    sprite_paths_[static_cast<std::size_t>(id)] = path;
    page_add_sprite(id, bundle.c_str(), path.c_str(), urgent);
}

// The sprites whose bytes have come, measured from their headers as the
// window measures them: the page is told each one's box on an object of no
// size, or, for one no browser should decode, that it is nothing to draw.
void WebGame::measure_sprites() {
    for (int size; (size = page_sprite_bytes_size()) >= 0;) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const int id = page_take_sprite_bytes(bytes.data());
        if (id < 0 || static_cast<std::size_t>(id) >= sprite_paths_.size()) continue;
        const std::string& path = sprite_paths_[static_cast<std::size_t>(id)];
        std::string why;
        const auto own = front::image_size(bytes, !path.ends_with(".png"), &why);
        if (!own) {
            page_problem(("crossroads: sprite " + path + ": " + why).c_str());
            page_sprite_box(id, 0, 0);
            continue;
        }
        const platform::Vec2 box = front::natural_box(*own);
        page_sprite_box(id, box.x, box.y);
    }
}

// Tells the page of the sound clips a scene may play, to fetch once the
// first scene is up; the game's own (the tap sound and the chapters' music)
// with the first.
void WebGame::add_sounds(const content::SceneDef& def) {
    std::vector<platform::Sound> sounds;
    if (!game_sounds_told_) {
        game_sounds_told_ = true;
        if (content_->tap_sound()) sounds.emplace_back(content_->tap_sound());
        for (int n = 1; n <= static_cast<int>(content_->chapters().size()); ++n)
            if (content_->chapter_music(n)) sounds.emplace_back(content_->chapter_music(n));
    }
    front::scene_sounds(def, sounds);
    for (const platform::Sound& sound : sounds)
        audio_.add(sound.clip(), sound_url(content_->sound_file(sound.name()).string()));
    if (shown_ && !sounds.empty()) page_fetch_sounds();
}

// Asks the page for a scene's file, once, if it is still to come.
void WebGame::want_scene(const std::string& name) {
    if (name.empty() || !content_->waiting_for(name) || scene_ids_.count(name)) return;
    const int id = static_cast<int>(asked_.size());
    scene_ids_.emplace(name, id);
    asked_.push_back(name);
    const std::string path = basics::format("scenes/{}.json", name);
    const std::string bundle(served_url(path));
    page_fetch_scene(id, bundle.c_str(), path.c_str());
}

// The scene files that have come since the last frame, given to the content.
void WebGame::take_arrived() {
    for (int size; (size = page_arrived_size()) >= 0;) {
        std::string text(static_cast<std::size_t>(size), '\0');
        const int id = page_take_arrived(text.data());
        if (id >= 0 && static_cast<std::size_t>(id) < asked_.size())
            content_->supply(asked_[static_cast<std::size_t>(id)], std::move(text));
    }
}

// Whether the first scene can be shown: its file has come and is bound, and
// the sprites it starts with are ready. A first scene whose file has
// problems stops the game, every problem named.
bool WebGame::first_scene_ready() {
    if (!game_.waiting_for().empty()) return false;
    if (!first_sprites_) {
        first_sprites_ = true;
        const content::SceneDef* def = content_->scene(first_);
        if (!def) {
            std::string text = "The game's content has problems:";
            for (const auto& p : content_->scene_problems(first_)) text += "\n" + p;
            page_fail(text.c_str());
            failed_ = true;
            return false;
        }
        add_sprites(*def, true);
    }
    return page_sprites_ready();
}

// Hands the page the sprites and sound clips of the scenes fetched ahead,
// as each is bound, so that the first start fetches the menu and chapter 1
// only; the rest come when the player is near them.
void WebGame::stage_ahead() {
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        if (!content_->bound(*it)) {
            ++it;
            continue;
        }
        if (const content::SceneDef* def = content_->scene(*it)) {
            std::vector<const platform::SpriteAsset*> sprites;
            front::scene_sprites(*def, sprites);
            later_.insert(later_.begin(), sprites.rbegin(), sprites.rend());
            add_sounds(*def);
        }
        it = ahead_.erase(it);
    }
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
