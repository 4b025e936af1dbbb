/*
 * Keeps one program-wide pointer to the delegate being typed into and passes text and deletions on
 * to it. The pointer changes before didDetach is called, so the old holder already sees the new
 * state and may attach again.
 */
#include "engine/input/KeyboardFocus.h"

#include "engine/input/KeyboardFocusDelegate.h"

namespace eng {

KeyboardFocus& KeyboardFocus::getInstance() {
    static KeyboardFocus instance;
    return instance;
}

void KeyboardFocus::attach(KeyboardFocusDelegate* delegate) {
    // Attaching the current holder again must not send it didDetach.
    if (delegate == m_current) return;
    KeyboardFocusDelegate* previous = m_current;
    m_current = delegate;
    if (previous != nullptr) previous->didDetach();
}

void KeyboardFocus::detach() {
    KeyboardFocusDelegate* previous = m_current;
    m_current = nullptr;
    if (previous != nullptr) previous->didDetach();
}

void KeyboardFocus::forget(const KeyboardFocusDelegate* delegate) {
    if (delegate != nullptr && delegate == m_current) m_current = nullptr;
}

void KeyboardFocus::insertText(const std::string& utf8) {
    if (m_current != nullptr && !utf8.empty()) m_current->insertText(utf8);
}

void KeyboardFocus::deleteBackward() {
    if (m_current != nullptr) m_current->deleteBackward();
}

void KeyboardFocus::pressReturn() { detach(); }

}  // namespace eng
