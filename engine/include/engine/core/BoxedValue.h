#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {

/// A reference-counted holder of one `Value`: what a notification carries as
/// its object when it has a number or a parameter map to pass along.
class BoxedValue : public Ref {
public:
    static BoxedValue* create(Value value);

    [[nodiscard]] const Value& value() const { return m_value; }
    Value& value() { return m_value; }

    bool init(Value value);

private:
    Value m_value;
};

}  // namespace eng
