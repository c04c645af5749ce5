// The cupboard level of chapter 1 sounds its doors through the player's
// animation: each sound comes with the door it belongs to, from that door.
#include <gtest/gtest.h>

#include "support/play.h"
#include "support/timeline.h"

namespace cr::test {
namespace {

class Speakers final : public engine::AudioOut {
public:
    void play(const platform::SoundClip& clip, platform::Vec2 at, float) override { heard.push_back({clip.name, at}); }
    void loop(const platform::SoundClip*, float) override {}
    void hold_loop(bool) override {}
    std::vector<std::pair<std::string, platform::Vec2>> heard;
};

struct DoorSound {
    const char* button;
    double at;  // seconds after the tap
    const char* clip;
    const char* shows;  // the object the sound goes with, and whether it is
    bool shown;         // shown from then on
    const char* from;   // the object whose Audioctrl plays it
};
const DoorSound kBeats[] = {
    //  button            at     clip                  shows           shown  from
    {"DoorButton", 6.0, "sfx_door_open", "door", true, "exitDoor"},
    {"DoorButton", 10.0, "sfx_door_close", "door", false, "exitDoor"},
    {"CupboardButton", 3.0, "sfx_cupboard_open", "cupboardDoor", true, "cupboard"},
    {"CupboardButton", 6.0, "sfx_cupboard_close", "cupboardDoor", false, "cupboard"},
    {"CupboardButton", 11.0, "sfx_cupboard_open", "cupboardDoor", true, "cupboard"},
    {"CupboardButton", 14.0, "sfx_cupboard_close", "cupboardDoor", false, "cupboard"},
};

void PrintTo(const DoorSound& b, std::ostream* os) { *os << b.button << " +" << b.at << " " << b.clip; }

class Lvl1vSound : public ::testing::TestWithParam<DoorSound> {};

TEST_P(Lvl1vSound, PlaysWithItsDoorFromItsDoor) {
    const DoorSound& b = GetParam();
    std::size_t earlier = 0;  // the same clip at earlier beats of this answer
    for (const auto& other : kBeats)
        if (other.button == std::string(b.button) && other.clip == std::string(b.clip) && other.at < b.at) ++earlier;

    Play play("Lvl_1_v");
    Speakers speakers;
    play.game().set_audio(&speakers);
    play.advance_to(3.5);
    const double t0 = play.tap(b.button);

    expect_timeline(
        play, t0,
        {sound(b.at, b.clip, static_cast<int>(earlier) + 1), b.shown ? shown(b.at, b.shows) : hidden(b.at, b.shows)});
    ASSERT_FALSE(speakers.heard.empty());
    EXPECT_EQ(speakers.heard.back().first, b.clip);
    EXPECT_EQ(speakers.heard.back().second, play.node(b.from).position());
}

INSTANTIATE_TEST_SUITE_P(BothAnswers, Lvl1vSound, ::testing::ValuesIn(kBeats),
                         [](const ::testing::TestParamInfo<DoorSound>& p) {
                             return std::string(p.param.button) + "_" + std::to_string(static_cast<int>(p.param.at)) +
                                    "s";
                         });

TEST(Lvl1vSounds, EachAnswerPlaysOnlyItsOwnDoorsSounds) {
    for (const char* button : {"DoorButton", "CupboardButton"}) {
        Play play("Lvl_1_v");
        play.advance_to(3.5);
        const double t0 = play.tap(button);
        play.advance_to(t0 + 11.99);  // before either answer's scene is loaded
        const bool door = std::string(button) == "DoorButton";
        EXPECT_EQ(play.count("sound", "sfx_door_open") + play.count("sound", "sfx_door_close"), door ? 2u : 0u);
        EXPECT_EQ(play.count("sound", "sfx_cupboard_open") + play.count("sound", "sfx_cupboard_close"), door ? 0u : 3u);
    }
}

}  // namespace
}  // namespace cr::test
