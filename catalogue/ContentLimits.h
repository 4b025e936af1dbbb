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

    /// A content file larger than this reads as missing. The game's own are a
    /// few kilobytes; a megabyte is room for thousands of skins and names.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    /// Values a skin or world record keeps (itself, its members and theirs,
    /// in document order). Every computer player holds a copy of its record,
    /// so a record's size is paid for dozens of times over.
    static constexpr std::size_t kMaxRecordValues = 4096;

    ContentLimits() = delete;

    /// The text of the content file `name` from the resources; "" when it is
    /// missing, not a plain file, unreadable or larger than `kMaxFileBytes`
    /// (that one said once on standard error).
    [[nodiscard]] static std::string readFile(const std::string& name);

    /// Clamps every record of a skins or worlds catalogue in place: "distance",
    /// colour components ("color", "gui_color") to 0-255, names to valid UTF-8
    /// of at most `kMaxNameLength` code points, prices above `kMaxPrice` (a
    /// number or its decimal text, kept in its kind) to it, and each record to
    /// its first `kMaxRecordValues` values. True when anything changed.
    static bool clampCatalogue(Json::Value& catalogue);
    /// Cuts each name of the name list to `kMaxNameLength` (made valid UTF-8
    /// first, as `cutUtf8` does). True when any changed.
    static bool clampNames(eng::ValueVector& names);

    /// `text` with every ill-formed sequence replaced by U+FFFD, then cut
    /// after `maxCodePoints` code points, never inside one.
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
