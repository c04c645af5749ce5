// Chapter 2, level v: tea or cake with the teacher, both answers in both
// branches, played from their scene files.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "support/play.h"

namespace cr::test {
namespace {

// One thing a sequence does at a time counted from the tap.
struct Event {
    enum Kind { Ad, Anim, Show, Hide, Load };
    double at;
    Kind kind;
    const char* what;  // the object, the parameter's object ("player.tea"), or the scene
};

struct Answer {
    const char* level;
    const char* button;
    std::vector<Event> events;
    std::vector<const char*> untouched;  // objects the answer never shows or hides
};

using E = Event;
const Answer kAnswers[] = {
    {"Lvl_2_v_david",
     "TeaButton",
     {{0, E::Hide, "btnPanel"},
      {0.8, E::Ad, ""},
      {0.8, E::Anim, "player.tea"},
      {1.8, E::Anim, "teacher.tea1"},
      {9.8, E::Hide, "player"},
      {9.8, E::Show, "kneel"},
      {11.8, E::Show, "failed"},
      {13.8, E::Load, "Lvl_2_v_david_failed"}},
     {"teacher", "smoke", "rat"}},
    {"Lvl_2_v_harry",
     "TeaButton",
     {{0, E::Hide, "btnPanel"},
      {0.8, E::Anim, "player.tea"},
      {1.8, E::Anim, "teacher.tea1"},
      {9.8, E::Ad, ""},
      {9.8, E::Hide, "player"},
      {9.8, E::Show, "kneel"},
      {11.8, E::Show, "doorSlam"},
      {13.8, E::Load, "Lvl_2_v_harry_failed"}},
     {"teacher", "smoke", "rat"}},
    {"Lvl_2_v_david",
     "CakeButton",
     {{0, E::Hide, "btnPanel"},
      {0.8, E::Anim, "player.cake"},
      {1.8, E::Anim, "teacher.cake1"},
      {8.8, E::Ad, ""},
      {8.8, E::Show, "smoke"},
      {8.8, E::Hide, "teacher"},
      {8.8, E::Show, "rat"},
      {14.8, E::Load, "Lvl_3_i"}},
     {"player", "kneel", "failed"}},
    {"Lvl_2_v_harry",
     "CakeButton",
     {{0, E::Hide, "btnPanel"},
      {0.8, E::Anim, "teacher.giant"},
      {6.3, E::Anim, "player.run"},
      {6.3, E::Ad, ""},
      {13.3, E::Show, "doorSlam"},
      {15.3, E::Load, "Lvl_3_i"}},
     {"teacher", "smoke", "rat", "player", "kneel"}},
};

// Whether `e` has happened, given how many ads the earlier events asked for.
bool happened(const Play& play, const std::string& level, const Event& e, std::size_t ads_before) {
    if (e.kind == E::Load) return play.scene() == e.what;
    if (play.scene() != level) return true;  // everything of this level has had its time
    switch (e.kind) {
        case E::Ad: return play.sdk("load_interstitial") > ads_before;
        case E::Anim: {
            const std::string_view what = e.what;
            const auto dot = what.find('.');
            return play.param(what.substr(0, dot), what.substr(dot + 1)).has_value();
        }
        case E::Show: return play.shown(e.what);
        case E::Hide: return !play.shown(e.what);
        case E::Load: break;
    }
    return false;
}

std::vector<const Event*> events_at(const Answer& a, double t) {
    std::vector<const Event*> out;
    for (const Event& e : a.events)
        if (e.at == t) out.push_back(&e);
    return out;
}

// Shows and hides of an object in the level's own scene.
std::size_t changes_of(const Play& play, const std::string& level, const char* obj) {
    std::size_t n = 0;
    for (const char* ev : {"show", "hide"})
        for (const auto& e : play.events(ev, obj)) n += e.scene == level;
    return n;
}

void PrintTo(const Answer& a, std::ostream* os) { *os << a.level << ": " << a.button; }

class Lvl2vAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(Lvl2vAnswer, PlaysItsTimelineCountedFromTheTap) {
    const Answer& a = GetParam();
    Play play(a.level);
    play.advance_to(3.5);
    ASSERT_TRUE(play.visible(a.button));
    for (const Event& e : a.events) {
        if (e.at > 0) {
            ASSERT_FALSE(happened(play, a.level, e, 0)) << e.what;
        }
    }

    const double t0 = play.tap(a.button);
    std::set<double> times;
    for (const Event& e : a.events) times.insert(e.at);
    std::size_t ads = 0;  // asked for by the events before the time at hand
    for (double t : times) {
        const auto now = events_at(a, t);
        if (t > 0) {
            play.advance_to(t0 + t - 0.01);
            for (const Event* e : now) {
                EXPECT_FALSE(happened(play, a.level, *e, ads)) << "before " << t << " s: " << e->what;
            }
        }
        play.advance_to(t0 + t);
        for (const Event* e : now) {
            EXPECT_TRUE(happened(play, a.level, *e, ads)) << "at " << t << " s: " << e->what;
            ads += e->kind == E::Ad;
        }
    }
    EXPECT_EQ(play.sdk("load_interstitial"), 1u);
    for (const char* obj : a.untouched) EXPECT_EQ(changes_of(play, a.level, obj), 0u) << obj;
}

INSTANTIATE_TEST_SUITE_P(BothBranches, Lvl2vAnswer, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<Answer>& p) {
                             return fmt::format("{}_{}", std::string_view(p.param.level).substr(8),
                                                std::string_view(p.param.button).substr(0, 4));
                         });

TEST(Lvl2v, AfterOneAnswerTheOtherCannotBeTapped) {
    for (const char* level : {"Lvl_2_v_david", "Lvl_2_v_harry"}) {
        for (auto [first, other] : {std::pair{"TeaButton", "CakeButton"}, std::pair{"CakeButton", "TeaButton"}}) {
            SCOPED_TRACE(fmt::format("{}: {} then {}", level, first, other));
            Play play(level);
            play.advance_to(3.5);
            play.tap(first);
            play.tap(other);
            EXPECT_FALSE(play.events("tap", other).at(0).hit);
            EXPECT_EQ(play.count("anim"), 0u);
        }
    }
}

TEST(Lvl2v, KeepsThePanelHiddenUntilItsDelay) {
    for (const char* level : {"Lvl_2_v_david", "Lvl_2_v_harry"}) {
        Play play(level);  // panelTime 3
        play.advance_to(2.99);
        EXPECT_FALSE(play.shown("btnPanel"));
        play.advance_to(3.01);
        EXPECT_TRUE(play.shown("btnPanel"));
    }
}

}  // namespace
}  // namespace cr::test
