#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefVector.h"

namespace eng {

/// Runs its actions at the same time; lasts as long as the longest. Null when
/// any action is null.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    [[nodiscard]] Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double elapsed) override;

    bool init(const std::vector<FiniteTimeAction*>& actions);

private:
    RefVector<FiniteTimeAction> m_actions;
    std::vector<bool> m_finished;
};

}  // namespace eng
