/*
 * Implements a value that carries a type tag and either a plain scalar or an owned string or
 * container. The tag decides which field holds the content, so construction, copy and move set the
 * two together. Const getters convert what they can and otherwise give zero, false or something
 * empty; numbers that need narrowing go through asDouble and are then clamped. The non-const
 * container getters instead change the value itself to the requested type.
 */
#include "engine/core/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

namespace eng {

namespace {

// The const container getters return references, so a value of another type needs empty containers
// that outlive the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

// Texts read as numbers the way strtod would in the "C" locale, without
// depending on the process locale: leading blanks and a '+' are allowed, the
// longest numeric prefix counts, anything unreadable is 0.
double parseNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r')) {
        ++first;
    }
    // from_chars takes a leading '-' but not a '+'.
    if (first != last && *first == '+') ++first;
    double result = 0.0;
    auto [ptr, ec] = std::from_chars(first, last, result);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the result untouched here: tell an underflow
        // (a negative exponent, or only zeros before the point) from an
        // overflow and saturate as strtod does.
        std::string_view matched(first, static_cast<std::size_t>(ptr - first));
        // `matched` holds just the characters taken as the number. "-1e-999" has a negative
        // exponent and gives -0.0, while "1e999" gives infinity. Without an exponent, only zeros
        // before the point mean that the number was too small.
        std::size_t exponent = matched.find_first_of("eE");
        bool underflow =
            exponent != std::string_view::npos
                ? matched.substr(exponent + 1).starts_with('-')
                : matched.substr(0, matched.find('.')).find_first_not_of("-0") == std::string_view::npos;
        bool negative = matched.starts_with('-');
        if (underflow) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc()) return 0.0;
    return result;
}

// Cuts the fraction toward zero and clamps: as an unsigned char, 3.9 gives 3, 300 gives 255 and -5
// gives 0. Casting a double outside the target's range is undefined, so the bounds are checked
// first. NaN needs its own test because it would fail both comparisons and reach the cast.
template <class Int>
Int truncateClamped(double value) {
    if (std::isnan(value)) return 0;
    constexpr auto lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr auto hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo) return std::numeric_limits<Int>::min();
    if (value >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

template <class Number>
std::string shortestText(Number value) {
    char buffer[64];
    // Whole numbers read best in full ("10000000000", not "1e+10") as long
    // as the digits stay few enough to be exact.
    constexpr Number kFullDigitsBelow = static_cast<Number>(1e15);
    // 3.0 counts as whole and becomes "3"; 2.5, infinities and NaN take the general shortest form.
    const bool whole =
        std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < kFullDigitsBelow;
    auto [ptr, ec] = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                           : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return {};
    return std::string(buffer, ptr);
}

// False is empty text, "0" or "false" in any letter case. All other text is true, including "0.0",
// "no" and " false".
bool textIsFalse(const std::string& text) {
    if (text.empty() || text == "0") return true;
    if (text.size() != 5) return false;
    static constexpr char kFalse[] = "false";
    for (std::size_t i = 0; i < 5; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kFalse[i]) return false;
    }
    return true;
}

}  // namespace

const Value Value::Null;

Value::Value(unsigned char v) : m_type(Type::Byte) { m_scalar.byteValue = v; }
Value::Value(int v) : m_type(Type::Integer) { m_scalar.intValue = v; }
Value::Value(float v) : m_type(Type::Float) { m_scalar.floatValue = v; }
Value::Value(double v) : m_type(Type::Double) { m_scalar.doubleValue = v; }
Value::Value(bool v) : m_type(Type::Boolean) { m_scalar.boolValue = v; }
// A null pointer becomes an empty string. Without this overload a string literal would pick the
// bool constructor, because pointer to bool is a built-in conversion and preferred over one to
// std::string.
Value::Value(const char* v) : m_type(Type::String), m_string(std::make_unique<std::string>(v ? v : "")) {}
Value::Value(std::string v) : m_type(Type::String), m_string(std::make_unique<std::string>(std::move(v))) {}
Value::Value(ValueVector v) : m_type(Type::Vector), m_vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : m_type(Type::Map), m_map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v)
    : m_type(Type::IntKeyMap), m_intKeyMap(std::make_unique<ValueMapIntKey>(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }
// The noexcept matters: a growing std::vector moves its elements only if that cannot throw, and
// copies them otherwise.
Value::Value(Value&& other) noexcept { moveFrom(other); }

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first: `other` may live inside this value's own container.
        Value copy(other);
        clear();
        moveFrom(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // Keep our old content alive until the move is done, for the same reason.
        Value old;
        // `old` takes our container over by pointer, so an `other` stored inside it keeps its
        // address until `old` goes out of scope.
        old.moveFrom(*this);
        moveFrom(other);
    }
    return *this;
}

Value::~Value() = default;

void Value::clear() {
    m_type = Type::None;
    m_scalar = {};
    m_string.reset();
    m_vector.reset();
    m_map.reset();
    m_intKeyMap.reset();
}

// Makes a deep copy but expects this value to be empty: a pointer that is null in `other` is
// skipped, not reset, so earlier content would stay behind the new tag.
void Value::copyFrom(const Value& other) {
    m_type = other.m_type;
    m_scalar = other.m_scalar;
    if (other.m_string) m_string = std::make_unique<std::string>(*other.m_string);
    if (other.m_vector) m_vector = std::make_unique<ValueVector>(*other.m_vector);
    if (other.m_map) m_map = std::make_unique<ValueMap>(*other.m_map);
    if (other.m_intKeyMap) m_intKeyMap = std::make_unique<ValueMapIntKey>(*other.m_intKeyMap);
}

