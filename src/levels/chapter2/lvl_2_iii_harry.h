// Chapter 2, level iii of Harry's branch: the mixing puzzle, passed on
// yellow, green and blue.
#pragma once

#include "levels/chapter2/mixing_puzzle.h"

namespace cr::levels {

class Lvl_2_iii_harry : public MixingPuzzle {
public:
    Lvl_2_iii_harry();
    static void describe(platform::Contract<Lvl_2_iii_harry>& c) { describe_puzzle(c); }
};

}  // namespace cr::levels
