/*
 * Converts between JSON text, jsoncpp values and engine values, with the jsoncpp value as the
 * middle form: the text and engine functions chain through it. Containers are converted by
 * recursion, element by element. A round trip keeps the structure but not each engine type: a byte
 * returns as a boolean, a float as a double, and an integer-keyed map as a text-keyed one.
 */
#include "persistence/ValueMapJsonHelper.h"

#include <cstdio>

#include "engine/core/JsonText.h"

Json::Value ValueMapJsonHelper::getJsonValueFromJsonString(const std::string& text) {
    // Text that does not parse and the text "null" both give null, so a caller cannot tell them
    // apart.
    return eng::JsonText::parse(text).value_or(Json::Value());
}

std::string ValueMapJsonHelper::getJsonStringFromJsonValue(const Json::Value& value) {
    std::optional<std::string> text = eng::JsonText::write(value);
    // Success yields at least the final line feed, so an empty result clearly marks failure.
    if (!text) return {};
    *text += '\n';
    // The text lives inside the optional, where a plain return would copy it; the move avoids
    // that.
    return std::move(*text);
}

Json::Value ValueMapJsonHelper::getJsonValueFromEngineValue(const eng::Value& value) {
    using Type = eng::Value::Type;
    switch (value.getType()) {
        case Type::None:
            return Json::Value();
        case Type::Byte:
            // The number itself is not kept: 0 becomes false, and 1 and 200 both become true.
            return Json::Value(value.asByte() != 0);
        case Type::Integer:
            return Json::Value(value.asInt());
        case Type::Float:
            // Widening is exact, so the float's own rounding becomes visible: 0.1f turns into
            // about 0.100000001.
            return Json::Value(static_cast<double>(value.asFloat()));
        case Type::Double:
            return Json::Value(value.asDouble());
        case Type::Boolean:
            return Json::Value(value.asBool());
        case Type::String:
            return Json::Value(value.asString());
        case Type::Vector: {
            // The explicit type makes an empty vector an empty array; a default value would be
            // null. The two map cases do the same with an empty object.
            Json::Value array(Json::arrayValue);
            for (const eng::Value& element : value.asValueVector())
                array.append(getJsonValueFromEngineValue(element));
            return array;
        }
        case Type::Map: {
            Json::Value object(Json::objectValue);
            for (const auto& [name, member] : value.asValueMap())
                object[name] = getJsonValueFromEngineValue(member);
            return object;
        }
        case Type::IntKeyMap: {
            Json::Value object(Json::objectValue);
            for (const auto& [key, member] : value.asIntKeyMap()) {
                char name[16];
                // JSON member names are text, so key -5 becomes "-5". The longest int needs 12
                // bytes with its terminator, which fits the buffer.
                std::snprintf(name, sizeof name, "%d", key);
                object[name] = getJsonValueFromEngineValue(member);
            }
            return object;
        }
    }
    return Json::Value();
}

std::string ValueMapJsonHelper::getJsonStringFromEngineValue(const eng::Value& value) {
    return getJsonStringFromJsonValue(getJsonValueFromEngineValue(value));
}

eng::Value ValueMapJsonHelper::getEngineValueFromJsonValue(const Json::Value& value) {
    // The switch looks at the stored type, because jsoncpp's isInt is also true for a whole real
    // number. This way 2.0 stays a double instead of turning into an integer.
    switch (value.type()) {
        case Json::nullValue:
            return eng::Value();
        case Json::intValue:
        case Json::uintValue:
            // The engine integer has 32 bits; a wider number keeps its
            // magnitude as a double instead of wrapping.
            if (value.isInt()) return eng::Value(value.asInt());
            // Whole numbers are exact in a double up to 2^53; beyond that the nearest double is
            // taken. 3000000000 comes through unchanged.
            return eng::Value(value.asDouble());
        case Json::realValue:
            return eng::Value(value.asDouble());
        case Json::stringValue:
            return eng::Value(value.asString());
        case Json::booleanValue:
            return eng::Value(value.asBool());
        case Json::arrayValue: {
            eng::ValueVector vector;
            vector.reserve(value.size());
            for (Json::ArrayIndex i = 0; i < value.size(); ++i)
                vector.push_back(getEngineValueFromJsonValue(value[i]));
            return eng::Value(std::move(vector));
        }
        case Json::objectValue: {
            eng::ValueMap map;
            map.reserve(value.size());
            for (const std::string& name : value.getMemberNames())
                map.emplace(name, getEngineValueFromJsonValue(value[name]));
            return eng::Value(std::move(map));
        }
    }
    return eng::Value();
}

eng::Value ValueMapJsonHelper::getEngineValueFromJsonString(const std::string& text) {
    const Json::Value value = getJsonValueFromJsonString(text);
    if (value.isNull()) return eng::Value();
    return getEngineValueFromJsonValue(value);
}
