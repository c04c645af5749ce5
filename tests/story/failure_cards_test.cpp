// Every failure of chapters 1 to 3, played from the game's own scenes: each
// shows the one failure look (the scene dimmed, a picture, "Not this way",
// why it failed and a hint), long enough together to be read, and then takes
// the player back to the level that failed, by its Try again or by itself.
#include <gtest/gtest.h>

#include <string>

#include "support/play.h"

namespace cr::test {
namespace {

struct Failure {
    const char* scene;
    const char* level;  // the level it goes back to
    bool card;          // a story card with Try again, else a level's own script
};

const Failure kFailures[] = {
    {"Lvl_1_iv", "Lvl_1_i", false},
    {"Lvl_1_vi", "Lvl_1_ii", false},
    {"Lvl_1_ix", "Lvl_1_iii", false},
    {"Lvl_1_vii", "Lvl_1_v", false},
    {"Lvl_2_iii_david_failed", "Lvl_2_iii_david", true},
    {"Lvl_2_iii_harry_failed", "Lvl_2_iii_harry", true},
    {"Lvl_2_v_david_failed", "Lvl_2_v_david", true},
    {"Lvl_2_v_harry_failed", "Lvl_2_v_harry", true},
    {"Lvl_3_i_caught", "Lvl_3_i", true},
    {"Lvl_3_ii_failed", "Lvl_3_ii", true},
    {"Lvl_3_iii_failed", "Lvl_3_iii", true},
};

const char* const kLook[] = {"failedPicture", "failedTitle", "failedWhy", "failedHint"};

TEST(FailureCards, EachShowsTheOneLookWithItsReasonAndHintThenGoesBackToItsLevel) {
    std::string title;
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.scene);
        Play play(f.scene, {}, 0.05);
        while (play.scene() == f.scene && !play.visible("failed") && play.clock() < 30) play.frames(1);
        ASSERT_EQ(play.scene(), f.scene) << "left before its failure showed";
        ASSERT_TRUE(play.visible("failed"));
        const double shown_at = play.clock();
        for (const char* part : kLook) EXPECT_TRUE(play.visible(part)) << part;
        const std::string why = play.node("failedWhy").def().text, hint = play.node("failedHint").def().text;
        EXPECT_GT(why.size(), 20u) << "a reason, not a bare \"Try again\"";
        EXPECT_EQ(hint.rfind("Hint: ", 0), 0u) << hint;
        // One look: the same heading on every failure.
        if (title.empty()) title = play.node("failedTitle").def().text;
        EXPECT_EQ(play.node("failedTitle").def().text, title);

        if (f.card) {
            ASSERT_TRUE(play.visible("RetryButton"));
            const double t = play.tap("RetryButton");
            EXPECT_EQ(play.scene(), f.level);
            EXPECT_DOUBLE_EQ(play.events("scene").back().t, t) << "in the frame of the tap";
        } else {
            while (play.scene() == f.scene && play.clock() < 60) play.frames(1);
            EXPECT_EQ(play.scene(), f.level);
            EXPECT_GE(play.clock() - shown_at, 2.0 - 1e-6) << "gone before it could be read";
        }
    }
}

// Left alone, a card's failure stays long enough to read its two lines.
TEST(FailureCards, ACardLeftAloneStaysUpSeveralSecondsThenRetries) {
    for (const Failure& f : kFailures) {
        if (!f.card) continue;
        SCOPED_TRACE(f.scene);
        Play play(f.scene, {}, 0.05);
        play.advance_to(7.5);
        EXPECT_EQ(play.scene(), f.scene);
        play.advance_to(8.5);
        EXPECT_EQ(play.scene(), f.level);
    }
}

}  // namespace
}  // namespace cr::test
