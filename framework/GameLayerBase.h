#pragma once

// TEMPORARY declarations (engineer "snakesworld"): only the members the snake
// world calls. The real game layer base replaces this file and keeps them.

#include "engine/core/UserDefault.h"
#include "engine/scene/Layer.h"

class HudNodeBase;

class GameLayerBase : public eng::Layer {
public:
    [[nodiscard]] int getState() const { return m_state; }
    void setState(int state) { m_state = state; }

    /// Null until the derived layer created its display.
    [[nodiscard]] HudNodeBase* getHudNode() const { return m_hudNode; }

    [[nodiscard]] bool isAudioOn() const {
        return eng::UserDefault::getInstance()->getBoolForKey("audio_enabled", true);
    }

    /// The counter as it stands, and the post-incrementing take.
    [[nodiscard]] int getNextObjectId() const { return m_nextObjectId; }
    int takeNextObjectId() { return m_nextObjectId++; }

protected:
    int m_nextObjectId = 1;
    HudNodeBase* m_hudNode = nullptr;
    int m_state = 1;
};
