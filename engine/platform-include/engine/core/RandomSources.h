#pragma once

#include <cstdint>

namespace eng {

/// Seeds both the shared generator and the system source, for a run that a
/// seed reproduces.
void seedRandomSources(std::uint32_t seed);

}  // namespace eng
