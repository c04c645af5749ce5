// The story card, on small scenes of its own: it goes on to `next` on a tap,
// after its time, or on whichever comes first, and only once; it shows its
// picture after its delay; it asks for its ad on the way out and loads
// `next` after that ad's wait. Frames of 1/64 s land every time exactly.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <limits>

#include <fmt/format.h>

#include "ads/interstitial.h"
#include "ads/rewarded.h"
#include "story/card.h"
#include "support/ads.h"
#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;

constexpr double kDt = 1.0 / 64;

const char* kInterstitial = R"(, { "id": "ads", "class": "Interstitial" })";
const char* kRewarded = R"(, { "id": "rewarded", "class": "Rewarded" })";

// A card with a picture shown from the start, one it may reveal, a line of
// text and its button; `fields` are the card's besides "next".
std::string card_scene(std::string_view fields, std::string_view more_scripts = "") {
    return fmt::format(R"({{
        "objects": [ {{ "name": "picture", "fill": "#204060", "size": [300, 300] }},
                     {{ "name": "pic", "fill": "#602040", "size": [300, 300], "shown": false }},
                     {{ "name": "line1", "text": "The cabinet clicks open." }},
                     {{ "name": "go", "size": [400, 100], "on_tap": ["card.Next"] }},
                     {{ "name": "stay", "at": [360, 200], "size": [400, 100], "on_tap": ["card.Stay"] }} ],
        "scripts": [ {{ "id": "card", "class": "Card", "fields": {{ "next": "Next" {} }} }} {} ] }})",
                       fields, more_scripts);
}

std::unique_ptr<content::Content> card_content(std::string_view fields, std::string_view more_scripts = "") {
    return fixture({{"Card", card_scene(fields, more_scripts)}, {"Next", R"({ "objects": [] })"}}, {}, {"ding"});
}

struct CardCase {
    const char* name;
    const char* fields;        // besides "next"
    const char* scripts;       // the scene's other scripts
    std::vector<double> taps;  // when "go" is tapped, from the scene's start
    std::vector<Beat> beats;   // from the scene's start
    int interstitials = 0;     // asked for in all
    int rewarded = 0;
    int shown = 0;  // ads of either kind a controller showed
};

