#pragma once

#include <vector>

#include "engine/core/RefVector.h"
#include "snakes/BallNode.h"
#include "snakes/NearList.h"

class BodyBallNode;
class DiamondNode;
class PinNode;

/// The head: steered towards the snake's target point at a turn rate that
/// falls with the radius, stopped at the world's borders, carrying the eyes
/// and the lists of nearby objects that the collision pass and the AI read.
class HeadBallNode : public BallNode {
public:
    static HeadBallNode* createWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake,
                                                       GameLayer* layer);

    /// The steering step, once per frame.
    void updatePosition() override;
    void applySkin() override;
    /// Re-applies the skin (the owner may have changed it).
    void reset() override;
    void remove() override;

    /// Empties the near segments, pellets and players; the near diamonds are
    /// only ever replaced.
    void clearNearObjects();
    void setNearPlayers(eng::RefVector<PlayerNode> players);
    void addNearPins(const eng::RefVector<PinNode>& pins);
    void addNearPins(const std::vector<PinNode*>& pins);
    /// `pins` (under their world sequences) after those listed.
    void addNearPins(const std::vector<NearList<PinNode>::Found>& pins);
    void setNearBalls(const eng::RefVector<BodyBallNode>& balls);
    /// Both lists at once, `players` being the snakes the segments belong to
    /// (what a refresh finds).
    void setNearBallsOfPlayers(const eng::RefVector<BodyBallNode>& balls, eng::RefVector<PlayerNode> players);
    /// What a refresh found: the segments under their keys (their snake's
    /// world order, high half, and their place in the body), in key order,
    /// and the snakes they belong to. Segments listed before under the same
    /// key stay without being taken again. Without `keyed` the keys say
    /// nothing.
    void replaceNearBallsOfPlayers(const std::vector<NearList<BodyBallNode>::Found>& balls,
                                   eng::RefVector<PlayerNode> players, bool keyed);
    /// The near pellets become `pins` (under their world sequences, in
    /// order).
    void replaceNearPins(const std::vector<NearList<PinNode>::Found>& pins);
    /// The key a segment of the snake of world order `order` at `place` is
    /// listed under.
    [[nodiscard]] static NearList<BodyBallNode>::Key nearBallKey(unsigned order, int place) {
        return (static_cast<NearList<BodyBallNode>::Key>(order) << 32) | static_cast<std::uint32_t>(place);
    }
    void setNearDiamonds(eng::RefVector<DiamondNode> diamonds);
    /// Drops `player` and every segment of it from the near lists.
    void removeNearObjectsOfPlayer(const PlayerNode* player);

    [[nodiscard]] const eng::RefVector<PlayerNode>& getNearPlayers() const { return m_nearPlayers; }
    [[nodiscard]] const NearList<PinNode>& getNearPins() const { return m_nearPins; }
    [[nodiscard]] const NearList<BodyBallNode>& getNearBalls() const { return m_nearBalls; }
    [[nodiscard]] const eng::RefVector<DiamondNode>& getNearDiamonds() const { return m_nearDiamonds; }
    /// Whether every snake with a segment in the near segments is among the
    /// near players (lists set together by a refresh, or empty).
    [[nodiscard]] bool doNearPlayersCoverBalls() const { return m_nearPlayersCoverBalls; }

    [[nodiscard]] eng::Point2 getVelocity() const { return m_velocity; }
    [[nodiscard]] float getSpeed() const { return m_speed; }
    [[nodiscard]] eng::Point2 getDirection() const { return m_direction; }
    void setDirection(eng::Point2 direction) { m_direction = direction; }
    [[nodiscard]] eng::Sprite* getEyes() const { return m_eyes.get(); }

    bool initWithNodePlayerGameLayer(eng::Node* parent, PlayerNode* snake, GameLayer* layer);
    bool init(eng::Node* parent, PlayerNode* snake, GameLayer* layer) {
        return initWithNodePlayerGameLayer(parent, snake, layer);
    }

    HeadBallNode() = default;
    ~HeadBallNode() override = default;

private:
    eng::Point2 m_velocity;
    float m_speed = 0.0f;
    eng::RefVector<PlayerNode> m_nearPlayers;
    NearList<PinNode> m_nearPins;
    NearList<BodyBallNode> m_nearBalls;
    eng::RefVector<DiamondNode> m_nearDiamonds;
    // Whether every snake with a segment in the near segments is among the
    // near players: then a death need not scan the segments of every head for
    // a snake that was never near it.
    bool m_nearPlayersCoverBalls = true;
    eng::RefPtr<eng::Sprite> m_eyes;
    eng::Point2 m_direction;
    // The heading the sprite was last turned to by the steering step.
    bool m_turned = false;
    eng::Point2 m_turnedTo;
};
