// The ad-mediation SDK as the ad scripts see it: key, user id, initialisation,
// a banner per ad unit, interstitial and rewarded ads, and the events of both
// formats, delivered on the game thread to every subscribed handler.
#pragma once

#include <string>
#include <string_view>

#include "platform/event.h"

namespace cr::platform {

struct SdkConfiguration {};
// for_player marks what answers a rewarded ad the player asked for
// (load_rewarded_for_player): its load, its showing, its reward and its end.
// The events are everyone's, and only this tells the player's ad from the
// levels' own.
struct AdInfo {
    std::string ad_unit;
    std::string network;
    bool for_player = false;
};
struct AdError {
    // A load that asking again cannot help: the network makes no ad of this
    // kind at all (the web's placement network and a rewarded ad the player
    // asks for).
    static constexpr int kNeverCode = -3;
    int code = 0;
    std::string message;
    bool for_player = false;
};
struct Reward {
    std::string label;
    int amount = 0;
};
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
enum class BannerPosition { TopCenter, BottomCenter };

struct AdEvents {
    Event<const SdkConfiguration&> initialized;

    Event<std::string_view, const AdInfo&> interstitial_loaded;
    Event<std::string_view, const AdError&> interstitial_load_failed;
    Event<std::string_view, const AdInfo&> interstitial_displayed;
    Event<std::string_view, const AdError&, const AdInfo&> interstitial_display_failed;
    Event<std::string_view, const AdInfo&> interstitial_clicked;
    Event<std::string_view, const AdInfo&> interstitial_hidden;

    Event<std::string_view, const AdInfo&> rewarded_loaded;
    Event<std::string_view, const AdError&> rewarded_load_failed;
    Event<std::string_view, const AdInfo&> rewarded_displayed;
    Event<std::string_view, const AdError&, const AdInfo&> rewarded_display_failed;
    Event<std::string_view, const AdInfo&> rewarded_clicked;
    Event<std::string_view, const AdInfo&> rewarded_hidden;
    Event<std::string_view, const AdInfo&> rewarded_revenue_paid;
    Event<std::string_view, const Reward&, const AdInfo&> rewarded_received_reward;
};

class AdSdk {
public:
    virtual void set_sdk_key(std::string_view key) = 0;
    virtual void set_user_id(std::string_view user_id) = 0;
    virtual void initialize() = 0;

    // One banner per ad unit: creating it again replaces the earlier one.
    virtual void create_banner(std::string_view ad_unit, BannerPosition position) = 0;
    virtual void set_banner_background_color(std::string_view ad_unit, Rgba color) = 0;
    virtual void show_banner(std::string_view ad_unit) = 0;

    virtual void load_interstitial(std::string_view ad_unit) = 0;
    virtual void show_interstitial(std::string_view ad_unit) = 0;

    // load_rewarded is a request nobody asked for (every one the levels
    // make), which the operator's policy may hold or refuse. A rewarded ad
    // the player asked for (an ad watched for a hint) is loaded with
    // load_rewarded_for_player: the policy lets it through, and it shows as
    // soon as it is asked to.
    virtual void load_rewarded(std::string_view ad_unit) = 0;
    virtual void load_rewarded_for_player(std::string_view ad_unit) = 0;
    virtual bool is_rewarded_ready(std::string_view ad_unit) = 0;
    virtual void show_rewarded(std::string_view ad_unit) = 0;

    AdEvents& events() { return events_; }

protected:
    ~AdSdk() = default;

private:
    AdEvents events_;
};

}  // namespace cr::platform
