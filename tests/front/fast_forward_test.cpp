// Scenes seen before played fast by themselves, and the line that tells a
// player once that holding plays the story fast: headless, on a small story
// with a progress kept in memory across runs.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "front/fast_forward.h"
#include "front/front_end.h"
#include "front/progress.h"
#include "front/text_layout.h"
#include "support/play.h"

namespace cr::test {
namespace {

using front::FrontEnd;
using platform::Vec2;

// Lvl opens on five seconds of story with no button up, a caption at the
// top all the while; then its answer, a second more of story, and Home.
std::unique_ptr<content::Content> story_content() {
    std::map<std::string, std::string> scenes = {
        {"Home", R"({ "objects": [ { "name": "a", "at": [360, 640], "size": [100, 100], "fill": "#336699" } ] })"},
        {"Lvl", R"({ "objects": [ { "name": "lamp", "at": [360, 640], "size": [80, 120], "fill": "#ffcc00" },
            { "name": "caption", "at": [360, 172], "size": [660, 76], "fill": "#1b1b2b", "text": "The office at night.",
              "font_size": 30 },
            { "name": "answers", "shown": false, "at": [360, 1000], "size": [660, 120], "fill": "#1b1b2b",
              "children": [ { "name": "AnswerButton", "at": [0, 0], "size": [600, 90], "on_tap": ["level.Go"] } ] } ],
          "scripts": [ { "id": "level", "class": "Timeline", "fields": { "reveal": "Intro", "panelTime": 0,
              "sequences": {
                "Intro": [ { "wait": 2 }, { "hide": "lamp" }, { "wait": 2 }, { "show": "lamp" }, { "wait": 1 },
                           { "show": "answers" } ],
                "Go": [ { "hide": "answers" }, { "wait": 1 }, { "load": "Home" } ] } } } ] })"}};
    content::ContentSource source;
    source.label = "fixture";
    for (const auto& [name, text] : scenes) source.scene_files[name] = name + ".json";
    source.scenes = std::move(scenes);
    source.ads = test_ad_settings();
    return content::Content::from_source(std::move(source), classes_with_probes());
}

// One run of the game by a player, on a save that outlives it.
struct Player {
    std::unique_ptr<content::Content> content = story_content();
    front::Progress progress;
    ad_network::AdNetwork network;
    engine::Trace trace{true};
    engine::Game game{*content, network, &trace};
    FrontEnd core{game, "Home"};
    double now = 0;
    std::vector<std::uint64_t> game_frames;  // the game's frame after each of the platform's
    bool hint_seen = false;                  // the line was ever drawn

    explicit Player(front::MemoryStore& store) : progress(*content, store) {
        EXPECT_EQ(progress.load(), "");
        progress.attach(game);
    }
    void speed_seen(bool on) {
        platform::PlayerSettings s = progress.settings();
        s.speed_seen = on;
        progress.set_settings(s);
    }
    void start(const char* scene) {
        std::string error;
        ASSERT_TRUE(core.start(scene, &error)) << error;
    }
    void frame() {
        core.frame(now += 0.01);
        game_frames.push_back(game.frame_number());
        if (const front::DrawList* list = core.draw(); list && hint_drawn(*list)) hint_seen = true;
    }
    static bool hint_drawn(const front::DrawList& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const front::DrawItem& i) { return i.text == front::kHoldHintWords; });
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) frame();
    }
    bool panel_up() {
        const engine::Node* n = game.scene() ? game.scene()->find("AnswerButton") : nullptr;
        return n && n->visible();
    }
    // The story as a player taps it: the answer in the first frame its panel
    // is up, then on until Home has stood for half a second.
    void play_through() {
        for (int i = 0; i < 1000 && !panel_up(); ++i) frame();
        ASSERT_TRUE(panel_up());
        core.click({360, 1000});
        for (int i = 0; i < 1000 && game.scene_name() != "Home"; ++i) frame();
        ASSERT_EQ(game.scene_name(), "Home");
        run(0.5);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : trace.events()) out.push_back(engine::to_json_line(e));
        return out;
    }
};

