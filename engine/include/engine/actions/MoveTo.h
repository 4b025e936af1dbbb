#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace eng {

/// Moves the anchor point to `position` in the parent's space.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Point2 position);

    [[nodiscard]] MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool init(float duration, Point2 position);

private:
    Point2 m_start;
    Point2 m_end;
};

}  // namespace eng
