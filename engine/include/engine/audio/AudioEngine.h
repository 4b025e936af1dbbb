#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/MusicState.h"
#include "engine/audio/RecordedPlay.h"

namespace eng {

class AudioBackend;
class RecordingAudioBackend;

/// Sound effects: preload, play once (or looping) with a volume from 0 to 1;
/// and one background music track, looping, with its own volume.
///
/// Until the host opens a device, and whenever none can be opened (headless
/// runs, machines without sound), effects and music go to a recorder that
/// keeps every play with its frame for the runner's state dump. Plays on a
/// device are listed the same way, and the music's state is kept here for
/// both, so that a window run's dump shows what a headless run of the same
/// input shows. Main thread only.
class AudioEngine {
public:
    using FrameSource = std::function<std::uint64_t()>;

    static AudioEngine* getInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Headless: the recorder. Otherwise the default sound device, or the
    /// recorder when it does not open. Returns whether a device is in use.
    bool open(bool headless);
    /// A window about to show its first frame: the default sound device is
    /// opened later, by `openDeferred`, since opening one can take from a few
    /// to a hundred milliseconds. Until then the recorder takes what is played.
    void deferOpen();
    /// Opens the device `deferOpen` put off, and nothing else: the music as
    /// it is set, the effects preloaded and those played meanwhile (looping
    /// ones still loop) go on to it, and the plays recorded meanwhile stay
    /// listed ahead of the device's. Returns whether a device is in use.
    bool openDeferred();
    [[nodiscard]] bool isOpenDeferred() const { return m_openDeferred; }
    /// Closes the device (if any) and goes back to the recorder, forgetting
    /// what it recorded and the music (its volume back at 1).
    void close();
    [[nodiscard]] bool isRecording() const;

    /// Loads `file` (a resource name such as "eat.wav") ahead of its first play.
    void preloadEffect(const std::string& file);
    /// Plays `file`; `volume` is clamped to [0, 1]. Returns an id greater than 0,
    /// or 0 when nothing plays (the recorder always "plays").
    unsigned playEffect(const std::string& file, bool loop = false, float volume = 1.0f);
    void stopAllEffects();
    void unloadEffect(const std::string& file);

    /// Starts `file` as the music (at the music volume), in place of the
    /// track before. The track that is already set goes on where it is. While
    /// the music is paused a new track waits, paused, for `resumeBackgroundMusic`.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    /// No music until the next `playBackgroundMusic`.
    void stopBackgroundMusic();
    /// Holds the music (the application in the background) until resumed;
    /// pausing twice needs one resume.
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Clamped to [0, 1]; applies to the playing track at once and to later ones.
    void setBackgroundMusicVolume(float volume);
    [[nodiscard]] float getBackgroundMusicVolume() const { return m_musicVolume; }
    /// What the back end says: the music sounds now. A device's track that
    /// could not be loaded, or a track played once that ended, does not.
    [[nodiscard]] bool isBackgroundMusicPlaying() const;
    /// The track set, whether it sounds (as the back end says) and the volume.
    [[nodiscard]] MusicState getMusicState() const;

    /// Every play since the last call, oldest first, whether the recorder or
    /// a device played it.
    [[nodiscard]] std::vector<RecordedPlay> takeRecordedPlays();
    /// Where recorded plays get their frame number (the host's frame counter).
    /// Without one they are stamped 0.
    void setFrameSource(FrameSource source);

private:
    AudioEngine();
    ~AudioEngine();
    void useRecorder();
    /// Hands the music that is set to a new back end.
    void restartMusic();
    void forgetDeferred();

    /// An effect played while the device's opening was put off.
    struct WaitingPlay {
        std::string file;
        bool loop = false;
        float volume = 1.0f;
    };

    FrameSource m_frameSource;
    std::unique_ptr<AudioBackend> m_backend;
    // Points into m_backend while the recorder is in use, otherwise null.
    RecordingAudioBackend* m_recorder = nullptr;
    // The plays a device made since the last take.
    std::vector<RecordedPlay> m_devicePlays;
    // The music as asked for; a new back end is given it again.
    std::string m_musicTrack;
    float m_musicVolume = 1.0f;
    bool m_musicLoops = true;
    bool m_musicPaused = false;
    bool m_openDeferred = false;
    std::vector<std::string> m_waitingPreloads;
    std::vector<WaitingPlay> m_waitingPlays;
};

}  // namespace eng
