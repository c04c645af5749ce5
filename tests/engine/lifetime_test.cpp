// Scene changes at every awkward moment, with the real ad controllers:
// during a wait, inside a handler, in the step that asks for an ad, while a
// retry waits, while an ad is showing, with two controllers alive. Nothing of
// a replaced scene may run or be reached afterwards: no sequence, delayed
// call, registered controller or SDK subscription. The probes log what they
// do by number, and their destruction; under the sanitizers any touch of a
// destroyed script would also be a report.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <set>

#include <fmt/format.h>

#include "ads/interstitial.h"
#include "ads/rewarded.h"
#include "platform/event.h"
#include "support/ads.h"
#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

using ad_network::LoadOutcome;
using ::testing::Contains;
using ::testing::Not;

// A scene of one LifeProbe ("life") with a button for each of its
// handlers, and the given further scripts.
std::string life_scene(const char* next, const char* more_scripts, const char* delay = "1",
                       const char* more_objects = "") {
    return fmt::format(R"({{ "objects": [
        {{ "name": "wait", "on_tap": ["life.Wait"] }}, {{ "name": "later", "on_tap": ["life.Later"] }},
        {{ "name": "go", "on_tap": ["life.Load"] }}, {{ "name": "work", "on_tap": ["life.LoadThenWork"] }},
        {{ "name": "ask", "on_tap": ["life.AskAndLoad"] }}, {{ "name": "rewarded", "on_tap": ["life.AskRewarded"] }},
        {{ "name": "leave", "on_tap": ["life.LeaveLater"] }}
        {} ],
      "scripts": [ {{ "id": "life", "class": "LifeProbe", "fields": {{ "next": "{}", "delay": {} }} }} {} ] }})",
                       more_objects, next, delay, more_scripts);
}

const char* kControllers = R"(, { "id": "ads", "class": "Interstitial" }, { "id": "rewarded", "class": "Rewarded" })";

std::unique_ptr<content::Content> lifetime_scenes() {
    return fixture({
        {"Plain", life_scene("WithAds", "")},
        {"WithAds", life_scene("WithAdsToo", kControllers)},
        {"WithAdsToo", life_scene("Plain", kControllers)},
        {"TwoControllers", life_scene("WithAds", R"(, { "id": "first", "class": "Interstitial" },
                                                   { "id": "second", "class": "Interstitial" },
                                                   { "id": "rewarded", "class": "Rewarded" },
                                                   { "id": "rewarded2", "class": "Rewarded" })")},
        // Its probe leaves at scene start; the scripts after it never start.
        {"Leaves", life_scene("WithAds", R"(, { "id": "ads", "class": "Interstitial" },
                                         { "id": "after", "class": "LifeProbe", "fields": { "next": "Plain" } })",
                              "-1")},
        // Two probes that listen for a loaded interstitial; the first leaves on hearing it.
        {"Listeners", R"({ "objects": [ { "name": "listen", "on_tap": ["first.ListenAndLoad", "second.Listen"] } ],
            "scripts": [ { "id": "first", "class": "LifeProbe", "fields": { "next": "Plain" } },
                         { "id": "second", "class": "LifeProbe", "fields": { "next": "Plain" } } ] })"},
        // Scenes that load each other in every frame, asking for ads as they go.
        {"ChurnA", R"({ "objects": [], "scripts": [ { "id": "life", "class": "LifeProbe",
                                                     "fields": { "next": "ChurnB", "churn": 1 } } ] })"},
        {"ChurnB", R"({ "objects": [], "scripts": [ { "id": "life", "class": "LifeProbe",
                                                     "fields": { "next": "ChurnA", "churn": 1 } } ] })"},
        {"Flood", R"({ "objects": [], "scripts": [ { "id": "life", "class": "LifeProbe",
                                                    "fields": { "next": "Flood", "churn": 500 } } ] })"},
        // A door whose opening calls the probe a second later.
        {"Animated",
         life_scene("Plain", R"(, { "id": "anim", "class": "AnimProbe", "fields": { "target": "door" } })", "1",
                    R"(, { "name": "open", "on_tap": ["anim.Open"] },
                                     { "name": "door", "animator": {
                                         "states": [ { "name": "closed" },
                                                     { "name": "opening", "events": [ { "at": 1, "call": "life.Ping" } ] } ],
                                         "transitions": [ { "from": "closed", "to": "opening", "param": "open" } ] } })")},
    });
}

