#pragma once

#include <json/json.h>

#include <string>

#include "engine/core/Geometry.h"

/// Reads of JSON members that never throw: jsoncpp's own `asInt` and kin throw
/// on a value of another kind, and a file or catalogue may hold anything.
/// A missing or mistyped value reads as the zero of the asked type.
namespace json_read {

/// The member `name` of `object`, or null when `object` is not an object.
const Json::Value& member(const Json::Value& object, const char* name);
const Json::Value& member(const Json::Value& object, const std::string& name);

int asInt(const Json::Value& value);
double asDouble(const Json::Value& value);
float asFloat(const Json::Value& value);
bool asBool(const Json::Value& value);
/// Strings as they are, numbers and booleans in their JSON form, else "".
std::string asString(const Json::Value& value);
/// [r, g, b], each component modulo 256, a missing one reading 0 (black for
/// anything that is not an array).
eng::RGB8 asColor(const Json::Value& value);
/// The same for an object {"r", "g", "b"}.
eng::RGB8 asColorObject(const Json::Value& value);

}  // namespace json_read
