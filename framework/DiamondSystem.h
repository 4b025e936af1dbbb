#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

class DiamondNode;

/// Keeps the diamonds of the field as its children and places new ones at
/// random inside its box.
class DiamondSystem : public eng::Node {
public:
    static constexpr int kDefaultCapacity = 10000;

    /// Capacities from 1 to 10000 keep the default; only a value outside that
    /// range is taken (and restarts the count).
    static DiamondSystem* createWithLimits(int capacity, float minX, float minY, float maxX, float maxY);

    /// Refused when the count is already above the capacity.
    bool addDiamond(eng::Point2 position, float scale);
    bool addDiamondRandomly(float scale);
    void addMultipleDiamondsRandomly(int n, float scale);
    void removeDiamondByReference(DiamondNode* diamond);
    void removeDiamondByTag(int tag);

    [[nodiscard]] int getNumberOfDiamondsIntoSystem() const { return m_count; }
    [[nodiscard]] int getCapacity() const { return m_capacity; }
    /// The distance within which a head collects `diamond`, from its unscaled size.
    [[nodiscard]] static float getDiamondRadius(const DiamondNode* diamond);
    /// The diamonds in child order.
    [[nodiscard]] std::vector<DiamondNode*> getDiamonds() const;
    /// The same into `diamonds`, which keeps its storage from call to call.
    void collectDiamonds(std::vector<DiamondNode*>& diamonds) const;
    /// Moves on with every diamond added or removed through the system: a
    /// list collected since holds while it stays the same.
    [[nodiscard]] unsigned long long getChangeCount() const { return m_changes; }

    bool init(int capacity, float minX, float minY, float maxX, float maxY);

    DiamondSystem() = default;
    ~DiamondSystem() override = default;

private:
    [[nodiscard]] bool isFarFromOthers(eng::Point2 candidate) const;
    /// Keeps a diamond that leaves the field to be placed again.
    void keepSpare(DiamondNode* diamond);
    /// A kept diamond nobody else still holds (a list that names a collected
    /// diamond must never see it come back elsewhere), or null.
    [[nodiscard]] eng::RefPtr<DiamondNode> takeSpare();

    // A handful is enough: a diamond leaves only as its replacement comes.
    static constexpr std::size_t kMaxSpares = 32;
    std::vector<eng::RefPtr<DiamondNode>> m_spares;
    unsigned long long m_changes = 0;
    int m_count = 0;
    int m_capacity = kDefaultCapacity;
    float m_maxX = 0.0f;
    float m_maxY = 0.0f;
    float m_minX = 0.0f;
    float m_minY = 0.0f;
};
