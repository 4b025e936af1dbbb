#pragma once

#include <algorithm>
#include <cstddef>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"
#include "framework/UniformGrid.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class BumperNodeCells;
class DiamondNode;
class GameLayerCells;
class PinNodeCells;
class PlayerNodeCells;

/// One round cell of a player in the cells world: its mass sets its radius
/// and slows it down; it steers towards the player's target point, is pulled
/// towards its siblings, bounces off bumpers, splits in two and counts down to
/// the moment it may merge back. Its physics body keeps its player's other
/// cells at a distance for most of that countdown.
///
/// The cell draws a base sprite tinted with the player's border colour, an
/// optional core sprite tinted with the fill colour that drifts and squashes,
/// and the player's name.
class BallNodeCells : public eng::Node {
public:
    static constexpr double kStartMass = 10.0;
    /// Own tag of every cell node.
    static constexpr int kCellTag = 13056365;

    static BallNodeCells* createWithNodePlayerGameLayer(eng::Node* parent, PlayerNodeCells* player,
                                                        GameLayerCells* layer);

    /// The frame step: merge timer, movement, mass loss, size smoothing, wobble.
    void update(float dt) override;

    [[nodiscard]] double getMass() const { return m_mass; }
    [[nodiscard]] double getRadius() const { return m_radius; }
    void setMass(double mass);
    void addMass(double amount, bool resizeNow);
    void updateRadiusForCurrentMass();
    void adjustSize(bool resizeNow);
    [[nodiscard]] static float getLabelScale(float x);

    [[nodiscard]] eng::Point2 getBaseSpeed();
    [[nodiscard]] eng::Point2 getSpeed();
    /// The cell's position minus its player's (the centroid of its cells).
    [[nodiscard]] eng::Point2 getOffsetFromPlayer() const;
    [[nodiscard]] eng::Point2 getDirection() const { return m_currentDirection; }
    [[nodiscard]] eng::Point2 getWantedDirection() const { return m_wantedDirection; }
    /// Sets the wanted direction, and with `alsoCurrent` the current one too.
    void setDirection(eng::Point2 direction, bool alsoCurrent);
    void updatePosition();
    void updateMerge();
    [[nodiscard]] bool canMerge() const { return m_mergeCountdown < 0; }
    void enablePhysicsBodyIfPossible();
    [[nodiscard]] bool isPhysicsBodyEnabled() const;
    /// Halves a cell of at least 36 mass; the other half is a new cell of the
    /// same player, one unit ahead, ejected along the direction of travel.
    void split();
    void reset();
    void remove();
    void applySkin();
    void updateNameLabel();

    [[nodiscard]] bool isNearLeftBorder() const { return getPositionX() < 300.0f; }
    [[nodiscard]] bool isNearRightBorder() const { return getPositionX() > 2700.0f; }
    [[nodiscard]] bool isNearTopBorder() const { return getPositionY() > 4050.0f; }
    [[nodiscard]] bool isNearBottomBorder() const { return getPositionY() < 450.0f; }

    // Neighbour lists, filled by the world's neighbourhood search.
    void addNearPins(const eng::RefVector<PinNodeCells>& pins);
    void addNearPin(PinNodeCells* pin);
    /// Room for `count` near pellets at least; grown, the room doubles, so
    /// that a cell whose neighbourhood fills up over time grows it a few
    /// times only.
    void reserveNearPins(std::size_t count) {
        if (count > m_nearPins.capacity()) m_nearPins.reserve(std::max(count, 2 * m_nearPins.capacity()));
    }
    void setNearPlayers(eng::RefVector<PlayerNodeCells> players);
    void setNearBumpers(const eng::RefVector<BumperNodeCells>& bumpers);
    void setNearDiamonds(eng::RefVector<DiamondNode> diamonds);
    void clearNearObjects();
    /// As `clearNearObjects`, the lists keeping their storage for the next
    /// search; for a cell its player holds through the releases.
    void clearNearObjectsKeepingStorage();
    /// The storage of a cell's neighbour lists, handed from a cell that
    /// leaves to one that comes.
    struct NearStorage {
        eng::RefVector<PinNodeCells> pins;
        eng::RefVector<PlayerNodeCells> players;
        eng::RefVector<BumperNodeCells> bumpers;
        eng::RefVector<DiamondNode> diamonds;
    };
    /// As `clearNearObjects`, the emptied lists' storage left in `spare`
    /// (whose lists are empty).
    void clearNearObjectsInto(NearStorage& spare);
    /// Takes the storage of `spare` for lists that have none yet.
    void takeNearStorage(NearStorage& spare);
    [[nodiscard]] bool hasNearStorage() const { return m_nearPins.capacity() != 0; }
    /// Exchanges the near lists with `players` / `diamonds`, whose storage
    /// the caller keeps for the next cell.
    void swapNearPlayers(eng::RefVector<PlayerNodeCells>& players);
    void swapNearDiamonds(eng::RefVector<DiamondNode>& diamonds);
    [[nodiscard]] const eng::RefVector<PinNodeCells>& getNearPins() const { return m_nearPins; }
    [[nodiscard]] const eng::RefVector<PlayerNodeCells>& getNearPlayers() const { return m_nearPlayers; }
    [[nodiscard]] const eng::RefVector<BumperNodeCells>& getNearBumpers() const { return m_nearBumpers; }
    [[nodiscard]] const eng::RefVector<DiamondNode>& getNearDiamonds() const { return m_nearDiamonds; }