const CardCase kCases[] = {
    {"ATap", "", "", {1.5}, {shown(0, "picture"), shown(0, "line1"), loads(1.5, "Next")}},
    {"TheTimer", R"(, "after": 2)", "", {}, {shown(0, "picture"), loads(2, "Next")}},
    {"AZeroTimerWaitsForTheTap", R"(, "after": 0)", "", {30}, {loads(30, "Next")}},
    {"BothTheTapFirst", R"(, "after": 2)", "", {1}, {loads(1, "Next")}},
    {"BothTheTimerFirst", R"(, "after": 2)", "", {}, {loads(2, "Next")}},
    {"BothTheTapInTheTimersFrame", R"(, "after": 2)", "", {2}, {loads(2, "Next")}},
    // Once only: a second tap, or the timer, while the ad's wait runs.
    {"ATapAgainWhileTheAdWaits",
     R"(, "interstitialWait": 2)",
     kInterstitial,
     {1, 1.5},
     {interstitial(1), loads(3, "Next")},
     1,
     0,
     1},
    {"TheTimerWhileTheAdWaits",
     R"(, "after": 2, "interstitialWait": 2)",
     kInterstitial,
     {1},
     {interstitial(1), loads(3, "Next")},
     1,
     0,
     1},
    {"ATapAfterTheTimerHasGone",
     R"(, "after": 1, "rewardedWait": 2)",
     kRewarded,
     {1.5},
     {rewarded(1), loads(3, "Next")},
     0,
     1,
     1},
    // The picture it reveals: hidden just before its time, shown at it.
    {"TheRevealThenTheTimer",
     R"(, "reveal": "pic", "revealAfter": 1, "after": 4)",
     "",
     {},
     {hidden(0, "pic"), shown(1, "pic"), loads(4, "Next")}},
    {"ARevealAtOnce", R"(, "reveal": "pic", "revealAfter": 0)", "", {2}, {shown(0, "pic"), loads(2, "Next")}},
    {"ATapBeforeTheReveal", R"(, "reveal": "pic", "revealAfter": 3)", "", {1}, {hidden(0, "pic"), loads(1, "Next")}},
    // Its sound (a success's or a failure's) comes with the picture, or with
    // the card itself when it reveals none.
    {"ASoundWithTheReveal",
     R"(, "reveal": "pic", "revealAfter": 1, "sound": "ding", "after": 4)",
     "",
     {},
     {hidden(0, "pic"), shown(1, "pic"), sound(1, "ding"), loads(4, "Next")}},
    {"ASoundWithTheCard", R"(, "sound": "ding")", "", {2}, {sound(0, "ding"), loads(2, "Next")}},
    // Each ad kind: asked for on the way out, the load after its wait.
    {"AnInterstitial",
     R"(, "after": 1, "interstitialWait": 3)",
     kInterstitial,
     {},
     {interstitial(1), loads(4, "Next")},
     1,
     0,
     1},
    {"ARewardedAd", R"(, "after": 1, "rewardedWait": 3)", kRewarded, {}, {rewarded(1), loads(4, "Next")}, 0, 1, 1},
    {"BothKindsTheLongerWait",
     R"(, "interstitialWait": 1, "rewardedWait": 2)",
     "",
     {1},
     {interstitial(1), rewarded(1), loads(3, "Next")},
     1,
     1,
     0},
    {"AnAdAsItLeaves", R"(, "interstitialWait": 0)", "", {1}, {interstitial(1), loads(1, "Next")}, 1},
    // With no controller in the scene the ad is still asked for; nobody shows it.
    {"AnInterstitialWithNoController",
     R"(, "after": 1, "interstitialWait": 3)",
     "",
     {},
     {interstitial(1), loads(4, "Next")},
     1},
    {"ARewardedAdWithNoController", R"(, "rewardedWait": 2)", "", {1}, {rewarded(1), loads(3, "Next")}, 0, 1},
};

void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

// The beats from `from` up to `until`, counted from `from`.
std::vector<Beat> between(const std::vector<Beat>& beats, double from, double until) {
    std::vector<Beat> part;
    for (Beat b : beats)
        if (b.at >= from && b.at < until) {
            b.at -= from;
            part.push_back(b);
        }
    return part;
}

class CardBehaviour : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardBehaviour, GoesOnOnceAsItsFieldsSay) {
    const CardCase& c = GetParam();
    auto content = card_content(c.fields, c.scripts);
    Play play(*content, "Card", {}, kDt);
    double from = 0;
    for (double t : c.taps) {
        expect_timeline(play, from, between(c.beats, from, t));
        play.advance_to(t - kDt);
        for (const Beat& b : c.beats)
            if (b.at == t) {
                EXPECT_FALSE(has_happened(play, b, t)) << "just before the tap at " << t;
            }
        if (play.scene() != "Card") break;  // gone by its timer: nothing left to tap
        from = play.tap("go");
        EXPECT_DOUBLE_EQ(from, t);
    }
    expect_timeline(play, from, between(c.beats, from, std::numeric_limits<double>::infinity()));
    play.advance_by(10);
    EXPECT_EQ(play.scene(), "Next");
    EXPECT_EQ(play.count("scene", "Next"), 1u);
    EXPECT_EQ(play.sdk("load_interstitial"), static_cast<std::size_t>(c.interstitials));
    EXPECT_EQ(play.sdk("load_rewarded"), static_cast<std::size_t>(c.rewarded));
    EXPECT_EQ(play.sdk("show_interstitial") + play.sdk("show_rewarded"), static_cast<std::size_t>(c.shown));
    EXPECT_TRUE(play.game().errors().empty()) << play.game().errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CardBehaviour, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CardCase>& p) { return std::string(p.param.name); });

