#pragma once

#include <string>

namespace eng {

/// The background music as the audio engine holds it: what the runner's state
/// dump shows. The recorder plays whatever is asked, so a headless run shows
/// what a window run with a working sound device shows.
struct MusicState {
    /// The resource name of the track, empty when no music is set.
    std::string track;
    /// Sounding now, as the back end says: a track is set, loaded and not paused.
    bool playing = false;
    /// The music's own volume, 0 to 1, apart from the effects' volumes.
    float volume = 1.0f;

    bool operator==(const MusicState&) const = default;
};

}  // namespace eng
