#pragma once

#include <string>

namespace eng {

/// What a text field implements to receive typed text while it has the focus.
class KeyboardFocusDelegate {
public:
    virtual ~KeyboardFocusDelegate() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    /// The focus moved elsewhere or was released.
    virtual void didDetach() = 0;
};

}  // namespace eng
