#pragma once

#include <string>

namespace eng {

/// Reports a resource that could not be found or read: one line on standard
/// error the first time a given kind and name come up, nothing afterwards,
/// so a frame loop that keeps asking does not flood the output.
/// `kind` is a short noun such as "image" or "sprite frame".
void reportMissingResource(const std::string& kind, const std::string& name);

}  // namespace eng
