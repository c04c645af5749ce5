// Chapter 2, level iii of David's branch: the mixing puzzle, passed on red,
// yellow and purple.
#pragma once

#include "levels/chapter2/mixing_puzzle.h"

namespace cr::levels {

class Lvl_2_iii_david : public MixingPuzzle {
public:
    Lvl_2_iii_david();
    static void describe(platform::Contract<Lvl_2_iii_david>& c) { describe_puzzle(c); }
};

}  // namespace cr::levels