// Each test plays through these checks: after every frame, the registered
// controllers are the current scene's or none; at the end, no probe did
// anything after its destruction, and no SDK event reached a handler whose
// script was gone.
class Lifetime : public ::testing::Test {
protected:
    void SetUp() override {
        life_log().clear();
        stale_before_ = platform::handler_calls().stale;
        content_ = lifetime_scenes();
    }
    void TearDown() override {
        EXPECT_TRUE(after_destruction(life_log()).empty()) << ::testing::PrintToString(life_log());
        EXPECT_EQ(platform::handler_calls().stale, stale_before_);
    }

    void advance_to(Play& play, double t) {
        while (play.clock() < t - basics::kClockTolerance) {
            play.frames(1);
            expect_registrations_of_this_scene(play);
        }
    }
    double tap(Play& play, const char* object) {
        const double t = play.tap(object);
        expect_registrations_of_this_scene(play);
        return t;
    }
    static void expect_registrations_of_this_scene(Play& play) {
        engine::Scene& scene = *play.game().scene();
        auto of_scene = [&](const platform::Script* s) {
            if (!s) return true;
            for (const auto& def : scene.def().scripts)
                if (scene.script(def.id) == s) return true;
            return false;
        };
        ASSERT_TRUE(of_scene(ads::Interstitial::Instance.get())) << scene.name();
        ASSERT_TRUE(of_scene(ads::Rewarded::Instance.get())) << scene.name();
    }
    // The number a scene's probe logs under.
    static std::string id_of(Play& play, std::string_view script = "life") {
        return std::to_string(play.script<LifeProbe>(script).id());
    }

    std::unique_ptr<content::Content> content_;
    std::uint64_t stale_before_ = 0;
};

TEST_F(Lifetime, ASequenceOrDelayedCallWaitingWhenTheSceneChangesNeverRuns) {
    Play play(*content_, "Plain");
    const std::string one = id_of(play);
    const double t0 = tap(play, "wait");  // resumes at t0 + 1
    tap(play, "later");                   // pings at about t0 + 1
    advance_to(play, t0 + 0.99);
    tap(play, "go");
    EXPECT_EQ(play.scene(), "WithAds");
    EXPECT_EQ(play.game().scene()->running_sequences(), 0u);
    EXPECT_EQ(play.game().scene()->pending_calls(), 0u);
    advance_to(play, t0 + 10);
    EXPECT_THAT(life_log(), Not(Contains(one + " resumed")));
    EXPECT_THAT(life_log(), Not(Contains(one + " ping")));
    EXPECT_THAT(life_log(), Contains(one + " destroyed"));
}

TEST_F(Lifetime, ADelayedCallThatLeavesIsTheLastOfItsSceneToRunThoughAnotherIsDueWithIt) {
    Play play(*content_, "Plain");
    const std::string one = id_of(play);
    const double t0 = tap(play, "leave");  // Load, then Ping, both at t0 + 1
    advance_to(play, t0 + 0.99);
    EXPECT_EQ(play.scene(), "Plain");
    advance_to(play, t0 + 1.0);
    EXPECT_EQ(play.scene(), "WithAds");
    advance_to(play, t0 + 3);
    EXPECT_THAT(life_log(), Not(Contains(one + " ping")));
}

TEST_F(Lifetime, WhatAHandlerStartsAfterAskingForALoadDiesWithItsScene) {
    Play play(*content_, "WithAds");
    const std::string one = id_of(play);
    const double t0 = tap(play, "work");
    ASSERT_EQ(play.scene(), "WithAdsToo");
    // The rest of the call ran: the sequence's first step, the ad request...
    EXPECT_THAT(life_log(), Contains(one + " first step"));
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    // ...but nothing it left waiting: the wait of 0 and the delayed calls.
    advance_to(play, t0 + 5);
    EXPECT_THAT(life_log(), Not(Contains(one + " resumed")));
    EXPECT_THAT(life_log(), Not(Contains(one + " ping")));
    // The ad the old controller asked for is shown by the new one, once.
    EXPECT_EQ(play.count("ad", "interstitial_loaded"), 1u);
    EXPECT_EQ(play.sdk("show_interstitial"), 1u);
}

