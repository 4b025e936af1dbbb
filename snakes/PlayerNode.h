#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"
#include "snakes/SegmentGrid.h"

class BodyBallNode;
class GameLayer;
class GameNode;
class HeadBallNode;

/// One snake. The mass decides everything else: the radius of every segment,
/// the number of segments, the drawing order and the camera's zoom. The node
/// draws nothing; it follows its head, which leads a list of body segments.
class PlayerNode : public eng::Node {
public:
    using SegmentGrid = ::SegmentGrid;

    /// World units a head moves per frame at speed factor 1.
    static const float baseSpeed;

    static PlayerNode* createWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer,
                                                                eng::Node* container);

    /// The frame step: near-object refresh, head and body steps, hyperspeed.
    void update(float dt) override;
    /// Whether the next frame step reads nothing of the other snakes: no
    /// near-object refresh (nor, for a computer snake, a decision) is due.
    [[nodiscard]] virtual bool isNextStepOwnOnly() const { return m_nearObjectsCountdown > 1; }
    /// `update` of each of `snakes`, whose next steps are their own only: the
    /// same steps with the same results, the follow steps of the bodies taken
    /// in turns. Each segment waits on the one in front of it; one body's
    /// waits overlap another's work.
    static void updateSideBySide(const std::vector<PlayerNode*>& snakes, float dt);

    virtual void addMass(double amount, bool immediately);
    virtual void updateRadiusForCurrentMass();
    virtual void adjustBallsSize(bool immediately);
    /// Removes every segment and takes the snake out of its parent.
    virtual void remove();
    virtual void setMass(double mass);

    [[nodiscard]] double getMass() const { return m_mass; }
    [[nodiscard]] double getRadius() const { return m_radius; }

    [[nodiscard]] int getBallsForMass(double mass) const;
    [[nodiscard]] int getTargetBalls() const { return getBallsForMass(m_mass); }
    void updateBallsNumber();
    void spawnBall(eng::Node* parent);
    void removeBall();

    [[nodiscard]] eng::Point2 getTargetPoint() const { return m_targetPoint; }
    void setTargetPoint(eng::Point2 target) { m_targetPoint = target; }

    void hyperspeed();
    void stopHyperSpeed();
    [[nodiscard]] bool isHyperspeed() const { return m_speedFactor > 1.0f; }
    [[nodiscard]] float getSpeedFactor() const { return m_speedFactor; }
    [[nodiscard]] static eng::Point2 getSpeedForDirection(eng::Point2 direction);

    /// The snake's own name (shown on the leaderboard); the node's name is
    /// separate.
    void setName(const std::string& name) { m_playerName = name; }
    [[nodiscard]] const std::string& getName() const { return m_playerName; }

    void setRandomColor();
    void setRandomPosition(int attempt);
    /// Drops the near lists and asks the world for fresh ones.
    void updateNearObjects();

    [[nodiscard]] HeadBallNode* getHead() const { return m_head.get(); }
    [[nodiscard]] const eng::RefVector<BodyBallNode>& getBody() const { return m_body; }
    /// Head included.
    [[nodiscard]] int getBallsCount() const;
    [[nodiscard]] int getId() const { return m_id; }
    [[nodiscard]] eng::Node* getGraphicsContainer() const { return m_container; }
    [[nodiscard]] const Json::Value& getSkin() const { return m_skin; }
    void setSkin(const Json::Value& skin) { m_skin = skin; }
    // The snake's colour is the node's own colour (white at creation); segments
    // without a colour of their own in the skin wear it.
    [[nodiscard]] int getSegmentsCreated() const { return m_segmentsCreated; }
    [[nodiscard]] int getPinDropCountdown() const { return m_pinDropCountdown; }
    [[nodiscard]] int getNearObjectsCountdown() const { return m_nearObjectsCountdown; }
    [[nodiscard]] GameLayer* getGameLayer() const { return m_layer; }
    /// The world of the layer, or null (a snake used outside a world).
    [[nodiscard]] GameNode* getGameNode() const;

    /// The world's index of body segments; segments of this snake keep their
    /// entries current while attached. Null detaches.
    void setSegmentGrid(SegmentGrid* grid);
    [[nodiscard]] SegmentGrid* getSegmentGrid() const { return m_segmentGrid; }
    /// Position of this snake in the world's snake order (enemies in list
    /// order, then the user's snake); orders the near lists.
    void setWorldOrder(unsigned order) { m_worldOrder = order; }
    [[nodiscard]] unsigned getWorldOrder() const { return m_worldOrder; }
    /// The snake's place in the world's snake order while the world refreshes
    /// a near list, -1 at all other times and for a snake that is left out.
    void setNearRank(int rank) { m_nearRank = rank; }
    [[nodiscard]] int getNearRank() const { return m_nearRank; }
    /// The snake's slot in its world's table of what a search needs of each
    /// snake; set before the snake joins the segment grid. -1: none.
    void setNearSlot(int slot) { m_nearSlot = slot; }
    [[nodiscard]] int getNearSlot() const { return m_nearSlot; }
    /// Called by a body segment that leaves the body.
    void eraseBodySegment(BodyBallNode* segment);

    bool initWithNodeGameLayerGraphicsContainer(eng::Node* parent, GameLayer* layer, eng::Node* container);
    bool init(eng::Node* parent, GameLayer* layer, eng::Node* container) {
        return initWithNodeGameLayerGraphicsContainer(parent, layer, container);
    }

    PlayerNode() = default;
    ~PlayerNode() override;

protected:
    /// The countdowns of a step that `isNextStepOwnOnly`.
    virtual void countDownOwnOnlyStep() { --m_nearObjectsCountdown; }
    /// The frame step after the body's: the node goes to the head, hyperspeed
    /// burns and drops.
    void finishStep();
    void detachFromGrid();

    /// The spacing of the segments of one body in one step, found again only
    /// where a segment's snake or distance differs from the one before it
    /// (the radius does not change while the body steps).
    class SpacingAtDistance {
    public:
        float of(const BodyBallNode* segment);

    private:
        const PlayerNode* m_snake = nullptr;
        float m_distance = 0.0f;
        float m_spacing = 0.0f;
    };
    static std::vector<SpacingAtDistance>& sideBySideSpacings();

    GameLayer* m_layer = nullptr;  // not retained
    int m_nearObjectsCountdown = 0;
    eng::RefPtr<HeadBallNode> m_head;
    eng::RefVector<BodyBallNode> m_body;
    double m_radius = 0.0;
    int m_id = 0;
    eng::Node* m_container = nullptr;  // not retained: the world's snake batch outlives its snakes
    float m_speedFactor = 1.0f;
    int m_pinDropCountdown = 10;
    Json::Value m_skin;
    int m_segmentsCreated = 0;
    double m_mass = 10.0;
    eng::Point2 m_targetPoint;
    std::string m_playerName;

    SegmentGrid* m_segmentGrid = nullptr;  // not owned: the world's
    unsigned m_worldOrder = 0;
    int m_nearRank = -1;
    int m_nearSlot = -1;
};
