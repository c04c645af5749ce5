// The front end's core, headless: the rules the window and the web page share
// (taps and touches, the back key, which clocks stand still, the draw list)
// played on a small game of two scenes, with no SDL and no browser.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "front/canvas.h"
#include "front/front_end.h"
#include "support/play.h"
#include "support/probes.h"

namespace cr::test {
namespace {

using front::DrawItem;
using front::FrontEnd;
using platform::Vec2;

// Home's button and Level's lie at the same place: a tap there on Home
// loads Level, one on Level pings.
constexpr Vec2 kButton{360, 640};

// Both scenes give their script the id "probe", but Home's button loads the other scene while
// Level's just writes to the probe log, so a ping proves that a tap reached Level. Each button
// covers x 260 to 460 and y 590 to 690. The object "a" is there because Probe cannot do without
// that field.
std::unique_ptr<content::Content> two_scenes() {
    return fixture({{"Home", R"({ "objects": [ { "name": "a" },
            { "name": "go", "at": [360, 640], "size": [200, 100], "fill": "#336699", "on_tap": ["probe.LoadNow"] } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Level" } } ] })"},
                    {"Level", R"({ "objects": [ { "name": "a" },
            { "name": "ping", "at": [360, 640], "size": [200, 100], "text": "Ping", "on_tap": ["probe.Ping"] } ],
          "scripts": [ { "id": "probe", "class": "Probe", "fields": { "a": "a", "next": "Home" } } ] })"}});
}

// An overlay that says what it takes, and draws one fill of its own.
struct TestOverlay : front::Overlay {
    // What the overlay answers to each question, all yes unless a test changes it, and how often
    // it took a tap or a back.
    bool takes_taps = true, takes_back = true, holds = true;
    int taps = 0, backs = 0;
    // No scene in these tests uses this colour, so the draw-list test can find the overlay's fill
    // by it.
    static constexpr platform::Rgba kColor{0.9f, 0.1f, 0.4f, 1};
    void draw(front::DrawList& out) const override { front::add_fill(out, {360, 640}, {100, 100}, kColor); }
    // The count goes up only when the tap is taken, as && stops at a false flag; the raised count
    // is not zero, so the result is then true. back() works the same way.
    bool tap(Vec2) override { return takes_taps && ++taps; }
    bool back() override { return takes_back && ++backs; }
    bool holds_clock() const override { return holds; }
};

// The player closes a full-screen ad, as on a screen.
ad_network::AdNetworkConfig closed_by_the_player() {
    ad_network::AdNetworkConfig c;
    // An ad must still be up once its countdown is over, or the back tests would find nothing left
    // to close.
    c.auto_close = false;
    return c;
}

// A started game with its platform clock, ready for taps. The order of the members matters: game
// refers to content, network and trace, and core refers to game, so each must be built after what
// it refers to and destroyed before it.
struct Core {
    std::unique_ptr<content::Content> content = two_scenes();
    ad_network::AdNetwork network{closed_by_the_player()};
    engine::Trace trace{true};
    engine::Game game{*content, network, &trace};
    FrontEnd core{game, "Home"};
    double now = 1000;  // the platform's clock starts anywhere

