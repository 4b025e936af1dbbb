#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace eng {

/// An action that does its work once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return m_done; }
    [[nodiscard]] ActionInstant* clone() const override = 0;
    void advanceTo(double elapsed) override;

private:
    bool m_done = false;
};

}  // namespace eng
