#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordedPlay.h"

namespace eng {

class AudioBackend;
class RecordingAudioBackend;

/// Sound effects: preload, play once (or looping) with a volume from 0 to 1.
///
/// Until the host opens a device, and whenever none can be opened (headless
/// runs, machines without sound), effects go to a recorder that keeps every
/// play with its frame for the runner's state dump. Plays on a device are
/// listed the same way, so that a window run's dump shows what a headless
/// run of the same input shows. Main thread only.
class AudioEngine {
public:
    using FrameSource = std::function<std::uint64_t()>;

    static AudioEngine* getInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Headless: the recorder. Otherwise the default sound device, or the
    /// recorder when it does not open. Returns whether a device is in use.
    bool open(bool headless);
    /// Closes the device (if any) and goes back to the recorder, forgetting
    /// what it recorded.
    void close();
    [[nodiscard]] bool isRecording() const;

    /// Loads `file` (a resource name such as "eat.wav") ahead of its first play.
    void preloadEffect(const std::string& file);
    /// Plays `file`; `volume` is clamped to [0, 1]. Returns an id greater than 0,
    /// or 0 when nothing plays (the recorder always "plays").
    unsigned playEffect(const std::string& file, bool loop = false, float volume = 1.0f);
    void stopAllEffects();
    void unloadEffect(const std::string& file);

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

    FrameSource m_frameSource;
    std::unique_ptr<AudioBackend> m_backend;
    // Points into m_backend while the recorder is in use, otherwise null.
    RecordingAudioBackend* m_recorder = nullptr;
    // The plays a device made since the last take.
    std::vector<RecordedPlay> m_devicePlays;
};

}  // namespace eng
