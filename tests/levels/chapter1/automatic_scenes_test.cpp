// Chapter 1's automatic scenes, Lvl_1_iv, Lvl_1_ix and Lvl_1_vi, played from
// their scene files: each counts its delay D down, then plays its one
// sequence. Frames of 1/64 s land every delay and wait exactly on a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "levels/level.h"
#include "support/ads.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

constexpr double kDt = 1.0 / 64;

struct AutomaticScene {
    const char* name;
    std::vector<Beat> at_start;  // from scene start until they are replaced
    std::vector<Beat> from_d;    // counted from D; with every ad the level asks for
};

const AutomaticScene kScenes[] = {
    {"Lvl_1_iv", {shown(0, "player"), hidden(0, "failed")}, {shown(0, "failed"), rewarded(0), loads(3, "Lvl_1_i")}},
    {"Lvl_1_ix",
     {shown(0, "player"), hidden(0, "kneel"), hidden(0, "failed")},
     {shown(0, "kneel"), hidden(0, "player"), shown(3, "failed"), loads(6, "Lvl_1_iii")}},
    {"Lvl_1_vi", {shown(0, "player"), hidden(0, "failed")}, {shown(0, "failed"), loads(3, "Lvl_1_ii")}},
};

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's own scene with another delay, beside stand-ins for the scenes
// it may lead to, with the game's sprites and sounds.
std::unique_ptr<content::Content> with_delay(const std::string& scene, float panel_time) {
    const std::filesystem::path dir = CROSSROADS_CONTENT_DIR;
    std::string text = read_text(dir / "scenes" / (scene + ".json"));
    const std::string field = R"("panelTime": )";
    const std::size_t at = text.find(field);
    EXPECT_NE(at, std::string::npos) << scene;
    const std::size_t value = at + field.size();
    text.replace(value, text.find_first_not_of("-0123456789.", value) - value, fmt::format("{}", panel_time));
    std::map<std::string, std::string> scenes{{scene, text}};
    for (const char* next : {"Lvl_1_i", "Lvl_1_ii", "Lvl_1_iii"}) scenes.emplace(next, R"({ "objects": [] })");
    std::vector<std::string> sprites;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "sprites"))
        sprites.push_back(entry.path().stem().string());
    std::vector<std::string> sounds;  // the failure card's sound
    for (const auto& entry : std::filesystem::directory_iterator(dir / "sounds"))
        sounds.push_back(entry.path().stem().string());
    return fixture(scenes, sprites, sounds);
}

struct Delay {
    const char* label;
    std::optional<float> panel_time;  // none: the scene's own
};
const Delay kDelays[] = {{"TheScenesOwn", std::nullopt}, {"Zero", 0.0f}, {"Negative", -1.5f}};

void PrintTo(const AutomaticScene& s, std::ostream* os) { *os << s.name; }
void PrintTo(const Delay& d, std::ostream* os) { *os << d.label; }

class AutomaticSceneTimeline : public ::testing::TestWithParam<std::tuple<AutomaticScene, Delay>> {};

TEST_P(AutomaticSceneTimeline, ChangesNothingUntilDThenPlaysItsSequence) {
    const auto& [level, delay] = GetParam();
    std::unique_ptr<content::Content> content;
    if (delay.panel_time) content = with_delay(level.name, *delay.panel_time);
    Play play(content ? *content : game_content(), level.name, {}, kDt);

    // D: the first frame whose count reaches zero or less, the first frame of
    // all when the delay is zero or less.
    const float panel_time = delay.panel_time.value_or(play.script<levels::Level>("level").panelTime);
    const double d = std::max<double>(panel_time, kDt);

    std::vector<Beat> beats = level.at_start;
    // Until the timer fires, the scripts touch no object.
    beats.push_back(when(d, "an object shown, hidden or animated",
                         [](const Play& p) { return p.count("show") + p.count("hide") + p.count("anim") > 0; }));
    for (Beat b : level.from_d) {
        b.at += d;
        beats.push_back(b);
    }
    EXPECT_EQ(play.sdk("load_interstitial"), 0u);
    expect_timeline(play, 0, beats, Ads::kNoOthers);
}

INSTANTIATE_TEST_SUITE_P(ThreeScenesThreeDelays, AutomaticSceneTimeline,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kDelays)),
                         [](const auto& p) {
                             return fmt::format("{}_{}", std::get<0>(p.param).name, std::get<1>(p.param).label);
                         });

// Index of the first trace event of a kind and name (object for show/hide).
std::size_t index_of(const engine::Trace& trace, std::string_view ev, std::string_view what, std::size_t from = 0) {
    const auto& all = trace.events();
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].ev == ev && (ev == "sdk" ? all[i].name : all[i].obj) == what) return i;
    return all.size();
}

TEST(Lvl1iv, AsksForOneRewardedAdAVisitBeforeShowingTheFailurePicture) {
    Play play("Lvl_1_iv", {}, kDt);  // D = 2
    play.advance_to(2.0 + 3.0);
    ASSERT_EQ(play.scene(), "Lvl_1_i");
    EXPECT_EQ(play.sdk("load_rewarded"), 1u);
    // The scene's controller took the request and showed the ad once it had loaded.
    EXPECT_EQ(play.sdk("show_rewarded"), 1u);

    // Back through level i's wrong answer to a second visit.
    play.advance_to(play.clock() + 3.5);
    const double tap = play.tap("PuncherButton");
    play.advance_to(tap + 13.0 + 2.0 + 3.0);
    EXPECT_EQ(play.count("scene", "Lvl_1_iv"), 2u);
    EXPECT_EQ(play.sdk("load_rewarded"), 2u);

    // Each request comes in the frame the picture is shown, and before it.
    std::size_t from = 0;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        const std::size_t request = index_of(play.trace(), "sdk", "load_rewarded", from);
        const std::size_t shown = index_of(play.trace(), "show", "failed", from);
        ASSERT_LT(shown, play.trace().events().size());
        EXPECT_LT(request, shown);
        EXPECT_EQ(play.trace().events()[request].frame, play.trace().events()[shown].frame);
        from = shown + 1;
    }
}

TEST(Lvl1iv, LoadsItsSceneThreeSecondsAfterTheRequestWhateverBecomesOfTheAd) {
    for (auto outcome :
         {ad_network::LoadOutcome::Fill, ad_network::LoadOutcome::NoFill, ad_network::LoadOutcome::DisplayFail}) {
        Play play("Lvl_1_iv", ad_network(outcome), kDt);
        // D = 2; the failure picture stays up until the scene goes.
        expect_timeline(play, 0, {shown(2.0, "failed"), loads(2.0 + 3.0, "Lvl_1_i")});
    }
}

}  // namespace
}  // namespace cr::test
