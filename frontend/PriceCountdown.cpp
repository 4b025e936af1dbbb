#include "frontend/PriceCountdown.h"

#include <algorithm>
#include <string>

#include "catalogue/ContentLimits.h"
#include "engine/scene/Label.h"

PriceCountdown* PriceCountdown::create(eng::Label* label, int price) {
    return eng::createAutoreleased<PriceCountdown>(label, price);
}

float PriceCountdown::waitAfter(int step, int price) {
    if (step < 1 || step >= price) return 0.0f;
    return kStepSeconds * (1.0f - static_cast<float>(step) / static_cast<float>(price));
}

bool PriceCountdown::init(eng::Label* label, int price) {
    m_label = label;
    m_price = std::clamp(price, 0, ContentLimits::kMaxPrice);
    // The length a sequence of these waits would have, to the same rounding.
    double total = 0.0;
    for (int step = 1; step < m_price; ++step) total += static_cast<double>(waitAfter(step, m_price));
    return initWithDuration(static_cast<float>(total));
}

PriceCountdown* PriceCountdown::clone() const { return create(m_label.get(), m_price); }

void PriceCountdown::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    m_steps = 0;
    m_nextStepAt = 0.0;
}

void PriceCountdown::update(float t) { advanceTo(static_cast<double>(t) * static_cast<double>(m_duration)); }

void PriceCountdown::advanceTo(double elapsed) {
    // At its (float) end every step is taken, even where the double sum of
    // the waits lies a rounding error beyond it.
    const bool finished = elapsed >= static_cast<double>(m_duration);
    const int before = m_steps;
    while (m_steps < m_price && (finished || elapsed >= m_nextStepAt)) {
        ++m_steps;
        m_nextStepAt += static_cast<double>(waitAfter(m_steps, m_price));
    }
    if (m_steps != before && m_label) m_label->setString(std::to_string(m_price - m_steps));
}
