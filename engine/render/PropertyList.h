#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Value.h"

namespace eng {

/// Reads an XML property list (the format texture packers write atlases in):
/// dict -> map, array -> vector, string/date/data -> string, integer -> int,
/// real -> double, true/false -> bool. Nothing when the text is not a plist.
[[nodiscard]] std::optional<Value> parsePropertyList(std::string_view xml);

}  // namespace eng
