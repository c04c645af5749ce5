#include "ad_network/ad_network.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <charconv>
#include <limits>

#include "basics/format.h"
#include "basics/text.h"

namespace cr::ad_network {

using basics::kClockTolerance;
using basics::mask_secret;
using basics::TimerQueue;

using platform::AdError;
using platform::AdInfo;

namespace {
// What the player does to a shown ad answers no call.
constexpr std::uint64_t kByPlayer = std::numeric_limits<std::uint64_t>::max();
}  // namespace

std::optional<AdNetworkConfig> parse_ad_mode(std::string_view mode, std::string* error) {
    AdNetworkConfig config;
    if (mode == "fill") return config;
    if (mode == "nofill") {
        config.then = LoadOutcome::NoFill;
        return config;
    }
    if (mode == "blocked") {
        config.blocked = true;
        return config;
    }
    constexpr std::string_view kScript = "script:";
    if (mode.substr(0, kScript.size()) == kScript) {
        std::string_view rest = mode.substr(kScript.size());
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            if (item == "ok") config.script.push_back(LoadOutcome::Fill);
            else if (item == "fail") config.script.push_back(LoadOutcome::NoFill);
            else if (item == "displayfail") config.script.push_back(LoadOutcome::DisplayFail);
            else if (item == "capped") config.script.push_back(LoadOutcome::Capped);
            else if (item == "blocked") config.script.push_back(LoadOutcome::Blocked);
            else {
                if (error)
                    *error =
                        basics::format("--ads script: \"{}\" is not ok, fail, displayfail, capped or blocked", item);
                return std::nullopt;
            }
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
        if (!config.script.empty()) return config;
    }
    constexpr std::string_view kRandom = "random:";
    if (mode.substr(0, kRandom.size()) == kRandom) {
        const std::string_view seed = mode.substr(kRandom.size());
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
        if (!seed.empty() && ec == std::errc() && end == seed.data() + seed.size()) {
            config.random_seed = value;
            return config;
        }
        if (error)
            *error = basics::format("--ads random: \"{}\" is not a seed (a whole number from 0 to {})", seed,
                                    std::numeric_limits<std::uint64_t>::max());
        return std::nullopt;
    }
    if (error)
        *error = basics::format("--ads: \"{}\" is not fill, nofill, blocked, script:OUTCOME,... or random:SEED", mode);
    return std::nullopt;
}

AdNetwork::AdNetwork(AdNetworkConfig config) : config_(std::move(config)), dice_(config_.random_seed.value_or(0)) {
    pending_.reserve(64);
}

std::size_t AdNetwork::count(std::string_view call) const {
    auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
}

double AdNetwork::uniform(double lo, double hi) {
    std::uint64_t z = (dice_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<double>(z >> 11) * 0x1.0p-53;
}

// Mostly quick, but one answer in three slow enough to outlast a short
// scene, and a few slower than any.
float AdNetwork::load_latency_s() {
    if (!config_.random_seed) return config_.load_latency_s;
    const double roll = uniform(0, 1);
    if (roll < 0.65) return static_cast<float>(uniform(0.02, 2));
    if (roll < 0.95) return static_cast<float>(uniform(2, 30));
    return static_cast<float>(uniform(30, 150));
}

float AdNetwork::ad_duration_s() {
    return config_.random_seed ? static_cast<float>(uniform(0.5, 30)) : config_.ad_duration_s;
}

std::string_view AdNetwork::fullscreen_format() const {
    if (showing_.empty()) return {};
    return showing_.back().format == Format::Interstitial ? "interstitial" : "rewarded";
}

void AdNetwork::record(std::string call, std::string_view unit, std::string detail) {
    if (auto it = counts_.find(call); it != counts_.end()) ++it->second;
    else counts_.emplace(call, 1);
    // Dropped in halves, so that keeping the record costs nothing per call
    // and its memory stays put however long the game runs.
    if (const std::size_t limit = config_.record_limit; limit > 0 && calls_.size() >= 2 * limit)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(limit));
    calls_.push_back({++calls_made_, now_, std::move(call), std::string(unit), std::move(detail)});
    if (on_call) on_call(calls_.back());
}

void AdNetwork::set_sdk_key(std::string_view key) { record("set_sdk_key", {}, mask_secret(key)); }
void AdNetwork::set_user_id(std::string_view user_id) { record("set_user_id", {}, std::string(user_id)); }

void AdNetwork::initialize() {
    record("initialize", {});
    if (config_.blocked) return;
    if (page_) {
        // One configuration of the page's network; every initialisation is
        // answered once it is ready.
        if (placement_ready_) {
            schedule(0, {Kind::Initialized, Format::Interstitial, {}});
            return;
        }
        ++init_waiting_;
        configure_placement();
        return;
    }
    const double latency = config_.random_seed ? uniform(0.02, 8) : config_.init_latency_s;
    schedule(latency, {Kind::Initialized, Format::Interstitial, {}});
}

void AdNetwork::create_banner(std::string_view ad_unit, platform::BannerPosition position) {
    record("create_banner", ad_unit, position == platform::BannerPosition::TopCenter ? "top_center" : "bottom_center");
    Banner& banner = banners_[std::string(ad_unit)];
    banner = Banner{};  // one banner per unit: a new one replaces the old
    banner.position = position;
}

void AdNetwork::set_banner_background_color(std::string_view ad_unit, platform::Rgba color) {
    record("set_banner_background_color", ad_unit, basics::format("{} {} {} {}", color.r, color.g, color.b, color.a));
    if (auto it = banners_.find(ad_unit); it != banners_.end()) it->second.background = color;
}

void AdNetwork::show_banner(std::string_view ad_unit) {
    record("show_banner", ad_unit);
    if (auto it = banners_.find(ad_unit); it != banners_.end()) {
        it->second.shown = true;
        if (page_) page_->show_banner();
    }
}

void AdNetwork::load_interstitial(std::string_view ad_unit) {
    record("load_interstitial", ad_unit);
    load(Format::Interstitial, ad_unit, false);
}
void AdNetwork::show_interstitial(std::string_view ad_unit) {
    record("show_interstitial", ad_unit);
    show(Format::Interstitial, ad_unit);
}
void AdNetwork::load_rewarded(std::string_view ad_unit) {
    record("load_rewarded", ad_unit);
    load(Format::Rewarded, ad_unit, false);
}
void AdNetwork::load_rewarded_for_player(std::string_view ad_unit) {
    record("load_rewarded_for_player", ad_unit);
    load(Format::Rewarded, ad_unit, true);
}
bool AdNetwork::is_rewarded_ready(std::string_view ad_unit) {
    record("is_rewarded_ready", ad_unit);
    const auto* ready = ready_ads(Format::Rewarded, ad_unit);
    return ready && !ready->empty();
}
void AdNetwork::show_rewarded(std::string_view ad_unit) {
    record("show_rewarded", ad_unit);
    show(Format::Rewarded, ad_unit);
}

LoadOutcome AdNetwork::next_outcome() {
    const std::size_t n = loads_++;
    if (config_.random_seed) {
        const double roll = uniform(0, 1);
        return roll < 0.45   ? LoadOutcome::Fill
               : roll < 0.7  ? LoadOutcome::NoFill
               : roll < 0.85 ? LoadOutcome::DisplayFail
               : roll < 0.95 ? LoadOutcome::Capped
                             : LoadOutcome::Blocked;
    }
    return n < config_.script.size() ? config_.script[n] : config_.then;
}

std::deque<AdNetwork::ReadyAd>* AdNetwork::ready_ads(Format format, std::string_view unit) {
    auto& ready = ready_[static_cast<int>(format)];
    auto it = ready.find(unit);
    if (it == ready.end()) return nullptr;
    while (!it->second.empty() && it->second.front().expires_s <= now_) it->second.pop_front();
    return &it->second;
}

bool AdNetwork::too_soon() const {
    return !showing_.empty() || !breaks_.empty() ||
           (last_fullscreen_end_ && wall_ - *last_fullscreen_end_ < policy_.seconds_between_fullscreen_ads);
}

bool AdNetwork::capped() const {
    // One held ad to a scene change: a second could only be dropped there.
    if (held_) return true;
    // Between scenes the cap is judged at the scene change, where the ad
    // would show: a load now may well be past it by then.
    if (policy_.fullscreen_moment == platform::AdPolicy::Moment::BetweenScenes) return false;
    return policy_.seconds_between_fullscreen_ads > 0 && too_soon();
}

void AdNetwork::load(Format format, std::string_view unit, bool asked) {
    if (config_.blocked) return;
    // What the policy refuses fails at once, whatever the network: the
    // controller's back-off then spaces the next try.
    if (!asked && format == Format::Rewarded && policy_.unasked_rewarded == platform::AdPolicy::Unasked::Never) {
        schedule(0, {Kind::LoadFailed, format, std::string(unit), 0, false, 0, std::string(kNotAskedReason)});
        return;
    }
    if (!asked && capped()) {
        schedule(0, {Kind::LoadFailed, format, std::string(unit), 0, false, 0, std::string(kCappedReason)});
        return;
    }
    if (page_) {
        // The page asks its network for breaks of type "next" only: a
        // rewarded break that a player chooses to watch is a break of its
        // own kind, which the page does not make yet.
        if (asked) {
            schedule(0, {Kind::LoadFailed, format, std::string(unit), 0, false, 0,
                         "the placement network offers no rewarded ad for the player yet", true, AdError::kNeverCode});
            return;
        }
        // No load step: an ad is ready at once, unless the last break
        // came back without one.
        // One break at a time: while one is unanswered (a slow network, or
        // a script that never came) a load fails, and the back-off waits.
        if (!breaks_.empty()) {
            schedule(0, {Kind::LoadFailed, format, std::string(unit), 0, false, 0, "a break is still open"});
            return;
        }
        if (!break_failure_.empty()) {
            schedule(0, {Kind::LoadFailed, format, std::string(unit), 0, false, 0, std::move(break_failure_)});
            break_failure_.clear();
            return;
        }
        schedule(0, {Kind::Loaded, format, std::string(unit), 0, false, 0, {}, asked});
        return;
    }
    const LoadOutcome outcome = next_outcome();
    const float latency = load_latency_s();
    if (outcome == LoadOutcome::Blocked) return;
    if (outcome == LoadOutcome::NoFill || outcome == LoadOutcome::Capped) {
        schedule(latency, {Kind::LoadFailed, format, std::string(unit), 0, false, 0,
                           outcome == LoadOutcome::Capped ? std::string(kCappedReason) : std::string(), asked});
        return;
    }
    // The ad is ready from the moment its loaded event is delivered; until
    // then a show finds nothing. DisplayFail marks the ad as one that will not show.
    schedule(latency, {Kind::Loaded, format, std::string(unit), 0, outcome == LoadOutcome::DisplayFail, 0, {}, asked});
}

void AdNetwork::show(Format format, std::string_view unit) {
    if (config_.blocked) return;
    auto* ready = ready_ads(format, unit);
    const double answer = config_.random_seed ? uniform(0, 0.5) : 0;
    if (!ready || ready->empty()) {
        schedule(answer, {Kind::DisplayFailed, format, std::string(unit)});
        return;
    }
    const ReadyAd ad = ready->front();
    ready->pop_front();
    if (!ad.asked && policy_.fullscreen_moment == platform::AdPolicy::Moment::BetweenScenes) {
        // Never over a scene: the ad waits for the moment between two, and
        // one at a time (this one came with another already waiting).
        if (held_) {
            schedule(answer, {Kind::DisplayFailed, format, std::string(unit), 0, false, 0, std::string(kCappedReason)});
            return;
        }
        held_ = Held{format, std::string(unit), ad.fails_display, calls_made_};
        return;
    }
    present(format, std::string(unit), ad.fails_display, calls_made_, answer, ad.asked);
}

void AdNetwork::present(Format format, const std::string& unit, bool fails, std::uint64_t cause, double answer,
                        bool asked) {
    if (page_) {
        // Both formats are a "next" break: the network shows a rewarded
        // break only when the player asks for one, and the levels ask for
        // theirs unprompted. Noted before the page is told, as it may answer
        // inside the call.
        const std::uint64_t id = ++last_show_;
        breaks_.emplace(id, Break{format, unit});
        page_->ad_break(id, format == Format::Interstitial ? "interstitial" : "rewarded");
        return;
    }
    if (fails) {
        schedule(answer, {Kind::DisplayFailed, format, unit, 0, false, cause, {}, asked});
        return;
    }
    const std::uint64_t id = ++last_show_;
    showing_.push_back({id, format, unit, asked});
    open_showings_.push_back(id);
    schedule(answer, {Kind::Displayed, format, unit, id, false, cause, {}, asked});
    if (format == Format::Rewarded) schedule(answer, {Kind::RevenuePaid, format, unit, id, false, cause, {}, asked});
    const double duration = ad_duration_s();
    if (config_.random_seed && chance(0.25))
        schedule(answer + uniform(0, duration), {Kind::Clicked, format, unit, id, false, cause, {}, asked});
    if (config_.auto_close) {
        if (format == Format::Rewarded)
            schedule(answer + duration, {Kind::ReceivedReward, format, unit, id, false, cause, {}, asked});
        schedule(answer + duration, {Kind::Hidden, format, unit, id, false, cause, {}, asked});
    }
}

void AdNetwork::scene_changed() {
    if (!held_) return;
    const Held held = std::move(*held_);
    held_.reset();
    const double answer = config_.random_seed ? uniform(0, 0.5) : 0;
    // Never two back to back: an ad still up, or one that ended within the
    // cap, leaves no room for this one.
    if (too_soon()) {
        schedule(answer,
                 {Kind::DisplayFailed, held.format, held.unit, 0, false, held.cause, std::string(kCappedReason)});
        return;
    }
    present(held.format, held.unit, held.fails_display, held.cause, answer);
}

void AdNetwork::use_placement(PlacementPage* page, bool child_directed) {
    page_ = page;
    child_directed_ = child_directed;
}

void AdNetwork::set_consent(std::optional<bool> personalised) {
    if (personalised == personalised_) return;
    personalised_ = personalised;
    if (!page_) return;
    if (configured_) {
        if (personalised) page_->set_non_personalised(child_directed_ || !*personalised);
        return;
    }
    configure_placement();
}

// Nothing goes to the network before the scripts start the SDK and the
// player has chosen (or the game is for children, when there is no choice).
void AdNetwork::configure_placement() {
    if (configured_ || init_waiting_ == 0 || (!child_directed_ && !personalised_)) return;
    configured_ = true;
    page_->configure(child_directed_ || !personalised_.value_or(false));
}

void AdNetwork::placement_ready() {
    if (placement_ready_) return;
    placement_ready_ = true;
    for (; init_waiting_ > 0; --init_waiting_) schedule(0, {Kind::Initialized, Format::Interstitial, {}, 0, false, 0});
}

void AdNetwork::placement_before_ad(std::uint64_t id) {
    auto it = breaks_.find(id);
    if (it == breaks_.end()) return;
    if (std::none_of(showing_.begin(), showing_.end(), [&](const Showing& s) { return s.id == id; }))
        showing_.push_back({id, it->second.format, it->second.unit});
}

void AdNetwork::placement_after_ad(std::uint64_t id) {
    if (std::erase_if(showing_, [&](const Showing& s) { return s.id == id; }) > 0) last_fullscreen_end_ = wall_;
}

void AdNetwork::placement_break_done(std::uint64_t id, std::string_view status) {
    auto it = breaks_.find(id);
    if (it == breaks_.end()) return;
    const Break b = std::move(it->second);
    breaks_.erase(it);
    placement_after_ad(id);  // in case the page never said the ad had gone
    if (status == "viewed") {
        last_fullscreen_end_ = wall_;
        schedule(0, {Kind::Displayed, b.format, b.unit, 0, false, 0});
        schedule(0, {Kind::Hidden, b.format, b.unit, 0, false, 0});
        return;
    }
    break_failure_ = status.empty() ? std::string("other") : std::string(status);
    schedule(0, {Kind::DisplayFailed, b.format, b.unit, 0, false, 0, break_failure_});
}

void AdNetwork::close_fullscreen_ad() {
    if (showing_.empty()) return;
    const Showing top = showing_.back();
    if (top.format == Format::Rewarded)
        schedule(0, {Kind::ReceivedReward, top.format, top.unit, top.id, false, kByPlayer, {}, top.asked});
    schedule(0, {Kind::Hidden, top.format, top.unit, top.id, false, kByPlayer, {}, top.asked});
    showing_.pop_back();
}

void AdNetwork::leave_fullscreen_ad() {
    if (showing_.empty()) return;
    const Showing top = showing_.back();
    schedule(0, {Kind::Hidden, top.format, top.unit, top.id, false, kByPlayer, {}, top.asked});
    showing_.pop_back();
}

void AdNetwork::click_fullscreen_ad() {
    if (showing_.empty()) return;
    const Showing& top = showing_.back();
    schedule(0, {Kind::Clicked, top.format, top.unit, top.id, false, kByPlayer, {}, top.asked});
}

void AdNetwork::describe_state(std::string& out) const {
    // Times to the explorer's tolerance, from now: a state reached at another
    // time with the same work to come is the same state.
    const auto put = [&out](long long v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    std::vector<std::tuple<long long, int, int, std::string, bool>> events;
    for (const auto& e : pending_.entries())
        events.emplace_back(std::llround((e.due - now_) / kClockTolerance), static_cast<int>(e.item.kind),
                            static_cast<int>(e.item.format), e.item.unit, e.item.fails_display);
    std::sort(events.begin(), events.end());
    put(static_cast<long long>(events.size()));
    for (const auto& [due, kind, format, unit, fails] : events) {
        put(due);
        put(kind * 4 + format * 2 + (fails ? 1 : 0));
        out += unit;
        out += '\0';
    }
    for (const auto& formats : ready_) {
        put(static_cast<long long>(formats.size()));
        for (const auto& [unit, ads] : formats) {
            out += unit;
            out += '\0';
            put(static_cast<long long>(ads.size()));
        }
    }
    put(static_cast<long long>(showing_.size()));
    for (const auto& s : showing_) put(static_cast<int>(s.format));
    put(held_ ? 1 + static_cast<int>(held_->format) * 2 + (held_->fails_display ? 1 : 0) : 0);
    put(static_cast<long long>(banners_.size()));
}

void AdNetwork::deliver_due(const std::function<bool()>& keep_going) {
    // Only what was already scheduled: an event's handlers may call the SDK,
    // and what they cause waits for the next delivery.
    const std::uint64_t limit = pending_.last_order();
    TimerQueue<Pending>::Entry entry;
    while (pending_.pop_due(now_, limit, entry)) {
        const Pending& p = entry.item;
        // A showing's clicks, reward and end come while it is open, and it ends once.
        if (p.show_id != 0 && (p.kind == Kind::Clicked || p.kind == Kind::ReceivedReward || p.kind == Kind::Hidden)) {
            auto open = std::find(open_showings_.begin(), open_showings_.end(), p.show_id);
            if (open == open_showings_.end()) continue;
            if (p.kind == Kind::Hidden) open_showings_.erase(open);
        }
        answering_ = p.cause == kByPlayer ? 0 : p.cause;
        deliver(p, keep_going);
        answering_ = 0;
        if (!keep_going()) return;
    }
}

void AdNetwork::deliver(const Pending& p, const std::function<bool()>& keep_going) {
    auto& ev = events();
    const bool inter = p.format == Format::Interstitial;
    const AdInfo info{p.unit, "simulated", p.asked};
    auto trace = [&](std::string_view name) {
        if (on_event) on_event(basics::format("{}_{}", inter ? "interstitial" : "rewarded", name), p.unit);
    };
    switch (p.kind) {
        case Kind::Initialized:
            if (on_event) on_event("initialized", {});
            ev.initialized.emit_while(keep_going, platform::SdkConfiguration{});
            return;
        case Kind::Loaded:
            ready_[static_cast<int>(p.format)][p.unit].push_back({p.fails_display, now_ + kReadyAdLifetime_s, p.asked});
            trace("loaded");
            if (inter) ev.interstitial_loaded.emit_while(keep_going, p.unit, info);
            else ev.rewarded_loaded.emit_while(keep_going, p.unit, info);
            return;
        case Kind::LoadFailed: {
            const AdError error = p.reason.empty() ? AdError{204, "no fill", p.asked}
                                                   : AdError{p.code != 0 ? p.code : -2, p.reason, p.asked};
            trace("load_failed");
            if (inter) ev.interstitial_load_failed.emit_while(keep_going, p.unit, error);
            else ev.rewarded_load_failed.emit_while(keep_going, p.unit, error);
            return;
        }
        case Kind::Displayed:
            trace("displayed");
            if (inter) ev.interstitial_displayed.emit_while(keep_going, p.unit, info);
            else ev.rewarded_displayed.emit_while(keep_going, p.unit, info);
            return;
        case Kind::DisplayFailed: {
            const AdError error{-1, p.reason.empty() ? std::string("ad not ready or failed to show") : p.reason,
                                p.asked};
            trace("display_failed");
            if (inter) ev.interstitial_display_failed.emit_while(keep_going, p.unit, error, info);
            else ev.rewarded_display_failed.emit_while(keep_going, p.unit, error, info);
            return;
        }
        case Kind::Clicked:
            trace("clicked");
            if (inter) ev.interstitial_clicked.emit_while(keep_going, p.unit, info);
            else ev.rewarded_clicked.emit_while(keep_going, p.unit, info);
            return;
        case Kind::Hidden:
            std::erase_if(showing_, [&](const Showing& s) { return s.id == p.show_id; });
            last_fullscreen_end_ = wall_;
            trace("hidden");
            if (inter) ev.interstitial_hidden.emit_while(keep_going, p.unit, info);
            else ev.rewarded_hidden.emit_while(keep_going, p.unit, info);
            return;
        case Kind::RevenuePaid:
            trace("revenue_paid");
            ev.rewarded_revenue_paid.emit_while(keep_going, p.unit, info);
            return;
        case Kind::ReceivedReward:
            trace("received_reward");
            ev.rewarded_received_reward.emit_while(keep_going, p.unit, platform::Reward{"coins", 1}, info);
            return;
    }
}

}  // namespace cr::ad_network
