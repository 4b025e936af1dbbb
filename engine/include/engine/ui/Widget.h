#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class Event;
class Touch;
}  // namespace eng

namespace eng::ui {

/// The base of the interactive widgets: an enabled state, a bright state, and
/// a press that is tracked from touch down to touch up.
///
/// A widget hears touches only while it is enabled, takes touches, is running
/// and it and every ancestor are visible; then a touch that begins inside its
/// content rectangle (`hitTest`), and not in a part that a clipping ancestor
/// cuts away, becomes its press, and the touch listeners are told Began,
/// Moved..., and Ended if the touch is released inside or Canceled if it is
/// released outside or cancelled. One press at a time: another finger on a
/// pressed widget goes to what lies behind it. A widget that is disabled
/// during a press drops the rest of it without further events.
///
/// Defaults: anchor (0.5, 0.5), swallows the touches it takes, passes its
/// opacity and colour on to its children. A plain widget does not take touches
/// until `setTouchEnabled(true)`; buttons, text fields and switches do.
class Widget : public Node {
public:
    using TouchEventType = ui::TouchEventType;
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    static Widget* create();

    /// A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    /// A widget that is not bright shows its disabled look but still works.
    void setBright(bool bright);
    [[nodiscard]] bool isBright() const { return m_bright; }

    virtual void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return m_touchEnabled; }
    /// Whether a touch this widget takes is kept from the nodes behind it.
    void setSwallowTouches(bool swallow);
    [[nodiscard]] bool isSwallowTouches() const { return m_swallowTouches; }

    /// True while a press is down and inside the widget.
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }

    /// Replaces the touch listener; the sender is this widget.
    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }
    /// Replaces the click listener, called after Ended.
    void addClickEventListener(ClickCallback callback) { m_clickCallback = std::move(callback); }

    /// Whether a point in design units of the screen lies on the widget.
    [[nodiscard]] virtual bool hitTest(Point2 worldPoint) const;
    /// This widget and every ancestor are visible.
    [[nodiscard]] bool isAncestorsVisible() const;
    /// No clipping ancestor cuts the point away.
    [[nodiscard]] bool isInsideClippingAncestors(Point2 worldPoint) const;

    [[nodiscard]] Point2 getTouchBeganPosition() const { return m_touchBeganPosition; }
    [[nodiscard]] Point2 getTouchMovePosition() const { return m_touchMovePosition; }
    [[nodiscard]] Point2 getTouchEndPosition() const { return m_touchEndPosition; }

    void onEnter() override;
    void onExit() override;

    bool init();

    Widget() = default;
    ~Widget() override;

protected:
    enum class DisplayState { Normal, Pressed, Disabled };

    /// The look the widget should show now.
    [[nodiscard]] DisplayState displayState() const;
    /// Called whenever `displayState()` may have changed; widgets update their look here.
    virtual void onDisplayStateChanged() {}

    /// Touch handling; overrides that replace the press logic keep the
    /// began-returns-claim contract of the touch listener.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    /// Whether a touch at `worldPoint` may start a press now.
    [[nodiscard]] bool acceptsTouchAt(Point2 worldPoint) const;
    void sendTouchEvent(TouchEventType type);
    void setHighlighted(bool highlighted);

private:
    void registerListener();
    void unregisterListener();

    RefPtr<EventListenerTouchOneByOne> m_listener;
    TouchCallback m_touchCallback;
    ClickCallback m_clickCallback;

    bool m_enabled = true;
    bool m_bright = true;
    bool m_touchEnabled = false;
    bool m_swallowTouches = true;
    bool m_highlighted = false;
    bool m_pressing = false;
    int m_pressTouchId = -1;

    Point2 m_touchBeganPosition;
    Point2 m_touchMovePosition;
    Point2 m_touchEndPosition;
};

}  // namespace eng::ui
