/*
 * Makes autoreleased boxes, moving the given value through create into init, which always
 * succeeds.
 */
#include "engine/core/BoxedValue.h"

#include <utility>

namespace eng {

BoxedValue* BoxedValue::create(Value value) { return createAutoreleased<BoxedValue>(std::move(value)); }

bool BoxedValue::init(Value value) {
    m_value = std::move(value);
    return true;
}

}  // namespace eng
