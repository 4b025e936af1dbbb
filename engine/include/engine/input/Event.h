#pragma once

namespace eng {

class Node;

/// Handed to listener callbacks alongside the touch, key or player control.
/// Transient: valid only during the callback.
class Event {
public:
    enum class Type { Touch, Keyboard, PlayerControl, Scroll };

    explicit Event(Type type) : m_type(type) {}

    [[nodiscard]] Type getType() const { return m_type; }
    /// The node of the listener being called (null for fixed-priority listeners).
    [[nodiscard]] Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }
    /// No further listener receives this event.
    void stopPropagation() { m_stopped = true; }
    [[nodiscard]] bool isStopped() const { return m_stopped; }

private:
    Type m_type;
    Node* m_currentTarget = nullptr;
    bool m_stopped = false;
};

}  // namespace eng
