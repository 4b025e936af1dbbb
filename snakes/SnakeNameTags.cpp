#include "snakes/SnakeNameTags.h"

#include <algorithm>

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
    const float scale = kScreenScale / zoom;
    std::map<const PlayerNode*, eng::RefPtr<eng::Label>> kept;
    for (const PlayerNode* snake : snakes) {
        const HeadBallNode* head = snake->getHead();
        if (!head || !snake->isVisible()) continue;
        eng::RefPtr<eng::Label> tag;
        if (auto found = m_tags.find(snake); found != m_tags.end()) {
            tag = found->second;
            m_tags.erase(found);
        } else {
            tag = eng::Label::createWithBMFont(kFont, snake->getName(), eng::TextHAlignment::Center);
            tag->setAnchorPoint({0.5f, 1.0f});
            addChild(tag.get());
        }
        if (tag->getString() != snake->getName()) tag->setString(snake->getName());
        tag->setScale(scale);
        const eng::Point2 at = head->getPosition();
        tag->setPosition(at.x, at.y - static_cast<float>(snake->getRadius()) - kGapBelowHead / zoom);
        kept.emplace(snake, tag);
    }
    // What is left belonged to snakes that are gone or hidden.
    for (auto& [snake, tag] : m_tags) tag->removeFromParent();
    m_tags = std::move(kept);
}
