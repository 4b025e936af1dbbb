#pragma once

/// The background music of a mode's scene: the Snakes track in the Snakes
/// mode, the Cells track in the Cells mode, on while the save data's music
/// setting is, at the preference "music_volume". The audio effects' switch
/// ("audio_enabled") is the effects' alone.
///
/// The game layer asks for it when its scene enters and on every frame, so
/// that a change of either setting is heard at once; asking again for what
/// already plays changes nothing. The audio engine holds the music across
/// scenes, so the cross-fade of a mode switch is where the track changes.
class ModeMusic {
public:
    /// The preference store's key of the music's volume, a float from 0 to 1.
    static constexpr const char* kVolumeKey = "music_volume";
    static constexpr float kDefaultVolume = 1.0f;

    /// "music_snakes.wav" or "music_cells.wav".
    [[nodiscard]] static const char* trackFor(bool snakeMode);
    /// Makes the audio engine's music what the settings ask for the mode.
    static void follow(bool snakeMode);
};
