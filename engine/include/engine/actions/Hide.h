#pragma once

#include "engine/actions/ActionInstant.h"

namespace eng {

/// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();

    [[nodiscard]] Hide* clone() const override;
    void update(float t) override;

    bool init() { return true; }
};

}  // namespace eng