    [[nodiscard]] PlayerNodeCells* getPlayer() const { return m_player; }
    [[nodiscard]] int getMergeCountdown() const { return m_mergeCountdown; }
    void setMergeCountdown(int frames) { m_mergeCountdown = frames; }
    [[nodiscard]] int getMergePeriod() const { return m_mergePeriod; }
    void setMergePeriod(int frames) { m_mergePeriod = frames; }
    [[nodiscard]] eng::Point2 getBumpVelocity() const { return m_bumpVelocity; }
    void setBumpVelocity(eng::Point2 velocity) { m_bumpVelocity = velocity; }
    [[nodiscard]] eng::Point2 getEjectionVelocity() const { return m_ejectionVelocity; }
    void setEjectionVelocity(eng::Point2 velocity) { m_ejectionVelocity = velocity; }
    [[nodiscard]] float getShapeRadius() const { return m_shapeRadius; }
    [[nodiscard]] float getVisualScaleTarget() const { return m_visualScaleTarget; }
    [[nodiscard]] float getSquashFactor() const { return m_squashFactor; }
    [[nodiscard]] eng::Sprite* getBaseSprite() const { return m_baseSprite.get(); }
    [[nodiscard]] eng::Sprite* getCoreSprite() const { return m_coreSprite.get(); }
    [[nodiscard]] eng::Label* getNameLabel() const { return m_nameLabel.get(); }

    /// Moves the cell and keeps the world's lookup grid current; every move
    /// the game makes goes through here.
    void moveTo(eng::Point2 position);
    GridSlot& gridSlot() { return m_gridSlot; }
    /// Creation order among all cells: a player's cells are listed in it.
    [[nodiscard]] unsigned long long getSequence() const { return m_sequence; }
    /// The mark of the last neighbourhood search that found the cell near.
    void setNearMark(unsigned long long mark) { m_nearMark = mark; }
    [[nodiscard]] unsigned long long getNearMark() const { return m_nearMark; }
    /// Set while the world lists the cell among its big ones.
    void setBigListed(bool listed) { m_bigListed = listed; }
    [[nodiscard]] bool isBigListed() const { return m_bigListed; }
    /// Set while a collision pass has the cell in its eaten list.
    void setEaten(bool eaten) { m_eaten = eaten; }
    [[nodiscard]] bool isEaten() const { return m_eaten; }

    bool initWithNodePlayerGameLayer(eng::Node* parent, PlayerNodeCells* player, GameLayerCells* layer);
    bool init(eng::Node* parent, PlayerNodeCells* player, GameLayerCells* layer) {
        return initWithNodePlayerGameLayer(parent, player, layer);
    }

    BallNodeCells() = default;
    ~BallNodeCells() override;

private:
    void rebuildShape();
    void applyScale(float scale, float labelScale);
    void smoothSize();
    void wobble();

    GameLayerCells* m_layer = nullptr;    // not retained
    PlayerNodeCells* m_player = nullptr;  // not retained: the player retains its cells
    double m_radius = 0.0;
    eng::RefVector<PinNodeCells> m_nearPins;
    eng::RefVector<PlayerNodeCells> m_nearPlayers;
    eng::RefVector<BumperNodeCells> m_nearBumpers;
    eng::RefVector<DiamondNode> m_nearDiamonds;
    int m_mergeCountdown = 0;
    eng::Point2 m_bumpVelocity;
    eng::RefPtr<eng::Label> m_nameLabel;
    int m_mergePeriod = 1800;
    double m_mass = kStartMass;
    eng::Point2 m_wantedDirection;
    eng::Point2 m_currentDirection;
    eng::RefPtr<eng::Sprite> m_coreSprite;
    eng::RefPtr<eng::Sprite> m_baseSprite;
    float m_shapeRadius = 0.0f;
    float m_visualScaleTarget = 0.0f;
    eng::Point2 m_ejectionVelocity;

    bool m_baseSpeedKnown = false;
    eng::Point2 m_baseSpeed;
    double m_baseSpeedMass = 0.0;
    float m_speedFactor = 0.0f;
    eng::Point2 m_baseSpeedDirection;

    eng::Point2 m_driftTarget;
    bool m_squashing = false;
    float m_squashFactor = 1.0f;

    GridSlot m_gridSlot;
    unsigned long long m_sequence = 0;
    unsigned long long m_nearMark = 0;
    bool m_eaten = false;
    bool m_bigListed = false;
    bool m_removed = false;
};
