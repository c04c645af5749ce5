// The simulated ad network: our implementation of the SDK interface for
// tests, the headless runner and the window. It answers after a latency,
// fills or fails as told (or as a seeded die says), keeps the operator's ad
// policy (on the placement network too), and records the calls made of it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basics/timer_queue.h"
#include "platform/ad_sdk.h"
#include "platform/ad_settings.h"

namespace cr::ad_network {

// A load's outcome: an ad, no fill, an ad that will not show, a load refused
// within the operator's cap between full-screen ads ("capped"), or none at
// all: the network's script never came (an ad blocker), and the load is
// never answered.
enum class LoadOutcome { Fill, NoFill, DisplayFail, Capped, Blocked };

// The reason a load within the cap fails with, and a held ad that the
// scene change finds within it.
inline constexpr std::string_view kCappedReason = "capped";
// The reason an unasked rewarded load fails with when the policy shows none.
inline constexpr std::string_view kNotAskedReason = "rewarded ads only when the player asks";

// The browser's ad placement API as the network reaches it: the web page's
// side (src/web/ads_web.js). It has no load step and no rewarded ad the game
// can ask for unprompted: a full-screen ad is a break of type "next". Its
// answers come back through AdNetwork's placement_* calls, on the game's
// thread, and may come inside the call that asked.
class PlacementPage {
public:
    // Loads the network's script, once, and configures it (preloading on):
    // only once the player's consent choice is known, or the game is
    // directed at children.
    virtual void configure(bool non_personalised) = 0;
    // The player changed their choice: later requests follow it.
    virtual void set_non_personalised(bool non_personalised) = 0;
    virtual void ad_break(std::uint64_t id, std::string_view name) = 0;
    virtual void show_banner() = 0;

protected:
    ~PlacementPage() = default;
};

struct AdNetworkConfig {
    // Outcomes of the loads, in the order the loads are made; once the list is
    // used up, `then` holds for every further load.
    std::vector<LoadOutcome> script;
    LoadOutcome then = LoadOutcome::Fill;
    float init_latency_s = 0.25f;
    float load_latency_s = 0.5f;
    float ad_duration_s = 5.0f;  // a shown test ad closes by itself after this...
    bool auto_close = true;      // ...unless the player is to close it (the window)
    // Random mode: outcomes, latencies, ad durations and clicks are drawn
    // from this seed instead, mixing fills, no-fills, display failures and
    // answers slow enough to arrive after the scene that asked has gone.
    // The same seed gives the same network.
    std::optional<std::uint64_t> random_seed;
    // How many calls calls() keeps at least (the latest); count() counts all.
    std::size_t record_limit = 1000;
    // Every call goes unanswered: the network's script never loaded.
    bool blocked = false;
};

// "fill", "nofill", "blocked", "script:ok,fail,displayfail,capped,blocked,..."
// (after the list, fill) or "random:SEED".
std::optional<AdNetworkConfig> parse_ad_mode(std::string_view mode, std::string* error);

struct SdkCall {
    std::uint64_t number;  // 1 for the first call made of the network, and so on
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

class AdNetwork final : public platform::AdSdk {
public:
    explicit AdNetwork(AdNetworkConfig config = {});

    // What the network tells the game about calls and deliveries, for the trace.
    std::function<void(const SdkCall&)> on_call;
    std::function<void(std::string_view event, std::string_view unit)> on_event;

    // The operator's policy (platform::AdPolicy); a network made without
    // one shows every request the moment it loads. Set before the game
    // starts: the game sets the content's.
    //
    // At once, a full-screen load within the cap (or while an ad is up)
    // fails with the reason "capped". Between scenes, a shown ad is held
    // until scene_changed(), one at a time: a load while one is held fails
    // as capped, and so does a second show; at the scene change the held ad
    // takes the screen, unless the cap has not passed or an ad is still up,
    // when it fails to display as capped. An unasked rewarded load the
    // policy shows none of fails with kNotAskedReason. Every request is
    // answered, so the controllers' back-off spaces what they ask. A
    // rewarded ad the player asked for (load_rewarded_for_player) passes
    // every rule and shows at once; its end starts the cap all the same.
    void set_policy(const platform::AdPolicy& policy) { policy_ = policy; }
    const platform::AdPolicy& policy() const { return policy_; }
    // The policy's cap alone.
    void set_fullscreen_gap(double seconds) { policy_.seconds_between_fullscreen_ads = seconds; }
    // The moment between two scenes: the old scene's scripts are gone and
    // the new one's not yet made. A held ad is shown now, or dropped.
    void scene_changed();
    bool fullscreen_ad_held() const { return held_.has_value(); }

