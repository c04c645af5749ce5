/*
 * Turns two lists of run figures into one ratio with an interval. paired_ratio works on the
 * logarithm of each pair's quotient, takes the interval's width from t_975, and raises the results
 * back to plain ratios for text() to print.
 */
#include "paired.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace cr::bench {

std::string Ratio::text() const {
    if (!measured()) return "no pairs";
    if (pairs < 2) return fmt::format("{:.2f}× (1 pair: no interval)", mid);
    return fmt::format("{:.2f}× (95 % CI {:.2f}–{:.2f}×, {} pairs)", mid, lo, hi, pairs);
}

double t_975(int df) {
    static const double kT[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
    // The table starts at df 1, so three pairs, df 2, read kT[1] = 4.303. A df below 1 also gets
    // 1.960.
    return df >= 1 && df <= 30 ? kT[df - 1] : 1.960;
}

Ratio paired_ratio(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> logs;
    for (std::size_t k = 0; k < std::min(ours.size(), theirs.size()); ++k)
        if (ours[k] > 0 && theirs[k] > 0) logs.push_back(std::log(ours[k] / theirs[k]));
    Ratio r;
    r.pairs = static_cast<int>(logs.size());
    if (logs.empty()) return r;
    const double n = static_cast<double>(logs.size());
    double mean = 0;
    for (double l : logs) mean += l;
    mean /= n;
    double var = 0;
    for (double l : logs) var += (l - mean) * (l - mean);
    // With one pair there is no spread to go by: the interval is the point,
    // and text() says so.
    const double half = logs.size() > 1 ? t_975(r.pairs - 1) * std::sqrt(var / (n - 1) / n) : 0;
    // Quotients 1 and 4 have logs 0 and 1.386, so mid is exp(0.693) = 2, not 2.5.
    r.mid = std::exp(mean);
    r.lo = std::exp(mean - half);
    r.hi = std::exp(mean + half);
    return r;
}

}  // namespace cr::bench
