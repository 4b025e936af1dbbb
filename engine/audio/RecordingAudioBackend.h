#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MusicState.h"
#include "engine/audio/RecordedPlay.h"

namespace eng {

/// Plays nothing and keeps every play with the frame it happened in, and the
/// music as it would sound, so a headless run can report what it would have
/// sounded like. An effect or a track the sound device could not load is
/// still reported, on standard error, once per name (it is recorded all the
/// same).
class RecordingAudioBackend : public AudioBackend {
public:
    using FrameSource = std::function<std::uint64_t()>;

    explicit RecordingAudioBackend(FrameSource frameSource);

    bool preload(const std::string& name) override;
    unsigned play(const std::string& name, bool loop, float volume) override;
    void stopAll() override {}
    void unload(const std::string& name) override;

    bool playMusic(const std::string& name, bool loop, float volume) override;
    void stopMusic() override;
    void pauseMusic() override { m_music.playing = false; }
    void resumeMusic() override { m_music.playing = !m_music.track.empty(); }
    void setMusicVolume(float volume) override { m_music.volume = volume; }
    [[nodiscard]] bool isMusicPlaying() const override { return m_music.playing; }
    /// The music as the last calls left it.
    [[nodiscard]] const MusicState& music() const { return m_music; }
    [[nodiscard]] bool musicLoops() const { return m_musicLoops; }

    /// The plays since the last call, oldest first.
    [[nodiscard]] std::vector<RecordedPlay> takePlays();
    [[nodiscard]] bool isPreloaded(const std::string& name) const;

private:
    void checkLoadable(const std::string& name, const char* kind);

    FrameSource m_frameSource;
    std::vector<RecordedPlay> m_plays;
    std::unordered_set<std::string> m_preloaded;
    std::unordered_set<std::string> m_checked;
    unsigned m_lastId = 0;
    MusicState m_music;
    bool m_musicLoops = true;
};

}  // namespace eng
