// What the simulated ad network puts on the window, as a real network's test
// ads would look: the banner strip, and the full-screen test ad with its
// countdown and close button. Layout and state only: the window draws it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ad_network/ad_network.h"
#include "platform/handles.h"

namespace cr::front {

struct CanvasRect {
    platform::Vec2 centre;
    platform::Vec2 size;
    bool contains(platform::Vec2 p) const {
        return p.x >= centre.x - size.x / 2 && p.x <= centre.x + size.x / 2 && p.y >= centre.y - size.y / 2 &&
               p.y <= centre.y + size.y / 2;
    }
};

// One thing the test ads put on the screen, for a front end to draw: a
// filled rectangle, or (with text) a caption centred in it, wrapped at `wrap`
// canvas units (0: only at line breaks).
struct AdPaint {
    CanvasRect rect;
    platform::Rgba color;
    std::string text;
    float font_size = 0;
    float wrap = 0;
};

// How long a full-screen test ad holds the screen before it can be closed,
// on the network's clock (which goes on while the game's stands still).
inline constexpr double kInterstitialCountdown_s = 3.0;
inline constexpr double kRewardedCountdown_s = 5.0;

class TestAdScreen {
public:
    explicit TestAdScreen(ad_network::AdNetwork& network) : network_(network) {}

    // Once a frame, after the game's frame: notices an ad that has come up.
    void update();

    // A real network draws its own ads over the page: the test ads show only
    // for the simulated one.
    bool shown() const { return network_.simulated() && network_.fullscreen_ad_shown(); }
    bool rewarded() const { return network_.fullscreen_format() == "rewarded"; }
    // Whole seconds left on the countdown, shown as the player sees them.
    int seconds_left() const;
    bool closable() const;
    // The line under the ad's card: the seconds until it may close (or the
    // reward comes), then that it may.
    std::string countdown_line() const;

    // A tap while the ad holds the screen lands on the ad, never on the game:
    // the close button closes it, and a tap on the ad's card is a click on
    // the ad (the network reports it). True when the ad took the tap.
    bool tap(platform::Vec2 canvas_point);
    // The back key closes the ad once its close button is there. True when
    // the ad took the key.
    bool back();

    // The banner strip at its place, across the whole width as the banner's
    // background colour fills it; a tap there is the banner's, not the game's.
    static CanvasRect banner_strip(platform::BannerPosition position);
    static CanvasRect banner_creative(platform::BannerPosition position);
    bool banner_takes(platform::Vec2 canvas_point) const;

    static CanvasRect close_button();
    // The full-screen ad's card, where a tap is a click on the ad.
    static CanvasRect card();

    // What the ads show this frame, in drawing order over the game: the
    // banners, then the full-screen ad over everything. Appends to `out`.
    void paint(std::vector<AdPaint>& out) const;

private:
    void close();

    ad_network::AdNetwork& network_;
    bool seen_ = false;  // the ad on top has been noticed
    double since_ = 0;   // when, on the network's clock
};

}  // namespace cr::front
