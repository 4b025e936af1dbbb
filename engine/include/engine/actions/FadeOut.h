#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

/// Fades the node's own opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    [[nodiscard]] FadeOut* clone() const override;

    bool init(float duration);
};

}  // namespace eng
