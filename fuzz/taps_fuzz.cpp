// Fuzzes the taps file reader: every line a tap or a problem that names it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/content.h"
#include "engine/taps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const auto taps = cr::engine::parse_taps(text, "fuzz.taps", problems);
    for (const auto& p : problems)
        if (p.rfind("fuzz.taps:", 0) != 0 || cr::basics::printable(p) != p) std::abort();
    double last = 0;
    for (const auto& tap : taps) {
        if (!std::isfinite(tap.time) || tap.time < last || tap.object.empty()) std::abort();
        last = tap.time;
    }
    return 0;
}
