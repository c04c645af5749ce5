/*
 * Gives tests content to play, either opened from the game's folder or assembled in memory, and a
 * Play that runs one scene of it frame by frame. The in-memory builders fill a ContentSource and
 * bind it against a class table, by default the game's classes with the probes added. A Play then
 * steps its game by a fixed frame length, while its trace and simulated network record what
 * happened for the query methods to filter.
 */
#include "support/play.h"

#include <algorithm>
#include <stdexcept>

#include "content/story_reader.h"
#include "registry.h"
#include "support/probes.h"

namespace cr::test {

const content::Content& game_content() {
    // Opened on the first call and shared by every later caller, so the folder is read once here.
    // The policy is set before the content is handed out as const.
    static const std::unique_ptr<content::Content> content = [] {
        auto c = content::Content::open(CROSSROADS_CONTENT_DIR, script_classes());
        c->set_ad_policy(platform::AdPolicy::exact());
        return c;
    }();
    return *content;
}

const content::Content& players_content() {
    static const std::unique_ptr<content::Content> content =
        content::Content::open(CROSSROADS_CONTENT_DIR, script_classes());
    return *content;
}

// Each unit and key has a value of its own, so a test can tell which one was used.
platform::AdSettings test_ad_settings() {
    platform::AdSettings s;
    s.banner_ad_unit = "aaaaaaaaaaaaaaa1";
    s.interstitial_ad_unit = "bbbbbbbbbbbbbbb2";
    s.rewarded_ad_unit = "ccccccccccccccc3";
    s.startup_sdk_key = std::string(85, 'S') + "1";
    s.rewarded_sdk_key = std::string(85, 'R') + "2";
    s.policy = platform::AdPolicy::exact();
    return s;
}

std::span<const platform::ScriptClass> classes_with_probes() {
    // Static because the returned span only views the vector, and content keeps the table it was
    // bound against.
    static const std::vector<platform::ScriptClass> all = [] {
        std::vector<platform::ScriptClass> v(script_classes().begin(), script_classes().end());
        for (const auto& c : probe_classes()) v.push_back(c);
        return v;
    }();
    return all;
}

std::vector<platform::ScriptClass> classes_with(std::vector<platform::ScriptClass> own) {
    std::vector<platform::ScriptClass> all = std::move(own);
    // The test's own classes go in first, so a game class or probe whose name is already there is
    // skipped. If `own` holds a class named "Probe", that one stays and the stock one is left out.
    for (const auto& c : classes_with_probes())
        if (std::none_of(all.begin(), all.end(), [&](const platform::ScriptClass& o) { return o.name == c.name; }))
            all.push_back(c);
    return all;
}

namespace {

std::unique_ptr<content::Content> from_scenes(std::span<const platform::ScriptClass> classes,
                                              std::map<std::string, std::string> scenes,
                                              std::vector<std::string> sprites, std::vector<std::string> sounds) {
    content::ContentSource source;
    source.label = "fixture";
    // File names are derived while the map still holds its keys, since the next line moves it
    // away. A scene "NoAds" gets "NoAds.json".
    for (auto& [name, text] : scenes) source.scene_files[name] = name + ".json";
    source.scenes = std::move(scenes);
    source.sprites = std::move(sprites);
    source.sounds = std::move(sounds);
    source.ads = test_ad_settings();
    return content::Content::from_source(std::move(source), classes);
}

}  // namespace

std::unique_ptr<content::Content> fixture(std::map<std::string, std::string> scenes, std::vector<std::string> sprites,
                                          std::vector<std::string> sounds) {
    return from_scenes(classes_with_probes(), std::move(scenes), std::move(sprites), std::move(sounds));
}

std::unique_ptr<content::Content> fixture_with_game_story(std::map<std::string, std::string> scenes,
                                                          std::vector<std::string> sprites) {
    content::ContentSource source;
    source.label = "fixture";
    for (auto& [name, text] : scenes) source.scene_files[name] = name + ".json";
    source.scenes = std::move(scenes);
    source.sprites = std::move(sprites);
    source.ads = test_ad_settings();
    // Takes the story from the shared game content, so the first use opens the game's folder even
    // though the scenes are in memory.
    source.story = game_content().story();
    return content::Content::from_source(std::move(source), classes_with_probes());
}

std::unique_ptr<content::Content> fixture_of(std::span<const platform::ScriptClass> classes,
                                             std::map<std::string, std::string> scenes) {
    return from_scenes(classes, std::move(scenes), {}, {});
}

std::unique_ptr<content::Content> story_fixture(const std::string& state, std::map<std::string, std::string> scenes,
                                                std::vector<std::pair<std::string, std::string>> chapters,
                                                std::vector<std::string> endings,
                                                std::span<const platform::ScriptClass> classes) {
    content::ContentSource source;
    source.label = "fixture";
    for (auto& [name, text] : scenes) source.scene_files[name] = name + ".json";
    source.scenes = std::move(scenes);
    source.ads = test_ad_settings();
    // Chapters are added before the state is read, because their count is passed to the
    // declarations below.
    for (auto& [first, end] : chapters) source.chapters.push_back({first, end, ""});
    std::vector<std::string> problems;
    source.story = content::StoryReader::declarations(nlohmann::json::parse(state), "fixture/game.json",
                                                      static_cast<int>(source.chapters.size()), problems);
    // Problems in the state are thrown by themselves, before any scene is bound. Text that is not
    // JSON at all fails earlier, with the parser's own exception.
    if (!problems.empty()) throw content::ContentError(problems);
    source.endings = std::move(endings);
    return content::Content::from_source(std::move(source), classes.empty() ? classes_with_probes() : classes);
}

std::vector<std::string> problems_of(std::map<std::string, std::string> scenes, std::vector<std::string> sprites,
                                     std::vector<std::string> sounds) {
    try {
        // The content is dropped at once; only whether building it throws matters. Exceptions
        // other than ContentError pass through to the test.
        fixture(std::move(scenes), std::move(sprites), std::move(sounds));
    } catch (const content::ContentError& e) {
        return e.problems();
    }
    return {};
}

Play::Play(std::string_view scene, ad_network::AdNetworkConfig ads, double dt)
    : Play(game_content(), scene, std::move(ads), dt) {}

Play::Play(const content::Content& content, std::string_view scene, ad_network::AdNetworkConfig ads, double dt)
    : dt_(dt), trace_(true), ads_(std::move(ads)), game_(content, ads_, &trace_) {
    std::string error;
    if (!game_.start(scene, &error)) throw std::runtime_error(error);
}

Play::Play(const content::Content& content, engine::Game::ProgressKeeper& progress, std::string_view scene,
           ad_network::AdNetworkConfig ads, double dt)
    : dt_(dt), trace_(true), ads_(std::move(ads)), game_(content, ads_, &trace_) {
    // Must come before start, so that the scene already finds the player's progress when it
    // begins. This is why the constructor doesn't delegate to the one above.
    game_.set_progress(&progress);
    std::string error;
    if (!game_.start(scene, &error)) throw std::runtime_error(error);
}

// Runs whole frames, so the clock can end up to a frame past `t`: from 0 with frames of 0.01, a
// target of 0.025 stops at about 0.03. The tolerance keeps a clock a rounding error short of `t`
// from costing an extra frame. A time already reached runs none.
void Play::advance_to(double t) {
    while (game_.clock() < t - basics::kClockTolerance) game_.frame(dt_);
}

void Play::frames(int n) {
    for (int i = 0; i < n; ++i) game_.frame(dt_);
}

// Each tap uses up one frame, so two in a row land a frame apart.
double Play::tap(std::string_view object) {
    game_.tap(object);
    game_.frame(dt_);
    return game_.clock();
}

// Searches the current scene only. A missing object throws with its name and the scene's, so a
// misspelled name is not mistaken for a hidden object by shown or visible.
engine::Node& Play::node(std::string_view name) const {
    engine::Node* n = game_.scene()->find(name);
    if (!n) throw std::runtime_error("no object \"" + std::string(name) + "\" in " + scene());
    return *n;
}

std::vector<engine::TraceEvent> Play::events(std::string_view ev, std::string_view what) const {
    std::vector<engine::TraceEvent> out;
    for (const auto& e : trace_.events()) {
        if (e.ev != ev) continue;
        // These four kinds are matched by the event's name, the rest by its object. An empty
        // `what` matches every event of the kind.
        const bool named = ev == "scene" || ev == "sdk" || ev == "ad" || ev == "sound";
        if (!what.empty() && (named ? e.name : e.obj) != what) continue;
        out.push_back(e);
    }
    return out;
}

// Reads the network's own call list, not the trace, and keeps its order; a call never made gives
// an empty list.
std::vector<double> Play::sdk_times(std::string_view call) const {
    std::vector<double> out;
    for (const auto& c : ads_.calls())
        if (c.call == call) out.push_back(c.time);
    return out;
}

}  // namespace cr::test
