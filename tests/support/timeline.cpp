#include "support/timeline.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace cr::test {

namespace {

std::string describe(const Beat& b) {
    static const char* const kKinds[] = {"shown",  "hidden",       "bool",     "int",
                                         "sprite", "interstitial", "rewarded", "scene"};
    std::string s = std::to_string(b.at) + " s: " + kKinds[b.kind] + " " + b.what;
    if (b.param) s += std::string(" ") + b.param;
    if (b.kind == Beat::kInt || b.kind == Beat::kInterstitial || b.kind == Beat::kRewarded)
        s += " " + std::to_string(b.value);
    return s;
}

std::size_t requests(const Play& play, Beat::Kind kind) {
    return play.sdk(kind == Beat::kInterstitial ? "load_interstitial" : "load_rewarded");
}

}  // namespace

bool has_happened(const Play& play, const Beat& b, double since) {
    switch (b.kind) {
        case Beat::kShown: return play.shown(b.what);
        case Beat::kHidden: return !play.shown(b.what);
        case Beat::kBool:
        case Beat::kInt:
            for (const auto& e : play.events("anim", b.what))
                if (e.t >= since - engine::kClockTolerance && e.name == b.param && e.value == b.value &&
                    e.value_is_bool == (b.kind == Beat::kBool))
                    return true;
            return false;
        case Beat::kSprite: return play.node(b.what).sprite().name() == b.param;
        case Beat::kInterstitial:
        case Beat::kRewarded: return requests(play, b.kind) >= static_cast<std::size_t>(b.value);
        case Beat::kScene: return play.scene() == b.what;
    }
    return false;
}

void expect_timeline(Play& play, double t0, std::span<const Beat> beats) {
    std::set<double> times;
    for (const Beat& b : beats) times.insert(b.at);
    for (double at : times) {
        if (at > 0) {
            play.advance_to(t0 + at - 0.01);
            for (const Beat& b : beats)
                if (b.at == at) EXPECT_FALSE(has_happened(play, b, t0)) << "just before " << describe(b);
            play.advance_to(t0 + at);
        }
        for (const Beat& b : beats)
            if (b.at == at) {
                EXPECT_TRUE(has_happened(play, b, t0)) << "at " << describe(b);
                // One request, not several at once.
                if (b.kind == Beat::kInterstitial || b.kind == Beat::kRewarded)
                    EXPECT_EQ(requests(play, b.kind), static_cast<std::size_t>(b.value)) << "at " << describe(b);
            }
    }
}

}  // namespace cr::test
