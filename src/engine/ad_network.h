// The simulated ad network: our implementation of the SDK interface for
// tests, the headless runner and the window. It answers after a latency,
// fills or fails as told, and records every call made of it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timer_queue.h"
#include "platform/ad_sdk.h"

namespace cr::engine {

enum class LoadOutcome { Fill, NoFill, DisplayFail };

struct AdNetworkConfig {
    // Outcomes of the loads, in the order the loads are made; once the list is
    // used up, `then` holds for every further load.
    std::vector<LoadOutcome> script;
    LoadOutcome then = LoadOutcome::Fill;
    float init_latency_s = 0.25f;
    float load_latency_s = 0.5f;
    float ad_duration_s = 5.0f;  // a shown test ad closes by itself after this...
    bool auto_close = true;      // ...unless the player is to close it (the window)
};

// "fill", "nofill", or "script:ok,fail,displayfail,..." (after the list, fill).
std::optional<AdNetworkConfig> parse_ad_mode(std::string_view mode, std::string* error);

struct SdkCall {
    double time;
    std::string call;    // set_sdk_key, load_interstitial, ...
    std::string unit;    // empty when the call has none
    std::string detail;  // the key masked, the user id, the colour, the position
};

struct Banner {
    platform::BannerPosition position = platform::BannerPosition::TopCenter;
    platform::Rgba background{0, 0, 0, 0};  // none until a colour is set
    bool shown = false;
};

// A secret as errors and records may show it: at most its last four
// characters, and how long it is.
std::string mask_secret(std::string_view secret);

class AdNetwork final : public platform::AdSdk {
public:
    explicit AdNetwork(AdNetworkConfig config = {});

    // What the network tells the game about calls and deliveries, for the trace.
    std::function<void(const SdkCall&)> on_call;
    std::function<void(std::string_view event, std::string_view unit)> on_event;

    // The network's own clock: it keeps running while the game's stands still
    // under a full-screen ad.
    void advance(double dt_s) { now_ += dt_s; }
    double now() const { return now_; }

    // Delivers the events that are due, in order, while keep_going() holds
    // after each delivery. Events raised by the handlers wait for the next call.
    void deliver_due(const std::function<bool()>& keep_going);
    bool has_pending_events() const { return !pending_.empty(); }

    bool fullscreen_ad_shown() const { return !showing_.empty(); }
    // "interstitial" or "rewarded": the format of the ad on top.
    std::string_view fullscreen_format() const;
    // The player closes the full-screen ad on top (the window's close button).
    void close_fullscreen_ad();
    // The player taps the full-screen ad on top; it stays on screen.
    void click_fullscreen_ad();

    const std::vector<SdkCall>& calls() const { return calls_; }
    std::size_t count(std::string_view call) const;
    const std::map<std::string, Banner, std::less<>>& banners() const { return banners_; }

    // platform::AdSdk
    void set_sdk_key(std::string_view key) override;
    void set_user_id(std::string_view user_id) override;
    void initialize() override;
    void create_banner(std::string_view ad_unit, platform::BannerPosition position) override;
    void set_banner_background_color(std::string_view ad_unit, platform::Rgba color) override;
    void show_banner(std::string_view ad_unit) override;
    void load_interstitial(std::string_view ad_unit) override;
    void show_interstitial(std::string_view ad_unit) override;
    void load_rewarded(std::string_view ad_unit) override;
    bool is_rewarded_ready(std::string_view ad_unit) override;
    void show_rewarded(std::string_view ad_unit) override;

private:
    enum class Format { Interstitial, Rewarded };
    enum class Kind {
        Initialized, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, RevenuePaid, ReceivedReward
    };
    struct Pending {
        Kind kind;
        Format format;
        std::string unit;
        std::uint64_t show_id = 0;  // the showing that a Hidden event ends
        bool fails_display = false; // a Loaded ad that will not show
    };
    struct Showing {
        std::uint64_t id;
        Format format;
        std::string unit;
    };

    void record(std::string call, std::string_view unit, std::string detail = {});
    void load(Format format, std::string_view unit);
    void show(Format format, std::string_view unit);
    void schedule(double delay_s, Pending p) { pending_.push(now_ + delay_s, std::move(p)); }
    void deliver(const Pending& p, const std::function<bool()>& keep_going);
    LoadOutcome next_outcome();

    AdNetworkConfig config_;
    std::size_t loads_ = 0;
    double now_ = 0;
    TimerQueue<Pending> pending_;
    // Loaded, unshown ads per format and unit; true where showing it will fail.
    std::map<std::string, std::deque<bool>, std::less<>> ready_[2];
    std::map<std::string, Banner, std::less<>> banners_;
    std::vector<SdkCall> calls_;
    std::vector<Showing> showing_;  // full-screen ads on screen, the newest last
    std::uint64_t last_show_ = 0;
};

}  // namespace cr::engine
