#pragma once

#include <json/value.h>

#include <string>

#include "engine/core/Value.h"

/// The ranges a catalogue's values are held to when it is loaded. The game's
/// own content lies well inside them; they exist so that an edited or damaged
/// file (a spacing of 1e-9, a megabyte name, a colour component of 1e30)
/// cannot ask for millions of segments, gigabytes of text texture or throw
/// from a reader that trusts its range.
class ContentLimits {
public:
    /// The snake skin spacing "distance": below the minimum a snake would need
    /// more segments than the frame can move, above the maximum its body
    /// would be a few beads.
    static constexpr float kMinDistance = 0.5f;
    static constexpr float kMaxDistance = 2.0f;
    /// Names (skin, colour, world and computer player names) in code points;
    /// the longest the stores and labels have room for is far below it.
    static constexpr std::size_t kMaxNameLength = 32;
    /// The highest diamond price ("cost_diamonds"): four digits, what a store
    /// row has room for. The purchase counts the price down step by step, so a
    /// price far above it would keep the store busy for hours.
    static constexpr int kMaxPrice = 9999;

    ContentLimits() = delete;

    /// Clamps every record of a skins or worlds catalogue in place: "distance",
    /// colour components ("color", "gui_color") to 0-255, names to
    /// `kMaxNameLength`, prices above `kMaxPrice` (a number or its decimal
    /// text, kept in its kind) to it. True when anything changed.
    static bool clampCatalogue(Json::Value& catalogue);
    /// Cuts each name of the name list to `kMaxNameLength`. True when any was cut.
    static bool clampNames(eng::ValueVector& names);

    /// `text` cut after `maxCodePoints` code points, never inside one.
    [[nodiscard]] static std::string cutUtf8(const std::string& text, std::size_t maxCodePoints);
    /// `distance` held to [kMinDistance, kMaxDistance]; 1 for a value that is
    /// not a positive number (NaN, 0, negative), as a missing one reads.
    [[nodiscard]] static float clampDistance(float distance);
    /// `price` held to at most `kMaxPrice`. True when it changed; a price that
    /// is not a number, or a negative one, is left to the stores, which refuse it.
    static bool clampPrice(Json::Value& price);

    /// One line on standard error naming `file`, the first time only.
    static void warnClamped(const std::string& file);
};
