// Fuzzes the scene-file loader with binding against every script class of
// the game, then plays what loads: taps on every button, frames, ad events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/content.h"
#include "engine/game.h"
#include "registry.h"

namespace {

using namespace cr;

// The names of the game's sprites, sounds and scenes, so that fuzzed scenes
// can name real ones; the other scenes are empty stand-ins.
struct Names {
    std::vector<std::string> sprites, sounds, scenes;
};

const Names& names() {
    static const Names n = [] {
        Names out;
        namespace fs = std::filesystem;
        const fs::path dir = CROSSROADS_CONTENT_DIR;
        auto stems = [&](const char* sub, std::vector<std::string>& into) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(dir / sub, ec)) into.push_back(e.path().stem().string());
        };
        stems("sprites", out.sprites);
        stems("sounds", out.sounds);
        stems("scenes", out.scenes);
        return out;
    }();
    return n;
}

platform::AdSettings ad_settings() {
    platform::AdSettings s;
    s.banner_ad_unit = "0a1b2c3d4e5f6071";
    s.interstitial_ad_unit = "1b2c3d4e5f607182";
    s.rewarded_ad_unit = "2c3d4e5f60718293";
    s.startup_sdk_key = std::string(86, 'S');
    s.rewarded_sdk_key = std::string(86, 'R');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    content::ContentSource source;
    source.label = "fuzz";
    for (const auto& name : names().scenes) source.scenes[name] = R"({ "objects": [] })";
    source.scenes["Fuzzed"] = std::string(reinterpret_cast<const char*>(data), size);
    source.sprites = names().sprites;
    source.sounds = names().sounds;
    source.ads = ad_settings();

    std::unique_ptr<content::Content> content;
    try {
        content = content::Content::from_source(std::move(source), script_classes());
    } catch (const content::ContentError& e) {
        // Refused with its problems: that is the loader doing its job, as
        // long as each names the file and quotes nothing unprintable.
        if (e.problems().empty()) std::abort();
        for (const auto& p : e.problems())
            if (p.rfind("Fuzzed.json", 0) != 0 || basics::printable(p) != p) std::abort();
        return 0;
    }
    // The random network, seeded by the input, so that the same input plays
    // the same game: fills, failures, capped and blocked loads and slow
    // answers in every mix; half the inputs play under a cap between
    // full-screen ads as well.
    ad_network::AdNetworkConfig config;
    std::uint64_t seed = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 1099511628211ull;
    config.random_seed = seed;
    ad_network::AdNetwork network(config);
    engine::Game game(*content, network);
    if (seed & 1) network.set_fullscreen_gap(static_cast<double>(seed % 40));
    if (!game.start("Fuzzed")) return 0;
    for (int frame = 0; frame < 600 && game.scene_name() == "Fuzzed"; ++frame) {
        if (frame % 25 == 0)
            for (const auto& node : game.scene()->nodes())
                if (node.is_button()) game.tap(node.name());
        game.frame(frame % 7 == 0 ? 0.5 : 0.1);
    }
    return 0;
}
