// The game's own story remembers what the player chose: played on the game's
// content, the answers of one chapter change what later chapters say and
// which ending the story reaches. Not the engine's rules for the state (the
// story state's own tests hold those), but the content that uses them.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/story_reader.h"
#include "support/files.h"
#include "support/play.h"

namespace cr::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// One answer: the buttons tapped in order (none when the scene moves on by
// itself), the scene it leads to, and what that scene then says: an object
// and a few words its text must hold.
struct Step {
    std::vector<std::string> taps;
    std::string reaches;
    std::vector<std::pair<const char*, const char*>> says = {};
};

std::string state_of(const engine::Game& game) {
    return content::story_json(game.content().story(), game.story()).dump();
}

// Long enough for the slowest scene (the circuit's four stages).
constexpr double kPatience = 180;

// Taps a button as a player would: once it is on screen and what the last
// tap started has played out, and a moment after that.
void press(Play& play, const std::string& button) {
    const double until = play.clock() + kPatience;
    double ready_since = -1;
    for (;;) {
        engine::Node* node = play.game().scene()->find(button);
        const bool ready =
            node && node->is_button() && node->visible() && play.game().scene()->running_sequences() == 0;
        if (!ready) ready_since = -1;
        else if (ready_since < 0) ready_since = play.clock();
        if (ready && play.clock() >= ready_since + 0.5) break;
        if (play.clock() >= until) {
            ADD_FAILURE() << button << " is never there to tap in " << play.scene();
            return;
        }
        play.frames(1);
    }
    play.tap(button);
}

// Plays the steps as one game; stops at the first that does not lead where
// it says.
void play_steps(Play& play, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        const std::string from = play.scene();
        const std::size_t loads = play.count("scene");
        for (const auto& button : step.taps) press(play, button);
        const double until = play.clock() + kPatience;
        while (play.count("scene") == loads && play.clock() < until) play.frames(1);
        ASSERT_EQ(play.scene(), step.reaches) << "from " << from;
        for (const auto& [object, words] : step.says)
            EXPECT_THAT(play.node(object).text(), HasSubstr(words)) << step.reaches << ": " << object;
    }
}

const std::vector<std::string> kCode = {"UnlockButton", "BlueButton",   "OrangeButton", "GreenButton",
                                        "RedButton",    "YellowButton", "PinkButton",   "CyanButton"};
const std::vector<std::string> kDoses = {"HarryDropButton", "HarryDropButton", "HarryDropButton",
                                         "DavidDropButton", "DavidDropButton", "ServeButton"};

struct WholeGame {
    const char* name;
    std::vector<Step> steps;
    const char* ending;
    const char* state;  // at the ending
};

