// The canvas in windows of every shape, and the window's frame times.
#include <gtest/gtest.h>

#include "front/canvas.h"

namespace cr::front {
namespace {

struct Fit {
    int w, h;
    float scale, left, top;
};

TEST(Letterbox, FitsTheCanvasWholeAndCentredInAnyWindow) {
    const Fit cases[] = {
        //  window       scale   left   top
        {720, 1280, 1.0f, 0, 0},     // the canvas itself
        {360, 640, 0.5f, 0, 0},      // a phone's shape, smaller
        {1280, 1280, 1.0f, 280, 0},  // square: bars left and right
        {720, 1600, 1.0f, 0, 160},   // a tall phone: bars above and below
        {1920, 1080, 0.84375f, 656, 0},
    };
    for (const Fit& c : cases) {
        const Letterbox b = Letterbox::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.left, c.left) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.top, c.top) << c.w << "x" << c.h;
        const PixelRect canvas = b.canvas();
        EXPECT_LE(canvas.x + canvas.w, c.w);
        EXPECT_LE(canvas.y + canvas.h, c.h);
    }
}

TEST(Letterbox, MapsWindowPixelsToCanvasPointsAndBack) {
    const Letterbox b = Letterbox::fit(1280, 1280);  // canvas at x 280..1000
    EXPECT_EQ(b.to_canvas(280, 0), (platform::Vec2{0, 0}));
    EXPECT_EQ(b.to_canvas(640, 1060), (platform::Vec2{360, 1060}));
    EXPECT_FALSE(Letterbox::on_canvas(b.to_canvas(279, 500)));   // in the bar
    EXPECT_FALSE(Letterbox::on_canvas(b.to_canvas(1000, 500)));  // the right bar starts here
    EXPECT_TRUE(Letterbox::on_canvas(b.to_canvas(999, 1279)));
    const platform::Vec2 p{123, 456};
    const platform::Vec2 out = b.to_output(p);
    EXPECT_EQ(b.to_canvas(out.x, out.y), p);
}

TEST(Letterbox, RectanglesThatMeetOnTheCanvasMeetOnTheScreen) {
    // At an awkward scale, two halves of a strip still tile it without a seam.
    const Letterbox b = Letterbox::fit(333, 592);
    const PixelRect left = b.to_pixels({180, 100}, {360, 50});
    const PixelRect right = b.to_pixels({540, 100}, {360, 50});
    EXPECT_EQ(left.x + left.w, right.x);
    EXPECT_EQ(left.y, right.y);
    EXPECT_EQ(left.h, right.h);
}

TEST(FrameTimes, AreTheRealTimeClampedAfterAStallAndNoneForThePausedGame) {
    struct Case {
        double elapsed;
        bool paused;
        double game, real;
    };
    const Case cases[] = {
        {1.0 / 60, false, 1.0 / 60, 1.0 / 60},
        {0.25, false, 0.25, 0.25},
        {0.2501, false, 0.25, 0.25},    // just past the clamp
        {3.0, false, 0.25, 0.25},       // a stall
        {1.0 / 60, true, 0, 1.0 / 60},  // a full-screen ad: the network's clock goes on
        {3.0, true, 0, 0.25},
        {-1.0, false, 0, 0},  // a clock that went backwards
    };
    for (const Case& c : cases) {
        const FrameTimes t = frame_times(c.elapsed, c.paused);
        EXPECT_DOUBLE_EQ(t.game_dt, c.game) << c.elapsed << (c.paused ? " paused" : "");
        EXPECT_DOUBLE_EQ(t.real_dt, c.real) << c.elapsed << (c.paused ? " paused" : "");
    }
}

}  // namespace
}  // namespace cr::front
