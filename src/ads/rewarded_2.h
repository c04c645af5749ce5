// A script of the ad layer that scenes may carry and that does nothing: no
// fields, no scene-start or per-frame work.
#pragma once

#include "platform/contract.h"
#include "platform/script.h"

namespace cr::ads {

class Rewarded_2 : public platform::Script {
public:
    static void describe(platform::Contract<Rewarded_2>& c);
};

}  // namespace cr::ads
