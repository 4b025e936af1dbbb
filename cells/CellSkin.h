#pragma once

#include <json/value.h>

#include <array>
#include <string>

/// Safe reads of a cell skin record ("base", "core", "colors"). A damaged
/// catalogue may hold anything where a record or one of its parts goes; every
/// reader then yields an empty field instead of throwing out of the game.
namespace CellSkin {

/// The "image" of the part `part` ("base", "core"): a string as it stands, a
/// number or boolean in its JSON form, "" for anything else.
[[nodiscard]] std::string image(const Json::Value& skin, const char* part);
/// Entries of "colors".
[[nodiscard]] int colorCount(const Json::Value& skin);
/// The channels (0-255 scale, as written) of the "color" of entry `index` of
/// "colors"; a missing or non-numeric channel reads 0.
[[nodiscard]] std::array<float, 3> colorChannels(const Json::Value& skin, int index);

}  // namespace CellSkin
