/*
 * Reads JSON values of unknown shape by testing the type before each jsoncpp call that could
 * throw. Lookups return references, either into the object passed in or to one shared null, and
 * the converters turn that null into zero, so calls can be nested without checks in between.
 */
#include "persistence/JsonRead.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace json_read {

namespace {

// Static, so that member can return a reference to it that outlives the call.
const Json::Value& nullValue() {
    static const Json::Value null;
    return null;
}

// asInt clamps before the wrap: 3000000000 becomes 2147483647 and then 255.
std::uint8_t component(const Json::Value& value) {
    // Modulo 256, as a byte wraps: 300 gives 44, -1 gives 255.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(asInt(value)) & 0xFFu);
}

}  // namespace

const Json::Value& member(const Json::Value& object, const char* name) {
    if (!object.isObject()) return nullValue();
    // find takes the begin and end of the name and, unlike operator[], adds no member. It throws
    // on strings, numbers and arrays, hence the test above.
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found ? *found : nullValue();
}

const Json::Value& member(const Json::Value& object, const std::string& name) {
    if (!object.isObject()) return nullValue();
    const Json::Value* found = object.find(name.data(), name.data() + name.size());
    return found ? *found : nullValue();
}

int asInt(const Json::Value& value) {
    if (value.isInt()) return value.asInt();
    if (value.isBool()) return value.asBool() ? 1 : 0;
    // Fractions and numbers outside the int range get here. The limits and NaN are tested first
    // because casting such a double to int is undefined; 2.9 gives 2 and -2.9 gives -2.
    if (value.isNumeric()) {
        const double number = value.asDouble();
        if (std::isnan(number)) return 0;
        if (number >= static_cast<double>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (number <= static_cast<double>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return static_cast<int>(number);
    }
    return 0;
}

double asDouble(const Json::Value& value) {
    if (value.isNumeric()) return value.asDouble();
    if (value.isBool()) return value.asBool() ? 1.0 : 0.0;
    return 0.0;
}

float asFloat(const Json::Value& value) { return static_cast<float>(asDouble(value)); }

bool asBool(const Json::Value& value) {
    if (value.isBool()) return value.asBool();
    // Any number but zero is true, 0.5 included; a string "true" is false.
    if (value.isNumeric()) return value.asDouble() != 0.0;
    return false;
}

std::string asString(const Json::Value& value) {
    if (value.isString() || value.isNumeric() || value.isBool()) return value.asString();
    return {};
}

eng::RGB8 asColor(const Json::Value& value) {
    if (!value.isArray()) return eng::RGB8::black();
    const Json::Value null;
    // Indexes past the end read as null and so as 0; elements after the third are ignored.
    auto at = [&](Json::ArrayIndex i) -> const Json::Value& { return i < value.size() ? value[i] : null; };
    return {component(at(0)), component(at(1)), component(at(2))};
}

eng::RGB8 asColorObject(const Json::Value& value) {
    return {component(member(value, "r")), component(member(value, "g")), component(member(value, "b"))};
}

}  // namespace json_read
