#include "app/test_ads.h"

#include <cmath>

#include "app/canvas.h"

namespace cr::app {

namespace {
// A phone banner is 50 points high on a screen about 360 points wide: on the
// 720-wide canvas, 100 units.
constexpr float kBannerHeight = 100;
constexpr float kBannerCreativeWidth = 640;
}  // namespace

void TestAdScreen::update() {
    if (!shown()) {
        seen_ = false;
        return;
    }
    if (!seen_) {
        seen_ = true;
        since_ = network_.now();
    }
}

int TestAdScreen::seconds_left() const {
    if (!shown()) return 0;
    const double countdown = rewarded() ? kRewardedCountdown_s : kInterstitialCountdown_s;
    const double left = countdown - (network_.now() - since_);
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left));
}

bool TestAdScreen::closable() const { return shown() && seen_ && seconds_left() == 0; }

void TestAdScreen::close() {
    // Rewarded: the reward is earned by the countdown and delivered as the
    // ad closes, before it is hidden, as a real network does.
    network_.close_fullscreen_ad();
    seen_ = false;  // an ad beneath it counts down afresh
}

bool TestAdScreen::tap(platform::Vec2 p) {
    if (!shown()) return false;
    if (closable() && close_button().contains(p)) close();
    return true;
}

bool TestAdScreen::back() {
    if (!shown()) return false;
    if (closable()) close();
    return true;
}

CanvasRect TestAdScreen::banner_strip(platform::BannerPosition position) {
    const float y = position == platform::BannerPosition::TopCenter ? kBannerHeight / 2
                                                                    : kCanvasHeight - kBannerHeight / 2;
    return {{kCanvasWidth / 2, y}, {kCanvasWidth, kBannerHeight}};
}

CanvasRect TestAdScreen::banner_creative(platform::BannerPosition position) {
    CanvasRect r = banner_strip(position);
    r.size.x = kBannerCreativeWidth;
    return r;
}

bool TestAdScreen::banner_takes(platform::Vec2 p) const {
    for (const auto& [unit, banner] : network_.banners())
        if (banner.shown && banner_strip(banner.position).contains(p)) return true;
    return false;
}

CanvasRect TestAdScreen::close_button() { return {{kCanvasWidth - 70, 70}, {96, 96}}; }

}  // namespace cr::app
