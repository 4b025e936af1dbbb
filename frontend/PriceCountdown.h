#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace eng {
class Label;
}

/// The purchase countdown: a price label counted from its price down to "0",
/// one step at a time, each wait shorter than the one before and none after
/// "0". It keeps the step it is at and the time the next one is due, nothing
/// per step, so a large price costs no more memory than a small one; several
/// steps due in one frame all happen in that frame and the label shows the last.
class PriceCountdown : public eng::ActionInterval {
public:
    /// Seconds of the first wait; later waits shrink towards 0.
    static constexpr float kStepSeconds = 0.02f;

    /// Counts `label` down from `price` (at most `ContentLimits::kMaxPrice`);
    /// a price of 0 or less has no steps and ends on its first frame.
    static PriceCountdown* create(eng::Label* label, int price);
    /// The wait after step `step` (1-based) of a countdown from `price`: 0.02 ×
    /// (1 - step / price) seconds, and none after the last step.
    [[nodiscard]] static float waitAfter(int step, int price);

    [[nodiscard]] PriceCountdown* clone() const override;
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    void advanceTo(double elapsed) override;

    bool init(eng::Label* label, int price);
    [[nodiscard]] int getPrice() const { return m_price; }

private:
    eng::RefPtr<eng::Label> m_label;
    int m_price = 0;
    /// Steps taken so far: the label shows m_price - m_steps once one was taken.
    int m_steps = 0;
    /// Seconds after the start when the next step is due, summed wait by wait
    /// in double as a sequence of the same waits would sum them.
    double m_nextStepAt = 0.0;
};
