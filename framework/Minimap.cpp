/*
 * Draws a scaled map card from a fixed pool of shapes made once at initialisation: the card, the
 * outline, a handful of player dots and one larger ringed dot. Each call to set the marks walks
 * the standings, converts world positions to card units and recolours, moves, shows or hides the
 * pooled dots, so no nodes are created afterwards. The world size stored at initialisation drives
 * both the outline's height and the conversion, which keeps the dots in line with the outline.
 */
#include "framework/Minimap.h"

#include <algorithm>

#include "engine/scene/RoundedRect.h"

namespace {

const eng::RGBA8 kCardFill{9, 14, 27, 232};
constexpr std::uint8_t kCardRimAlpha = 150;
constexpr std::uint8_t kOutlineAlpha = 230;
const eng::RGBA8 kMapFill{255, 255, 255, 16};
const eng::RGBA8 kMarkRim{8, 12, 22, 230};
const eng::RGBA8 kUserFill{255, 255, 255, 255};
constexpr float kCardRadius = 6.0f;
constexpr float kMapRadius = 3.0f;
constexpr float kMarkSize = 5.0f;
constexpr float kUserMarkSize = 7.0f;

eng::RGBA8 opaque(eng::RGB8 c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

// A mark is positioned by its bottom-left corner, so half its size is subtracted to put its middle
// on the point.
void centreOn(eng::RoundedRect* mark, eng::Point2 at) {
    const eng::Size2 size = mark->getContentSize();
    mark->setPosition(at.x - size.width / 2.0f, at.y - size.height / 2.0f);
}

}  // namespace

Minimap* Minimap::create(eng::Size2 worldSize, eng::RGB8 guiColor) {
    return eng::createAutoreleased<Minimap>(worldSize, guiColor);
}

bool Minimap::init(eng::Size2 worldSize, eng::RGB8 guiColor) {
    // Both sizes are divisors later, here or in mapPoint, so zero or negative ones are refused
    // before anything is built.
    if (worldSize.width <= 0.0f || worldSize.height <= 0.0f) return false;
    m_worldSize = worldSize;
    // A world of 2000 by 1000 gives a map 32 high and a card of 72 by 40.
    const float mapHeight = kMapWidth * worldSize.height / worldSize.width;
    const eng::Size2 card{kMapWidth + 2.0f * kPadding, mapHeight + 2.0f * kPadding};
    setContentSize(card);
    setAnchorPoint({0.0f, 0.0f});
    setCascadeOpacityEnabled(true);

    m_card = eng::RoundedRect::create(kCardFill, opaque(guiColor, kCardRimAlpha), kCardRadius, 1.0f);
    m_card->setContentSize(card);
    addChild(m_card.get());

    m_outline = eng::RoundedRect::create(kMapFill, opaque(guiColor, kOutlineAlpha), kMapRadius, 1.2f);
    m_outline->setContentSize({kMapWidth, mapHeight});
    m_outline->setPosition(kPadding, kPadding);
    addChild(m_outline.get());

    for (int i = 0; i < kMarkedPlayers; ++i) {
        eng::RoundedRect* mark = eng::RoundedRect::create(kUserFill, kMarkRim, kMarkSize / 2.0f, 0.8f);
        mark->setContentSize({kMarkSize, kMarkSize});
        mark->setVisible(false);
        addChild(mark);
        m_marks.pushBack(mark);
    }
    // Last, so that the user's dot stays on top where players crowd.
    m_userMark = eng::RoundedRect::create(kUserFill, opaque(guiColor, 255), kUserMarkSize / 2.0f, 1.6f);
    m_userMark->setContentSize({kUserMarkSize, kUserMarkSize});
    m_userMark->setVisible(false);
    addChild(m_userMark.get());
    return true;
}

eng::Rect Minimap::getMapRect() const {
    return {kPadding, kPadding, kMapWidth, kMapWidth * m_worldSize.height / m_worldSize.width};
}

// In a 2000 by 1000 world, (500, 250) lands at (4 + 16, 4 + 8) = (20, 12); clamping the fractions
// holds outside points on the outline's edge.
eng::Point2 Minimap::mapPoint(eng::Point2 world) const {
    const eng::Rect map = getMapRect();
    const float fx = std::clamp(world.x / m_worldSize.width, 0.0f, 1.0f);
    const float fy = std::clamp(world.y / m_worldSize.height, 0.0f, 1.0f);
    return {map.origin.x + fx * map.size.width, map.origin.y + fy * map.size.height};
}

void Minimap::setMarks(const std::vector<Standing>& standings, const void* followed) {
    std::size_t next = 0;
    bool userShown = false;
    for (const Standing& standing : standings) {
        if (!standing.located) continue;
        // While someone is followed, the ring goes to that player alone, and the user's own
        // standing, if it differs, takes an ordinary dot.
        const bool ringed = followed ? standing.player == followed : standing.self;
        if (ringed) {
            // The fill is set on each call because the ring can pass between the user and a
            // followed player.
            m_userMark->setFill(standing.self ? kUserFill : opaque(standing.color, 255));
            centreOn(m_userMark.get(), mapPoint(standing.position));
            userShown = true;
            continue;
        }
        // Once the dots run out the walk still goes on, since the ringed player may be further
        // down the list.
        if (next == m_marks.size()) continue;
        eng::RoundedRect* mark = m_marks.at(next++);
        mark->setFill(opaque(standing.color, 255));
        centreOn(mark, mapPoint(standing.position));
        mark->setVisible(true);
    }
    // Dots left over from a longer earlier list are hidden; an empty list hides them all, the
    // ringed one included.
    for (; next < m_marks.size(); ++next) m_marks.at(next)->setVisible(false);
    m_userMark->setVisible(userShown);
}

// Ordinary dots keep their dark rim, as only the card, the outline and the ring carry the GUI
// colour.
void Minimap::setGuiColor(eng::RGB8 color) {
    m_card->setRim(opaque(color, kCardRimAlpha));
    m_outline->setRim(opaque(color, kOutlineAlpha));
    m_userMark->setRim(opaque(color, 255));
}

// Counts the pooled dots only, leaving out the ringed one.
int Minimap::countShownMarks() const {
    return static_cast<int>(std::count_if(m_marks.begin(), m_marks.end(),
                                          [](const eng::RoundedRect* mark) { return mark->isVisible(); }));
}
