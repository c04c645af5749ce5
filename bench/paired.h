// Ratios of two programs' figures over paired runs. Run k of one beside run
// k of the other, taken in turns, is a pair: a busy moment of the machine
// falls on both. The ratio is the geometric mean of the pairs' ratios, with
// its 95 % confidence interval (Student's t on their logarithms), so that a
// ratio is within a budget only when the whole interval is, and noise never
// passes for a result.
#pragma once

#include <string>
#include <vector>

namespace cr::bench {

struct Ratio {
    double mid = 0, lo = 0, hi = 0;
    int pairs = 0;
    bool measured() const { return pairs > 0; }
    // "1.05× (95 % CI 0.98–1.12×, 15 pairs)"
    std::string text() const;
};

// Ours to theirs, pair by pair; runs beyond the shorter list, and figures of
// 0 or less, make no pair.
Ratio paired_ratio(const std::vector<double>& ours, const std::vector<double>& theirs);

// Student's t at 97.5 % for `df` degrees of freedom (the normal's 1.96 past 30).
double t_975(int df);

}  // namespace cr::bench
