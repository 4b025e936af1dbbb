/*
 * Declares a timed opacity fade that takes its clock from `ActionInterval` and serves as the base
 * for fades to a fixed opacity.
 */
#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace eng {

/// Changes the node's own opacity to `opacity` (0-255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    [[nodiscard]] FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    bool init(float duration, std::uint8_t opacity);

private:
    // Unsigned bytes, so a difference between them needs a signed or floating type.
    std::uint8_t m_from = 0;
    std::uint8_t m_to = 0;
};

}  // namespace eng
