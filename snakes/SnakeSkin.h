#pragma once

#include <json/value.h>

#include <optional>
#include <string>

#include "engine/core/Geometry.h"

/// Safe reads of a snake skin record ("distance", "pattern", "head", "eyes",
/// "colors"). A record may be null or incomplete when a catalogue is missing;
/// every reader then yields an empty field instead of failing.
namespace SnakeSkin {

/// The spacing factor held to ContentLimits' range; 1 when absent or not
/// positive (a zero spacing would ask for infinitely many segments).
[[nodiscard]] float distance(const Json::Value& skin);
/// Entries of "pattern".
[[nodiscard]] int patternCount(const Json::Value& skin);
/// Entry `index` of "pattern", or null.
[[nodiscard]] Json::Value patternEntry(const Json::Value& skin, int index);
/// The member `key` of an object ("head", "eyes"), or null.
[[nodiscard]] Json::Value member(const Json::Value& object, const char* key);
/// The "image" of an entry, or "".
[[nodiscard]] std::string image(const Json::Value& entry);
/// The "color" triple of an entry, each component modulo 256, a missing one 0.
[[nodiscard]] std::optional<eng::RGB8> color(const Json::Value& entry);
/// A colour triple [r, g, b].
[[nodiscard]] eng::RGB8 colorFromArray(const Json::Value& triple);
/// Entries of "colors".
[[nodiscard]] int colorCount(const Json::Value& skin);
/// The "color" of entry `index` of "colors" (white when absent).
[[nodiscard]] eng::RGB8 colorChoice(const Json::Value& skin, int index);

}  // namespace SnakeSkin