    // The browser's ad placement API in place of the simulated ads: the
    // calls go to the page, and no test ad is drawn. Consent comes from the
    // player's settings (none yet: nothing is asked of the network).
    void use_placement(PlacementPage* page, bool child_directed);
    bool simulated() const { return page_ == nullptr; }
    void set_consent(std::optional<bool> personalised);
    // The page's answers.
    void placement_ready();
    void placement_before_ad(std::uint64_t id);
    void placement_after_ad(std::uint64_t id);
    void placement_break_done(std::uint64_t id, std::string_view status);
    // Breaks asked of the page and not yet done.
    std::size_t breaks_open() const { return breaks_.size(); }

    // The network's own clock: it keeps running while the game's stands still
    // under a full-screen ad.
    // `wall_s` is the player's own time, which the operator's cap between
    // full-screen ads counts: the same as dt_s but when the front end plays
    // the game fast, where the network's clock keeps the game's beat (so a
    // fast play traces as a slow one) and the player's time goes on at its own.
    void advance(double dt_s) { advance(dt_s, dt_s); }
    void advance(double dt_s, double wall_s) {
        now_ += dt_s;
        wall_ += wall_s;
    }
    double now() const { return now_; }

    // Delivers the events that are due, in order, while keep_going() holds
    // after each delivery. Events raised by the handlers wait for the next call.
    void deliver_due(const std::function<bool()>& keep_going);
    bool has_pending_events() const { return !pending_.empty(); }
    // For tools that look ahead (the story explorer): when the next event is
    // due on the network's clock (infinity with none), and what the network
    // holds that decides what it answers next, written into `out`: the
    // events on their way (due times from now), the ads ready, the ads shown.
    double next_event_due() const { return pending_.next_due(); }
    void describe_state(std::string& out) const;
    // The answers on their way are at most this many: a script that asks in
    // a loop gets no answer past it (the calls are still made and counted).
    // What a shown ad does (displayed, clicked, hidden) is never dropped.
    static constexpr std::size_t kMaxPendingEvents = 4096;
    std::size_t pending_events() const { return pending_.size(); }
    // Events that were never scheduled because the queue was full.
    std::uint64_t dropped_events() const { return dropped_events_; }
    // While an event is delivered: the number of the call it answers (0 for
    // what the player does to a shown ad).
    std::uint64_t answering() const { return answering_; }

    bool fullscreen_ad_shown() const { return !showing_.empty(); }
    // "interstitial" or "rewarded": the format of the ad on top.
    std::string_view fullscreen_format() const;
    // The player closes the full-screen ad on top (the window's close button).
    void close_fullscreen_ad();
    // The player leaves the full-screen ad on top before its end (sends the
    // game away, goes back): it ends with no reward.
    void leave_fullscreen_ad();
    // The player taps the full-screen ad on top; it stays on screen.
    void click_fullscreen_ad();

