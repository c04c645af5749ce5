#include "levels/chapter2/lvl_2_iii_harry.h"

namespace cr::levels {

namespace {
using mixing::Colour;

// Yellow first, green second; in Harry's lab green poured onto yellow turns blue.
constexpr mixing::Branch kHarry{{Colour::Yellow, Colour::Green, Colour::Blue}, mixing::table(Colour::Blue)};
}  // namespace

Lvl_2_iii_harry::Lvl_2_iii_harry() : MixingPuzzle(kHarry) {}

}  // namespace cr::levels
