/*
 * Builds the scenes and network settings ad tests run on, and boils down what a Play or a bare
 * network recorded into short lists to compare. Scene text is put together as JSON and bound
 * through fixture; the functions that read a Play leave it unchanged.
 */
#include "support/ads.h"

#include <cmath>

#include <fmt/format.h>

namespace cr::test {

ad_network::AdNetworkConfig ad_network(ad_network::LoadOutcome then, std::vector<ad_network::LoadOutcome> script) {
    ad_network::AdNetworkConfig c;
    c.script = std::move(script);
    c.then = then;
    return c;
}

std::string probe_scene(std::string_view next, std::string_view more_scripts, std::string_view more_objects) {
    // Doubled braces come out single, and the plain {} are filled in the order objects, `next`,
    // scripts. Both extra lists follow an existing element, hence their leading comma.
    return fmt::format(R"({{
        "objects": [ {{ "name": "a" }}, {{ "name": "go", "on_tap": ["probe.LoadNow"] }} {} ],
        "scripts": [ {{ "id": "probe", "class": "Probe", "fields": {{ "a": "a", "next": "{}" }} }} {} ] }})",
                       more_objects, next, more_scripts);
}

std::unique_ptr<content::Content> controller_scenes(std::string_view cls, std::string_view more_objects) {
    const std::string one = fmt::format(R"(, {{ "id": "ads", "class": "{}" }})", cls);
    const std::string two = fmt::format(R"({}, {{ "id": "second", "class": "{}" }})", one, cls);
    return fixture({
        {"WithAds", probe_scene("NoAds", one, more_objects)},
        {"TwoControllers", probe_scene("WithAds", two, more_objects)},
        {"NoAds", probe_scene("WithAds", "")},
    });
}

std::vector<double> retry_delays(const Play& play, std::string_view format) {
    std::vector<double> delays;
    const auto failures = play.events("ad", fmt::format("{}_load_failed", format));
    const auto loads = play.events("sdk", fmt::format("load_{}", format));
    for (const auto& f : failures)
        for (const auto& l : loads)
            if (l.t > f.t - 1e-9 && l.frame >= f.frame) {
                delays.push_back(std::round((l.t - f.t) * 100) / 100);
                break;
            }
    return delays;
}

std::vector<std::string> calls_from(const Play& play, std::size_t n) {
    std::vector<std::string> out;
    const auto& calls = play.ads().calls();
    for (std::size_t i = n; i < calls.size(); ++i)
        out.push_back(fmt::format("{} {} {}", calls[i].call, calls[i].unit, calls[i].detail));
    return out;
}

NetworkLog::NetworkLog(ad_network::AdNetwork& n) : net(n) {
    // The handler holds this object's address, so the log must stay where it is while the network
    // can still report.
    net.on_event = [this](std::string_view e, std::string_view) { heard.emplace_back(e); };
}

void NetworkLog::pass(double seconds) {
    net.advance(seconds);
    net.deliver_due([] { return true; });
}

}  // namespace cr::test
