#pragma once

#include <string>

namespace desktop {

/// The window's title: the program's name, and the running mode after a dash.
class WindowTitle {
public:
    static constexpr const char* kProgram = "Arena";

    /// "Arena — Snakes" for "snakes"; just "Arena" when no mode runs.
    [[nodiscard]] static std::string forMode(const std::string& mode);

    /// The title for `mode` when it differs from the one last given out.
    [[nodiscard]] bool changes(const std::string& mode);
    [[nodiscard]] const std::string& current() const { return m_current; }

private:
    bool m_set = false;
    std::string m_current;
};

}  // namespace desktop
