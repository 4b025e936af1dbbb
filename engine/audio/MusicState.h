#pragma once

#include <string>

namespace eng {

/// The background music as the audio engine holds it: what the runner's state
/// dump shows, the same whether a device or the recorder plays.
struct MusicState {
    /// The resource name of the track, empty when no music is set.
    std::string track;
    /// Sounding now: a track is set and not paused.
    bool playing = false;
    /// The music's own volume, 0 to 1, apart from the effects' volumes.
    float volume = 1.0f;

    bool operator==(const MusicState&) const = default;
};

}  // namespace eng