    // The latest calls, in order: every call, until there are more than
    // record_limit, and then at least the last record_limit.
    const std::vector<SdkCall>& calls() const { return calls_; }
    // Every call of that name ever made.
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
    void load_rewarded_for_player(std::string_view ad_unit) override;
    bool is_rewarded_ready(std::string_view ad_unit) override;
    void show_rewarded(std::string_view ad_unit) override;

private:
    enum class Format { Interstitial, Rewarded };
    enum class Kind {
        Initialized,
        Loaded,
        LoadFailed,
        Displayed,
        DisplayFailed,
        Clicked,
        Hidden,
        RevenuePaid,
        ReceivedReward
    };
    struct Pending {
        Kind kind;
        Format format;
        std::string unit;
        std::uint64_t show_id = 0;   // the showing that a Hidden event ends
        bool fails_display = false;  // a Loaded ad that will not show
        std::uint64_t cause = 0;     // the call it answers
        std::string reason = {};     // a failure's own, where it has one
        bool asked = false;          // answers an ad the player asked for
        int code = 0;                // a failure's own code, where it has one
    };
    // A loaded ad nobody has shown yet. Served ads do not keep for ever, and
    // nor do these, so ads loaded for a controller that has gone add up to
    // no more than an hour's worth.
    struct ReadyAd {
        bool fails_display;
        double expires_s;
        bool asked;
    };
    static constexpr double kReadyAdLifetime_s = 3600;
    struct Showing {
        std::uint64_t id;
        Format format;
        std::string unit;
        bool asked = false;
    };

    void record(std::string call, std::string_view unit, std::string detail = {});
    void load(Format format, std::string_view unit, bool asked);
    void show(Format format, std::string_view unit);
    // The ad takes the screen (or the page is asked for its break) in
    // `answer` seconds; `cause` is the show call it answers.
    // `asked`: the player asked for the ad.
    void present(Format format, const std::string& unit, bool fails_display, std::uint64_t cause, double answer,
                 bool asked = false);
    // Answers the latest call.
    void schedule(double delay_s, Pending p) {
        // A showing's own events always go: there are no more of them than
        // ads loaded, and a showing must end.
        if (pending_.size() >= kMaxPendingEvents && p.show_id == 0) {
            ++dropped_events_;
            return;
        }
        if (p.cause == 0) p.cause = calls_made_;
        pending_.push(now_ + delay_s, std::move(p));
    }
    void deliver(const Pending& p, const std::function<bool()>& keep_going);
    LoadOutcome next_outcome();
    // The unit's ready ads, those that have expired dropped.
    std::deque<ReadyAd>* ready_ads(Format format, std::string_view unit);

    // Random mode's die: splitmix64, the same on every platform.
    double uniform(double lo, double hi);
    bool chance(double p) { return uniform(0, 1) < p; }
    float load_latency_s();
    float ad_duration_s();

    AdNetworkConfig config_;
    std::uint64_t dice_ = 0;
    std::size_t loads_ = 0;
    double now_ = 0;
    double wall_ = 0;  // the player's time, for the cap
    basics::TimerQueue<Pending> pending_;
    std::map<std::string, std::deque<ReadyAd>, std::less<>> ready_[2];
    std::map<std::string, Banner, std::less<>> banners_;
    std::vector<SdkCall> calls_;
    std::uint64_t calls_made_ = 0;
    std::map<std::string, std::size_t, std::less<>> counts_;
    std::vector<Showing> showing_;  // full-screen ads on screen, the newest last
    // Showings whose hidden event has not been delivered: one showing ends
    // once, whether the player closes it or it closes by itself.
    std::vector<std::uint64_t> open_showings_;
    std::uint64_t last_show_ = 0;
    std::uint64_t answering_ = 0;
    std::uint64_t dropped_events_ = 0;

    // Whether a full-screen load the player did not ask for is refused now.
    bool capped() const;
    // Whether a full-screen ad would now come too soon after the last, or
    // over one that is up.
    bool too_soon() const;
    platform::AdPolicy policy_ = platform::AdPolicy::exact();
    std::optional<double> last_fullscreen_end_;  // on the player's time (wall_)
    // A shown ad waiting for the scene change, and the show call it answers.
    struct Held {
        Format format;
        std::string unit;
        bool fails_display;
        std::uint64_t cause;
    };
    std::optional<Held> held_;

    // The placement network.
    struct Break {
        Format format;
        std::string unit;
    };
    void configure_placement();
    PlacementPage* page_ = nullptr;
    bool child_directed_ = false;
    std::optional<bool> personalised_;
    bool configured_ = false, placement_ready_ = false;
    int init_waiting_ = 0;
    std::map<std::uint64_t, Break> breaks_;
    // The status the last break came back with, when it showed no ad: the
    // next full-screen load fails with it.
    std::string break_failure_;
};

}  // namespace cr::ad_network