// Two whole games from the menu, each to its own ending. A careful Mara who
// follows David and lights the lamp takes the boys home; one who hides in
// the cupboard, follows Harry, tries the police first and whose lamp only
// glows meets each of those again on the way, and her weak counter-mix ends
// the story slowly though she chose to cure the whole list.
const WholeGame kWholeGames[] = {
    {"careful, David's story, the lamp lit, home",
     {{{"Chapter1Button"}, "Lvl_1_title"},
      {{"GoOnButton"}, "Lvl_1_i"},
      {{"PhoneButton"}, "Lvl_1_ii"},
      {{"LeftButton"}, "Lvl_1_iii"},
      {{"JumpButton"}, "Lvl_1_v"},
      {{"DoorButton"}, "Lvl_1_end", {{"line1", "unseen"}}},
      {{"GoOnButton"}, "Lvl_2_title"},
      {{"GoOnButton"}, "Lvl_2_i"},
      {{"DavidButton"}, "Lvl_2_ii_david"},
      {{"GoOnButton"}, "Lvl_2_iii_david"},
      {{"RedButton", "YellowButton"}, "Lvl_2_iv_david"},
      {{"GoOnButton"}, "Lvl_2_v_david"},
      {{"CakeButton"}, "Lvl_2_end", {{"line1", "David refused"}, {"line2", "mouse"}}},
      {{"GoOnButton"}, "Lvl_3_title"},
      {{"GoOnButton"}, "Lvl_3_i"},
      {{"DoorButton"}, "Lvl_3_ii"},
      {{"Cpu2Button"}, "Lvl_3_iii"},
      {kCode, "Lvl_3_end"},
      {{"GoOnButton"}, "Chapter4", {{"line2", "grown-up"}}},
      {{"GoOnButton"}, "Lvl_4_i", {{"caption", "in her bag"}}},
      {{"WindowButton"}, "Lvl_4_ii", {{"caption", "Out at last"}}},
      {{"ChemistButton"}, "Lvl_4_iii"},
      {{"SugarButton", "LavenderButton", "ChamomileButton"}, "Lvl_4_end"},
      {{"GoOnButton"}, "Lvl_5_title"},
      {{"GoOnButton"}, "Lvl_5_i"},
      {{"Battery3Button", "Inductor1Button", "Led1Button", "Resistor1Button"}, "Lvl_5_end", {{"line3", "strong"}}},
      {{"GoOnButton"}, "Chapter6", {{"line1", "warm"}}},
      {{"GoOnButton"}, "Lvl_6_i"},
      {{"KnockButton"}, "Lvl_6_ii", {{"curedLine", "themselves again"}}},
      {kDoses, "Lvl_6_iii", {{"caption", "stole from my lab"}}},
      {{"FileButton"}, "Lvl_6_end", {{"line1", "mouse"}, {"line2", "themselves again"}}},
      {{"HomeButton"}, "Lvl_6_ending_home", {{"line2", "mouse"}, {"line3", "Nobody at Greyhill"}}},
      {{"GoOnButton"}, "Lvl_6_credits", {{"ending", "Home for tea"}, {"cast9", "mouse"}}}},
     "Lvl_6_ending_home",
     R"({"afterwards":"home","circuit":"lit","computer":"laptop","ending":"home","followed":"david","hid":false,)"
     R"("lock":"code","police":false,"wayOut":"window"})"},
    {"hid, Harry's story, the police first, the lamp faint, the whole list",
     {{{"Chapter1Button"}, "Lvl_1_title"},
      {{"GoOnButton"}, "Lvl_1_i"},
      {{"PhoneButton"}, "Lvl_1_ii"},
      {{"LeftButton"}, "Lvl_1_iii"},
      {{"JumpButton"}, "Lvl_1_v"},
      {{"CupboardButton"}, "Lvl_1_vii"},
      {{}, "Lvl_1_v"},
      {{"DoorButton"}, "Lvl_1_end", {{"line1", "teacher has"}, {"line2", "her name"}}},
      {{"GoOnButton"}, "Lvl_2_title"},
      {{"GoOnButton"}, "Lvl_2_i"},
      {{"HarryButton"}, "Lvl_2_ii_harry"},
      {{"GoOnButton"}, "Lvl_2_iii_harry"},
      {{"YellowButton", "GreenButton"}, "Lvl_2_iv_harry"},
      {{"GoOnButton"}, "Lvl_2_v_harry"},
      {{"CakeButton"}, "Lvl_2_end", {{"line1", "Harry refused"}, {"line2", "giant"}}},
      {{"GoOnButton"}, "Lvl_3_title"},
      {{"GoOnButton"}, "Lvl_3_i"},
      {{"DoorButton"}, "Lvl_3_ii"},
      {{"Cpu2Button"}, "Lvl_3_iii"},
      {kCode, "Lvl_3_end"},
      {{"GoOnButton"}, "Chapter4"},
      {{"GoOnButton"}, "Lvl_4_i"},
      {{"WindowButton"}, "Lvl_4_ii"},
      {{"PoliceButton"}, "Lvl_4_ii_failed"},
      {{"GoOnButton"}, "Lvl_4_ii"},
      {{"ChemistButton"}, "Lvl_4_iii"},
      {{"SugarButton", "LavenderButton", "ChamomileButton"}, "Lvl_4_end"},
      {{"GoOnButton"}, "Lvl_5_title"},
      {{"GoOnButton"}, "Lvl_5_i"},
      {{"Battery3Button", "Inductor1Button", "Led1Button", "Resistor3Button"},
       "Lvl_5_end",
       {{"line1", "faint"}, {"line3", "weak"}}},
      {{"GoOnButton"}, "Chapter6", {{"line1", "weak"}}},
      {{"GoOnButton"}, "Lvl_6_i"},
      {{"KnockButton"}, "Lvl_6_ii", {{"curedLine", "slowly"}}},
      {kDoses, "Lvl_6_iii", {{"caption", "hid in my cupboard"}}},
      {{"FileButton"}, "Lvl_6_end", {{"line1", "giant"}, {"line2", "weak"}}},
      {{"ListButton"}, "Lvl_6_ending_slow", {{"line2", "brighter lamp"}, {"line4", "desk sergeant"}}},
      {{"GoOnButton"}, "Lvl_6_credits", {{"ending", "A little at a time"}, {"cast9", "giant"}}}},
     "Lvl_6_ending_slow",
     R"({"afterwards":"list","circuit":"faint","computer":"laptop","ending":"slow","followed":"harry","hid":true,)"
     R"("lock":"code","police":true,"wayOut":"window"})"},
};

