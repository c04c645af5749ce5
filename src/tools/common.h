// What the story tools share: names joined for a message or a label, and
// whether a scene holds a script whose class declares a role.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"

namespace cr::tools::detail {

inline std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : std::string(sep)) + p;
    return out;
}

inline bool has_role(const content::SceneDef& def, platform::Role role) {
    return std::any_of(def.scripts.begin(), def.scripts.end(),
                       [&](const content::ScriptDef& s) { return s.contract && s.contract->role == role; });
}

}  // namespace cr::tools::detail