// A save in which the player has been in Lvl.
void seen_lvl(front::MemoryStore& store) {
    Player before(store);
    before.start("Lvl");
    before.frame();
}

TEST(SeenScenes, PlayUnheldExactlyAsAHoldOverThemFrameForFrame) {
    front::MemoryStore store;
    seen_lvl(store);
    Player by_setting(store);
    by_setting.start("Lvl");
    by_setting.play_through();

    Player held(store);
    held.speed_seen(false);
    held.core.fast_key(true);
    held.start("Lvl");
    held.play_through();

    EXPECT_EQ(by_setting.lines(), held.lines());
    EXPECT_EQ(by_setting.game_frames, held.game_frames);
    // Fast indeed: six seconds of story in a quarter of the platform's frames.
    EXPECT_LT(by_setting.game_frames.size(), 6 * 100 / front::kFastForward + 60);
}

struct Pace {
    const char* what;
    bool seen_in_the_save;
    int starts;  // of Lvl in this run
    bool speed_seen;
    bool fast;
};
const Pace kPaces[] = {
    //  what                              saved  starts speed  fast
    {"a first visit", false, 1, true, false},         {"a first visit, the setting off", false, 1, false, false},
    {"seen in an earlier run", true, 1, true, true},  {"seen earlier in this run", false, 2, true, true},
    {"seen, the setting off", true, 1, false, false},
};

TEST(SeenScenes, OnlyASceneSeenBeforeThisVisitPlaysFastAndNeverItsWaitingPanel) {
    for (const Pace& p : kPaces) {
        SCOPED_TRACE(p.what);
        front::MemoryStore store;
        if (p.seen_in_the_save) seen_lvl(store);
        Player r(store);
        r.speed_seen(p.speed_seen);
        for (int i = 0; i < p.starts; ++i) {
            r.start("Lvl");
            r.frame();
        }
        const std::uint64_t from = r.game.frame_number();
        r.run(1);
        EXPECT_EQ(r.core.fast_forwarding(), p.fast);
        EXPECT_EQ(r.game.frame_number() - from, p.fast ? 400u : 100u);

        // The panel waits for the player at the game's own pace.
        for (int i = 0; i < 1000 && !r.panel_up(); ++i) r.frame();
        ASSERT_TRUE(r.panel_up());
        const std::uint64_t waiting = r.game.frame_number();
        r.run(0.5);
        EXPECT_FALSE(r.core.fast_forwarding());
        EXPECT_EQ(r.game.frame_number() - waiting, 50u);
    }
}

// ---- the line that tells of the hold ------------------------------------------

// Whether two boxes (centre, size) share any area.
bool overlap(Vec2 a, Vec2 a_size, Vec2 b, Vec2 b_size) {
    return std::abs(a.x - b.x) * 2 < a_size.x + b_size.x && std::abs(a.y - b.y) * 2 < a_size.y + b_size.y;
}

// The hint's box in a draw list: the fill drawn just before its line.
const front::DrawItem* hint_box(const front::DrawList& list) {
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].text == front::kHoldHintWords && list[i - 1].kind == front::DrawItem::Kind::Fill)
            return &list[i - 1];
    return nullptr;
}

