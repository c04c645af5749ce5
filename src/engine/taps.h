// The taps file of the headless runner: one tap a line, "TIME OBJECT";
// '#' starts a comment.
#pragma once

#include <string>
#include <vector>

namespace cr::engine {

struct TimedTap {
    double time;
    std::string object;
};

// Parses a taps file's text; problems name the file and the line, the first
// kProblemsShown of them and then how many more (engine/format.h). The taps
// come back in time order (a stable sort keeps equal times as written).
std::vector<TimedTap> parse_taps(const std::string& text, const std::string& file, std::vector<std::string>& problems);

}  // namespace cr::engine
