#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace eng {

class ActionInterval;

/// Restarts an action each time it ends, until stopped; never done. Left-over
/// time of a round goes into the next.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);

    [[nodiscard]] RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return false; }

    bool init(ActionInterval* action);

private:
    RefPtr<ActionInterval> m_inner;
};

}  // namespace eng
