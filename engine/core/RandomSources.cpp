/*
 * Passes one seed unchanged to both random sources, shared first, then system.
 */
#include "engine/core/RandomSources.h"

#include "engine/core/SharedRandom.h"
#include "engine/core/SystemRandom.h"

namespace eng {

void seedRandomSources(std::uint32_t seed) {
    SharedRandom::seed(seed);
    SystemRandom::seed(seed);
}

}  // namespace eng
