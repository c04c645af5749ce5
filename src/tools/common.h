// What the story tools share: names joined for a message or a label.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cr::tools::detail {

inline std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : std::string(sep)) + p;
    return out;
}

}  // namespace cr::tools::detail
