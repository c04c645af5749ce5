// The hint for a watched ad, on a small scene of its own: the hint shows only
// when the reward of the player's own ad arrives, once; a failed or unfinished
// ad says so and offers the button again; the button goes when no ad can come.
// Frames of 1/64 s land every time exactly.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ads/rewarded.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ad_network::AdNetworkConfig;
using ad_network::LoadOutcome;

constexpr double kDt = 1.0 / 64;
// The simulated network: a load answers in 0.5 s, an ad closes by itself 5 s
// after it shows, its reward with it.
constexpr double kLoad = 0.5;
constexpr double kAd = 5.0;

std::unique_ptr<content::Content> hint_content(std::string_view more_scripts = "") {
    return fixture({{"Hint", fmt::format(R"({{
        "objects": [ {{ "name": "AskButton", "size": [400, 100], "shown": false, "on_tap": ["hint.Watch"] }},
                     {{ "name": "answer", "text": "Red first, then yellow.", "shown": false }},
                     {{ "name": "wait", "text": "The ad is on its way.", "shown": false }},
                     {{ "name": "sorry", "text": "No ad this time.", "shown": false }} ],
        "scripts": [ {} {{ "id": "hint", "class": "Hint",
                        "fields": {{ "button": "AskButton", "hint": "answer", "waiting": "wait", "failed": "sorry" }} }} ] }})",
                                         more_scripts)}});
}

AdNetworkConfig outcomes(std::vector<LoadOutcome> script) {
    AdNetworkConfig config;
    config.script = std::move(script);
    return config;
}

// What the scene shows: the button, the hint, the waiting line, the failure line.
struct Screen {
    bool button, hint, waiting, failed;
    friend bool operator==(const Screen&, const Screen&) = default;
};
std::ostream& operator<<(std::ostream& os, const Screen& s) {
    return os << "button " << s.button << ", hint " << s.hint << ", waiting " << s.waiting << ", failed " << s.failed;
}
Screen screen(const Play& play) {
    return {play.shown("AskButton"), play.shown("answer"), play.shown("wait"), play.shown("sorry")};
}

constexpr Screen kOffered{true, false, false, false};
constexpr Screen kBusy{false, false, true, false};
constexpr Screen kGiven{false, true, false, false};
constexpr Screen kTryAgain{true, false, false, true};
constexpr Screen kNoAds{false, false, false, false};

struct Outcome {
    const char* name;
    LoadOutcome first;  // the first ad's load; any later one fills
    bool leave_early;   // the player leaves the shown ad before its end
    Screen after;       // once the first ad has come to its end
};
const Outcome kOutcomes[] = {
    {"Fill", LoadOutcome::Fill, false, kGiven},
    {"NoFill", LoadOutcome::NoFill, false, kTryAgain},
    {"DisplayFail", LoadOutcome::DisplayFail, false, kTryAgain},
    {"Capped", LoadOutcome::Capped, false, kTryAgain},
    {"LeftBeforeTheReward", LoadOutcome::Fill, true, kTryAgain},
};

TEST(Hint, ShowsTheHintOnlyWhenThePlayersAdRewardsThem) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.name);
        auto content = hint_content();
        Play play(*content, "Hint", outcomes({o.first}), kDt);
        play.advance_to(1 - kDt);
        EXPECT_EQ(screen(play), kOffered);
        EXPECT_EQ(play.tap("AskButton"), 1);
        EXPECT_EQ(screen(play), kBusy);
        EXPECT_EQ(play.sdk("load_rewarded_for_player"), 1u);
        EXPECT_EQ(play.sdk("load_rewarded"), 0u);
        if (o.leave_early) {
            play.advance_to(1 + kLoad + kAd / 2);
            ASSERT_TRUE(play.ads().fullscreen_ad_shown());
            play.ads().leave_fullscreen_ad();
            play.frames(1);
        } else {
            // Just before the reward, the hint is not yet up.
            play.advance_to(1 + kLoad + kAd - kDt);
            if (o.first == LoadOutcome::Fill) {
                EXPECT_EQ(screen(play), kBusy);
            }
            play.advance_to(1 + kLoad + kAd);
        }
        EXPECT_EQ(screen(play), o.after);
        if (o.after == kGiven) {
            // Never twice: the button has gone, and a tap finds nothing.
            play.tap("AskButton");
            play.advance_by(10);
            EXPECT_EQ(play.sdk("load_rewarded_for_player"), 1u);
            EXPECT_EQ(screen(play), kGiven);
            continue;
        }
        // Tried again, the next ad fills, and its reward brings the hint.
        const double again = play.tap("AskButton");
        EXPECT_EQ(screen(play), kBusy);
        play.advance_to(again + kLoad + kAd - kDt);
        EXPECT_EQ(screen(play), kBusy);
        play.advance_to(again + kLoad + kAd);
        EXPECT_EQ(screen(play), kGiven);
        EXPECT_EQ(play.sdk("load_rewarded_for_player"), 2u);
        EXPECT_TRUE(play.game().errors().empty());
    }
}

