#include "engine/audio/RecordingAudioBackend.h"

#include <SDL.h>

#include <utility>

#include "engine/core/FileUtils.h"
#include "engine/render/MissingResource.h"

namespace eng {

namespace {

bool isWave(const std::string& name) {
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".wav";
}

/// Whether a sound device could load `name`. Wave files are decoded, as the
/// mixer would; other kinds are only looked for.
bool canLoad(const std::string& name) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) return false;
    if (!isWave(name)) return true;
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &samples, &length)) return false;
    SDL_FreeWAV(samples);
    return true;
}

}  // namespace

RecordingAudioBackend::RecordingAudioBackend(FrameSource frameSource)
    : m_frameSource(std::move(frameSource)) {}

bool RecordingAudioBackend::preload(const std::string& name) {
    checkLoadable(name, "sound effect");
    m_preloaded.insert(name);
    return true;
}

unsigned RecordingAudioBackend::play(const std::string& name, bool /*loop*/, float volume) {
    checkLoadable(name, "sound effect");
    m_plays.push_back(RecordedPlay{name, volume, m_frameSource ? m_frameSource() : 0});
    // Ids stay above 0 even after wrapping, since 0 means "nothing plays".
    if (++m_lastId == 0) m_lastId = 1;
    return m_lastId;
}

void RecordingAudioBackend::unload(const std::string& name) { m_preloaded.erase(name); }

std::vector<RecordedPlay> RecordingAudioBackend::takePlays() { return std::exchange(m_plays, {}); }

bool RecordingAudioBackend::isPreloaded(const std::string& name) const { return m_preloaded.contains(name); }

bool RecordingAudioBackend::playMusic(const std::string& name, bool loop, float volume) {
    checkLoadable(name, "music");
    m_music = MusicState{name, true, volume};
    m_musicLoops = loop;
    return true;
}

void RecordingAudioBackend::stopMusic() {
    m_music.track.clear();
    m_music.playing = false;
}

void RecordingAudioBackend::checkLoadable(const std::string& name, const char* kind) {
    // Looked at once per name: plays come many times a second.
    if (!m_checked.insert(name).second) return;
    if (!canLoad(name)) reportMissingResource(kind, name);
}

}  // namespace eng
