#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/RefVector.h"

namespace eng {

class Action;
class Node;

/// Steps every running action once per frame; owned by the director. Holds a
/// reference to each running action, none to its target: a node drops its
/// actions when it is cleaned up or destroyed.
///
/// Targets are stepped in the order their first action arrived, a target's
/// actions in the order they were run. Anything may be stopped or removed from
/// inside a step (including an action's own node); actions run during a step
/// take their first step in the next frame.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`. Either null, or an action that already runs
    /// somewhere, is a caller's fault (`misused`) and starts nothing.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops the action (no-op if it is not running here).
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    [[nodiscard]] std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// How many nodes have actions attached.
    [[nodiscard]] std::size_t getTargetCount() const { return m_byTarget.size(); }

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void detach(Element& element, std::size_t index);
    void compact();
    /// Files `element` under `target`, in a slot kept from a target that left
    /// when there is one.
    void remember(const Node* target, Element* element);
    /// Takes `target` out of the index, keeping its slot.
    void forget(const Node* target);

    using Index = std::unordered_map<const Node*, Element*>;
    // Targets come and go all the time (a diamond grows in, a bumper bounces):
    // their elements and index slots are kept, up to this many, so that the
    // steady coming and going allocates nothing.
    static constexpr std::size_t kMaxSpares = 1024;

    std::vector<std::unique_ptr<Element>> m_elements;
    Index m_byTarget;
    std::vector<std::unique_ptr<Element>> m_spareElements;
    std::vector<Index::node_type> m_spareSlots;
    /// Actions run while the manager steps; they wait for the next frame.
    std::unordered_set<const Action*> m_fresh;
    // The actions of the element being stepped; empty between steps.
    RefVector<Action> m_snapshot;
    bool m_updating = false;
    bool m_needsCompact = false;
};

}  // namespace eng
