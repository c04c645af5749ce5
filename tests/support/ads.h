// The ad tests' common ground: the simulated network in a given mode, a
// scene that can leave itself by a tap, and what the controllers asked of
// the SDK and when.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ad_network/ad_network.h"
#include "support/play.h"

namespace cr::test {

// A network whose loads go as `script` says, then as `then`.
ad_network::AdNetworkConfig ad_network(ad_network::LoadOutcome then, std::vector<ad_network::LoadOutcome> script = {});

// A scene with a probe (its "go" button loads `next`), and the given further
// scripts and objects, each list starting with a comma.
std::string probe_scene(std::string_view next, std::string_view more_scripts, std::string_view more_objects = "");

// The scenes a full-screen controller of class `cls` is tried in, each left
// by its probe's "go": WithAds (one controller, id "ads") to NoAds (none),
// NoAds to WithAds, TwoControllers (ids "ads" and "second") to WithAds.
// `more_objects` go in the two scenes that have an "ads" controller.
std::unique_ptr<content::Content> controller_scenes(std::string_view cls, std::string_view more_objects = "");

// Seconds from each load failure of a format ("interstitial", "rewarded") to
// the load that retries it.
std::vector<double> retry_delays(const Play& play, std::string_view format);

// The SDK calls since the n-th, each as "call unit detail".
std::vector<std::string> calls_from(const Play& play, std::size_t n);

// What a bare network reports, in order, with a way to let its time pass.
struct NetworkLog {
    explicit NetworkLog(ad_network::AdNetwork& net);
    // Advances the network's clock and delivers what has come due.
    void pass(double seconds);

    ad_network::AdNetwork& net;
    std::vector<std::string> heard;
};

}  // namespace cr::test
