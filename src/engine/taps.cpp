#include "engine/taps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "engine/content.h"

namespace cr::engine {

std::vector<TimedTap> parse_taps(const std::string& text, const std::string& file, std::vector<std::string>& problems) {
    std::vector<TimedTap> taps;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string time_word, object, extra;
        if (!(words >> time_word)) continue;  // blank or comment only
        words >> object >> extra;
        double time = 0;
        const char* begin = time_word.data();
        const char* end = begin + time_word.size();
        const auto [ptr, ec] = std::from_chars(begin, end, time);
        if (ec != std::errc() || ptr != end || !std::isfinite(time) || time < 0) {
            problems.push_back(fmt::format("{}:{}: expected a time in seconds (0 or more), got \"{}\"", file, number,
                                           time_word));
            continue;
        }
        if (object.empty() || !extra.empty() || !is_plain_name(object)) {
            problems.push_back(fmt::format("{}:{}: expected \"TIME OBJECT\" with one object name, got \"{}\"", file,
                                           number, line));
            continue;
        }
        taps.push_back({time, object});
    }
    std::stable_sort(taps.begin(), taps.end(), [](const TimedTap& a, const TimedTap& b) { return a.time < b.time; });
    return taps;
}

}  // namespace cr::engine
