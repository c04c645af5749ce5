// The window's test ads against the simulated network: a full-screen ad takes
// every tap, can be closed only after its countdown, and closing it delivers
// the events a real network would, in its order.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "front/test_ads.h"

namespace cr::front {
namespace {

struct Screen {
    ad_network::AdNetwork network{[] {
        ad_network::AdNetworkConfig c;
        c.auto_close = false;  // as in the window
        return c;
    }()};
    TestAdScreen ad{network};
    std::vector<std::string> heard;

    Screen() {
        network.on_event = [this](std::string_view e, std::string_view) { heard.emplace_back(e); };
    }
    // One frame of the window: the network's clock and its due events, then the ad's look.
    void frame(double dt) {
        network.advance(dt);
        network.deliver_due([] { return true; });
        ad.update();
    }
    void advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.01) frame(0.01);
    }
    void show(bool rewarded) {
        if (rewarded) network.load_rewarded("r");
        else network.load_interstitial("i");
        advance(0.5);
        if (rewarded) network.show_rewarded("r");
        else network.show_interstitial("i");
        frame(0.01);
        heard.clear();
    }
    void tap_close() { ad.tap(TestAdScreen::close_button().centre); }
};

struct Format {
    bool rewarded;
    double countdown;
    std::vector<std::string> on_close;
};

const Format kFormats[] = {
    {false, kInterstitialCountdown_s, {"interstitial_hidden"}},
    {true, kRewardedCountdown_s, {"rewarded_received_reward", "rewarded_hidden"}},
};

TEST(TestAdScreen, ClosesOnlyOnceItsCountdownHasRunAndThenDeliversTheCloseEventsInOrder) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.rewarded ? "rewarded" : "interstitial");
        Screen s;
        s.show(f.rewarded);
        ASSERT_TRUE(s.ad.shown());
        EXPECT_EQ(s.ad.rewarded(), f.rewarded);
        EXPECT_EQ(s.ad.seconds_left(), static_cast<int>(f.countdown));

        s.advance(f.countdown - 0.05);
        EXPECT_FALSE(s.ad.closable());
        EXPECT_EQ(s.ad.seconds_left(), 1);
        s.tap_close();  // not there yet: the ad takes the tap and stays
        s.frame(0.01);
        EXPECT_TRUE(s.ad.shown());
        EXPECT_TRUE(s.heard.empty());

        s.advance(0.05);
        EXPECT_TRUE(s.ad.closable());
        EXPECT_EQ(s.ad.seconds_left(), 0);
        s.tap_close();
        s.frame(0.01);
        EXPECT_FALSE(s.ad.shown());
        EXPECT_EQ(s.heard, f.on_close);
    }
}

TEST(TestAdScreen, TakesEveryTapWhileShownAndTheBackKeyClosesItOnceItMay) {
    Screen s;
    EXPECT_FALSE(s.ad.tap({360, 1060}));  // no ad: the game's tap
    EXPECT_FALSE(s.ad.back());
    s.show(false);
    EXPECT_TRUE(s.ad.tap({360, 1060}));  // an ad: never the game's
    EXPECT_TRUE(s.ad.back());            // too soon: swallowed, the ad stays
    s.frame(0.01);
    EXPECT_TRUE(s.ad.shown());
    s.advance(kInterstitialCountdown_s);
    EXPECT_TRUE(s.ad.tap({360, 1060}));  // anywhere but the close button (or the card)
    s.frame(0.01);
    EXPECT_TRUE(s.ad.shown());
    EXPECT_TRUE(s.ad.back());
    s.frame(0.01);
    EXPECT_FALSE(s.ad.shown());
    EXPECT_EQ(s.heard, (std::vector<std::string>{"interstitial_hidden"}));
}

// As on a phone, a tap on the ad itself is a click the network reports, and
// the ad stays up; taps beside the card are nothing.
TEST(TestAdScreen, ATapOnTheAdsCardIsAClick) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.rewarded ? "rewarded" : "interstitial");
        Screen s;
        s.show(f.rewarded);
        const std::string clicked = f.rewarded ? "rewarded_clicked" : "interstitial_clicked";
        const CanvasRect card = TestAdScreen::card();
        EXPECT_TRUE(s.ad.tap({card.centre.x, card.centre.y + card.size.y / 2 + 20}));  // just below it
        s.frame(0.01);
        EXPECT_TRUE(s.heard.empty());
        EXPECT_TRUE(s.ad.tap(card.centre));
        s.frame(0.01);
        EXPECT_EQ(s.heard, (std::vector<std::string>{clicked}));
        EXPECT_TRUE(s.ad.shown());
        s.advance(f.countdown);
        s.tap_close();
        s.frame(0.01);
        EXPECT_FALSE(s.ad.shown());
    }
}

TEST(TestAdScreen, ANewAdCountsDownAfresh) {
    Screen s;
    s.show(false);
    s.advance(kInterstitialCountdown_s + 1);
    s.tap_close();
    s.frame(0.01);
    s.show(false);
    EXPECT_FALSE(s.ad.closable());
    EXPECT_EQ(s.ad.seconds_left(), static_cast<int>(kInterstitialCountdown_s));
}

TEST(TestAdScreen, AShownBannerTakesTheTapsOnItsStrip) {
    Screen s;
    s.network.create_banner("b", platform::BannerPosition::TopCenter);
    EXPECT_FALSE(s.ad.banner_takes({360, 50}));  // created, not yet shown
    s.network.show_banner("b");
    EXPECT_TRUE(s.ad.banner_takes({10, 50}));  // the background strip is the banner's too
    EXPECT_TRUE(s.ad.banner_takes({360, 99}));
    EXPECT_FALSE(s.ad.banner_takes({360, 101}));
}

// What both front ends draw: the banner first, the full-screen ad over it
// and over everything, and its corner counting down before the close mark.
TEST(TestAdScreen, PaintsTheBannerThenTheAdOverItAndTheCloseMarkOnlyOnceItMayClose) {
    Screen s;
    std::vector<AdPaint> paint;
    const auto captions = [&] {
        std::vector<std::string> out;
        for (const AdPaint& p : paint)
            if (!p.text.empty()) out.push_back(p.text);
        return out;
    };
    s.ad.paint(paint);
    EXPECT_TRUE(paint.empty());  // no banner shown, no ad

    s.network.create_banner("b", platform::BannerPosition::TopCenter);
    s.network.set_banner_background_color("b", {0, 0, 0, 1});
    s.network.show_banner("b");
    s.ad.paint(paint);
    ASSERT_FALSE(paint.empty());
    EXPECT_TRUE(paint.front().rect.contains({1, 1}) && paint.front().rect.contains({719, 99}));
    EXPECT_EQ(paint.front().color, (platform::Rgba{0, 0, 0, 1}));
    const std::size_t banner = paint.size();

    s.show(false);
    s.advance(kInterstitialCountdown_s - 0.05);
    paint.clear();
    s.ad.paint(paint);
    ASSERT_GT(paint.size(), banner);
    const AdPaint& screen = paint[banner];  // the ad comes after the banner, over it
    EXPECT_TRUE(screen.text.empty() && screen.rect.contains({0, 0}) && screen.rect.contains({720, 1280}));
    EXPECT_EQ(captions().back(), "1");
    EXPECT_THAT(captions(), ::testing::Contains("You can close this ad in 1 s"));

    s.advance(0.1);
    paint.clear();
    s.ad.paint(paint);
    EXPECT_EQ(captions().back(), "\xC3\x97");
    EXPECT_TRUE(paint.back().rect.centre == TestAdScreen::close_button().centre);
}

}  // namespace
}  // namespace cr::front