    explicit Core(const char* scene = "Home") {
        // The probe log is shared by the tests of the process, so pings left by an earlier one
        // must go before this one counts.
        probe_log().clear();
        std::string error;
        EXPECT_TRUE(core.start(scene, &error)) << error;
        // One frame puts the scene on the screen; a tap made before the first frame reaches
        // nothing.
        frame();
    }
    void frame(double dt = 0.01) {
        // The front end is given the clock's reading and not the step, so now has to keep growing
        // across calls.
        now += dt;
        core.frame(now);
    }
    void run(double seconds) {
        // The small margin absorbs the rounding error of adding 0.01 many times: run(0.5) makes 50
        // frames, where an exact comparison might make one more.
        for (double t = 0; t < seconds - 1e-9; t += 0.01) frame();
    }
    // Must be called while the core is not hidden, because the network's clock stands still then
    // and the ad would not load. An overlay that holds the game's clock does no harm.
    void show_ad() {
        network.load_interstitial("i");
        // Loading takes time on the network's clock, which moves only with frames; the frame after
        // the show call is what brings the ad up in the front end.
        run(0.5);
        network.show_interstitial("i");
        frame();
        // ASSERT leaves this helper alone, not the test that called it, so the caller goes on
        // after a failure here.
        ASSERT_TRUE(core.ads().shown());
    }
    // Includes taps that hit nothing, which have hit set to false.
    std::vector<engine::TraceEvent> taps() const {
        std::vector<engine::TraceEvent> out;
        for (const auto& e : trace.events())
            if (e.ev == "tap") out.push_back(e);
        return out;
    }
    // Stays true until the log is cleared, so a test that wants to see a second ping must clear it
    // in between.
    bool pinged() const { return std::count(probe_log().begin(), probe_log().end(), "ping") > 0; }
};

TEST(FrontEnd, TapsAfterOneThatLoadsASceneInTheSameFrameHitNothing) {
    Core c;
    c.core.click(kButton);  // loads Level...
    // Both clicks wait for the same frame. The first one's load must not let the second be matched
    // against Level, whose button lies at the same point.
    c.core.click(kButton);  // ...where Level's button will be, on a screen that still shows Home
    c.frame();
    EXPECT_EQ(c.game.scene_name(), "Level");
    ASSERT_EQ(c.taps().size(), 2u);
    EXPECT_TRUE(c.taps()[0].hit);
    // The second tap is not dropped: it is recorded as a miss, and against Home, the scene the
    // player was looking at.
    EXPECT_FALSE(c.taps()[1].hit);
    EXPECT_EQ(c.taps()[1].scene, "Home");
    // Gives a tap that was wrongly carried over one more frame in which to show itself.
    c.frame();
    EXPECT_FALSE(c.pinged()) << "a tap of the old screen reached the new scene";
    c.core.click(kButton);  // a tap on the new screen does
    c.frame();
    EXPECT_TRUE(c.pinged());
}

TEST(FrontEnd, ATapReachesTheFirstThatTakesIt) {
    struct Case {
        const char* what;
        bool ad, overlay, before_first_frame;
        Vec2 at;
        bool reaches_scene;
    };
    // The canvas is 720 by 1280, so x = -5 lies left of it and y = 1281 just below it. The other
    // rows tap the middle of the button, where only what covers it, or the lack of a first frame,
    // keeps the tap from the scene.
    const Case cases[] = {
        {"the scene's button", false, false, false, kButton, true},
        {"a bar beside the canvas", false, false, false, {-5, 640}, false},
        {"below the canvas", false, false, false, {360, 1281}, false},
        {"a full-screen ad over the button", true, false, false, kButton, false},
        {"an overlay over the button", false, true, false, kButton, false},
        {"before anything is on the screen", false, false, true, kButton, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Built by hand and not with Core, whose constructor already runs a frame and would spoil
        // the last row.
        auto content = two_scenes();
        ad_network::AdNetwork network(closed_by_the_player());
        engine::Game game(*content, network);
        FrontEnd core(game, "Home");
        ASSERT_TRUE(core.start("Level", nullptr));
        TestOverlay overlay;
        if (k.overlay) core.push_overlay(overlay);
        double now = 0;
        if (!k.before_first_frame) core.frame(now += 0.01);
        if (k.ad) {
            network.load_interstitial("i");
            // Fifty frames of 0.01 give the ad half a second to load before it is shown.
            for (int i = 0; i < 50; ++i) core.frame(now += 0.01);
            network.show_interstitial("i");
            core.frame(now += 0.01);
        }
        probe_log().clear();
        core.click(k.at);
        core.frame(now += 0.01);
        // Compares with exactly one, so a tap delivered twice fails the row as well.
        EXPECT_EQ(std::count(probe_log().begin(), probe_log().end(), "ping") == 1, k.reaches_scene);
        // The overlay counts the tap it took, which tells a tap taken by it from one that was
        // merely lost.
        EXPECT_EQ(overlay.taps, k.overlay ? 1 : 0);
    }
}

TEST(FrontEnd, AFingerTapsWhereItLiftsOnlyNearWhereItCameDown) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool cancel, other_finger, taps;
    };
    // The slop lies between 39 and 41 canvas units. Fingers put down at x = 321 and x = 319 are
    // both well inside the button, which starts at 260, and both lift at its middle, so the
    // distance moved is all that decides.
    const Case cases[] = {
        {"lifted where it came down", kButton, kButton, false, false, true},
        {"lifted within the slop", {kButton.x - 39, kButton.y}, kButton, false, false, true},
        {"dragged beyond the slop", {kButton.x - 41, kButton.y}, kButton, false, false, false},
        {"cancelled by the platform", kButton, kButton, true, false, false},
        {"another finger lifted", kButton, kButton, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Core c("Level");
        c.core.touch_down(7, k.down);
        if (k.cancel) c.core.touch_cancel(7);
        // The lift is sent even after a cancel, when finger 7 must count as unknown. Lifting
        // finger 8, which never came down, must not end finger 7's touch as a tap.
        c.core.touch_up(k.other_finger ? 8 : 7, k.up);
        c.frame();
        EXPECT_EQ(c.pinged(), k.taps);
    }
}

TEST(FrontEnd, BackClosesWhatIsOnTopAndElseReturnsHome) {
    enum class Ad { None, CountingDown, Closable };
    struct Case {
        const char* what;
        const char* scene;
        Ad ad;
        bool overlay;
        bool taken;
        const char* scene_after;
        bool ad_after;
    };
    // The order is ad, then overlay, then scene. An ad still counting down does not close, but it
    // takes the key all the same, so the scene below stays. Just the first row leaves the key to
    // the platform.
    const Case cases[] = {
        {"at home: the platform's own back", "Home", Ad::None, false, false, "Home", false},
        {"in a scene: home", "Level", Ad::None, false, true, "Home", false},
        {"an ad counting down keeps the screen", "Level", Ad::CountingDown, false, true, "Level", true},
        {"an ad that may close closes", "Level", Ad::Closable, false, true, "Level", false},
        {"an overlay takes it first", "Level", Ad::None, true, true, "Level", false},
        {"an ad over an overlay closes first", "Level", Ad::Closable, true, true, "Level", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Core c(k.scene);
        TestOverlay overlay;
        // The overlay goes up before the ad, so the ad covers it. It holds the game's clock but
        // not the network's, and the ad can still load and count down.
        if (k.overlay) c.core.push_overlay(overlay);
        if (k.ad != Ad::None) c.show_ad();
        // Runs a little past the countdown so that rounding cannot leave the ad unclosable.
        if (k.ad == Ad::Closable) c.run(front::kInterstitialCountdown_s + 0.1);
        EXPECT_EQ(c.core.back(), k.taken);
        // Going home takes effect in a frame, so the scene is checked after one.
        c.frame();
        EXPECT_EQ(c.game.scene_name(), k.scene_after);
        EXPECT_EQ(c.core.ads().shown(), k.ad_after);
        // The overlay hears of the key only when no ad lies over it; in the last row the ad takes
        // it and the overlay's count stays at zero.
        EXPECT_EQ(overlay.backs, k.overlay && k.ad == Ad::None ? 1 : 0);
    }
}

TEST(FrontEnd, BackIsThePlatformsWhenTheContentHasNoHome) {
    auto content = two_scenes();
    ad_network::AdNetwork network;
    engine::Game game(*content, network);
    // "Menu" is the home given to the front end, yet the content has just Home and Level. With
    // nowhere to return to, back() is false and Level stays.
    FrontEnd core(game, "Menu");
    ASSERT_TRUE(core.start("Level", nullptr));
    EXPECT_FALSE(core.back());
    EXPECT_EQ(game.scene_name(), "Level");
    std::string error;
    // An empty scene name asks for the home scene, so the error has to name "Menu".
    EXPECT_FALSE(core.start("", &error)) << "started at a home the content lacks";
    EXPECT_THAT(error, ::testing::HasSubstr("Menu"));
}

TEST(FrontEnd, EachPauseStopsItsClocks) {
    // One bit for each cause, so that a row can combine them, as the last one does with hidden and
    // ad.
    enum Cause { kNone = 0, kHidden = 1, kAd = 2, kHoldingOverlay = 4, kOverlay = 8 };
    struct Case {
        const char* what;
        int causes;
        bool game_runs, network_runs;
    };
    const Case cases[] = {
        {"playing", kNone, true, true},
        {"hidden (minimised, page hidden)", kHidden, false, false},
        {"a full-screen ad up", kAd, false, true},
        {"an overlay that holds the clock (a pause menu)", kHoldingOverlay, false, true},
        {"an overlay that does not", kOverlay, true, true},
        {"hidden under a full-screen ad: the ad stops counting down too", kHidden | kAd, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Core c("Level");
        TestOverlay overlay;
        // The same overlay serves both kinds of row: it is pushed for either bit, and this flag
        // alone decides whether it stops the game.
        overlay.holds = (k.causes & kHoldingOverlay) != 0;
        if (k.causes & (kHoldingOverlay | kOverlay)) c.core.push_overlay(overlay);
        // The ad has to come up before the core is hidden, since loading it needs the network's
        // clock.
        if (k.causes & kAd) c.show_ad();
        const int left = c.core.ads().seconds_left();
        if (k.causes & kHidden) c.core.set_hidden(true);
        const double game0 = c.game.clock(), network0 = c.network.now();
        // Frames keep coming in every row, hidden ones included, so a clock that stands still was
        // stopped by the core and not by a lack of frames. Two seconds are also enough for the
        // whole-second countdown to change.
        c.run(2);
        EXPECT_EQ(c.game.clock() > game0, k.game_runs);
        EXPECT_EQ(c.network.now() > network0, k.network_runs);
        if (k.causes & kAd) {
            // The countdown follows the network's clock: it has moved under a plain ad and must
            // read the same when hidden.
            EXPECT_EQ(c.core.ads().seconds_left() == left, !k.network_runs);
        }
    }
}

TEST(FrontEnd, TheTimeAwayWhileHiddenIsNoFramesTime) {
    Core c("Level");
    const double before = c.game.clock();
    c.core.set_hidden(true);
    c.now += 30;  // half a minute in the background, with no frames at all
    c.core.set_hidden(false);
    // The first frame after the return only takes a new reading of the clock and adds no time; the
    // second adds its 0.01. Were the gap counted, even the limit for a stalled frame would add
    // 0.25 s to the game.
    c.frame(0.01);
    c.frame(0.01);
    EXPECT_NEAR(c.game.clock() - before, 0.01, 1e-9);
    c.core.set_hidden(true);
    c.core.touch_down(1, kButton);  // a finger down as the game goes away is gone with it
    c.core.set_hidden(false);
    c.core.touch_up(1, kButton);
    c.frame();
    EXPECT_FALSE(c.pinged());
}

// draw() gives null when the screen already shows the frame, and draw(true) gives the list
// regardless. Each step below builds on what the one before left on the screen, so their order
// cannot change.
TEST(FrontEnd, AFrameIsDrawnOnlyWhenItDiffersFromTheScreenOrTheScreenLostIt) {
    Core c("Level");
    ASSERT_NE(c.core.draw(), nullptr) << "the first frame";
    EXPECT_EQ(c.core.draw(), nullptr) << "an idle scene drawn again";
    EXPECT_NE(c.core.draw(true), nullptr) << "the platform lost its screen";
    c.core.set_hidden(true);
    EXPECT_EQ(c.core.draw(), nullptr) << "hidden";
    EXPECT_NE(c.core.draw(true), nullptr) << "hidden, but asked for (a screenshot)";
    c.core.set_hidden(false);
    c.core.click(kButton);
    c.frame();
    EXPECT_EQ(c.core.draw(), nullptr) << "a tap that changes nothing on the screen";
    c.show_ad();
    EXPECT_NE(c.core.draw(), nullptr) << "an ad came up";
    EXPECT_EQ(c.core.draw(), nullptr);
    // More than a whole second, so the number the ad shows has changed at least once since the
    // last draw.
    c.run(1.5);  // its countdown ticks
    EXPECT_NE(c.core.draw(), nullptr);
    // The calls that returned a list: the first frame, the two that were forced, the ad coming up
    // and its countdown. Those that returned null are not counted.
    EXPECT_EQ(c.core.draws(), 5u);
}

TEST(FrontEnd, TheDrawListLaysTheSceneThenOverlaysThenTheAdsOverEverything) {
    Core c("Level");
    TestOverlay overlay;
    c.core.push_overlay(overlay);
    c.show_ad();
    const front::DrawList* list = c.core.draw();
    ASSERT_NE(list, nullptr);
    // Gives the index of the first match, or the list's size when there is none, so an index has
    // to be checked against the size before it is trusted.
    const auto at = [&](auto match) { return std::find_if(list->begin(), list->end(), match) - list->begin(); };
    const auto caption = at([](const DrawItem& i) { return i.kind == DrawItem::Kind::Text && i.text == "Ping"; });
    const auto over = at([](const DrawItem& i) { return i.color == TestOverlay::kColor; });
    const auto ad = at([](const DrawItem& i) { return i.kind == DrawItem::Kind::Text && i.text == "TEST AD"; });
    ASSERT_LT(caption, static_cast<std::ptrdiff_t>(list->size()));
    EXPECT_EQ((*list)[0].kind, DrawItem::Kind::Fill) << "the canvas's ground first";
    EXPECT_LT(caption, over);
    // This also bounds the overlay's index: it is below the ad's, which is checked against the
    // size just after.
    EXPECT_LT(over, ad);
    ASSERT_LT(ad, static_cast<std::ptrdiff_t>(list->size()));
    // The caption is laid out for every screen alike: its width in the game's font.
    EXPECT_FLOAT_EQ((*list)[static_cast<std::size_t>(caption)].width, front::text_width("Ping", 32));
}

// A panel that turns, grows and fades over its first second and is hidden
// by its animator at 2 s, with a caption beside its centre.
std::unique_ptr<content::Content> fading_panel() {
    // The single state plays without a script to start it. Halfway through the first second the
    // panel has scale 1.5, rotation 45 and opacity 0.75. The child has no tracks, so what the test
    // finds on it comes from the panel.
    return fixture({{"Fade", R"({ "objects": [
        { "name": "panel", "at": [360, 640], "size": [200, 100], "fill": "#336699", "sprite": "plain", "text": "Hi",
          "animator": { "states": [ { "name": "go", "tracks": {
            "scale": [ { "at": 0, "value": 1 }, { "at": 1, "value": 2 } ],
            "rotation": [ { "at": 0, "value": 0 }, { "at": 1, "value": 90 } ],
            "opacity": [ { "at": 0, "value": 1 }, { "at": 1, "value": 0.5 } ],
            "shown": [ { "at": 0, "value": true }, { "at": 2, "value": false } ] } } ] },
          "children": [ { "name": "caption", "at": [50, 0], "text": "Lo" } ] } ] })"}},
                   {"plain"});
}

TEST(FrontEnd, TheDrawListCarriesEachObjectsScaleRotationAndOpacityToItsChildrenToo) {
    auto content = fading_panel();
    ad_network::AdNetwork network;
    engine::Game game(*content, network);
    FrontEnd core(game, "Fade");
    ASSERT_TRUE(core.start("Fade", nullptr));
    double now = 0;
    while (game.clock() < 0.5 - 1e-9) core.frame(now += 0.01);
    const front::DrawList* list = core.draw();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 5u) << "the ground, the panel's fill, sprite and caption, and its child's caption";
    const DrawItem::Kind kinds[] = {DrawItem::Kind::Fill, DrawItem::Kind::Sprite, DrawItem::Kind::Text};
    // Expected values follow the game's own clock rather than a fixed 0.5, so they hold for
    // whatever time the frames added up to.
    const double clock = game.clock();
    const float k = static_cast<float>(clock);  // the way done, of the first second
    // Item 0 is the canvas's ground and item 4 the child's caption; 1 to 3 are the panel's own, in
    // the order of kinds.
    for (std::size_t i = 1; i <= 3; ++i) {
        const DrawItem& item = (*list)[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.kind, kinds[i - 1]);
        EXPECT_EQ(item.centre, (Vec2{360, 640}));
        EXPECT_NEAR(item.scale, 1 + k, 1e-4);
        EXPECT_NEAR(item.rotation, 90 * k, 1e-3);
        EXPECT_NEAR(item.opacity, 1 - 0.5f * k, 1e-4);
        // Text has no size of its own in the list, so the caption's is zero.
        EXPECT_EQ(item.size, i == 3 ? Vec2{} : (Vec2{200, 100}))
            << "the size is the object's; the scale says how much more";
    }
    const DrawItem& child = (*list)[4];
    EXPECT_EQ(child.text, "Lo");
    const double turn = 90 * clock * 3.14159265358979323846 / 180;
    // The child's offset of (50, 0) is scaled and then turned with the panel. At 0.5 s it is 75
    // long at 45 degrees, about 53 each way, which puts the caption near (413, 693). Y grows
    // downwards, so the turn is clockwise on the screen.
    EXPECT_NEAR(child.centre.x, 360 + 50 * (1 + clock) * std::cos(turn), 1e-3);
    EXPECT_NEAR(child.centre.y, 640 + 50 * (1 + clock) * std::sin(turn), 1e-3);
    EXPECT_FLOAT_EQ(child.scale, (*list)[1].scale);
    EXPECT_FLOAT_EQ(child.rotation, (*list)[1].rotation);
    EXPECT_FLOAT_EQ(child.opacity, (*list)[1].opacity);

    // Once its tracks end, the frame is drawn once more and then no longer.
    while (game.clock() < 1.2) core.frame(now += 0.01);
    // The last list drawn was of 0.5 s, so the frame differs and a list comes back. The values
    // have stopped at their last keys although the clock has passed 1 s.
    list = core.draw();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ((*list)[1].scale, 2);
    EXPECT_FLOAT_EQ((*list)[1].rotation, 90);
    EXPECT_FLOAT_EQ((*list)[1].opacity, 0.5f);
    core.frame(now += 0.01);
    EXPECT_EQ(core.draw(), nullptr) << "a finished track changes nothing on the screen";

    // Hidden by its shown key, neither it nor its child is drawn.
    while (game.clock() < 2 - 1e-9) core.frame(now += 0.01);
    list = core.draw();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 1u) << "the ground only";
}

// "left" and "right" are named by the track alone and not by the object's own sprite field, while
// "unused" is in the content but not in the scene; the exact match below fails if it is gathered
// too.
TEST(FrontEnd, TheSpritesASceneMayShowIncludeThoseOfItsSpriteTracks) {
    // A back end hands over, or rasterises, only the sprites it is told of.
    auto content = fixture({{"Walk", R"({ "objects": [ { "name": "a", "animator": { "states": [
        { "name": "walk", "tracks": { "sprite": [ { "at": 0, "value": "left" }, { "at": 1, "value": "right" } ] } } ] } } ] })"}},
                           {"left", "right", "unused"});
    std::vector<const platform::SpriteAsset*> sprites;
    front::scene_sprites(*content->scene("Walk"), sprites);
    std::vector<std::string> names;
    for (const platform::SpriteAsset* s : sprites) names.emplace_back(s->name);
    EXPECT_THAT(names, ::testing::ElementsAre("left", "right"));
}

