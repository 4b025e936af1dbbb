#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefVector.h"

namespace eng {

/// Runs its actions one after the other. Time left over when one ends in the
/// middle of a frame goes to the next, so several short ones can finish in one
/// frame. An empty sequence (or one of instant actions only) completes on its
/// first step. Null when any action is null.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    [[nodiscard]] Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void advanceTo(double elapsed) override;

    bool init(const std::vector<FiniteTimeAction*>& actions);

private:
    RefVector<FiniteTimeAction> m_actions;
    std::vector<double> m_starts;
    /// Index of the action that runs now; equals the count when all are done.
    std::size_t m_current = 0;
    bool m_currentStarted = false;
};

}  // namespace eng
