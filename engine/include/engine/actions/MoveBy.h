#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace eng {

/// Moves by `delta`. Moves made by others meanwhile (another move running on
/// the same node) are kept, so concurrent moves add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Point2 delta);

    [[nodiscard]] MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool init(float duration, Point2 delta);

private:
    Point2 m_delta;
    Point2 m_start;
    Point2 m_previous;
};

}  // namespace eng