// A rewarded controller in the scene (made first, so it hears first) shows
// every rewarded ad it hears of, the player's among them: the hint comes
// with the player's reward all the same, and not with the level's.
TEST(Hint, ARewardedControllerBesideItNeitherTakesNorGivesTheHint) {
    auto content = hint_content(R"({ "id": "rewarded", "class": "Rewarded" },)");
    Play play(*content, "Hint", {}, kDt);
    // The level's own rewarded ad, shown and rewarded: no hint.
    play.script<ads::Rewarded>("rewarded").LoadRewardedAd();
    play.advance_by(kLoad + kAd + 1);
    EXPECT_GE(play.count("ad", "rewarded_received_reward"), 1u);
    EXPECT_EQ(screen(play), kOffered);
    const double asked = play.tap("AskButton");
    play.advance_to(asked + kLoad + kAd - kDt);
    EXPECT_EQ(screen(play), kBusy);
    play.advance_to(asked + kLoad + kAd);
    EXPECT_EQ(screen(play), kGiven);
}

TEST(Hint, ItsButtonWaitsForItsTime) {
    auto content = fixture({{"Hint", R"({
        "objects": [ { "name": "AskButton", "size": [400, 100], "shown": false, "on_tap": ["hint.Watch"] },
                     { "name": "answer", "text": "Blue.", "shown": false } ],
        "scripts": [ { "id": "hint", "class": "Hint",
                       "fields": { "button": "AskButton", "hint": "answer", "offerAfter": 2 } } ] })"}});
    Play play(*content, "Hint", {}, kDt);
    play.advance_to(2 - kDt);
    EXPECT_FALSE(play.shown("AskButton"));
    play.tap("AskButton");  // hidden: nothing is asked
    EXPECT_EQ(play.sdk("load_rewarded_for_player"), 0u);
    play.advance_to(2);
    EXPECT_TRUE(play.shown("AskButton"));
}

// The web's placement network, which makes no rewarded break for the player.
class NoRewardedPage final : public ad_network::PlacementPage {
public:
    void configure(bool) override {}
    void set_non_personalised(bool) override {}
    void ad_break(std::uint64_t, std::string_view) override {}
    void show_banner() override {}
};

TEST(Hint, ItsButtonGoesWhenNoAdCanCome) {
    // An ad blocker: the network's script never came, and nothing answers.
    {
        auto content = hint_content();
        AdNetworkConfig blocked;
        blocked.blocked = true;
        Play play(*content, "Hint", blocked, kDt);
        const double asked = play.tap("AskButton");
        play.advance_to(asked + 12 - kDt);
        EXPECT_EQ(screen(play), kBusy);
        play.advance_to(asked + 12);
        EXPECT_EQ(screen(play), kNoAds);
        play.advance_by(60);
        EXPECT_EQ(screen(play), kNoAds);
    }
    // A network that answers that it makes no such ad: at once, and for good.
    {
        auto content = hint_content();
        Play play(*content, "Hint", {}, kDt);
        NoRewardedPage page;
        play.ads().use_placement(&page, true);
        play.tap("AskButton");
        play.frames(1);
        EXPECT_EQ(screen(play), kNoAds);
        play.advance_by(60);
        EXPECT_EQ(screen(play), kNoAds);
        EXPECT_EQ(play.sdk("load_rewarded_for_player"), 1u);
    }
}

// Each puzzle's hint, watched for on the game's own scene, names its answer:
// played by the hint's words, in their order, the puzzle is solved. A step's
// word is what the hint says for it (none for a tap it has already named),
// and is also the button's own label where the button has one.
struct Said {
    const char* button;
    const char* word;
};
struct PuzzleHint {
    const char* scene;
    std::vector<Said> answer;
    const char* solved;   // the scene the answer leads to
    const char* shows{};  // an object shown when the answer works, besides
};
const PuzzleHint kPuzzleHints[] = {
    {"Lvl_2_iii_david", {{"RedButton", "red"}, {"YellowButton", "yellow"}}, "Lvl_2_iv_david"},
    {"Lvl_2_iii_harry", {{"YellowButton", "yellow"}, {"GreenButton", "green"}}, "Lvl_2_iv_harry"},
    {"Lvl_3_iii",
     {{"UnlockButton", "colour lock"},
      {"BlueButton", "blue"},
      {"OrangeButton", "orange"},
      {"GreenButton", "green"},
      {"RedButton", "red"},
      {"YellowButton", "yellow"},
      {"PinkButton", "pink"},
      {"CyanButton", "cyan"}},
     "Lvl_3_end"},
    {"Lvl_4_iii",
     {{"SugarButton", "sugar"}, {"LavenderButton", "lavender"}, {"ChamomileButton", "chamomile"}},
     "Lvl_4_end"},
    {"Lvl_5_i",
     {{"Battery3Button", "two cells 3 V"},
      {"Inductor1Button", "few turns"},
      {"Led1Button", "red dome"},
      {"Resistor1Button", "220 ohm"}},
     "Lvl_5_end",
     "lit"},
    {"Lvl_6_ii",
     {{"HarryDropButton", "harry"},
      {"HarryDropButton", nullptr},
      {"HarryDropButton", nullptr},
      {"DavidDropButton", "david"},
      {"DavidDropButton", nullptr},
      {"ServeButton", "cups"}},
     "Lvl_6_iii"},
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The label a button carries: its own text, or its first child's that has one.
std::string label_of(const content::SceneDef& def, std::string_view button) {
    for (std::size_t i = 0; i < def.nodes.size(); ++i) {
        if (def.nodes[i].name != button) continue;
        if (!def.nodes[i].text.empty()) return def.nodes[i].text;
        for (std::size_t j = i + 1; j < def.nodes.size(); ++j)
            if (def.nodes[j].parent == static_cast<int>(i) && !def.nodes[j].text.empty()) return def.nodes[j].text;
    }
    return {};
}

// Runs frames until `done`, or a minute; false if it never was.
template <class Done>
bool until(Play& play, const Done& done) {
    for (const double end = play.clock() + 60; !done();) {
        if (play.clock() >= end) return false;
        play.frames(1);
    }
    return true;
}

TEST(Hint, EachPuzzlesHintNamesAnAnswerThatSolvesIt) {
    for (const PuzzleHint& c : kPuzzleHints) {
        SCOPED_TRACE(c.scene);
        Play play(c.scene);
        const content::SceneDef& def = play.game().scene()->def();
        ASSERT_TRUE(until(play, [&] { return play.visible("HintButton"); })) << "no hint offered";
        play.tap("HintButton");
        ASSERT_TRUE(until(play, [&] { return play.shown("hintText"); })) << "the watched ad gave no hint";
        const std::string hint = lower(play.node("hintText").text());
        std::size_t from = 0;
        for (const Said& s : c.answer) {
            if (!s.word) continue;
            const std::size_t at = hint.find(lower(s.word), from);
            EXPECT_NE(at, std::string::npos) << "\"" << s.word << "\" not named, or not in its turn, in: " << hint;
            if (at != std::string::npos) from = at + 1;
            const std::string label = lower(label_of(def, s.button));
            if (!label.empty()) {
                EXPECT_NE(label.find(lower(s.word)), std::string::npos) << s.button << " reads " << label;
            }
        }
        bool shown = false;
        for (const Said& s : c.answer) {
            ASSERT_TRUE(
                until(play, [&] { return play.game().scene()->running_sequences() == 0 && play.visible(s.button); }))
                << s.button << " never there to tap";
            play.tap(s.button);
        }
        ASSERT_TRUE(until(play, [&] {
            if (c.shows && play.scene() == c.scene) shown = shown || play.shown(c.shows);
            return play.scene() != c.scene;
        })) << "no scene followed";
        EXPECT_EQ(play.scene(), c.solved);
        if (c.shows) {
            EXPECT_TRUE(shown) << c.shows << " never shown";
        }
    }
}

}  // namespace
}  // namespace cr::test
