#pragma once

#include "engine/core/Saturating.h"
#include "snakes/PlayerNode.h"

/// The user's snake: wears the skin and colour chosen in the stores, is
/// created once with the world and reused for every game (`reset` makes it a
/// fresh snake of mass 10), and counts the diamonds of the current game.
class LocalPlayerNode : public PlayerNode {
public:
    static LocalPlayerNode* createWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer,
                                                                     eng::Node* container);

    void reset();
    /// A random place in the middle of the world away from every computer
    /// snake's body, drawn at most 100 times.
    void setRandomPosition(int attempt);
    /// A random heading for the first frames of a game.
    void setStartDirection();
    void show();
    void hide();

    [[nodiscard]] int getDiamondsThisGame() const { return m_diamondsThisGame; }
    void setDiamondsThisGame(int count) { m_diamondsThisGame = count; }
    void increaseDiamondsThisGame() { m_diamondsThisGame = eng::saturatingAdd(m_diamondsThisGame, 1); }

    bool initWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer, eng::Node* container);
    bool init(eng::Node* parent, GameLayer* layer, eng::Node* container) {
        return initWithNodeGameLayerGraphicsContainer(parent, layer, container);
    }

    LocalPlayerNode() = default;
    ~LocalPlayerNode() override = default;

private:
    void loadSkinAndColor();

    int m_diamondsThisGame = 0;
};
