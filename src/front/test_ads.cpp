#include "front/test_ads.h"

#include <cmath>

#include "basics/format.h"

#include "front/canvas.h"

namespace cr::front {

namespace {
// A phone banner is 50 points high on a screen about 360 points wide: on the
// 720-wide canvas, 100 units.
constexpr float kBannerHeight = 100;
constexpr float kBannerCreativeWidth = 640;

using platform::Rgba;
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kTestAdYellow{0.96f, 0.77f, 0.09f, 1};
constexpr Rgba kTestAdInk{0.07f, 0.07f, 0.09f, 1};
constexpr Rgba kTestAdScreen{0.05f, 0.05f, 0.08f, 1};
constexpr Rgba kTestAdCard{0.16f, 0.16f, 0.23f, 1};
constexpr Rgba kDim{0.75f, 0.75f, 0.80f, 1};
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

std::string TestAdScreen::countdown_line() const {
    const int left = seconds_left();
    if (rewarded())
        return left > 0 ? basics::format("Reward in {} s", left) : "Reward earned: close the ad to collect it";
    return left > 0 ? basics::format("You can close this ad in {} s", left) : "You can close this ad now";
}

void TestAdScreen::close() {
    // Rewarded: the reward is earned by the countdown and delivered as the
    // ad closes, before it is hidden, as a real network does.
    network_.close_fullscreen_ad();
    seen_ = false;  // an ad beneath it counts down afresh
}

bool TestAdScreen::tap(platform::Vec2 p) {
    if (!shown()) return false;
    if (closable() && close_button().contains(p)) close();
    else if (card().contains(p)) network_.click_fullscreen_ad();
    return true;
}

bool TestAdScreen::back() {
    if (!shown()) return false;
    if (closable()) close();
    return true;
}

CanvasRect TestAdScreen::banner_strip(platform::BannerPosition position) {
    const float y =
        position == platform::BannerPosition::TopCenter ? kBannerHeight / 2 : kCanvasHeight - kBannerHeight / 2;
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

CanvasRect TestAdScreen::close_button() { return {{kCanvasWidth - 70, 70}, {104, 104}}; }

CanvasRect TestAdScreen::card() { return {{kCanvasWidth / 2, 640}, {600, 420}}; }

void TestAdScreen::paint(std::vector<AdPaint>& out) const {
    const auto fill = [&](CanvasRect r, Rgba c) { out.push_back({r, c, {}, 0, 0}); };
    const auto text = [&](std::string s, platform::Vec2 at, float size, Rgba c, float wrap = 0) {
        out.push_back({{at, {}}, c, std::move(s), size, wrap});
    };
    // The page draws a real network's banner in the strip itself.
    for (const auto& [unit, banner] : network_.banners()) {
        if (!banner.shown || !network_.simulated()) continue;
        fill(banner_strip(banner.position), banner.background);
        const CanvasRect creative = banner_creative(banner.position);
        fill({creative.centre, {creative.size.x - 8, creative.size.y - 8}}, kTestAdYellow);
        text("TEST AD  \xC2\xB7  banner", creative.centre, 34, kTestAdInk);
    }
    if (!shown()) return;

    // The whole screen is the ad's, as on a phone: nothing of the game shows.
    fill({{kCanvasWidth / 2, kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}}, kTestAdScreen);
    fill({{kCanvasWidth / 2, 70}, {kCanvasWidth, 140}}, kTestAdYellow);
    text("TEST AD", {300, 70}, 64, kTestAdInk);
    text(rewarded() ? "Rewarded test ad" : "Interstitial test ad", {kCanvasWidth / 2, 330}, 52, kWhite);
    fill(card(), kTestAdCard);
    text("This is a test ad from the simulated ad network. No real ad is shown and nothing is paid.",
         {kCanvasWidth / 2, 640}, 34, kDim, 520);

    text(countdown_line(), {kCanvasWidth / 2, 1000}, 36, kWhite, 640);

    // The top-right corner counts down, then holds the close button.
    const int left = seconds_left();
    const CanvasRect close = close_button();
    fill(close, {0, 0, 0, 0.55f});
    if (closable()) text("\xC3\x97", close.centre, 80, kWhite);
    else text(basics::format("{}", left), close.centre, 48, kDim);
}

}  // namespace cr::front
