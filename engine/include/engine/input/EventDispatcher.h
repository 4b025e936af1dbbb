#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TouchKind.h"
#include "engine/input/TouchPhase.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Touch;

/// Delivers the host's touches, keys and player controls to listeners; owned
/// by the director.
///
/// Order: fixed-priority listeners below 0 (lowest first), then scene-graph
/// listeners from the front-most node in drawing order backwards, then fixed
/// priorities above 0. A scene-graph listener only hears while its node is
/// running and every node up to the root is visible.
///
/// Listeners added during a dispatch are not called for that event; removed
/// ones are not called again. The dispatcher retains its listeners.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// The listener is removed when `node` is cleaned up or destroyed. A
    /// listener can be registered only once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// `priority` must not be 0 (that is the scene graph's place).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(const Node* node, bool recursive = false);
    void resumeEventListenersForTarget(const Node* node, bool recursive = false);

    /// While disabled, events are dropped (the director does this during a
    /// scene cross-fade).
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

    /// One touch event from the host. `designPoint` is in design units, origin
    /// bottom left. A began for an id already down cancels the old touch first.
    /// `kind` is taken at began; the touch keeps it to its end.
    void dispatchTouch(TouchPhase phase, int id, Point2 designPoint, TouchKind kind = TouchKind::Finger);
    /// Cancels every touch that is down (its claimers receive cancelled).
    void cancelAllTouches();
    void dispatchKey(KeyCode code, bool pressed);

    /// The player controls (see EventListenerPlayerControl). A direction's
    /// components are clamped to -1..1; one that is not a number counts as 0.
    void dispatchDirection(Point2 direction);
    /// `designPoint` in design units, origin bottom left; a point that is not
    /// finite is dropped.
    void dispatchTargetPoint(Point2 designPoint);
    void dispatchActionButton(bool pressed);
    /// The scroll wheel turned by `steps` notches over `designPoint` (see
    /// EventListenerScroll); a point or a step count that is not finite, and
    /// a turn of 0, are dropped.
    void dispatchScroll(Point2 designPoint, float steps);

    /// Touches down now.
    [[nodiscard]] std::size_t getActiveTouchCount() const { return m_touches.size(); }
    [[nodiscard]] std::size_t getListenerCount() const { return m_listeners.size(); }

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        RefVector<EventListenerTouchOneByOne> claimers;
    };

    void addListener(EventListener* listener, Node* node, int priority);
    /// Listeners of `type` in delivery order, retained for the dispatch.
    [[nodiscard]] RefVector<EventListener> orderedListeners(int type) const;
    [[nodiscard]] static bool canReceive(const EventListener& listener);
    void deliverTouch(TouchPhase phase, ActiveTouch& active);
    /// Calls `call` for each player-control listener in delivery order until
    /// one stops the event.
    template <class Call>
    void deliverPlayerControl(const Call& call);

    RefVector<EventListener> m_listeners;
    std::map<int, ActiveTouch> m_touches;
    bool m_enabled = true;
};

}  // namespace eng
