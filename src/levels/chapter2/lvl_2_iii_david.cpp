#include "levels/chapter2/lvl_2_iii_david.h"

namespace cr::levels {

namespace {
using mixing::Colour;

// Red first, yellow second; in David's lab green poured onto yellow turns red.
constexpr mixing::Branch kDavid{{Colour::Red, Colour::Yellow, Colour::Purple}, mixing::table(Colour::Red)};
}  // namespace

Lvl_2_iii_david::Lvl_2_iii_david() : MixingPuzzle(kDavid) {}

}  // namespace cr::levels
