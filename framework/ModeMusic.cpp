#include "framework/ModeMusic.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "persistence/GameSaveData.h"

const char* ModeMusic::trackFor(bool snakeMode) { return snakeMode ? "music_snakes.wav" : "music_cells.wav"; }

void ModeMusic::follow(bool snakeMode) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (!GameSaveData::getInstance()->getMusicStatus()) {
        audio->stopBackgroundMusic();
        return;
    }
    // The engine clamps the volume to [0, 1]: a stored value out of range, or
    // not a number, is heard as the nearest end, or as silence.
    audio->setBackgroundMusicVolume(
        eng::UserDefault::getInstance()->getFloatForKey(kVolumeKey, kDefaultVolume));
    audio->playBackgroundMusic(trackFor(snakeMode));
}