TEST(FrontEnd, AClickAtAnyWindowSizeLandsOnTheButtonUnderItAndTheBarsTakeNone) {
    struct Size {
        int w, h;
    };
    // 450x800 has the canvas's own shape and so no bars. The others leave odd remainders, wide or
    // tall bars, or a canvas so small that several of its units share a pixel.
    const Size sizes[] = {{450, 800}, {451, 799}, {1917, 1083}, {300, 1000}, {1000, 300}, {91, 161}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
        const front::Letterbox box = front::Letterbox::fit(s.w, s.h);
        Core c("Level");
        // The button's corner pixel on this screen, and the pixel just beyond it.
        const Vec2 corner = box.to_output({kButton.x - 99, kButton.y - 49});
        // The corner is canvas point (261, 591), one unit inside the button's edges at 260 and
        // 590. Going to window pixels and back must not push it over the edge.
        c.core.click(box.to_canvas(corner.x, corner.y));
        c.frame();
        EXPECT_TRUE(c.pinged());
        probe_log().clear();
        // A bar: beside the canvas when the window is wide, above it when tall.
        if (box.left >= 1 || box.top >= 1) {
            // The bar is at least one pixel wide here, so stepping back by one stays inside the
            // window while leaving the canvas.
            const Vec2 bar = box.left >= 1 ? Vec2{box.left - 1, corner.y} : Vec2{corner.x, box.top - 1};
            const std::size_t taps = c.taps().size();
            c.core.click(box.to_canvas(bar.x, bar.y));
            c.frame();
            // Counts recorded taps and not pings: a tap on empty canvas would be recorded as a
            // miss, but one in the bars must leave no record at all.
            EXPECT_EQ(c.taps().size(), taps) << "a tap in the bars reached the game";
        }
    }
}

