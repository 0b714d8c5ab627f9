#pragma once

#include <cstdint>
#include <vector>

namespace zektrel {

// The ranks 0 .. size*size - 1 of a size x size blue-noise threshold matrix by void and cluster
// (Ulichney): on a torus, each rank goes to the tightest cluster or the largest void of the
// points ranked so far. Integer energies and a fixed start make it the same on every machine.
std::vector<std::uint16_t> VoidAndClusterRanks(int size);

}  // namespace zektrel
