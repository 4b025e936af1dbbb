#pragma once

#include <json/json.h>

#include <string>

#include "engine/core/Value.h"

/// Conversions between engine values, jsoncpp values and JSON text.
class ValueMapJsonHelper {
public:
    ValueMapJsonHelper() = delete;

    /// Null when the text does not parse (comments are allowed; trailing text
    /// and nesting deeper than eng::JsonText::kMaxDepth are not).
    static Json::Value getJsonValueFromJsonString(const std::string& text);
    /// Compact text: no whitespace, members in byte order, one final line feed.
    /// "" for a value nested too deeply to be read back.
    static std::string getJsonStringFromJsonValue(const Json::Value& value);
    static Json::Value getJsonValueFromEngineValue(const eng::Value& value);
    static std::string getJsonStringFromEngineValue(const eng::Value& value);
    static eng::Value getEngineValueFromJsonValue(const Json::Value& value);
    /// The empty value for text that does not parse or holds the JSON null.
    static eng::Value getEngineValueFromJsonString(const std::string& text);
};
