/*
 * Keeps the registered listeners and hands them touches, keys, player control and scroll input. A
 * dispatch first takes an ordered snapshot: negative fixed priorities, then scene-graph listeners
 * from the front-most node back, then positive fixed priorities. It walks that snapshot, testing
 * each listener again right before its call, until a callback stops the event. Touches differ: the
 * snapshot is used for Began alone, and the listeners that claim the touch are stored under its id
 * and receive its later phases.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerPlayerControl.h"
#include "engine/input/EventListenerScroll.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

using DrawOrder = std::unordered_map<const Node*, std::size_t>;

// Numbers the wanted nodes in the order they are drawn. Invisible subtrees are
// skipped, so their listeners get no number and hear nothing.
void numberInDrawOrder(Node* node, const std::unordered_set<const Node*>& wanted, DrawOrder& order,
                       std::size_t& counter) {
    if (!node->isVisible()) return;
    // The split below relies on ascending local z-order: the first loop stops at the first child
    // that is not negative.
    node->sortAllChildren();
    const RefVector<Node>& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], wanted, order, counter);
    }
    // Children with z-orders -1, 0 and 2, none having children of their own, give 0 to the first,
    // 1 to this node, then 2 and 3. Unwanted nodes use up a number too, which is harmless as only
    // the order counts.
    if (wanted.contains(node)) order[node] = counter;
    ++counter;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], wanted, order, counter);
}

// NaN is caught first because every comparison with it is false, so std::clamp would hand it back
// unchanged.
float unitComponent(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// Climbs the parent links, so it answers only for a subtree still attached. A node counts as under
// itself.
bool isUnder(const Node* descendant, const Node* ancestor) {
    for (const Node* n = descendant; n != nullptr; n = n->getParent()) {
        if (n == ancestor) return true;
    }
    return false;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

// Goes through the full removal so that a listener someone else still holds does not stay marked
// as registered.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// A listener has one registration at a time: adding it again changes nothing, neither its node nor
// its priority, until it is removed.
void EventDispatcher::addListener(EventListener* listener, Node* node, int priority) {
    if (listener == nullptr || listener->isRegistered()) return;
    listener->setRegistration(node, priority, true);
    // Clears a pause left from an earlier registration. A listener added to a node that was paused
    // before therefore starts unpaused.
    listener->setPaused(false);
    m_listeners.pushBack(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (node == nullptr) return;
    addListener(listener, node, 0);
}

// Zero is refused because it is the priority that listeners tied to a node carry.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (priority == 0) return;
    addListener(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr || !listener->isRegistered()) return;
    // The flag is cleared before the erase, which may release the last reference to the listener.
    listener->setRegistration(nullptr, 0, false);
    // Dispatches in progress hold their own references; they check the flag above.
    m_listeners.eraseObject(listener);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    if (node == nullptr) return;
    // Runs for every node that is cleaned up or destroyed, so it only copies
    // the list when there is something to remove.
    std::vector<EventListener*> matches;
    for (EventListener* listener : m_listeners) {
        const Node* owner = listener->getSceneGraphNode();
        if (owner == node || (recursive && owner != nullptr && isUnder(owner, node)))
            matches.push_back(listener);
    }
    // Removal erases from m_listeners, so it has to wait until the loop over that list is done.
    for (EventListener* listener : matches) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* listener : m_listeners) listener->setRegistration(nullptr, 0, false);
    m_listeners.clear();
    m_touches.clear();
}

// The pause is a flag on each listener registered now, not on the node.
void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* listener : m_listeners) {
        const Node* owner = listener->getSceneGraphNode();
        if (owner == node || (recursive && owner != nullptr && isUnder(owner, node)))
            listener->setPaused(true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* listener : m_listeners) {
        const Node* owner = listener->getSceneGraphNode();
        if (owner == node || (recursive && owner != nullptr && isUnder(owner, node)))
            listener->setPaused(false);
    }
}

// Checked when the snapshot is built and again before each call, since an earlier callback may
// have removed, disabled or paused a listener or taken its node off the running scene.
bool EventDispatcher::canReceive(const EventListener& listener) {
    if (!listener.isRegistered() || !listener.isEnabled() || listener.isPaused()) return false;
    const Node* node = listener.getSceneGraphNode();
    return node == nullptr || node->isRunning();
}

// Returns a list of its own, so callbacks may add or remove listeners while a dispatch walks it;
// one added meanwhile is first heard at the next dispatch.
RefVector<EventListener> EventDispatcher::orderedListeners(int type) const {
    std::vector<EventListener*> before;
    std::vector<EventListener*> graph;
    std::vector<EventListener*> after;
    std::unordered_set<const Node*> wanted;
    for (EventListener* listener : m_listeners) {
        if (static_cast<int>(listener->getType()) != type || !canReceive(*listener)) continue;
        if (Node* node = listener->getSceneGraphNode()) {
            graph.push_back(listener);
            wanted.insert(node);
        } else if (listener->getFixedPriority() < 0) {
            before.push_back(listener);
        } else {
            after.push_back(listener);
        }
    }
    auto byPriority = [](const EventListener* l, const EventListener* r) {
        return l->getFixedPriority() < r->getFixedPriority();
    };
    // Stable sorting keeps listeners of equal priority in the order they were added.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    RefVector<EventListener> ordered;
    for (EventListener* listener : before) ordered.pushBack(listener);
    if (!graph.empty()) {
        DrawOrder order;
        std::size_t counter = 0;
        // Without a running scene no node gets a number, and the erase below drops every
        // scene-graph listener.
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            numberInDrawOrder(scene, wanted, order, counter);
        }
        std::erase_if(graph,
                      [&order](const EventListener* l) { return !order.contains(l->getSceneGraphNode()); });
        // Front-most first; listeners of one node keep the order they were added in.
        std::stable_sort(graph.begin(), graph.end(),
                         [&order](const EventListener* l, const EventListener* r) {
                             // A higher number was drawn later and so lies on top: a node numbered
                             // 5 is asked before one numbered 2.
                             return order.at(l->getSceneGraphNode()) > order.at(r->getSceneGraphNode());
                         });
        for (EventListener* listener : graph) ordered.pushBack(listener);
    }
    for (EventListener* listener : after) ordered.pushBack(listener);
    return ordered;
}

// Tells the claimers about a later phase. The caller passes an entry that is no longer, or never
// was, the one in m_touches, so callbacks can change that map during the loop. A claimer that
// cannot receive now misses this phase but stays a claimer.
void EventDispatcher::deliverTouch(TouchPhase phase, ActiveTouch& active) {
    Event event(Event::Type::Touch);
    for (EventListenerTouchOneByOne* listener : active.claimers) {
        if (!canReceive(*listener)) continue;
        event.setCurrentTarget(listener->getSceneGraphNode());
        switch (phase) {
            case TouchPhase::Moved:
                if (listener->onTouchMoved) listener->onTouchMoved(active.touch.get(), &event);
                break;
            case TouchPhase::Ended:
                if (listener->onTouchEnded) listener->onTouchEnded(active.touch.get(), &event);
                break;
            case TouchPhase::Cancelled:
                if (listener->onTouchCancelled) listener->onTouchCancelled(active.touch.get(), &event);
                break;
            // dispatchTouch makes the Began calls itself, as it needs their return values.
            case TouchPhase::Began:
                break;
        }
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Point2 designPoint, TouchKind kind) {
    if (!m_enabled) return;
    if (phase == TouchPhase::Began) {
        // The host lost the end of an earlier touch with this id: end it properly first.
        if (m_touches.contains(id)) {
            // Taken out of the map before delivery, so a callback of the cancel no longer finds
            // the old touch under this id.
            ActiveTouch stale = std::move(m_touches.at(id));
            m_touches.erase(id);
            deliverTouch(TouchPhase::Cancelled, stale);
        }
        ActiveTouch active;
        active.touch = Touch::create(id, designPoint, kind);
        Event event(Event::Type::Touch);
        RefVector<EventListener> listeners =
            orderedListeners(static_cast<int>(EventListener::Type::TouchOneByOne));
        for (EventListener* base : listeners) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            if (!canReceive(*listener) || !listener->onTouchBegan) continue;
            event.setCurrentTarget(listener->getSceneGraphNode());
            const bool claimed = listener->onTouchBegan(active.touch.get(), &event);
            // The callback may have removed its own listener; such a claim is not recorded.
            if (claimed && listener->isRegistered()) {
                active.claimers.pushBack(listener);
                // A swallowing claim ends the search: nodes behind and positive fixed priorities
                // are not asked. A claim without swallowing lets others claim the same touch.
                if (listener->isSwallowTouches()) break;
            }
            if (event.isStopped()) break;
        }
        // A touch nobody claimed is not stored, so its later phases end at the lookup below.
        if (!active.claimers.empty()) m_touches[id] = std::move(active);
        return;
    }

    auto found = m_touches.find(id);
    if (found == m_touches.end()) return;
    if (phase == TouchPhase::Moved) {
        // Copy: a callback may end or restart this very touch id.
        ActiveTouch active;
        active.touch = found->second.touch;
        active.claimers = found->second.claimers;
        // The copy shares its Touch with the stored entry, so the new position lasts beyond this
        // call.
        active.touch->moveTo(designPoint);
        deliverTouch(phase, active);
        return;
    }
    ActiveTouch active = std::move(found->second);
    // Erased before delivery: a callback may start a new touch with this id, and erasing
    // afterwards would lose it.
    m_touches.erase(found);
    active.touch->moveTo(designPoint);
    deliverTouch(phase, active);
}

void EventDispatcher::cancelAllTouches() {
    std::map<int, ActiveTouch> touches;
    // The map is empty before the first callback runs, so touches begun by callbacks are kept and
    // not cancelled here.
    touches.swap(m_touches);
    for (auto& [id, active] : touches) deliverTouch(TouchPhase::Cancelled, active);
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!m_enabled) return;
    Event event(Event::Type::Keyboard);
    RefVector<EventListener> listeners = orderedListeners(static_cast<int>(EventListener::Type::Keyboard));
    for (EventListener* base : listeners) {
        auto* listener = static_cast<EventListenerKeyboard*>(base);
        if (!canReceive(*listener)) continue;
        event.setCurrentTarget(listener->getSceneGraphNode());
        // Copied so that the callback can replace or clear the listener's own functions while it
        // runs.
        const std::function<void(KeyCode, Event*)> callback =
            pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) callback(code, &event);
        if (event.isStopped()) break;
    }
}

// The loop shared by the three player-control inputs; `call` picks the listener's function and
// tests whether it is set.
template <class Call>
void EventDispatcher::deliverPlayerControl(const Call& call) {
    if (!m_enabled) return;
    Event event(Event::Type::PlayerControl);
    RefVector<EventListener> listeners =
        orderedListeners(static_cast<int>(EventListener::Type::PlayerControl));
    for (EventListener* base : listeners) {
        auto* listener = static_cast<EventListenerPlayerControl*>(base);
        if (!canReceive(*listener)) continue;
        event.setCurrentTarget(listener->getSceneGraphNode());
        call(*listener, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchDirection(Point2 direction) {
    // Each axis is clamped alone, so (2, 0.5) becomes (1, 0.5) and the diagonal (1, 1) keeps its
    // length above 1. A NaN axis counts as 0.
    const Point2 clamped{unitComponent(direction.x), unitComponent(direction.y)};
    deliverPlayerControl([clamped](EventListenerPlayerControl& listener, Event* event) {
        // A copy: the callback may replace the listener's own callbacks.
        const auto callback = listener.onDirection;
        if (callback) callback(clamped, event);
    });
}

void EventDispatcher::dispatchTargetPoint(Point2 designPoint) {
    // A point has no neutral value to fall back on, so one that is not finite is dropped rather
    // than clamped.
    if (!std::isfinite(designPoint.x) || !std::isfinite(designPoint.y)) return;
    deliverPlayerControl([designPoint](EventListenerPlayerControl& listener, Event* event) {
        const auto callback = listener.onTargetPoint;
        if (callback) callback(designPoint, event);
    });
}

void EventDispatcher::dispatchActionButton(bool pressed) {
    deliverPlayerControl([pressed](EventListenerPlayerControl& listener, Event* event) {
        const auto callback = pressed ? listener.onActionPressed : listener.onActionReleased;
        if (callback) callback(event);
    });
}

void EventDispatcher::dispatchScroll(Point2 designPoint, float steps) {
    // Zero steps means nothing turned. Other finite values pass unclamped, fractions included.
    if (!m_enabled || steps == 0.0f || !std::isfinite(steps)) return;
    if (!std::isfinite(designPoint.x) || !std::isfinite(designPoint.y)) return;
    Event event(Event::Type::Scroll);
    RefVector<EventListener> listeners = orderedListeners(static_cast<int>(EventListener::Type::Scroll));
    for (EventListener* base : listeners) {
        auto* listener = static_cast<EventListenerScroll*>(base);
        if (!canReceive(*listener)) continue;
        event.setCurrentTarget(listener->getSceneGraphNode());
        const auto callback = listener->onScroll;
        // The point is not tested against the listener's node here; a listener that cares where
        // the wheel turned has to check it, and stop the event to keep it from those behind.
        if (callback) callback(designPoint, steps, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace eng
