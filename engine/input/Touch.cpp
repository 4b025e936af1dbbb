/*
 * Creates touches and tracks their movement: each move turns the current point into the previous
 * one.
 */
#include "engine/input/Touch.h"

namespace eng {

Touch* Touch::create(int id, Point2 location, TouchKind kind) {
    return createAutoreleased<Touch>(id, location, kind);
}

bool Touch::init(int id, Point2 location, TouchKind kind) {
    setTouchInfo(id, location);
    m_kind = kind;
    return true;
}

// All three points start equal, so a new touch shows no movement.
void Touch::setTouchInfo(int id, Point2 location) {
    m_id = id;
    m_location = location;
    m_previousLocation = location;
    m_startLocation = location;
}

void Touch::moveTo(Point2 location) {
    m_previousLocation = m_location;
    m_location = location;
}

}  // namespace eng
