/*
 * Keeps one label per visible snake and places it below the head on each refresh. A refresh takes
 * a new number, stamps the tags it places with it, and then drops those whose stamp is older.
 * Dividing sizes and gaps by the zoom keeps them constant on screen.
 */
#include "snakes/SnakeNameTags.h"

#include "engine/scene/Label.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PlayerNode.h"

namespace {

constexpr const char* kFont = "Arial_stroke.fnt";
/// Screen units between the head's edge and the top of its name.
constexpr float kGapBelowHead = 4.0f;

}  // namespace

SnakeNameTags* SnakeNameTags::create() { return eng::createAutoreleased<SnakeNameTags>(); }

bool SnakeNameTags::init() { return true; }

void SnakeNameTags::refresh(const std::vector<PlayerNode*>& snakes, float worldScale) {
    const float zoom = worldScale > 0.0f ? worldScale : 1.0f;
    // At zoom 0.5 the label gets scale 1.2, which the world's zoom brings back to 0.6.
    const float scale = kScreenScale / zoom;
    ++m_refresh;
    for (const PlayerNode* snake : snakes) {
        const HeadBallNode* head = snake->getHead();
        // A skipped snake's tag keeps its old stamp, so the sweep at the end removes it; a new one
        // is made when the snake shows again.
        if (!head || !snake->isVisible()) continue;
        Tag& tag = m_tags[snake];
        if (tag.label && tag.snakeId != snake->getId()) {
            tag.label->removeFromParent();
            tag.label = nullptr;
        }
        if (!tag.label) {
            tag.snakeId = snake->getId();
            tag.label = eng::Label::createWithBMFont(kFont, snake->getName(), eng::TextHAlignment::Center);
            // Anchored at its top centre, so the y set below is the label's upper edge.
            tag.label->setAnchorPoint({0.5f, 1.0f});
            addChild(tag.label.get());
        }
        tag.seen = m_refresh;
        if (tag.label->getString() != snake->getName()) tag.label->setString(snake->getName());
        tag.label->setScale(scale);
        const eng::Point2 at = head->getPosition();
        tag.label->setPosition(at.x, at.y - static_cast<float>(snake->getRadius()) - kGapBelowHead / zoom);
    }
    // Tags not placed now belonged to snakes that are gone or hidden.
    std::erase_if(m_tags, [this](auto& entry) {
        if (entry.second.seen == m_refresh) return false;
        // The label is also a child of this node, so erasing the map entry alone would leave it
        // drawn.
        entry.second.label->removeFromParent();
        return true;
    });
}
