#pragma once

#include <json/value.h>

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"

class BallNodeCells;
class GameLayerCells;
class GameNodeCells;

/// A participant of the cells mode, the user's or a computer's: one or more
/// cells steered by one target point, with one skin, one pair of colours and
/// one physics group. The node itself sits at the centroid of its cells; the
/// cells are its siblings under the world's players node.
class PlayerNodeCells : public eng::Node {
public:
    static PlayerNodeCells* createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);

    /// Neighbourhood refresh on its countdown, every cell's step, then the
    /// centroid.
    void update(float dt) override;

    [[nodiscard]] double getTotalMass() const;
    /// The camera's spread: how far the player's cells reach from its centre.
    [[nodiscard]] double getMaxDistanceBetweenCenter() const;
    /// The speed of the last cell that moves; (0, 0) if none.
    [[nodiscard]] eng::Point2 getMaxSpeed();
    [[nodiscard]] static eng::Point2 getSpeedForMassDirection(double mass, eng::Point2 direction);
    /// The steering vector: a direction, not a place.
    [[nodiscard]] eng::Point2 getTargetPoint() const { return m_targetPoint; }
    void setTargetPoint(eng::Point2 target) { m_targetPoint = target; }
    /// Splits every cell the player has now that is heavy enough.
    void split();
    void setRandomColor();
    virtual void setRandomPosition(int attempt);
    void setName(const std::string& name);
    [[nodiscard]] const std::string& getName() const { return m_playerName; }
    void updateNearObjects();
    void remove();

    [[nodiscard]] const eng::RefVector<BallNodeCells>& getCells() const { return m_cells; }
    void addCell(BallNodeCells* cell);
    void removeCell(BallNodeCells* cell);
    [[nodiscard]] int getGroupId() const { return m_groupId; }
    /// A null value until a skin is set.
    [[nodiscard]] const Json::Value& getSkin() const {
        return m_skin ? *m_skin : Json::Value::nullSingleton();
    }
    void setSkin(const Json::Value& skin) { m_skin = std::make_shared<const Json::Value>(skin); }
    /// A catalogue record that nothing writes, shared instead of copied.
    void setSharedSkin(std::shared_ptr<const Json::Value> skin) { m_skin = std::move(skin); }
    [[nodiscard]] const float* getFillColor() const { return m_fillColor; }
    [[nodiscard]] const float* getBorderColor() const { return m_borderColor; }
    /// Fill colour from 0-255 channels; the border colour follows.
    void setFillColor(eng::RGB8 color);
    [[nodiscard]] eng::RGB8 getSkinColor() const { return m_skinColor; }
    void setSkinColor(eng::RGB8 color) { m_skinColor = color; }
    [[nodiscard]] int getNeighbourhoodCountdown() const { return m_neighbourhoodCountdown; }
    [[nodiscard]] GameLayerCells* getGameLayer() const { return m_layer; }
    [[nodiscard]] GameNodeCells* getGameNode() const;
    /// Where the player stands in the world's pass order (computer players by
    /// arrival; the user's last).
    [[nodiscard]] unsigned long long getPassOrder() const { return m_passOrder; }
    void setPassOrder(unsigned long long order) { m_passOrder = order; }
    /// The mark of the last neighbourhood search that found a cell of the
    /// player near.
    void setNearMark(unsigned long long mark) { m_nearMark = mark; }
    [[nodiscard]] unsigned long long getNearMark() const { return m_nearMark; }

    bool initWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer);
    bool init(eng::Node* parent, GameLayerCells* layer) { return initWithNodeGameLayer(parent, layer); }

    PlayerNodeCells() = default;
    ~PlayerNodeCells() override;

protected:
    void setFillColor(float red, float green, float blue);

    GameLayerCells* m_layer = nullptr;  // not retained
    int m_neighbourhoodCountdown = 0;
    float m_fillColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_borderColor[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    eng::RefVector<BallNodeCells> m_cells;
    std::vector<BallNodeCells*> m_cellsToStep;
    int m_groupId = 0;
    std::shared_ptr<const Json::Value> m_skin;
    eng::RGB8 m_skinColor = eng::RGB8::white();
    eng::Point2 m_targetPoint;
    std::string m_playerName;
    unsigned long long m_passOrder = 0;
    unsigned long long m_nearMark = 0;
};
