// Every heap allocation of the benchmark program is counted, so that a frame
// can be shown to allocate nothing.
#pragma once

namespace cr::bench {

long allocations();

}  // namespace cr::bench