// Leaves `other` with type None and no content. Unlike in copyFrom, null pointers are assigned
// too, so whatever this value owned is released.
void Value::moveFrom(Value& other) noexcept {
    m_type = std::exchange(other.m_type, Type::None);
    m_scalar = std::exchange(other.m_scalar, Scalar{});
    m_string = std::move(other.m_string);
    m_vector = std::move(other.m_vector);
    m_map = std::move(other.m_map);
    m_intKeyMap = std::move(other.m_intKeyMap);
}

double Value::asDouble() const {
    switch (m_type) {
        case Type::Byte:
            return m_scalar.byteValue;
        case Type::Integer:
            return m_scalar.intValue;
        case Type::Float:
            return static_cast<double>(m_scalar.floatValue);
        case Type::Double:
            return m_scalar.doubleValue;
        case Type::Boolean:
            return m_scalar.boolValue ? 1.0 : 0.0;
        // Only the leading number counts, so "12abc" gives 12.
        case Type::String:
            return parseNumber(*m_string);
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    switch (m_type) {
        case Type::Float:
            return m_scalar.floatValue;
        case Type::Integer:
            return static_cast<float>(m_scalar.intValue);
        // NaN fails both comparisons below and stays NaN.
        default: {
            double value = asDouble();
            constexpr auto kMax = static_cast<double>(std::numeric_limits<float>::max());
            // Out-of-range narrowing is undefined; saturate to infinity as IEEE would.
            if (value > kMax) return std::numeric_limits<float>::infinity();
            if (value < -kMax) return -std::numeric_limits<float>::infinity();
            return static_cast<float>(value);
        }
    }
}

int Value::asInt() const {
    switch (m_type) {
        case Type::Byte:
            return m_scalar.byteValue;
        case Type::Integer:
            return m_scalar.intValue;
        case Type::Boolean:
            return m_scalar.boolValue ? 1 : 0;
        default:
            // The text "7.9" gives 7, 3e9 gives INT_MAX and NaN gives 0.
            return truncateClamped<int>(asDouble());
    }
}

unsigned char Value::asByte() const {
    if (m_type == Type::Byte) return m_scalar.byteValue;
    // Integers are clamped too, not wrapped: 256 gives 255 rather than 0.
    return truncateClamped<unsigned char>(asDouble());
}

bool Value::asBool() const {
    switch (m_type) {
        case Type::Byte:
            return m_scalar.byteValue != 0;
        case Type::Integer:
            return m_scalar.intValue != 0;
        case Type::Float:
            return m_scalar.floatValue != 0.0f;
        case Type::Double:
            return m_scalar.doubleValue != 0.0;
        case Type::Boolean:
            return m_scalar.boolValue;
        // Text is judged by its spelling, not its number: "0.0" is true here although asDouble
        // gives 0.
        case Type::String:
            return !textIsFalse(*m_string);
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (m_type) {
        case Type::Byte:
            return std::to_string(m_scalar.byteValue);
        case Type::Integer:
            return std::to_string(m_scalar.intValue);
        case Type::Float:
            return shortestText(m_scalar.floatValue);
        case Type::Double:
            return shortestText(m_scalar.doubleValue);
        case Type::Boolean:
            return m_scalar.boolValue ? "true" : "false";
        case Type::String:
            return *m_string;
        default:
            return {};
    }
}

// The reference leads into this value or to the shared empty vector, so it must not be used after
// this value is changed or destroyed.
const ValueVector& Value::asValueVector() const { return m_type == Type::Vector ? *m_vector : kEmptyVector; }

const ValueMap& Value::asValueMap() const { return m_type == Type::Map ? *m_map : kEmptyMap; }

const ValueMapIntKey& Value::asIntKeyMap() const {
    return m_type == Type::IntKeyMap ? *m_intKeyMap : kEmptyIntKeyMap;
}

// A value of another type loses its content: an integer 5 becomes an empty vector. A non-const
// Value picks this overload even when the caller only wants to read, so read through a const
// reference to keep the content.
ValueVector& Value::asValueVector() {
    if (m_type != Type::Vector) *this = Value(ValueVector{});
    return *m_vector;
}

ValueMap& Value::asValueMap() {
    if (m_type != Type::Map) *this = Value(ValueMap{});
    return *m_map;
}

// The two map types do not convert into each other: on a string-keyed map this drops the entries
// and starts an empty map.
ValueMapIntKey& Value::asIntKeyMap() {
    if (m_type != Type::IntKeyMap) *this = Value(ValueMapIntKey{});
    return *m_intKeyMap;
}

bool Value::operator==(const Value& other) const {
    if (m_type != other.m_type) return false;
    switch (m_type) {
        case Type::None:
            return true;
        case Type::Byte:
            return m_scalar.byteValue == other.m_scalar.byteValue;
        case Type::Integer:
            return m_scalar.intValue == other.m_scalar.intValue;
        case Type::Float:
            return m_scalar.floatValue == other.m_scalar.floatValue;
        case Type::Double:
            return m_scalar.doubleValue == other.m_scalar.doubleValue;
        case Type::Boolean:
            return m_scalar.boolValue == other.m_scalar.boolValue;
        case Type::String:
            return *m_string == *other.m_string;
        case Type::Vector:
            return *m_vector == *other.m_vector;
        case Type::Map:
            return *m_map == *other.m_map;
        case Type::IntKeyMap:
            return *m_intKeyMap == *other.m_intKeyMap;
    }
    return false;
}

}  // namespace eng
