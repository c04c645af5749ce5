/*
 * Turns the text of a taps file into taps sorted by time. Each line is cut at its '#', split into
 * words and checked; a bad one adds a problem and is skipped, so a single pass reports on the
 * whole file and still returns the good taps.
 */
#include "engine/taps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "basics/format.h"

#include "content/content.h"

namespace cr::engine {

using basics::add_capped;
using basics::is_plain_name;
using basics::more_problems;
using basics::printable;

namespace {

// strtod, as the web build's libc++ has no floating-point from_chars. Only
// plain decimals count: strtod alone would also take "+1", "inf" or "0x1p3".
bool read_seconds(const std::string& word, double& seconds) {
    const char first = word.empty() ? '\0' : word[0];
    // Refuses an empty word and "-1" as well. An exponent gets through: "1e3" reads as 1000.
    if (!((first >= '0' && first <= '9') || first == '.') || word.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    seconds = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it can't use, so "1.5s" ends early and is refused; "."
    // converts nothing.
    return end == word.c_str() + word.size();
}

}  // namespace

std::vector<TimedTap> parse_taps(const std::string& text, const std::string& file, std::vector<std::string>& problems) {
    std::vector<TimedTap> taps;
    std::istringstream in(text);
    std::string line;
    // Problems are kept to the first hundred, whatever the file's size.
    const std::size_t before = problems.size();
    std::size_t more = 0;
    auto problem = [&](std::string p) { add_capped(problems, std::move(p), more); };
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string time_word, object, extra;
        if (!(words >> time_word)) continue;  // blank or comment only
        // Either word stays empty when the line runs out, which the object check below relies on.
        words >> object >> extra;
        double time = 0;
        // A number too large for a double, such as 1e999, passes read_seconds as infinity and is
        // caught here.
        if (!read_seconds(time_word, time) || !std::isfinite(time) || time < 0) {
            problem(
                basics::format("{}:{}: expected a time in seconds (0 or more), got \"{}\"", file, number, time_word));
            continue;
        }
        if (object.empty() || !extra.empty() || !is_plain_name(object)) {
            problem(
                basics::format("{}:{}: expected \"TIME OBJECT\" with one object name, got \"{}\"", file, number, line));
            continue;
        }
        taps.push_back({time, object});
    }
    if (more > 0) problems.push_back(basics::format("{}: {}", file, more_problems(more)));
    // Starts at `before`, leaving the caller's earlier problems alone; the new ones quote raw text
    // from the file.
    for (std::size_t i = before; i < problems.size(); ++i) problems[i] = printable(problems[i]);
    std::stable_sort(taps.begin(), taps.end(), [](const TimedTap& a, const TimedTap& b) { return a.time < b.time; });
    return taps;
}

}  // namespace cr::engine
