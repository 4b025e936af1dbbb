// The SDL_mixer back end. Kept entirely in this file so that no SDL type
// reaches a header.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/AudioBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/render/MissingResource.h"

namespace eng {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
// Enough for the game's overlapping effects (pickups in quick succession).
constexpr int kMixingChannels = 16;
// A new track comes in softly, over about the time the scenes cross-fade.
constexpr int kMusicFadeInMs = 500;

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() = default;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    ~MixerAudioBackend() override {
        Mix_HaltMusic();
        for (auto& entry : m_music) Mix_FreeMusic(entry.second);
        Mix_HaltChannel(-1);
        for (auto& entry : m_chunks) Mix_FreeChunk(entry.second);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool preload(const std::string& name) override { return load(name) != nullptr; }

    unsigned play(const std::string& name, bool loop, float volume) override {
        Mix_Chunk* chunk = load(name);
        if (!chunk) return 0;
        // The volume is set on the channel before it starts, so the first
        // samples already play at the asked volume.
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) channel = Mix_GroupOldest(-1);
        if (channel < 0) return 0;
        Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
        return channel < 0 ? 0 : static_cast<unsigned>(channel) + 1;
    }

    void stopAll() override { Mix_HaltChannel(-1); }

    void unload(const std::string& name) override {
        auto it = m_chunks.find(name);
        if (it == m_chunks.end()) return;
        // Freeing halts the channels that still play the chunk.
        Mix_FreeChunk(it->second);
        m_chunks.erase(it);
    }

    bool playMusic(const std::string& name, bool loop, float volume) override {
        Mix_HaltMusic();
        Mix_Music* music = loadMusic(name);
        if (!music) return false;
        Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        // The mixer's wave reader seeks back to the start inside the same
        // buffer, so a loop made to join runs on without a gap.
        return Mix_FadeInMusic(music, loop ? -1 : 1, kMusicFadeInMs) == 0;
    }

    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }

    void setMusicVolume(float volume) override {
        Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    }

    [[nodiscard]] bool isMusicPlaying() const override {
        return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }

private:
    Mix_Music* loadMusic(const std::string& name) {
        if (auto it = m_music.find(name); it != m_music.end()) return it->second;
        if (m_missing.contains(name)) return nullptr;
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        Mix_Music* music = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
        if (!music) {
            m_missing.insert(name);
            reportMissingResource("music", name);
            return nullptr;
        }
        m_music.emplace(name, music);
        return music;
    }

    Mix_Chunk* load(const std::string& name) {
        if (auto it = m_chunks.find(name); it != m_chunks.end()) return it->second;
        if (m_missing.contains(name)) return nullptr;
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
        if (!chunk) {
            m_missing.insert(name);
            reportMissingResource("sound effect", name);
            return nullptr;
        }
        m_chunks.emplace(name, chunk);
        return chunk;
    }

    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    // The tracks played so far, kept: the modes switch back and forth.
    std::unordered_map<std::string, Mix_Music*> m_music;
    // Names that failed once are not looked for again on every play.
    std::unordered_set<std::string> m_missing;
};

/// Whether a failed opening keeps SDL's audio up. Its last quit waits for
/// SDL's device watcher thread to wake, up to a tenth of a second, which a
/// window would pay between its first frames; it is paid when the engine
/// closes instead.
bool& audioKeptAfterFailure() {
    static bool kept = false;
    return kept;
}

}  // namespace

std::unique_ptr<AudioBackend> openMixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
        // One hold is enough; quitting while it lasts does not wait.
        if (audioKeptAfterFailure()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioKeptAfterFailure() = true;
        return nullptr;
    }
    Mix_AllocateChannels(kMixingChannels);
    return std::make_unique<MixerAudioBackend>();
}

void releaseFailedAudioOpening() {
    if (!audioKeptAfterFailure()) return;
    audioKeptAfterFailure() = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace eng
