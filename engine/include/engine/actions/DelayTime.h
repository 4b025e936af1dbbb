#pragma once

#include "engine/actions/ActionInterval.h"

namespace eng {

/// Does nothing for its duration; a pause inside a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    [[nodiscard]] DelayTime* clone() const override;

    bool init(float duration);
};

}  // namespace eng
