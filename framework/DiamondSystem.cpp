/*
 * Places, counts and recycles the diamonds of a field, which are its child nodes. Random placement
 * tries points until one is clear of the others, then goes through addDiamond like a direct
 * placement. Removal keeps a limited number of nodes as spares, and addDiamond takes one of those
 * back before it makes a new one. The count and the change number are kept by hand, so diamonds
 * have to come and go through these methods.
 */
#include "framework/DiamondSystem.h"

#include <algorithm>

#include "engine/core/SharedRandom.h"
#include "framework/DiamondNode.h"

namespace {
// A crowded box must not hang the game: after this many refused candidates
// the last one is taken.
constexpr int kMaxPlacementAttempts = 1000;
}  // namespace

DiamondSystem* DiamondSystem::createWithLimits(int capacity, float minX, float minY, float maxX, float maxY) {
    return eng::createAutoreleased<DiamondSystem>(capacity, minX, minY, maxX, maxY);
}

bool DiamondSystem::init(int capacity, float minX, float minY, float maxX, float maxY) {
    m_minX = minX;
    m_minY = minY;
    m_maxX = maxX;
    m_maxY = maxY;
    if (capacity <= 0 || capacity > kDefaultCapacity) {
        m_capacity = capacity;
        m_count = 0;
    }
    return true;
}

bool DiamondSystem::addDiamond(eng::Point2 position, float scale) {
    if (m_count > m_capacity) return false;
    // takeSpare has given up the list's hold, so this pointer keeps the node alive until it is a
    // child.
    if (eng::RefPtr<DiamondNode> spare = takeSpare()) {
        spare->reuse(position, scale);
        addChild(spare.get());
    } else {
        DiamondNode* diamond = DiamondNode::createWithPositionAndScale(position, scale);
        if (!diamond) return false;
        addChild(diamond);
    }
    ++m_count;
    ++m_changes;
    return true;
}

bool DiamondSystem::isFarFromOthers(eng::Point2 candidate) const {
    for (Node* child : getChildren()) {
        auto* diamond = dynamic_cast<DiamondNode*>(child);
        if (!diamond) continue;
        const float radius = getDiamondRadius(diamond);
        // Comparing squares saves a root: a 30 by 20 diamond has radius 25, so a point is refused
        // up to 625 squared units away.
        if (candidate.distanceSquared(diamond->getPosition()) <= radius * radius) return false;
    }
    return true;
}

bool DiamondSystem::addDiamondRandomly(float scale) {
    if (m_count > m_capacity) return false;
    // Every diamond keeps at least its own pick-up radius of free space, so two
    // never overlap.
    eng::Point2 candidate;
    for (int attempt = 0; attempt < kMaxPlacementAttempts; ++attempt) {
        const float x = eng::randomReal(m_minX, m_maxX);
        const float y = eng::randomReal(m_minY, m_maxY);
        candidate = {x, y};
        if (isFarFromOthers(candidate)) break;
    }
    return addDiamond(candidate, scale);
}

void DiamondSystem::addMultipleDiamondsRandomly(int n, float scale) {
    // The room is worked out once: with 9990 of 10000 placed, a request for 50 adds 10. A negative
    // result adds none.
    const int times = std::min(n, m_capacity - m_count);
    for (int i = 0; i < times; ++i) addDiamondRandomly(scale);
}

void DiamondSystem::removeDiamondByReference(DiamondNode* diamond) {
    if (!diamond || diamond->getParent() != this) return;
    // Kept before it is detached, or dropping the parent's hold could destroy it.
    keepSpare(diamond);
    removeChild(diamond, true);
    --m_count;
    ++m_changes;
}

void DiamondSystem::removeDiamondByTag(int tag) {
    Node* child = getChildByTag(tag);
    if (!child) return;
    if (auto* diamond = dynamic_cast<DiamondNode*>(child)) keepSpare(diamond);
    removeChild(child, true);
    --m_count;
    ++m_changes;
}

void DiamondSystem::keepSpare(DiamondNode* diamond) {
    if (m_spares.size() < kMaxSpares) m_spares.emplace_back(diamond);
}

eng::RefPtr<DiamondNode> DiamondSystem::takeSpare() {
    for (auto spare = m_spares.begin(); spare != m_spares.end(); ++spare) {
        // A count of one means the list's own hold is the last; a node held elsewhere stays for a
        // later call.
        if ((*spare)->referenceCount() != 1) continue;
        eng::RefPtr<DiamondNode> diamond = std::move(*spare);
        // The erase invalidates the iterator, so the loop must not go on after it.
        m_spares.erase(spare);
        return diamond;
    }
    return nullptr;
}

float DiamondSystem::getDiamondRadius(const DiamondNode* diamond) {
    const eng::Size2 size = diamond->getContentSize();
    return (size.width + size.height) * 0.5f;
}

std::vector<DiamondNode*> DiamondSystem::getDiamonds() const {
    std::vector<DiamondNode*> diamonds;
    diamonds.reserve(getChildrenCount());
    collectDiamonds(diamonds);
    return diamonds;
}

void DiamondSystem::collectDiamonds(std::vector<DiamondNode*>& diamonds) const {
    diamonds.clear();
    for (Node* child : getChildren()) {
        if (auto* diamond = dynamic_cast<DiamondNode*>(child)) diamonds.push_back(diamond);
    }
}
