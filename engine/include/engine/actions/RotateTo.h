#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace eng {

/// Turns to `degrees` (clockwise) the short way round: at most 180 degrees.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    [[nodiscard]] RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool init(float duration, float degrees);

private:
    float m_start = 0.0f;
    float m_delta = 0.0f;
    float m_to = 0.0f;
};

}  // namespace eng
