// The soak: the whole game played headless from the menu for hours of its
// clock at 60 frames a second, with seeded random taps and waits and the
// simulated ad network in its random mode. As it plays it checks what no
// test of one scene can: that nothing of a replaced scene is ever reached,
// that every scene of the story is reached, and that memory stays put.
// Run it under the sanitizers (make soak) to hear of anything else.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#if defined(__SANITIZE_ADDRESS__)
#define CROSSROADS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CROSSROADS_ASAN 1
#endif
#endif
#if CROSSROADS_ASAN
// The sanitizer runtime's own count (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "ads/interstitial.h"
#include "ads/rewarded.h"
#include "tools/story_graph.h"
#include "content/content.h"
#include "engine/game.h"
#include "platform/event.h"
#include "registry.h"

namespace {

using namespace cr;

constexpr double kFrame = 1.0 / 60;

// Bytes the program has asked of the heap and not given back: the
// sanitizer's allocator counts them under the sanitizers, glibc's otherwise.
std::size_t heap_in_use() {
#if CROSSROADS_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The soak's own die (splitmix64), apart from the ad network's.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed * 0x2545f4914f6cdd1dull + 1) {}
    double uniform(double lo, double hi) {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return lo + (hi - lo) * static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    bool chance(double p) { return uniform(0, 1) < p; }
    std::size_t below(std::size_t n) {
        return std::min(n - 1, static_cast<std::size_t>(uniform(0, static_cast<double>(n))));
    }

private:
    std::uint64_t state_;
};

struct Options {
    double hours = 10;
    std::optional<double> minutes;
    std::uint64_t seed = 1;
    std::string ads;  // random:SEED when empty
    // The least time between full-screen ads, as an operator may set it:
    // capped loads, and the back-off they set off, are played too.
    double cap_s = 30;
    std::string content = CROSSROADS_CONTENT_DIR;
    double stuck_s = 240;
    bool every_scene = false;
    double memory_margin = 0.10;
};

// The SDK events the ad scripts subscribe to, by class: what a scene's
// scripts may hold, and all that anything may. The rewarded events in the
// order of check_the_living's list: loaded, load failed, displayed, display
// failed, clicked, hidden, revenue paid, reward received.
constexpr std::size_t kRewardedEvents = 8;
struct Subscribers {
    const char* cls;
    std::size_t interstitial;  // subscriptions to each interstitial event
    std::array<std::size_t, kRewardedEvents> rewarded;
    std::size_t initialized;
};
constexpr Subscribers kSubscribers[] = {
    {"Interstitial", 1, {}, 0},
    {"Rewarded", 0, {1, 1, 1, 1, 1, 1, 1, 1}, 0},
    {"ADS", 0, {}, 1},
    // The player's hint hears of its own ad's coming, failing, reward and end.
    {"Hint", 0, {1, 1, 0, 1, 0, 1, 0, 1}, 0},
};

class Soak {
public:
    Soak(const Options& o, const content::Content& content, const tools::StoryGraph& graph,
         ad_network::AdNetworkConfig ads)
        : o_(o), content_(content), graph_(graph), dice_(o.seed), trace_(true, nullptr), network_(std::move(ads)),
          game_(content, network_, &trace_) {
        network_.set_fullscreen_gap(o.cap_s);
        for (const auto& name : content.scene_names()) unreached_.insert(name);
        // After the game's own hooks: which call each event answers, and in
        // which scene that call was made.
        auto game_call = network_.on_call;
        network_.on_call = [this, game_call](const ad_network::SdkCall& call) {
            game_call(call);
            asked_in_[call.number % asked_in_.size()] = {call.number, scene_serial()};
        };
        auto game_event = network_.on_event;
        network_.on_event = [this, game_event](std::string_view event, std::string_view unit) {
            game_event(event, unit);
            const std::uint64_t answers = network_.answering();
            const auto& asked = asked_in_[answers % asked_in_.size()];
            if (answers != 0 && asked.number == answers && asked.scene != scene_serial()) ++late_events_;
        };
    }

    int run() {
        const double seconds = o_.minutes ? *o_.minutes * 60 : o_.hours * 3600;
        const double baseline_at = std::min(3600.0, seconds / 6);
        const auto wall_start = std::chrono::steady_clock::now();
        game_.start(content_.start_scene());
        read_trace();
        next_action_at_ = wait();
        std::optional<std::size_t> baseline;
        while (game_.clock() < seconds) {
            act();
            game_.frame(kFrame);
            read_trace();
            check_the_living();
            if (game_.clock() - scene_since_ > o_.stuck_s || going_round()) {
                ++(going_round() ? rounds_left_ : returns_to_menu_);
                recent_.clear();
                game_.start(content_.start_scene());
                read_trace();
            }
            if (!baseline && game_.clock() >= baseline_at) baseline = heap_at_menu();
        }
        const std::size_t end = heap_at_menu();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        return report(seconds, baseline_at, baseline.value_or(end), end, wall);
    }

private:
    struct Asked {
        std::uint64_t number = 0;
        std::uint64_t scene = 0;
    };

    // The scene the game is in, counted by loads: pointers to scenes are
    // no name for them, as a new scene may take an old one's place in memory.
    std::uint64_t scene_serial() {
        const auto& events = trace_.events();
        for (; seen_ < events.size(); ++seen_)
            if (events[seen_].ev == "scene") ++scene_serial_;
        return scene_serial_;
    }

    double wait() {
        const double roll = dice_.uniform(0, 1);
        const double w = roll < 0.5    ? dice_.uniform(0.05, 1.5)
                         : roll < 0.85 ? dice_.uniform(1.5, 6)
                         : roll < 0.97 ? dice_.uniform(6, 20)
                                       : dice_.uniform(20, 60);
        return game_.clock() + w;
    }

    std::vector<const engine::Node*> shown_buttons() const {
        std::vector<const engine::Node*> out;
        for (const auto& node : game_.scene()->nodes())
            if (node.is_button() && node.visible() && !node.def().on_tap.empty()) out.push_back(&node);
        return out;
    }

    // One of the player's moves, when its time has come.
    void act() {
        if (game_.clock() < next_action_at_) return;
        next_action_at_ = wait();
        if (follow_plan()) return;
        const double roll = dice_.uniform(0, 1);
        const auto buttons = shown_buttons();
        auto& ads = network_;
        if (roll < 0.83) {
            if (buttons.empty()) return;
            const int taps = roll < 0.78 ? 1 : 2;  // now and then two in one frame
            for (int i = 0; i < taps; ++i) tap(std::string(buttons[dice_.below(buttons.size())]->name()), false);
        } else if (roll < 0.90) {
            game_.tap_at({static_cast<float>(dice_.uniform(0, 720)), static_cast<float>(dice_.uniform(0, 1280))});
            ++taps_at_points_;
        } else if (roll < 0.95) {
            const auto nodes = game_.scene()->nodes();
            tap(std::string(nodes[dice_.below(nodes.size())].name()), false);  // shown or not, a button or not
        } else if (roll < 0.98) {
            if (ads.fullscreen_ad_shown()) {
                ads.click_fullscreen_ad();
                ++ad_clicks_;
            }
        } else if (ads.fullscreen_ad_shown()) {
            ads.close_fullscreen_ad();
            ++ad_closes_;
        }
    }

    void tap(const std::string& object, bool planned) {
        game_.tap(object);
        ++(planned ? planned_taps_ : random_taps_);
    }

    // Now and then the soak takes the way the story graph knows towards the
    // scene it has seen least (one not reached yet first): some ways, such
    // as the code lock's seven colours, are not found by chance in hours, and
    // without them a random player goes round one level and its failure for
    // the rest of the soak.
    bool follow_plan() {
        if (plan_.empty()) return false;
        const std::string& next = plan_.front();
        const engine::Node* node = game_.scene()->find(next);
        if (!node || !node->visible() || game_.scene()->running_sequences() > 0) {
            next_action_at_ = game_.clock() + dice_.uniform(0.1, 1.0);
            if (game_.clock() - plan_since_ > 120) plan_.clear();  // the way was not there
            return true;
        }
        tap(next, true);
        plan_.pop_front();
        return true;
    }

    void make_plan() {
        plan_.clear();
        plan_since_ = game_.clock();
        if (!dice_.chance(unreached_.empty() ? 0.3 : 0.5)) return;
        // Breadth first: the first way out of here on a shortest path to each
        // scene, and of those scenes the least visited, the nearest of equals.
        const std::string here = game_.scene_name();
        std::map<std::string, const tools::StoryEdge*> first;
        std::deque<std::string> todo{here};
        std::set<std::string> seen{here};
        const tools::StoryEdge* best = nullptr;
        std::uint64_t best_visits = 0;
        while (!todo.empty()) {
            const std::string at = todo.front();
            todo.pop_front();
            auto it = graph_.scenes.find(at);
            if (it == graph_.scenes.end()) continue;
            for (const auto& edge : it->second.edges) {
                if (!seen.insert(edge.to).second) continue;
                first[edge.to] = at == here ? &edge : first[at];
                const auto v = visits_.find(edge.to);
                const std::uint64_t visits = v == visits_.end() ? 0 : v->second;
                if (!best || visits < best_visits) {
                    best = first[edge.to];
                    best_visits = visits;
                }
                todo.push_back(edge.to);
            }
        }
        if (best) plan_.assign(best->taps.begin(), best->taps.end());
    }

    // Going round: the last loads all among two scenes.
    bool going_round() const {
        if (recent_.size() < kRound) return false;
        std::set<std::string_view> distinct(recent_.begin(), recent_.end());
        return distinct.size() <= 2;
    }

    void read_trace() {
        bool new_scene = false;
        for (const auto& e : trace_.events()) {
            if (e.ev == "scene") {
                ++loads_;
                ++visits_[e.name];
                recent_.push_back(e.name);
                if (recent_.size() > kRound) recent_.pop_front();
                unreached_.erase(e.name);
                new_scene = true;
            } else if (e.ev == "tap") {
                ++(e.hit ? taps_hit_ : taps_missed_);
            } else if (e.ev == "sdk") {
                ++sdk_calls_[e.name];
            } else if (e.ev == "ad") {
                ++ad_events_[e.name];
            }
        }
        scene_serial();
        trace_.clear();
        seen_ = 0;
        if (new_scene) {
            scene_since_ = game_.clock();
            make_plan();
        }
    }

    // What outlives a scene reaches only the scene that is: the SDK's
    // subscribers are exactly the current scene's ad scripts, and the
    // registered controllers are the current scene's or none.
    void check_the_living() {
        const engine::Scene& scene = *game_.scene();
        std::size_t interstitial = 0, initialized = 0;
        std::array<std::size_t, kRewardedEvents> rewarded{};
        std::set<const platform::Script*> scripts;
        for (const auto& s : scene.def().scripts) {
            for (const auto& sub : kSubscribers)
                if (s.cls && s.cls->name == sub.cls) {
                    interstitial += sub.interstitial;
                    for (std::size_t i = 0; i < kRewardedEvents; ++i) rewarded[i] += sub.rewarded[i];
                    initialized += sub.initialized;
                }
        }
        for (const auto& s : scene.def().scripts) scripts.insert(const_cast<engine::Scene&>(scene).script(s.id));
        auto& ev = network_.events();
        const std::size_t found[] = {
            ev.interstitial_loaded.subscriber_count(),    ev.interstitial_load_failed.subscriber_count(),
            ev.interstitial_displayed.subscriber_count(), ev.interstitial_display_failed.subscriber_count(),
            ev.interstitial_clicked.subscriber_count(),   ev.interstitial_hidden.subscriber_count()};
        const std::array<std::size_t, kRewardedEvents> found_rewarded = {
            ev.rewarded_loaded.subscriber_count(),       ev.rewarded_load_failed.subscriber_count(),
            ev.rewarded_displayed.subscriber_count(),    ev.rewarded_display_failed.subscriber_count(),
            ev.rewarded_clicked.subscriber_count(),      ev.rewarded_hidden.subscriber_count(),
            ev.rewarded_revenue_paid.subscriber_count(), ev.rewarded_received_reward.subscriber_count()};
        bool ok = ev.initialized.subscriber_count() == initialized;
        for (std::size_t n : found) ok = ok && n == interstitial;
        ok = ok && found_rewarded == rewarded;
        if (!ok) fail(fmt::format("{}: the SDK has subscribers that are not the scene's ad scripts", scene.name()));
        for (const platform::Script* registered :
             {static_cast<const platform::Script*>(ads::Interstitial::Instance.get()),
              static_cast<const platform::Script*>(ads::Rewarded::Instance.get())})
            if (registered && !scripts.count(registered))
                fail(fmt::format("{}: a registered controller is not one of the scene's scripts", scene.name()));
        if (platform::handler_calls().stale != 0) fail("a handler of a destroyed script was called");
        for (; errors_seen_ < game_.errors().size(); ++errors_seen_) fail(game_.errors()[errors_seen_]);
    }

    void fail(std::string what) {
        if (failures_.size() < 20) failures_.push_back(fmt::format("t={:.2f} s: {}", game_.clock(), what));
        ++failure_count_;
    }

    // The heap in a state that is the same each time: the menu, just loaded.
    std::size_t heap_at_menu() {
        game_.start(content_.start_scene());
        game_.frame(kFrame);
        read_trace();
        return heap_in_use();
    }

    int report(double seconds, double baseline_at, std::size_t baseline, std::size_t end, double wall) {
        const auto& calls = platform::handler_calls();
        fmt::print("soak: {:.0f} s of game time ({:.2f} h) at 60 frames a second in {:.2f} s: {} frames\n", seconds,
                   seconds / 3600, wall, game_.frame_number());
        fmt::print(
            "scenes: {} loads, {} of {} scenes reached; back to the menu {} times after {:.0f} s without a "
            "load, {} times from going round two scenes {} times\n",
            loads_, visits_.size(), content_.scene_names().size(), returns_to_menu_, o_.stuck_s, rounds_left_, kRound);
        std::string visits;
        for (const auto& [name, n] : visits_) visits += fmt::format(" {}:{}", name, n);
        fmt::print("  visits:{}\n", visits);
        if (!unreached_.empty()) {
            std::string names;
            for (const auto& n : unreached_) names += " " + n;
            fmt::print("  not reached:{}\n", names);
        }
        fmt::print(
            "taps: {} by name ({} at random, {} along the story graph's way to the scene seen least), {} at "
            "points; {} hit a shown button, {} did not\n",
            random_taps_ + planned_taps_, random_taps_, planned_taps_, taps_at_points_, taps_hit_, taps_missed_);
        fmt::print("full-screen ads: {} clicked, {} closed by the player\n", ad_clicks_, ad_closes_);
        std::size_t total_calls = 0, total_events = 0;
        std::string call_list, event_list;
        for (const auto& [name, n] : sdk_calls_) {
            total_calls += n;
            call_list += fmt::format(" {}:{}", name, n);
        }
        for (const auto& [name, n] : ad_events_) {
            total_events += n;
            event_list += fmt::format(" {}:{}", name, n);
        }
        fmt::print("SDK calls: {}:{}\n", total_calls, call_list);
        fmt::print("SDK events: {}:{}\n", total_events, event_list);
        fmt::print("  {} events answered a call made in a scene that had gone by then\n", late_events_);
        fmt::print("handlers of scripts called by SDK events: {}, of which {} found their script destroyed\n",
                   calls.checked, calls.stale);
        const double growth = static_cast<double>(end) / static_cast<double>(baseline) - 1;
        fmt::print("heap in use at the menu: {} bytes after {:.0f} s, {} bytes at the end: {:+.2f} %\n", baseline,
                   baseline_at, end, growth * 100);

        if (growth > o_.memory_margin)
            fail(fmt::format("the heap grew by {:.2f} %, more than {:.0f} %", growth * 100, o_.memory_margin * 100));
        if (o_.every_scene && !unreached_.empty()) fail(fmt::format("{} scenes never reached", unreached_.size()));
        if (late_events_ == 0) fail("no event came after the scene that asked had gone: the soak tested too little");
        for (const auto& f : failures_) fmt::print(stderr, "soak: FAILED: {}\n", f);
        if (failure_count_ > failures_.size())
            fmt::print(stderr, "soak: ... and {} more failures\n", failure_count_ - failures_.size());
        fmt::print("{}\n", failure_count_ == 0 ? "soak: passed" : "soak: FAILED");
        return failure_count_ == 0 ? 0 : 1;
    }

    const Options& o_;
    const content::Content& content_;
    const tools::StoryGraph& graph_;
    Dice dice_;
    engine::Trace trace_;
    ad_network::AdNetwork network_;
    engine::Game game_;

    std::array<Asked, 4096> asked_in_{};  // far more calls than wait for an answer at once
    std::size_t seen_ = 0;
    std::uint64_t scene_serial_ = 0;
    double next_action_at_ = 0;
    double scene_since_ = 0;
    std::deque<std::string> plan_;
    double plan_since_ = 0;
    std::set<std::string> unreached_;
    static constexpr std::size_t kRound = 30;
    std::deque<std::string> recent_;  // the latest loads

    std::map<std::string, std::uint64_t> visits_, sdk_calls_, ad_events_;
    std::uint64_t loads_ = 0, returns_to_menu_ = 0, random_taps_ = 0, planned_taps_ = 0, taps_at_points_ = 0,
                  taps_hit_ = 0, taps_missed_ = 0, ad_clicks_ = 0, ad_closes_ = 0, late_events_ = 0, rounds_left_ = 0;
    std::size_t errors_seen_ = 0;
    std::vector<std::string> failures_;
    std::size_t failure_count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"The soak: the whole game played headless for hours of its clock"};
    auto* hours = cli.add_option("--hours", o.hours, "Hours of game time")->capture_default_str();
    cli.add_option("--minutes", o.minutes, "Minutes of game time, in place of --hours")->excludes(hours);
    cli.add_option("--seed", o.seed, "Seed of the taps and waits (and of the ads, unless --ads says)")
        ->capture_default_str();
    cli.add_option("--ads", o.ads, "Simulated ad network (default random:SEED)");
    cli.add_option("--cap", o.cap_s, "Least seconds between two full-screen ads (0: none)")->capture_default_str();
    cli.add_option("--content", o.content, "Content folder")->capture_default_str();
    cli.add_option("--stuck", o.stuck_s, "Seconds without a scene load before going back to the menu")
        ->capture_default_str();
    cli.add_flag("--every-scene", o.every_scene, "Fail unless every scene of the content is reached");
    CLI11_PARSE(cli, argc, argv);
    if (!(o.cap_s >= 0)) {
        fmt::print(stderr, "crossroads_soak: --cap must be 0 or more seconds\n");
        return 2;
    }
    if (!(o.hours > 0) || (o.minutes && !(*o.minutes > 0)) || !(o.stuck_s > 0)) {
        fmt::print(stderr, "crossroads_soak: --hours, --minutes and --stuck must be more than 0\n");
        return 2;
    }

    std::unique_ptr<content::Content> content;
    try {
        content = content::Content::open(o.content, script_classes());
    } catch (const content::ContentError& e) {
        for (const auto& p : e.problems()) fmt::print(stderr, "{}\n", p);
        return 2;
    }
    std::string error;
    auto ads = ad_network::parse_ad_mode(o.ads.empty() ? fmt::format("random:{}", o.seed) : o.ads, &error);
    if (!ads) {
        fmt::print(stderr, "crossroads_soak: {}\n", error);
        return 2;
    }
    // The record of calls is the tests' to read, and bounded; the soak reads
    // none of it, and keeps it short so that it is full long before memory
    // is first measured.
    ads->record_limit = 64;
    const tools::StoryGraph graph = tools::explore(*content, content->start_scene());
    Soak soak(o, *content, graph, *ads);
    return soak.run();
}
