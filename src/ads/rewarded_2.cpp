/*
 * Gives the script an empty contract: no state and no handlers.
 */
#include "ads/rewarded_2.h"

namespace cr::ads {

void Rewarded_2::describe(platform::Contract<Rewarded_2>&) {}

}  // namespace cr::ads
