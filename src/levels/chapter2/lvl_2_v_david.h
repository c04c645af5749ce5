// Chapter 2, level v of David's branch: tea or cake with the teacher. The
// cake goes up in smoke and leaves a rat where the teacher stood.
#pragma once

#include "levels/chapter2/tea_or_cake.h"

namespace cr::levels {

class Lvl_2_v_david : public TeaOrCake {
public:
    Lvl_2_v_david() : TeaOrCake(TeaAd::WithTea) {}
    static void describe(platform::Contract<Lvl_2_v_david>& c) { describe_level(c); }

private:
    Sequence CakeIenu() override;
};

}  // namespace cr::levels
