/*
 * Routes sound effects and background music to one backend at a time, a sound device or a
 * recorder, and keeps a list of effect plays either way. The music's track, loop, volume and pause
 * are held here, so restartMusic can put them back after the backend is swapped. While opening is
 * deferred the recorder runs and effects are also queued, and openDeferred hands the queues to the
 * device. m_recorder points into m_backend, so the two must change together.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace eng {

namespace {

// NaN is caught first because std::clamp's comparisons are false for it and would let it through.
// Otherwise 1.5 becomes 1 and -0.2 becomes 0.
float clampVolume(float volume) {
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine engine;
    return &engine;
}

AudioEngine::AudioEngine() { useRecorder(); }

AudioEngine::~AudioEngine() = default;

void AudioEngine::useRecorder() {
    // The recorder asks through this object so that a frame source set later
    // still stamps plays.
    auto recorder = std::make_unique<RecordingAudioBackend>(
        [this]() -> std::uint64_t { return m_frameSource ? m_frameSource() : 0; });
    m_recorder = recorder.get();
    m_backend = std::move(recorder);
}

bool AudioEngine::open(bool headless) {
    forgetDeferred();
    if (!headless) {
        if (auto device = openMixerAudioBackend()) {
            // Cleared before m_backend is replaced, which destroys the recorder this points to.
            m_recorder = nullptr;
            m_backend = std::move(device);
            restartMusic();
            return true;
        }
    }
    useRecorder();
    restartMusic();
    return false;
}

void AudioEngine::deferOpen() {
    open(/*headless=*/true);
    // Set last, because open() clears the flag through forgetDeferred.
    m_openDeferred = true;
}

bool AudioEngine::openDeferred() {
    if (!m_openDeferred) return !m_recorder;
    const std::vector<std::string> preloads = std::move(m_waitingPreloads);
    const std::vector<WaitingPlay> plays = std::move(m_waitingPlays);
    forgetDeferred();
    std::unique_ptr<AudioBackend> device = openMixerAudioBackend();
    // On failure the recorder stays with its plays and music, but the queues are already dropped
    // and a later call does not try again.
    if (!device) return false;
    // Taken before the recorder goes: the state dump lists every play once, in order.
    std::vector<RecordedPlay> recorded = m_recorder->takePlays();
    m_recorder = nullptr;
    m_backend = std::move(device);
    recorded.insert(recorded.end(), m_devicePlays.begin(), m_devicePlays.end());
    m_devicePlays = std::move(recorded);
    restartMusic();
    // Both queues go straight to the backend, preloads first; replaying through playEffect would
    // list those plays a second time.
    for (const std::string& file : preloads) m_backend->preload(file);
    // A few frames late at most: heard, rather than lost.
    for (const WaitingPlay& play : plays) m_backend->play(play.file, play.loop, play.volume);
    return true;
}

void AudioEngine::forgetDeferred() {
    m_openDeferred = false;
    m_waitingPreloads.clear();
    m_waitingPlays.clear();
}

void AudioEngine::close() {
    forgetDeferred();
    m_backend.reset();
    releaseFailedAudioOpening();
    m_devicePlays.clear();
    m_musicTrack.clear();
    m_musicVolume = 1.0f;
    m_musicLoops = true;
    m_musicPaused = false;
    // m_backend is null and m_recorder stale until this call puts a fresh recorder in place.
    useRecorder();
}

void AudioEngine::restartMusic() {
    if (m_musicTrack.empty()) return;
    m_backend->playMusic(m_musicTrack, m_musicLoops, m_musicVolume);
    // A track chosen while paused is started and then held, so the pause outlasts a change of
    // track or backend.
    if (m_musicPaused) m_backend->pauseMusic();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) {
        stopBackgroundMusic();
        return;
    }
    // Asking for the current track again lets it run on; a different loop setting starts it over.
    if (file == m_musicTrack && loop == m_musicLoops) return;
    m_musicTrack = file;
    m_musicLoops = loop;
    restartMusic();
}

void AudioEngine::stopBackgroundMusic() {
    if (m_musicTrack.empty()) return;
    m_backend->stopMusic();
    m_musicTrack.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_musicPaused) return;
    // Remembered even with no track set, so the next one starts held.
    m_musicPaused = true;
    if (!m_musicTrack.empty()) m_backend->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (!m_musicPaused) return;
    m_musicPaused = false;
    if (!m_musicTrack.empty()) m_backend->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    const float clamped = clampVolume(volume);
    if (clamped == m_musicVolume) return;
    m_musicVolume = clamped;
    m_backend->setMusicVolume(clamped);
}

MusicState AudioEngine::getMusicState() const {
    return MusicState{m_musicTrack, !m_musicTrack.empty() && isBackgroundMusicPlaying(), m_musicVolume};
}

bool AudioEngine::isBackgroundMusicPlaying() const { return m_backend->isMusicPlaying(); }

bool AudioEngine::isRecording() const { return m_recorder != nullptr; }

void AudioEngine::preloadEffect(const std::string& file) {
    if (m_openDeferred) m_waitingPreloads.push_back(file);
    m_backend->preload(file);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float volume) {
    const float clamped = clampVolume(volume);
    // The recorder stamps and lists its own plays, so only device plays are added here.
    if (!m_recorder) {
        m_devicePlays.push_back(RecordedPlay{file, clamped, m_frameSource ? m_frameSource() : 0});
    }
    if (m_openDeferred) m_waitingPlays.push_back(WaitingPlay{file, loop, clamped});
    return m_backend->play(file, loop, clamped);
}

void AudioEngine::stopAllEffects() {
    // Queued plays are dropped too, or they would sound once the device opens.
    m_waitingPlays.clear();
    m_backend->stopAll();
}

void AudioEngine::unloadEffect(const std::string& file) {
    std::erase(m_waitingPreloads, file);
    std::erase_if(m_waitingPlays, [&file](const WaitingPlay& play) { return play.file == file; });
    m_backend->unload(file);
}

std::vector<RecordedPlay> AudioEngine::takeRecordedPlays() {
    if (!m_recorder) return std::exchange(m_devicePlays, {});
    return m_recorder->takePlays();
}

void AudioEngine::setFrameSource(FrameSource source) { m_frameSource = std::move(source); }

}  // namespace eng
