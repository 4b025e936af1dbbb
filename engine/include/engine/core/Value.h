#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Value;

using ValueVector = std::vector<Value>;
/// Unordered: code that needs a stable order (JSON output) sorts the keys itself.
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

/// The engine's variant value. Scalars convert into each other the way a
/// player reading them would expect ("12" reads as the integer 12, true as the
/// text "true"); containers never convert into scalars or into each other.
class Value {
public:
    enum class Type { None, Byte, Integer, Float, Double, Boolean, String, Vector, Map, IntKeyMap };

    /// The empty value, for functions that hand back a reference to "nothing".
    static const Value Null;

    Value() = default;
    Value(unsigned char v);   // NOLINT(google-explicit-constructor)
    Value(int v);             // NOLINT(google-explicit-constructor)
    Value(float v);           // NOLINT(google-explicit-constructor)
    Value(double v);          // NOLINT(google-explicit-constructor)
    Value(bool v);            // NOLINT(google-explicit-constructor)
    Value(const char* v);     // NOLINT(google-explicit-constructor)
    Value(std::string v);     // NOLINT(google-explicit-constructor)
    Value(ValueVector v);     // NOLINT(google-explicit-constructor)
    Value(ValueMap v);        // NOLINT(google-explicit-constructor)
    Value(ValueMapIntKey v);  // NOLINT(google-explicit-constructor)

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    [[nodiscard]] Type getType() const { return m_type; }
    [[nodiscard]] bool isNull() const { return m_type == Type::None; }

    /// Scalar reads. Numbers are truncated toward zero and clamped to the
    /// target's range; texts are parsed from their start ("12abc" reads 12,
    /// "abc" reads 0); containers and none read as 0, false or "".
    [[nodiscard]] unsigned char asByte() const;
    [[nodiscard]] int asInt() const;
    [[nodiscard]] float asFloat() const;
    [[nodiscard]] double asDouble() const;
    /// Numbers: not zero. Texts: anything but "", "0" and "false".
    [[nodiscard]] bool asBool() const;
    /// Numbers in their shortest exact form ("0.5", "3", "-2.25"); booleans
    /// "true"/"false"; containers and none "".
    [[nodiscard]] std::string asString() const;

    /// The held container, or an empty one when the value is of another kind.
    [[nodiscard]] const ValueVector& asValueVector() const;
    [[nodiscard]] const ValueMap& asValueMap() const;
    [[nodiscard]] const ValueMapIntKey& asIntKeyMap() const;
    /// Mutable access: a value of another kind is replaced by an empty
    /// container of the asked kind first, so this always succeeds.
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    /// Same kind and same content (containers compared deeply).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    void clear();

private:
    void copyFrom(const Value& other);
    void moveFrom(Value& other) noexcept;

    Type m_type = Type::None;
    union Scalar {
        unsigned char byteValue;
        int intValue;
        float floatValue;
        double doubleValue;
        bool boolValue;
    } m_scalar{};
    // Containers live on the heap so that a Value can hold Values.
    std::unique_ptr<std::string> m_string;
    std::unique_ptr<ValueVector> m_vector;
    std::unique_ptr<ValueMap> m_map;
    std::unique_ptr<ValueMapIntKey> m_intKeyMap;
};

}  // namespace eng
