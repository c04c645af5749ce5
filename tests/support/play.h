// Drives the game the way a scene runs: load a scene, advance the clock in
// frames, tap buttons by object name, read what is shown, what was traced
// and what the SDK was asked.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ad_network/ad_network.h"
#include "content/content.h"
#include "engine/game.h"
#include "engine/trace.h"

namespace cr::test {

// The content folder of the game itself, under the exact ad policy: every
// ad shown as the levels ask for it, the rhythm their tests are written in.
const content::Content& game_content();
// The same content under its own ad policy (content/ads.json's), as a
// player gets it.
const content::Content& players_content();

// Ad settings that pass validation, for content held in memory; the exact
// ad policy.
platform::AdSettings test_ad_settings();

// Every script class of the game, plus the probes of the engine's tests.
std::span<const platform::ScriptClass> classes_with_probes();

// Every script class of the game and the probes, with a test's own classes
// in place of any of the same name. Content keeps the table it is given, so
// the caller keeps this as long as content bound against it.
std::vector<platform::ScriptClass> classes_with(std::vector<platform::ScriptClass> own);

// Content from scene texts held in memory; sprites and sounds by name.
std::unique_ptr<content::Content> fixture(std::map<std::string, std::string> scenes,
                                          std::vector<std::string> sprites = {}, std::vector<std::string> sounds = {});
// The same, with the story's values game.json declares for the game itself:
// a scene of the game's, copied and changed as a test needs, then binds its
// taps' changes and its conditions as it does in the game.
std::unique_ptr<content::Content> fixture_with_game_story(std::map<std::string, std::string> scenes,
                                                          std::vector<std::string> sprites = {});
// The same, bound against a table of classes of the test's own.
std::unique_ptr<content::Content> fixture_of(std::span<const platform::ScriptClass> classes,
                                             std::map<std::string, std::string> scenes);
// Content with a story: game.json's "state" (as its JSON text), its
// chapters ({first, end} pairs) and endings beside the scenes, bound against
// the game's classes and the probes unless a table is given (kept by the
// caller, as for fixture_of). Throws ContentError, as opening a folder does,
// with every problem of it.
std::unique_ptr<content::Content> story_fixture(const std::string& state, std::map<std::string, std::string> scenes,
                                                std::vector<std::pair<std::string, std::string>> chapters = {},
                                                std::vector<std::string> endings = {},
                                                std::span<const platform::ScriptClass> classes = {});
// The problems a set of scenes has (empty when it loads).
std::vector<std::string> problems_of(std::map<std::string, std::string> scenes, std::vector<std::string> sprites = {},
                                     std::vector<std::string> sounds = {});

class Play {
public:
    // Starts `scene` of the game's own content.
    explicit Play(std::string_view scene, ad_network::AdNetworkConfig ads = {}, double dt = 0.01);
    // Starts `scene` of the given content.
    Play(const content::Content& content, std::string_view scene, ad_network::AdNetworkConfig ads = {},
         double dt = 0.01);
    // The same for a player whose progress `progress` keeps, from before
    // the scene starts (a front::Progress, which outlives the play).
    Play(const content::Content& content, engine::Game::ProgressKeeper& progress, std::string_view scene,
         ad_network::AdNetworkConfig ads = {}, double dt = 0.01);

    // Runs frames until the clock has reached `t`.
    void advance_to(double t);
    void advance_by(double seconds) { advance_to(clock() + seconds); }
    void frames(int n);
    // Taps a button by object name; it is delivered in the next frame, whose
    // clock this returns.
    double tap(std::string_view object);

    double clock() const { return game_.clock(); }
    // The length of a frame: "just before" a time is one frame before it.
    double dt() const { return dt_; }
    const std::string& scene() const { return game_.scene_name(); }
    engine::Node& node(std::string_view name) const;
    bool shown(std::string_view name) const { return node(name).shown(); }
    bool visible(std::string_view name) const { return node(name).visible(); }
    std::optional<int> param(std::string_view object, std::string_view param) const {
        return node(object).anim_param(param);
    }
    template <class T>
    T& script(std::string_view id) const {
        auto* s = dynamic_cast<T*>(game_.scene()->script(id));
        if (!s) throw std::runtime_error("no script of that id and class in " + scene());
        return *s;
    }

    // Trace events of a kind (and object, or name for scene/sdk/ad events).
    std::vector<engine::TraceEvent> events(std::string_view ev, std::string_view what = {}) const;
    std::size_t count(std::string_view ev, std::string_view what = {}) const { return events(ev, what).size(); }
    std::size_t sdk(std::string_view call) const { return ads_.count(call); }
    std::vector<double> sdk_times(std::string_view call) const;

    engine::Game& game() { return game_; }
    ad_network::AdNetwork& ads() { return ads_; }
    const ad_network::AdNetwork& ads() const { return ads_; }
    engine::Trace& trace() { return trace_; }

private:
    double dt_;
    engine::Trace trace_;
    ad_network::AdNetwork ads_;
    engine::Game game_;
};

}  // namespace cr::test
