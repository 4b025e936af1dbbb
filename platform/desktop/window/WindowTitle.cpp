/*
 * Builds the title for a mode and remembers the last one, so callers can tell when it needs
 * setting again.
 */
#include "platform/desktop/window/WindowTitle.h"

#include <utility>

namespace desktop {

std::string WindowTitle::forMode(const std::string& mode) {
    std::string title = kProgram;
    if (mode.empty()) return title;
    std::string name = mode;
    // ASCII letters alone are raised; a leading multi-byte UTF-8 character stays whole.
    if (name.front() >= 'a' && name.front() <= 'z')
        name.front() = static_cast<char>(name.front() - 'a' + 'A');
    // U+2014 EM DASH in UTF-8, spaced, as titles put it.
    return title + " \xE2\x80\x94 " + name;
}

bool WindowTitle::changes(const std::string& mode) {
    std::string title = forMode(mode);
    if (m_set && title == m_current) return false;
    m_set = true;
    m_current = std::move(title);
    return true;
}

}  // namespace desktop