TEST(StoryChoices, TwoWholeGamesReachTwoEndingsByWhatWasChosenOnTheWay) {
    std::set<std::string> endings;
    for (const WholeGame& game : kWholeGames) {
        SCOPED_TRACE(game.name);
        Play play("Menu", {}, 0.05);
        play_steps(play, game.steps);
        EXPECT_EQ(state_of(play.game()), game.state);
        EXPECT_TRUE(play.game().errors().empty()) << play.game().errors().front();
        EXPECT_EQ(play.count("scene", game.ending), 1u);
        endings.insert(game.ending);
    }
    EXPECT_EQ(endings.size(), std::size(kWholeGames)) << "each game its own ending";
}

// The mouse of David's story follows him into every ending; Harry's story
// brings none.
TEST(StoryChoices, DavidsMouseIsSeenInTheEndingsOnlyWhenHisStoryWasFollowed) {
    for (const char* ending : {"Lvl_6_ending_home", "Lvl_6_ending_list", "Lvl_6_ending_slow"})
        for (const char* boy : {"nobody", "david", "harry"}) {
            SCOPED_TRACE(std::string(ending) + ", " + boy);
            Play play(ending);
            play.game().tell_story("followed", boy);
            play.frames(1);
            EXPECT_EQ(play.visible("mouse"), std::string(boy) == "david");
        }
}

// The last choice of chapter 6 and the lamp of chapter 5 between them decide
// the ending, and the ending is the one the credits name.
struct Ending {
    const char* circuit;
    const char* button;
    const char* scene;
    const char* says;     // its second line
    const char* credits;  // the credits' line of the ending reached
};
const Ending kEndings[] = {
    //  circuit  the last choice  ending                says                  the credits
    {"lit", "HomeButton", "Lvl_6_ending_home", "cocoa", "Home for tea"},
    {"lit", "ListButton", "Lvl_6_ending_list", "Friday", "Every name on the list"},
    // No lamp built (chapter 6 played from the level select): the mix is as
    // strong as the chemist made it.
    {"none", "ListButton", "Lvl_6_ending_list", "Friday", "Every name on the list"},
    {"faint", "HomeButton", "Lvl_6_ending_slow", "every evening", "A little at a time"},
    {"dark", "ListButton", "Lvl_6_ending_slow", "brighter lamp", "A little at a time"},
    {"burnt", "HomeButton", "Lvl_6_ending_slow", "every evening", "A little at a time"},
};