TEST(SceneMedia, TheSpritesAndClipsATimelinesStepsNameAreReadyWithTheScenes) {
    // Nothing else names "red" or "ding": a front end that gathered only
    // the scripts' sprite and sound fields would have neither ready.
    auto content = fixture({{"T", R"({ "objects": [ { "name": "slot", "sprite": "blue" },
            { "name": "panel", "shown": false, "children": [ { "name": "go", "on_tap": ["level.Go"] } ] } ],
          "scripts": [ { "id": "level", "class": "Timeline", "fields": { "panel": "panel", "panelTime": 1,
              "sequences": { "Go": [ { "sprite": "slot", "to": "red" }, { "sound": "ding" } ] } } } ] })"}},
                           {"blue", "red"}, {"ding"});
    std::vector<const platform::SpriteAsset*> sprites;
    front::scene_sprites(*content->scene("T"), sprites);
    // Compares pointers, so the gathered sprite must be the content's own asset. Contains is
    // enough because "blue", the slot's first sprite, is gathered as well.
    EXPECT_THAT(sprites, ::testing::Contains(content->sprite("red")));
    std::vector<platform::Sound> sounds;
    front::scene_sounds(*content->scene("T"), sounds);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name(), "ding");
}

}  // namespace
}  // namespace cr::test
