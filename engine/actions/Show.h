#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

/// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();

    [[nodiscard]] Show* clone() const override;
    void update(float t) override;

    bool init() { return true; }
};

}  // namespace eng