TEST(StoryChoices, TheLampAndTheLastChoiceLeadToTheEndingTheCreditsName) {
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(std::string(e.circuit) + ", " + e.button);
        Play play("Lvl_6_end");
        play.game().tell_story("circuit", e.circuit);
        press(play, e.button);
        play.frames(1);
        ASSERT_EQ(play.scene(), e.scene);
        EXPECT_THAT(play.node("line2").text(), HasSubstr(e.says));
        press(play, "GoOnButton");
        play.frames(1);
        ASSERT_EQ(play.scene(), "Lvl_6_credits");
        EXPECT_THAT(play.node("ending").text(), HasSubstr(e.credits));
    }
}

// Each of the circuit's four results, built part by part in chapter 5, is
// told by the chapter's end card in words and picture of its own.
struct Lamp {
    const char* battery;
    const char* led;
    const char* resistor;
    const char* circuit;
    const char* picture;  // the only lamp the end card shows
    const char* says;     // its first line
};
const Lamp kLamps[] = {
    //  battery           LED           resistor           circuit  picture      says
    {"Battery3Button", "Led1Button", "Resistor1Button", "lit", "lampLit", "shone all night"},
    {"Battery3Button", "Led1Button", "Resistor3Button", "faint", "lampFaint", "only glowed"},
    {"Battery1Button", "Led4Button", "Resistor5Button", "dark", "lampDark", "never lit"},
    {"Battery3Button", "Led1Button", "Resistor4Button", "burnt", "lampBurnt", "burnt out"},
};
const char* const kLampPictures[] = {"lampLit", "lampFaint", "lampDark", "lampBurnt"};