TEST(HoldHint, ShowsOnceThreeSecondsIntoTheStoryOverNoCaptionAndNeverAgainAfterARestart) {
    front::MemoryStore store;
    {
        Player r(store);
        r.start("Lvl");
        for (int i = 0; i < 10 && !front::plays_itself(*r.game.scene()); ++i) r.frame();
        ASSERT_TRUE(front::plays_itself(*r.game.scene()));
        const double from = r.game.clock();
        while (!r.core.hold_hint_shown() && r.game.clock() < 5) {
            const double before = r.game.clock();
            r.frame();
            if (!r.core.hold_hint_shown()) continue;
            // Pairs: not in the frame before three seconds, in the one that reaches them.
            EXPECT_LT(before - from, front::kHoldHintAfter_s - 1e-6);
            EXPECT_GE(r.game.clock() - from + 1e-6, front::kHoldHintAfter_s);
        }
        ASSERT_TRUE(r.core.hold_hint_shown());
        const front::DrawList* list = r.core.draw(true);
        ASSERT_TRUE(list);
        const front::DrawItem* box = hint_box(*list);
        ASSERT_TRUE(box);
        for (const front::DrawItem& i : *list) {
            if (i.kind != front::DrawItem::Kind::Text || i.text == front::kHoldHintWords) continue;
            EXPECT_FALSE(overlap(box->centre, box->size, i.centre, {i.width, i.font_size * front::kLineSpacing}))
                << "over \"" << i.text << "\"";
        }
        const std::vector<std::string> texts = r.core.shown_texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), front::kHoldHintWords), 1);
        ASSERT_TRUE(store.text);
        EXPECT_THAT(*store.text, ::testing::HasSubstr(R"("hold_hint_shown":true)")) << "not saved as it showed";

        // It stays long enough to read, the answer's panel come up meanwhile,
        // and clear of the answer.
        const double shown_at = r.game.clock();
        for (int i = 0; i < 1000 && !r.panel_up(); ++i) r.frame();
        ASSERT_TRUE(r.panel_up());
        ASSERT_TRUE(r.core.hold_hint_shown());
        const front::DrawList* over_panel = r.core.draw(true);
        ASSERT_TRUE(over_panel && hint_box(*over_panel));
        const engine::Node* answer = r.game.scene()->find("AnswerButton");
        EXPECT_FALSE(
            overlap(hint_box(*over_panel)->centre, hint_box(*over_panel)->size, {360, 1000}, *answer->def().size))
            << "over the answer";
        while (r.core.hold_hint_shown()) r.frame();
        EXPECT_NEAR(r.game.clock() - shown_at, front::kHoldHintFor_s, 0.011);
        EXPECT_THAT(r.core.shown_texts(), ::testing::Not(::testing::Contains(front::kHoldHintWords)));
        r.hint_seen = false;
        r.play_through();
        r.speed_seen(false);  // seen now, but played at its own pace
        r.start("Lvl");
        r.play_through();
        EXPECT_FALSE(r.hint_seen) << "told twice in one run";
    }
    Player next(store);
    next.speed_seen(false);
    next.start("Lvl");
    next.play_through();
    EXPECT_FALSE(next.hint_seen) << "told again after a restart";
}

TEST(HoldHint, APlayerWhoHoldsBeforeItComesIsNeverTold) {
    front::MemoryStore store;
    Player r(store);
    r.start("Lvl");
    r.run(1);
    r.core.fast_key(true);
    r.frame();
    r.core.fast_key(false);
    r.play_through();
    EXPECT_FALSE(r.hint_seen);
    ASSERT_TRUE(store.text);
    EXPECT_THAT(*store.text, ::testing::HasSubstr(R"("hold_hint_shown":true)"));
}

// Wherever the scene's captions stand, the line stands clear of them, and of
// the banner's strips at either edge; where every place is taken, it covers
// the least it can.
TEST(HoldHint, StandsClearOfTheCaptions) {
    struct Case {
        const char* what;
        std::vector<float> caption_ys;  // a line of 30 across most of the width, at each
    };
    const Case cases[] = {
        {"no caption", {}},
        {"a caption at the top", {172}},
        {"the levels' situation line under the top", {270}},
        {"captions at the top and the bottom", {172, 1112}},
        {"three lines at the bottom", {1080, 1116, 1152}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        front::DrawList list;
        const std::string caption = "A line of story across most of the screen";
        const float width = front::text_width(caption, 30);
        for (float y : c.caption_ys) front::add_text(list, caption, {360, y}, 30, {1, 1, 1, 1}, width);
        front::add_hold_hint(list);
        const front::DrawItem* box = hint_box(list);
        ASSERT_TRUE(box);
        for (float y : c.caption_ys)
            EXPECT_FALSE(overlap(box->centre, box->size, {360, y}, {width, 30 * front::kLineSpacing})) << y;
        EXPECT_GE(box->centre.y - box->size.y / 2, 100) << "under the top banner's strip";
        EXPECT_LE(box->centre.y + box->size.y / 2, 1180) << "under the bottom banner's strip";
    }
}

}  // namespace
}  // namespace cr::test
