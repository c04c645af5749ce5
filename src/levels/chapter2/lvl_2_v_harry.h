// Chapter 2, level v of Harry's branch: tea or cake with the teacher. The
// cake makes the teacher a giant and sends the character running.
#pragma once

#include "levels/chapter2/tea_or_cake.h"

namespace cr::levels {

class Lvl_2_v_harry : public TeaOrCake {
public:
    Lvl_2_v_harry() : TeaOrCake(TeaAd::WithKneel) {}
    static void describe(platform::Contract<Lvl_2_v_harry>& c) { describe_level(c); }

private:
    Sequence CakeIenu() override;
};

}  // namespace cr::levels