TEST(StoryChoices, TheEndOfChapterFiveTellsWhatTheLampDidForEachResult) {
    std::set<std::string> first_lines;
    for (const Lamp& lamp : kLamps) {
        SCOPED_TRACE(lamp.circuit);
        Play play("Lvl_5_i", {}, 0.05);
        play_steps(play, {{{lamp.battery, "Inductor1Button", lamp.led, lamp.resistor}, "Lvl_5_end"}});
        EXPECT_THAT(state_of(play.game()), HasSubstr(std::string(R"("circuit":")") + lamp.circuit + '"'));
        play.advance_by(1.1);  // the card shows its picture and words a second in
        for (const char* picture : kLampPictures)
            EXPECT_EQ(play.visible(picture), std::string(picture) == lamp.picture) << picture;
        const std::string said = play.node("line1").text();
        EXPECT_THAT(said, HasSubstr(lamp.says));
        first_lines.insert(said);
        EXPECT_THAT(play.node("line3").text(), HasSubstr(std::string(lamp.circuit) == "lit" ? "strong" : "weak"));
    }
    EXPECT_EQ(first_lines.size(), std::size(kLamps)) << "four results, four tellings";
}

// Whose story was followed in chapter 2 is still known when chapters 3 to 6
// are begun (each forgets only its own choices and those after it), and is
// forgotten when chapter 2 is begun again.
TEST(StoryChoices, TheBoyFollowedInChapterTwoIsRememberedByTheLaterChapters) {
    const std::pair<const char*, const char*> kBoys[] = {{"DavidButton", "mouse"}, {"HarryButton", "giant"}};
    for (const auto& [button, word] : kBoys) {
        SCOPED_TRACE(button);
        Play play("Lvl_2_i", {}, 0.05);
        press(play, button);
        play.frames(1);
        for (const char* first : {"Lvl_3_title", "Chapter4", "Lvl_5_i", "Chapter6"}) {
            ASSERT_TRUE(play.game().start(first));
            play.frames(1);
        }
        ASSERT_TRUE(play.game().start("Lvl_6_end"));
        play.frames(1);
        EXPECT_THAT(play.node("line1").text(), HasSubstr(word));
        ASSERT_TRUE(play.game().start("Lvl_2_title"));
        ASSERT_TRUE(play.game().start("Lvl_6_end"));
        play.frames(1);
        EXPECT_THAT(play.node("line1").text(), Not(HasSubstr(word)));
    }
}

// The worked example of docs/scenes.md is the game's own content: each of
// its snippets says what the content's file says, key for key.
TEST(StoryChoices, TheGuidesWorkedExampleIsTakenFromTheContent) {
    namespace fs = std::filesystem;
    using nlohmann::json;
    const std::string guide = read_file(fs::path(CROSSROADS_DOCS_DIR) / "scenes.md");
    const auto section = guide.find("### Worked example: the cupboard of chapter 1, told in chapter 6");
    ASSERT_NE(section, std::string::npos);
    std::vector<json> snippets;
    for (auto from = guide.find("```json\n", section); from != std::string::npos && snippets.size() < 3;
         from = guide.find("```json\n", from + 8)) {
        const auto to = guide.find("```\n", from + 8);
        ASSERT_NE(to, std::string::npos);
        std::string text = guide.substr(from + 8, to - from - 8);
        if (text.front() == '"') text = "{" + text + "}";  // a key of game.json, not a whole object
        snippets.push_back(json::parse(text));
    }
    ASSERT_EQ(snippets.size(), 3u);
    const fs::path dir = CROSSROADS_CONTENT_DIR;
    json declared = json::parse(read_file(dir / "game.json")).at("state").at("hid");
    declared.erase("$comment");
    EXPECT_EQ(snippets[0].at("state").at("hid"), declared);
    // An object of a scene file, found by name however deep it lies.
    const auto object = [&](const char* scene, const std::string& name) {
        json found;
        const auto look = [&](const json& objects, auto&& self) -> void {
            for (const json& o : objects) {
                if (o.at("name") == name) found = o;
                if (o.contains("children")) self(o.at("children"), self);
            }
        };
        look(json::parse(read_file(dir / "scenes" / (std::string(scene) + ".json"))).at("objects"), look);
        return found;
    };
    for (const auto& [scene, snippet] : {std::pair{"Lvl_1_v", snippets[1]}, std::pair{"Lvl_6_iii", snippets[2]}}) {
        const json real = object(scene, snippet.at("name").get<std::string>());
        ASSERT_TRUE(real.is_object()) << scene << " has no " << snippet.at("name");
        for (const auto& [key, value] : snippet.items())
            EXPECT_EQ(real.value(key, json()), value) << scene << ": " << key;
    }
}

// The worked example, as it plays: the cupboard of chapter 1 sets "hid", and
// the teacher says so in chapter 6; the door alone does not, and beginning
// chapter 1 again forgets the cupboard.
TEST(StoryChoices, TheCupboardOfChapterOneIsWhatTheTeacherSaysInChapterSix) {
    const std::pair<std::vector<Step>, const char*> kWays[] = {
        {{{{"CupboardButton"}, "Lvl_1_vii"}, {{}, "Lvl_1_v"}, {{"DoorButton"}, "Lvl_1_end"}}, "hid in my cupboard"},
        {{{{"DoorButton"}, "Lvl_1_end"}}, "stole from my lab"},
    };
    for (const auto& [steps, says] : kWays) {
        SCOPED_TRACE(says);
        Play play("Lvl_1_v", {}, 0.05);
        play_steps(play, steps);
        ASSERT_TRUE(play.game().start("Lvl_6_iii"));
        play.frames(1);
        EXPECT_THAT(play.node("caption").text(), HasSubstr(says));
        ASSERT_TRUE(play.game().start("Lvl_1_title"));
        ASSERT_TRUE(play.game().start("Lvl_6_iii"));
        play.frames(1);
        EXPECT_THAT(play.node("caption").text(), HasSubstr("stole from my lab"));
    }
}

}  // namespace
}  // namespace cr::test
