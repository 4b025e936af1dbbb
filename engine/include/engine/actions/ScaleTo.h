/*
 * Declares a timed scale change with separate ends for x and y, paced by `ActionInterval`.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

/// Changes the node's scale to the given values.
class ScaleTo : public ActionInterval {
public:
    // `init` takes one value per axis, so this form has to supply both from `scale`.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    [[nodiscard]] ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool init(float duration, float scaleX, float scaleY);

private:
    float m_startX = 1.0f;
    float m_startY = 1.0f;
    float m_endX = 1.0f;
    float m_endY = 1.0f;
};

}  // namespace eng
