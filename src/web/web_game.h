// The web front end's own header: the game on the page (WebGame), its sound
// and its ad placement through the page, shared by main_web.cpp and the files
// that do its jobs. Not for anything outside src/web/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "front/front_end.h"
#include "ad_network/ad_network.h"
#include "content/content.h"
#include "engine/game.h"
#include "engine/trace.h"
#include "web/page.h"
#include "web/web_save.h"

namespace cr::web {

using platform::Rgba;
using platform::Vec2;

class WebPlacement final : public ad_network::PlacementPage {
public:
    void configure(bool non_personalised) override { page_ads_configure(non_personalised ? 1 : 0); }
    void set_non_personalised(bool on) override { page_ads_non_personalised(on ? 1 : 0); }
    void ad_break(std::uint64_t id, std::string_view name) override {
        page_ads_break(static_cast<double>(id), std::string(name).c_str());
    }
    void show_banner() override { page_ads_banner(); }
};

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

// The chapter's file the page fetches a scene or sprite file of the folder in.
std::string_view served_url(std::string_view path);

// The game and its core, and the page as their screen: what is drawn, and
// when, is the core's; this turns its draw list into the page's calls. Its
// frame is main_web.cpp's; the scene files it streams in, content_stream.cpp's;
// its sprites and sounds, sprites_and_sound.cpp's; the screen in words,
// screen_in_words.cpp's.
class WebGame {
public:
    WebGame(std::unique_ptr<content::Content> content, bool keep_trace);

    // The consent screen comes first while the placement network waits for
    // the player's choice (a game for children asks none).
    std::string first_scene(const std::string& asked) const;
    // The first scene is asked for here; it starts once its file and its
    // sprites have come.
    bool start(const std::string& asked);
    bool frame(double now_ms);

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

}  // namespace cr::web