TEST_F(Lifetime, AnAdAskedForInTheStepThatLeavesIsAnsweredToTheNextScenesControllerAlone) {
    Play play(*content_, "WithAds", ad_network(LoadOutcome::NoFill));
    const double t0 = tap(play, "ask");  // asks and leaves at t0 + 1
    advance_to(play, t0 + 0.99);
    EXPECT_EQ(play.sdk("load_interstitial"), 0u);
    advance_to(play, t0 + 1.0);
    ASSERT_EQ(play.scene(), "WithAdsToo");
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    // The load fails half a second later; the new controller hears it and
    // retries after 2 s, as its own first failure. The old one is gone.
    auto& now = play.script<ads::Interstitial>("ads");
    advance_to(play, t0 + 1.49);
    EXPECT_EQ(now.retryAttempt, 0);
    advance_to(play, t0 + 1.5);
    EXPECT_EQ(now.retryAttempt, 1);
    advance_to(play, t0 + 3.49);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    advance_to(play, t0 + 3.5);
    EXPECT_EQ(play.sdk("load_interstitial"), 2u);
}

TEST_F(Lifetime, ARetryWaitingWhenTheSceneChangesNeverRunsAndTheNextControllerStartsAfresh) {
    Play play(*content_, "WithAds", ad_network(LoadOutcome::NoFill));
    play.script<ads::Interstitial>("ads").LoadInterstitial();
    play.script<ads::Rewarded>("rewarded").LoadRewardedAd();
    advance_to(play, 1.0);  // both failed at 0.5 s; their retries are due at 2.5 s
    ASSERT_EQ(play.script<ads::Interstitial>("ads").retryAttempt, 1);
    tap(play, "go");
    ASSERT_EQ(play.scene(), "WithAdsToo");
    advance_to(play, 100);
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    EXPECT_EQ(play.sdk("load_rewarded"), 1u);
    EXPECT_EQ(play.script<ads::Interstitial>("ads").retryAttempt, 0);
    EXPECT_EQ(play.script<ads::Rewarded>("rewarded").retryAttempt, 0);
}

TEST_F(Lifetime, AnAdShowingWhenTheSceneChangesEndsInTheNextSceneWithOnlyItsControllersListening) {
    for (const bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        Play play(*content_, "WithAds");
        if (rewarded) play.script<ads::Rewarded>("rewarded").LoadRewardedAd();
        else play.script<ads::Interstitial>("ads").LoadInterstitial();
        advance_to(play, 1.0);  // loaded and shown at 0.5 s, closes by itself at 5.5 s
        ASSERT_TRUE(play.ads().fullscreen_ad_shown());
        tap(play, "go");
        ASSERT_EQ(play.scene(), "WithAdsToo");
        EXPECT_TRUE(play.ads().fullscreen_ad_shown());
        const auto& ev = play.ads().events();
        EXPECT_EQ(rewarded ? ev.rewarded_hidden.subscriber_count() : ev.interstitial_hidden.subscriber_count(), 1u);
        advance_to(play, 5.49);
        EXPECT_TRUE(play.ads().fullscreen_ad_shown());
        advance_to(play, 5.5);
        EXPECT_FALSE(play.ads().fullscreen_ad_shown());
        EXPECT_EQ(play.count("ad", rewarded ? "rewarded_hidden" : "interstitial_hidden"), 1u);
        EXPECT_EQ(play.count("ad", "rewarded_received_reward"), rewarded ? 1u : 0u);
    }
}

TEST_F(Lifetime, TwoControllersAliveHandTheRegistrationOnAndThenToNone) {
    Play play(*content_, "TwoControllers");
    EXPECT_EQ(ads::Interstitial::Instance.get(), &play.script<ads::Interstitial>("first"));
    EXPECT_EQ(ads::Rewarded::Instance.get(), &play.script<ads::Rewarded>("rewarded"));
    EXPECT_EQ(play.ads().events().interstitial_loaded.subscriber_count(), 2u);
    // Asked for by the registered one, answered after both have gone.
    ads::Interstitial::Instance.get()->LoadInterstitial();
    tap(play, "go");
    ASSERT_EQ(play.scene(), "WithAds");
    EXPECT_EQ(ads::Interstitial::Instance.get(), &play.script<ads::Interstitial>("ads"));
    EXPECT_EQ(play.ads().events().interstitial_loaded.subscriber_count(), 1u);
    advance_to(play, 1);
    EXPECT_EQ(play.sdk("show_interstitial"), 1u);  // by the one controller there is now
    tap(play, "go");
    ASSERT_EQ(play.scene(), "WithAdsToo");
    EXPECT_EQ(ads::Interstitial::Instance.get(), &play.script<ads::Interstitial>("ads"));
    tap(play, "go");
    ASSERT_EQ(play.scene(), "Plain");
    EXPECT_EQ(ads::Interstitial::Instance.get(), nullptr);
    EXPECT_EQ(ads::Rewarded::Instance.get(), nullptr);
    // A request with no controller alive goes straight to the SDK, and its
    // answer finds nobody.
    const std::size_t shows = play.sdk("show_rewarded");
    tap(play, "rewarded");
    EXPECT_EQ(play.sdk("load_rewarded"), 1u);
    advance_to(play, play.clock() + 2);
    EXPECT_EQ(play.count("ad", "rewarded_loaded"), 1u);
    EXPECT_EQ(play.sdk("show_rewarded"), shows);
}

