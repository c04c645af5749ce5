/*
 * Plays a game against a table of timed beats and reports mismatches as gtest expectations, which
 * let the run go on. expect_timeline takes the distinct times in order, moves the clock to one
 * frame before each and then onto it, and calls check at both points. check asks has_happened
 * about the beats due at that time, and still_holds decides which earlier ones must still be seen.
 */
#include "support/timeline.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace cr::test {

namespace {

std::string describe(const Beat& b) {
    // Indexed by Beat::Kind, so the names must stay in the order of that enum.
    static const char* const kKinds[] = {"shown",  "hidden", "bool",  "int",   "param",
                                         "sprite", "sdk",    "sound", "scene", "when"};
    std::string s = fmt::format("{:g} s: {} {}", b.at, kKinds[b.kind], b.what);
    if (!b.param.empty()) s += " " + b.param;
    if (b.kind == Beat::kInt || b.kind == Beat::kParam || b.kind == Beat::kSdk || b.kind == Beat::kSound)
        s += fmt::format(" {}", b.value);
    return s;
}

// What a beat is of: a later beat of the same takes over from it.
std::string key_of(const Beat& b) {
    switch (b.kind) {
        case Beat::kShown:
        case Beat::kHidden: return "object " + b.what;
        case Beat::kBool:
        case Beat::kInt:
        case Beat::kParam: return "parameter " + b.what + "." + b.param;
        case Beat::kSprite: return "sprite " + b.what;
        case Beat::kSdk: return "sdk " + b.what;
        case Beat::kSound: return "sound " + b.what;
        case Beat::kScene: return "scene";
        case Beat::kWhen: break;
    }
    return {};
}

// Whether what the beat is of belongs to its scene, and so goes with it.
bool of_the_scene(const Beat& b) {
    return b.kind == Beat::kShown || b.kind == Beat::kHidden || b.kind == Beat::kParam || b.kind == Beat::kSprite;
}

// Whether beat `later`, of time t, has come by the check (the one just
// before `at`, or the one at it).
bool come(double t, double at, bool before) { return t < at || (!before && t == at); }

// Whether an earlier beat must still be seen at this check.
bool still_holds(std::span<const Beat> beats, const Beat& b, double at, bool before) {
    if (b.kind == Beat::kWhen || b.at >= at) return false;
    for (const Beat& c : beats) {
        if (&c == &b || c.at < b.at) continue;
        if (!come(c.at, at, before)) continue;
        if (c.at > b.at && key_of(c) == key_of(b)) return false;
        // A load at the same time as a scene-bound beat ends it too. Animation settings, SDK calls
        // and sounds outlast the load, being read from events and counts.
        if (c.kind == Beat::kScene && (of_the_scene(b) || (b.kind == Beat::kScene && c.at > b.at))) return false;
    }
    return true;
}

std::size_t count_of(const Play& play, const Beat& b) {
    return b.kind == Beat::kSdk ? play.sdk(b.what) : play.count("sound", b.what);
}

void check(Play& play, double t0, std::span<const Beat> beats, double at, bool before, Ads ads) {
    const char* when = before ? "just before " : "at ";
    for (const Beat& b : beats) {
        // Exact comparison works because `at` is copied from the beats' own times, or is the
        // literal 0.
        if (b.at == at) {
            if (before) {
                EXPECT_FALSE(has_happened(play, b, t0)) << when << describe(b);
                // The last before this one, already there.
                if ((b.kind == Beat::kSdk || b.kind == Beat::kSound) && b.value > 0)
                    EXPECT_EQ(count_of(play, b), static_cast<std::size_t>(b.value - 1)) << when << describe(b);
                continue;
            }
            EXPECT_TRUE(has_happened(play, b, t0)) << when << describe(b);
            // One more, not several at once; the value set, not another.
            if (b.kind == Beat::kSdk || b.kind == Beat::kSound)
                EXPECT_EQ(count_of(play, b), static_cast<std::size_t>(b.value)) << when << describe(b);
            // has_happened asks only whether the parameter has a value, so the value itself is
            // compared here.
            if (b.kind == Beat::kParam) EXPECT_EQ(play.param(b.what, b.param), b.value) << when << describe(b);
        } else if (still_holds(beats, b, at, before)) {
            EXPECT_TRUE(has_happened(play, b, t0)) << "still, " << when << fmt::format("{:g} s, ", at) << describe(b);
        }
    }
    if (ads == Ads::kNoOthers) {
        for (const char* call : {"load_interstitial", "load_rewarded"}) {
            // The highest count listed so far. With requests 1 at 2 s and 2 at 5 s, it is 1 just
            // before 5 s and 2 at it; a call the table lacks must stay at 0.
            std::size_t by_now = 0;
            for (const Beat& b : beats)
                if (b.kind == Beat::kSdk && b.what == call && come(b.at, at, before))
                    by_now = std::max(by_now, static_cast<std::size_t>(b.value));
            EXPECT_EQ(play.sdk(call), by_now) << call << " " << when << at << " s";
        }
    }
}

}  // namespace

bool has_happened(const Play& play, const Beat& b, double since) {
    switch (b.kind) {
        case Beat::kShown: return play.shown(b.what);
        case Beat::kHidden: return !play.shown(b.what);
        case Beat::kBool:
        case Beat::kInt:
            // Searches the recorded events, so a setting still counts after the animator has moved
            // on. The kind is compared as well, so an integer 1 does not pass for true.
            for (const auto& e : play.events("anim", b.what))
                if (e.t >= since - basics::kClockTolerance && e.name == b.param && e.value == b.value &&
                    e.value_is_bool == (b.kind == Beat::kBool))
                    return true;
            return false;
        case Beat::kParam: return play.param(b.what, b.param).has_value();
        case Beat::kSprite: return play.node(b.what).sprite().name() == b.param;
        case Beat::kSdk:
        case Beat::kSound: return count_of(play, b) >= static_cast<std::size_t>(b.value);
        case Beat::kScene: return play.scene() == b.what;
        case Beat::kWhen: return b.holds(play);
    }
    return false;
}

void expect_timeline(Play& play, double t0, std::span<const Beat> beats, Ads ads) {
    // Sorted and without duplicates, so the table may list its beats in any order and those
    // sharing a time are checked together.
    std::set<double> times;
    for (const Beat& b : beats) times.insert(b.at);
    for (double at : times) {
        // A beat at 0 has no earlier frame within the timeline; expect_timeline_from_tap makes
        // that check itself, before it taps.
        if (at > 0) {
            play.advance_to(t0 + at - play.dt());
            check(play, t0, beats, at, true, ads);
            play.advance_to(t0 + at);
        }
        check(play, t0, beats, at, false, ads);
    }
}

void expect_timeline(Play& play, double t0, std::initializer_list<Beat> beats, Ads ads) {
    expect_timeline(play, t0, std::span<const Beat>(beats.begin(), beats.size()), ads);
}

double expect_timeline_from_tap(Play& play, std::string_view button, std::span<const Beat> beats, Ads ads) {
    // Nothing since the tap has been set before it.
    check(play, std::numeric_limits<double>::infinity(), beats, 0, true, ads);
    // The check above must come before this tap, which brings the beats at 0 about.
    const double t0 = play.tap(button);
    expect_timeline(play, t0, beats, ads);
    return t0;
}

}  // namespace cr::test
