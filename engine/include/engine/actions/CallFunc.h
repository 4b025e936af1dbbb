#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace eng {

/// Calls a function once. The function may remove the action's own node, or
/// stop the action, safely.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);

    [[nodiscard]] CallFunc* clone() const override;
    void update(float t) override;

    bool init(const std::function<void()>& function);

private:
    std::function<void()> m_function;
};

}  // namespace eng