TEST_F(Lifetime, AnSdkEventWhoseHandlerLeavesReachesNoFurtherHandlerOfTheOldScene) {
    Play play(*content_, "Listeners");
    const std::string first = id_of(play, "first"), second = id_of(play, "second");
    tap(play, "listen");
    play.ads().load_interstitial("x");
    advance_to(play, play.clock() + 1);
    ASSERT_EQ(play.scene(), "Plain");
    EXPECT_THAT(life_log(), Contains(first + " heard"));
    EXPECT_THAT(life_log(), Not(Contains(second + " heard")));
    EXPECT_EQ(play.ads().events().interstitial_loaded.subscriber_count(), 0u);
}

TEST_F(Lifetime, AScriptThatLeavesAtSceneStartLeavesNothingOfItsSceneRunning) {
    Play play(*content_, "Leaves");
    ASSERT_EQ(play.scene(), "WithAds");
    const std::string left = std::to_string(std::stoi(id_of(play)) - 2), after = std::to_string(std::stoi(left) + 1);
    EXPECT_THAT(life_log(), Contains(left + " start"));
    EXPECT_THAT(life_log(), Not(Contains(after + " start")));  // created, never started
    EXPECT_THAT(life_log(), Contains(after + " destroyed"));
    advance_to(play, 5);
    EXPECT_THAT(life_log(), Not(Contains(left + " resumed")));
    EXPECT_THAT(life_log(), Not(Contains(left + " ping")));
    // The interstitial it asked for is answered to the controller of the scene there is now.
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    EXPECT_EQ(play.sdk("show_interstitial"), 1u);
}

// The ad network's answers come in every frame, whatever the scripts do:
// scenes that load one another in every frame still hear of their ads as
// they fall due, and what waits to be delivered stays bounded.
TEST_F(Lifetime, AdEventsArriveInEveryFrameThoughEveryFrameLoadsAScene) {
    const struct {
        const char* scene;
        std::size_t at_most_waiting;
        std::size_t frames_delivering;  // at least
    } cases[] = {
        // A load a frame, answered half a second later: some fifty on their way.
        {"ChurnA", 100, 500},
        // Five hundred a frame: the queue fills, and what is asked past it
        // goes unanswered, until the answers drain it.
        {"Flood", ad_network::AdNetwork::kMaxPendingEvents, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Play play(*content_, c.scene);
        std::size_t most_waiting = 0;
        for (int frame = 0; frame < 600; ++frame) {
            play.frames(1);
            most_waiting = std::max(most_waiting, play.ads().pending_events());
        }
        EXPECT_LE(most_waiting, c.at_most_waiting);
        // Ten seconds of a load a frame: the answers to all but the last
        // half second's loads have been delivered, spread over the frames.
        const auto loaded = play.events("ad", "interstitial_loaded");
        ASSERT_GT(loaded.size(), 500u);
        std::set<std::uint64_t> frames;
        for (const auto& e : loaded) frames.insert(e.frame);
        EXPECT_GE(frames.size(), c.frames_delivering);
    }
}

TEST_F(Lifetime, AnAnimationEventOfAReplacedSceneIsDropped) {
    Play play(*content_, "Animated");
    const std::string one = id_of(play);
    const double t0 = tap(play, "open");  // the door calls life.Ping at t0 + 1
    advance_to(play, t0 + 0.99);
    tap(play, "go");
    ASSERT_EQ(play.scene(), "Plain");
    advance_to(play, t0 + 5);
    EXPECT_THAT(life_log(), Not(Contains(one + " ping")));

    // Staying, it would have come at its time.
    Play stay(*content_, "Animated");
    const std::string two = id_of(stay);
    const double t1 = tap(stay, "open");
    advance_to(stay, t1 + 0.99);
    EXPECT_THAT(life_log(), Not(Contains(two + " ping")));
    advance_to(stay, t1 + 1.0);
    EXPECT_THAT(life_log(), Contains(two + " ping"));
}

}  // namespace
}  // namespace cr::test
