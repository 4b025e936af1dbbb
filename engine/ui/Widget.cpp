/*
 * Turns the callbacks of one touch listener into a tracked press, a look and calls to the user's
 * callbacks. init() builds the listener but leaves it unregistered; setTouchEnabled() and
 * onEnter() hand it to the dispatcher, and its lambdas forward to the virtual touch handlers.
 * onTouchBegan() claims a touch and stores its id, and the later handlers drop touches with
 * another id. Changes of the enabled, bright and highlighted flags reach subclasses through
 * onDisplayStateChanged().
 */
#include "engine/ui/Widget.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"

namespace eng::ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    m_listener = EventListenerTouchOneByOne::create();
    if (!m_listener) return false;
    m_listener->setSwallowTouches(m_swallowTouches);
    // The lambdas hold a plain pointer to this widget and call virtual methods, so a subclass
    // override is reached without registering anything itself.
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    return true;
}

// The listener's lambdas point at this widget, so it must leave the dispatcher before the widget
// is gone.
Widget::~Widget() { unregisterListener(); }

void Widget::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!enabled) {
        // Both flags are cleared directly instead of through setHighlighted(), so the look is
        // updated once below, not twice. With the press gone, later moves and the release of that
        // finger are ignored.
        m_pressing = false;
        m_highlighted = false;
    }
    onDisplayStateChanged();
}

void Widget::setBright(bool bright) {
    if (m_bright == bright) return;
    m_bright = bright;
    onDisplayStateChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    if (enabled) {
        registerListener();
    } else {
        unregisterListener();
        m_pressing = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallowTouches = swallow;
    // Before init() there is no listener yet; the stored flag is applied when it is created.
    if (m_listener) m_listener->setSwallowTouches(swallow);
}

bool Widget::hitTest(Point2 worldPoint) const {
    // In the widget's own space the rectangle starts at zero and has the unscaled content size, so
    // scale and rotation need no handling here.
    Point2 local = convertToNodeSpace(worldPoint);
    Size2 size = getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool Widget::isAncestorsVisible() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
    // Removal with cleanup drops the listener; a widget that is added again
    // (a button moved to another parent) must keep taking touches.
    if (m_touchEnabled) registerListener();
}

void Widget::onExit() {
    Node::onExit();
    // After the base, so that the look snaps back instead of animating on a
    // node that no longer runs its actions.
    m_pressing = false;
    setHighlighted(false);
}

Widget::DisplayState Widget::displayState() const {
    // Disabled outranks a press: a widget that is not bright keeps its disabled look while a
    // finger holds it.
    if (!m_enabled || !m_bright) return DisplayState::Disabled;
    return m_highlighted ? DisplayState::Pressed : DisplayState::Normal;
}

bool Widget::acceptsTouchAt(Point2 worldPoint) const {
    return m_enabled && m_touchEnabled && isRunning() && isAncestorsVisible() && hitTest(worldPoint) &&
           isInsideClippingAncestors(worldPoint);
}

bool Widget::isInsideClippingAncestors(Point2 worldPoint) const {
    // What a clipping ancestor cuts away is not on screen, so it cannot be touched.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* clip = dynamic_cast<const ClippingNode*>(node);
        // An inverted clip, or one that reports no rectangle, does not restrict touches here. With
        // nested clips the point must lie inside each remaining one.
        if (!clip || clip->isInverted()) continue;
        if (std::optional<Rect> rect = clip->getClippingRect()) {
            if (!rect->containsPoint(clip->convertToNodeSpace(worldPoint))) return false;
        }
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    // One press at a time: a second finger on a pressed widget goes to what is behind it.
    if (m_pressing || !acceptsTouchAt(touch->getLocation())) return false;
    // A callback may remove the widget from its parent; this reference keeps it alive until the
    // handler returns.
    RefPtr<Widget> keepAlive(this);
    m_touchBeganPosition = touch->getLocation();
    m_pressing = true;
    m_pressTouchId = touch->getId();
    setHighlighted(true);
    sendTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!m_pressing || touch->getId() != m_pressTouchId) return;
    RefPtr<Widget> keepAlive(this);
    m_touchMovePosition = touch->getLocation();
    // Leaving the widget only drops the highlight; the press goes on, and sliding back in lights
    // it again.
    setHighlighted(hitTest(m_touchMovePosition));
    sendTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!m_pressing || touch->getId() != m_pressTouchId) return;
    RefPtr<Widget> keepAlive(this);
    m_pressing = false;
    m_touchEndPosition = touch->getLocation();
    // Measured before any callback runs, because a callback could move or resize the widget.
    bool inside = hitTest(m_touchEndPosition);
    setHighlighted(false);
    if (inside) {
        sendTouchEvent(TouchEventType::Ended);
        // Checked again because the Ended callback may just have disabled the widget.
        if (m_clickCallback && m_enabled) m_clickCallback(this);
    } else {
        sendTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (!m_pressing || touch->getId() != m_pressTouchId) return;
    RefPtr<Widget> keepAlive(this);
    m_pressing = false;
    m_touchEndPosition = touch->getLocation();
    setHighlighted(false);
    sendTouchEvent(TouchEventType::Canceled);
}

void Widget::sendTouchEvent(TouchEventType type) {
    // A handler that disabled the widget earlier in this press ends it.
    if (!m_enabled) return;
    if (m_touchCallback) m_touchCallback(this, type);
}

void Widget::setHighlighted(bool highlighted) {
    // Moves that stay inside the widget change nothing, so they trigger no update of the look.
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    onDisplayStateChanged();
}

void Widget::registerListener() {
    // setTouchEnabled() and onEnter() may both ask for registration; this check keeps the listener
    // from being added twice.
    if (!m_listener || m_listener->isRegistered()) return;
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(m_listener, this);
}

void Widget::unregisterListener() {
    if (!m_listener || !m_listener->isRegistered()) return;
    Director::getInstance()->getEventDispatcher().removeEventListener(m_listener);
}

}  // namespace eng::ui
