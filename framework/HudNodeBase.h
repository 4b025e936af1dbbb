#pragma once

// TEMPORARY declarations (engineer "snakesworld"): only the members the snake
// world calls. The real display base replaces this file and keeps them.

#include "engine/scene/Node.h"

class HudNodeBase : public eng::Node {
public:
    void addScore(long long points) { m_score += points; }
    void updateGlobalRankLabel() {}

    virtual void showActionTutorial() {}
    virtual void updateActionButtonColor() {}
    virtual void resetScore() { m_score = 0; }
    virtual void updateLeaderboard() {}

protected:
    long long m_score = 0;
};
