#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

/// Fades the node's own opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    [[nodiscard]] FadeIn* clone() const override;

    bool init(float duration);
};

}  // namespace eng