// The game's own cards that wait for their button: nothing happens by
// itself, and the button goes on in the frame of its tap.
struct GameCard {
    const char* scene;
    const char* next;
};
const GameCard kGameCards[] = {
    {"Lvl_1_title", "Lvl_1_i"},
    {"Lvl_1_end", "Lvl_2_title"},
    {"Lvl_2_title", "Lvl_2_i"},
    {"Lvl_2_ii_david", "Lvl_2_iii_david"},
    {"Lvl_2_ii_harry", "Lvl_2_iii_harry"},
    {"Lvl_2_iv_david", "Lvl_2_v_david"},
    {"Lvl_2_iv_harry", "Lvl_2_v_harry"},
    {"Lvl_2_end", "Lvl_3_title"},
    {"Lvl_3_title", "Lvl_3_i"},
};

TEST(Card, EachOfTheGamesButtonCardsWaitsForItsButtonThenGoesOn) {
    for (const GameCard& c : kGameCards) {
        SCOPED_TRACE(c.scene);
        Play play(c.scene, {}, 0.25);
        play.advance_to(60);
        ASSERT_EQ(play.scene(), c.scene);
        ASSERT_TRUE(play.visible("GoOnButton"));
        const double t = play.tap("GoOnButton");
        EXPECT_EQ(play.scene(), c.next);
        EXPECT_DOUBLE_EQ(play.events("scene").back().t, t);
        EXPECT_EQ(play.sdk("load_interstitial") + play.sdk("load_rewarded"), 0u);  // a card is read, not answered
    }
}

// A hint asked for on a card with a timer: the card waits past its time for
// the tap, which still goes on in its frame, once; the same card not asked
// to stay goes on at its time.
TEST(Card, AskedToStayItGoesOnOnlyOnATap) {
    auto content = card_content(R"(, "after": 2)");
    Play play(*content, "Card", {}, kDt);
    play.advance_to(1);
    play.tap("stay");
    play.advance_to(2 + kDt);
    EXPECT_EQ(play.scene(), "Card") << "gone by its timer though asked to stay";
    play.advance_to(30);
    EXPECT_EQ(play.scene(), "Card");
    const double t = play.tap("go");
    EXPECT_EQ(play.scene(), "Next");
    EXPECT_DOUBLE_EQ(play.events("scene").back().t, t);
    play.advance_by(10);
    EXPECT_EQ(play.count("scene", "Next"), 1u);

    Play late(*content, "Card", {}, kDt);
    late.advance_to(2 - kDt);
    EXPECT_EQ(late.scene(), "Card");
    late.advance_to(2 + kDt);
    EXPECT_EQ(late.scene(), "Next");
}

TEST(Card, AsksThroughTheControllerOfItsScene) {
    auto content = card_content(R"(, "interstitialWait": 2)", kInterstitial);
    Play play(*content, "Card", {}, kDt);
    ASSERT_EQ(ads::Interstitial::Instance.get(), &play.script<ads::Interstitial>("ads"));
    play.tap("go");
    const auto calls = calls_from(play, 0);
    ASSERT_FALSE(calls.empty());
    // The controller's own unit, from the content's ad settings.
    EXPECT_THAT(calls.back(), HasSubstr(test_ad_settings().interstitial_ad_unit));
}

TEST(Card, TheLoaderWantsItsNextSceneAndAHiddenReveal) {
    const auto missing = problems_of({{"Card", R"({ "objects": [],
        "scripts": [ { "id": "card", "class": "Card", "fields": { "after": 2 } } ] })"}});
    ASSERT_EQ(missing.size(), 1u) << ::testing::PrintToString(missing);
    EXPECT_THAT(missing[0], HasSubstr(R"(Card.json: /scripts/0/fields: Card needs "next" (a scene name))"));

    const auto shown = problems_of({{"Card", R"({ "objects": [ { "name": "pic" } ],
        "scripts": [ { "id": "card", "class": "Card", "fields": { "next": "Card", "reveal": "pic" } } ] })"}});
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_THAT(shown[0],
                HasSubstr(R"(/scripts/0/fields/reveal: names object "pic", which is shown when the scene starts)"));
}

}  // namespace
}  // namespace cr::test
