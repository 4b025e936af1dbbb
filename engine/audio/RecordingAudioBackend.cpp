#include "engine/audio/RecordingAudioBackend.h"

#include <utility>

namespace eng {

RecordingAudioBackend::RecordingAudioBackend(FrameSource frameSource)
    : m_frameSource(std::move(frameSource)) {}

bool RecordingAudioBackend::preload(const std::string& name) {
    m_preloaded.insert(name);
    return true;
}

unsigned RecordingAudioBackend::play(const std::string& name, bool /*loop*/, float volume) {
    m_plays.push_back(RecordedPlay{name, volume, m_frameSource ? m_frameSource() : 0});
    // Ids stay above 0 even after wrapping, since 0 means "nothing plays".
    if (++m_lastId == 0) m_lastId = 1;
    return m_lastId;
}

void RecordingAudioBackend::unload(const std::string& name) { m_preloaded.erase(name); }

std::vector<RecordedPlay> RecordingAudioBackend::takePlays() { return std::exchange(m_plays, {}); }

bool RecordingAudioBackend::isPreloaded(const std::string& name) const { return m_preloaded.contains(name); }

}  // namespace eng
