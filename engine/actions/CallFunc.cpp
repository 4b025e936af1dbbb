#include "engine/actions/CallFunc.h"

#include "engine/core/RefPtr.h"

namespace eng {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    return createAutoreleased<CallFunc>(function);
}

bool CallFunc::init(const std::function<void()>& function) {
    m_function = function;
    return true;
}

CallFunc* CallFunc::clone() const { return create(m_function); }

void CallFunc::update(float /*t*/) {
    if (!m_function) return;
    // The function may stop this action and drop the last reference to it.
    RefPtr<CallFunc> keep(this);
    std::function<void()> function = m_function;
    function();
}

}  // namespace eng
