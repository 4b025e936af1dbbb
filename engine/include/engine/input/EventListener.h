#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Node;

/// Base of the listeners the event dispatcher calls. A listener is registered
/// once, either for a node (scene-graph priority) or with a fixed priority.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, PlayerControl, Scroll };

    [[nodiscard]] Type getType() const { return m_type; }
    /// A disabled listener receives nothing until enabled again.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    /// Whether any callback is set; a listener without one is simply never called.
    [[nodiscard]] virtual bool checkAvailable() const = 0;

    // Bookkeeping of the dispatcher.
    [[nodiscard]] Node* getSceneGraphNode() const { return m_node; }
    [[nodiscard]] int getFixedPriority() const { return m_fixedPriority; }
    [[nodiscard]] bool isRegistered() const { return m_registered; }
    void setRegistration(Node* node, int fixedPriority, bool registered) {
        m_node = node;
        m_fixedPriority = fixedPriority;
        m_registered = registered;
    }
    void setPaused(bool paused) { m_paused = paused; }
    [[nodiscard]] bool isPaused() const { return m_paused; }

    explicit EventListener(Type type) : m_type(type) {}
    ~EventListener() override = default;

private:
    Type m_type;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_registered = false;
    Node* m_node = nullptr;
    int m_fixedPriority = 0;
};

}  // namespace eng
