/*
 * Runs actions on nodes, with one element per node that has any, found through an index and
 * stepped in list order. Adding an action makes or reuses an element; losing the last one marks
 * the element removed and takes it out of the index at once. The element itself leaves the list
 * only in compact(), which waits for the end of a running step, because update() walks the list by
 * position. Emptied elements and index slots go to spare lists for later targets.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/core/Misuse.h"
#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"

namespace eng {

// The target is not retained. An element marked removed can stay in the list until compact(), but
// find() no longer returns it.
struct ActionManager::Element {
    Node* target = nullptr;
    RefVector<Action> actions;
    bool paused = false;
    bool removed = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto found = m_byTarget.find(target);
    return found == m_byTarget.end() ? nullptr : found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    // The null checks come first, so that getTarget() is asked only of a real action.
    if (misused(action == nullptr, "ActionManager::addAction: no action") ||
        misused(target == nullptr, "ActionManager::addAction: no target") ||
        misused(action->getTarget() != nullptr,
                "ActionManager::addAction: the action runs on a node already")) {
        return;
    }
    Element* element = find(target);
    if (element == nullptr) {
        std::unique_ptr<Element> created;
        if (m_spareElements.empty()) {
            created = std::make_unique<Element>();
        } else {
            created = std::move(m_spareElements.back());
            m_spareElements.pop_back();
            // A spare comes back with its action list empty but still marked removed; left so, the
            // step would skip it and compact() would drop it.
            created->removed = false;
        }
        created->target = target;
        created->paused = paused;
        element = created.get();
        remember(target, element);
        m_elements.push_back(std::move(created));
    }
    element->actions.pushBack(action);
    // Marked before the start, so that the running step passes it over even if its target's turn
    // is still to come.
    if (m_updating) m_fresh.insert(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Element& element, std::size_t index) {
    // Holds the action past its erase from the list, which may drop the last other reference
    // before stop() is called.
    RefPtr<Action> action(element.actions[index]);
    element.actions.erase(index);
    m_fresh.erase(action.get());
    action->stop();
    if (element.actions.empty() && !element.removed) {
        element.removed = true;
        // The index forgets the target now, so an action added to the same node later in this step
        // gets a new element at the end of the list.
        forget(element.target);
        m_needsCompact = true;
        if (!m_updating) compact();
    }
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr || action->getTarget() == nullptr) return;
    Element* element = find(action->getTarget());
    if (element == nullptr) return;
    std::ptrdiff_t index = element->actions.indexOf(action);
    if (index >= 0) detach(*element, static_cast<std::size_t>(index));
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (tag == Action::kInvalidTag) return;
    Element* element = find(target);
    if (element == nullptr) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i]->getTag() == tag) {
            detach(*element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = find(target);
    if (element == nullptr) return;
    RefVector<Action> old;
    // Takes the whole list out first, so that the stops below cannot disturb the loop by adding or
    // removing actions.
    old.swap(element->actions);
    element->removed = true;
    forget(target);
    m_needsCompact = true;
    if (!m_updating) compact();
    // Stopped after the bookkeeping: a stop may cascade into code that asks
    // about this target again.
    for (Action* action : old) {
        m_fresh.erase(action);
        action->stop();
    }
}

void ActionManager::removeAllActions() {
    // Collects the targets first, because each removal may compact m_elements. Each is looked up
    // again by pointer, so one already dropped by an earlier stop is passed over.
    std::vector<Node*> targets;
    targets.reserve(m_elements.size());
    for (const auto& element : m_elements) {
        if (!element->removed) targets.push_back(element->target);
    }
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const Element* element = find(target);
    if (element == nullptr) return nullptr;
    for (Action* action : element->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element == nullptr ? 0 : element->actions.size();
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::compact() {
    for (std::unique_ptr<Element>& element : m_elements) {
        // Moving an element to the spares leaves a null pointer behind, which the erase below
        // clears away along with removed elements that found no room. The rest keep their order,
        // and so their turn in the step.
        if (element->removed && element->actions.empty() && m_spareElements.size() < kMaxSpares)
            m_spareElements.push_back(std::move(element));
    }
    std::erase_if(m_elements, [](const std::unique_ptr<Element>& e) { return !e || e->removed; });
    m_needsCompact = false;
}

void ActionManager::remember(const Node* target, Element* element) {
    if (m_spareSlots.empty()) {
        m_byTarget[target] = element;
        return;
    }
    // An extracted map node may have its key rewritten, so filing a target this way needs no new
    // node. The target must not be in the index yet; addAction() comes here only after find()
    // found nothing.
    Index::node_type slot = std::move(m_spareSlots.back());
    m_spareSlots.pop_back();
    slot.key() = target;
    slot.mapped() = element;
    m_byTarget.insert(std::move(slot));
}

void ActionManager::forget(const Node* target) {
    Index::node_type slot = m_byTarget.extract(target);
    if (!slot.empty() && m_spareSlots.size() < kMaxSpares) m_spareSlots.push_back(std::move(slot));
}

void ActionManager::update(float dt) {
    // A nested step would share m_snapshot and clear m_fresh under the outer one.
    if (m_updating) return;
    m_updating = true;
    // Elements added during the step land beyond this count and wait for the next frame. None
    // leaves the list meanwhile, so the positions hold.
    const std::size_t count = m_elements.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Additions may move the list's storage, but the element stays where it is, so this
        // pointer remains good.
        Element* element = m_elements[i].get();
        if (element->removed || element->paused) continue;
        // Finishing an action may free its node (a call that removes it from
        // its parent); the node outlives this step.
        RefPtr<Node> keepTarget(element->target);
        // The actions as they were, retained, in storage kept from step to
        // step (a nested step is refused above).
        RefVector<Action>& snapshot = m_snapshot;
        for (Action* action : element->actions) snapshot.pushBack(action);
        for (Action* action : snapshot) {
            // Pausing or clearing the target from inside one action also holds back the rest of
            // its actions this frame.
            if (element->removed || element->paused) break;
            // An action stopped by an earlier one no longer has this target. One stopped and
            // started again on it does, but is in m_fresh and waits.
            if (action->getTarget() != element->target || m_fresh.contains(action)) continue;
            action->step(dt);
            // The step may have stopped the action itself; then it has left the list already and
            // must not be detached again.
            if (element->removed || action->getTarget() != element->target) continue;
            if (action->isDone()) {
                std::ptrdiff_t index = element->actions.indexOf(action);
                if (index >= 0) detach(*element, static_cast<std::size_t>(index));
            }
        }
        snapshot.clearKeepingStorage();
    }
    m_updating = false;
    m_fresh.clear();
    // Removals during the step only marked their elements; with the walk over, the list can
    // shrink.
    if (m_needsCompact) compact();
}

}  // namespace eng
