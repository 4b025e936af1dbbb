#pragma once

#include <string>

namespace eng {

class KeyboardFocusDelegate;

/// Which text field receives typed text. The host starts the platform's text
/// input while `isTextInputActive()` and forwards what is typed here.
class KeyboardFocus {
public:
    static KeyboardFocus& getInstance();

    /// Gives the focus to `delegate` (non-owning); the previous holder is told
    /// through `didDetach`. A delegate must detach before it is destroyed.
    void attach(KeyboardFocusDelegate* delegate);
    /// Releases the focus, telling the holder.
    void detach();
    /// Releases the focus only if `delegate` holds it, without telling it
    /// (for a delegate that goes away).
    void forget(const KeyboardFocusDelegate* delegate);
    [[nodiscard]] KeyboardFocusDelegate* current() const { return m_current; }
    [[nodiscard]] bool isTextInputActive() const { return m_current != nullptr; }

    void insertText(const std::string& utf8);
    void deleteBackward();
    /// Return ends editing: the focus is released.
    void pressReturn();

    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

private:
    KeyboardFocus() = default;
    KeyboardFocusDelegate* m_current = nullptr;
};

}  // namespace eng
