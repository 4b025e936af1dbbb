#pragma once

#include <cstdint>
#include <string>

namespace eng {

/// One `playEffect` call as the recording back end saw it.
struct RecordedPlay {
    std::string name;
    /// After clamping to [0, 1].
    float volume = 0.0f;
    /// The frame counter's value when the effect was played.
    std::uint64_t frame = 0;

    bool operator==(const RecordedPlay&) const = default;
};

}  // namespace eng
