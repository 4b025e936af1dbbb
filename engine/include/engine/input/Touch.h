#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/input/TouchKind.h"

namespace eng {

/// One finger (or the mouse): an id the host keeps for the touch's life, its
/// kind, and locations in design units, origin bottom left.
class Touch : public Ref {
public:
    [[nodiscard]] int getId() const { return m_id; }
    [[nodiscard]] TouchKind getKind() const { return m_kind; }
    [[nodiscard]] Point2 getLocation() const { return m_location; }
    [[nodiscard]] Point2 getPreviousLocation() const { return m_previousLocation; }
    [[nodiscard]] Point2 getStartLocation() const { return m_startLocation; }
    /// Movement since the previous event of this touch.
    [[nodiscard]] Point2 getDelta() const { return m_location - m_previousLocation; }

    /// Starts a touch at `location` (previous and start are the same point).
    void setTouchInfo(int id, Point2 location);
    /// Records a new location; the old one becomes the previous.
    void moveTo(Point2 location);

    static Touch* create(int id, Point2 location, TouchKind kind = TouchKind::Finger);
    bool init(int id, Point2 location, TouchKind kind);

    Touch() = default;
    ~Touch() override = default;

private:
    int m_id = 0;
    TouchKind m_kind = TouchKind::Finger;
    Point2 m_location;
    Point2 m_previousLocation;
    Point2 m_startLocation;
};

}  // namespace eng
