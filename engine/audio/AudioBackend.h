#pragma once

#include <memory>
#include <string>

namespace eng {

/// Where `AudioEngine` sends its effects and its music: a sound device, or a
/// recorder.
/// Names are resource names as the game gives them; volumes are already
/// clamped to [0, 1].
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Loads the effect so the first play does not stall; false if it cannot be loaded.
    virtual bool preload(const std::string& name) = 0;
    /// Starts the effect; an id greater than 0, or 0 when nothing plays.
    virtual unsigned play(const std::string& name, bool loop, float volume) = 0;
    /// Stops the effects; the music plays on.
    virtual void stopAll() = 0;
    virtual void unload(const std::string& name) = 0;

    /// Starts `name` as the music, in place of any music before, looping
    /// seamlessly or once; false when it cannot be loaded.
    virtual bool playMusic(const std::string& name, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    /// Holds the music where it is; resuming goes on from there.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    /// Whether music sounds now: started, not paused, not run out.
    [[nodiscard]] virtual bool isMusicPlaying() const = 0;

protected:
    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = default;
    AudioBackend& operator=(const AudioBackend&) = default;
};

/// The SDL_mixer back end on the default output device, or null when no device
/// opens (no sound hardware, a headless machine).
std::unique_ptr<AudioBackend> openMixerAudioBackend();
/// Quits what a failed `openMixerAudioBackend` kept of SDL's audio.
void releaseFailedAudioOpening();

}  // namespace eng
