#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace online {

/// A nickname a client asks for, as a room accepts it: well-formed UTF-8 of
/// at most kMaxNicknameCodePoints code points without control characters,
/// with the spaces around it dropped. None when it breaks a rule; an empty
/// (or blank) one becomes `fallback`.
[[nodiscard]] std::optional<std::string> acceptNickname(std::string_view text, std::string_view fallback);

}  // namespace online
