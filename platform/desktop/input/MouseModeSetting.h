#pragma once

#include <optional>
#include <string>

#include "platform/desktop/input/MouseMode.h"

namespace desktop {

/// The window's mouse mode: the one `--mouse` names, remembered in the
/// preferences for the runs that do not name one; desktop until then.
class MouseModeSetting {
public:
    static constexpr const char* kPreferenceKey = "desktop_mouse_mode";

    /// "desktop" or "touch".
    [[nodiscard]] static std::optional<MouseMode> parse(const std::string& name);
    [[nodiscard]] static const char* name(MouseMode mode);

    /// The mode a window run uses. A `chosen` mode is stored (and flushed) for
    /// later runs; the preferences must already point at the data directory.
    [[nodiscard]] static MouseMode resolve(std::optional<MouseMode> chosen);
};

}  // namespace desktop
