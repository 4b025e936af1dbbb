/*
 * Measures the display's elements as upright boxes on the screen and gathers them in a map by
 * name. For each element the code first looks up the tree for a hidden ancestor, then down it,
 * joining the boxes of the shown nodes. An element that yields no box gets no entry. The kill feed
 * is the exception: its box is computed from its foot and its line limits.
 */
#include "framework/HudBoxes.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/HudNodeBase.h"
#include "framework/KillFeed.h"
#include "framework/Minimap.h"

namespace {

// A missing box adds nothing, so the other is returned as it is. Two boxes give the smallest one
// around both: (0, 0, 10, 10) and (5, 5, 10, 10) give (0, 0, 15, 15).
std::optional<eng::Rect> unite(const std::optional<eng::Rect>& a, const std::optional<eng::Rect>& b) {
    if (!a) return b;
    if (!b) return a;
    const float left = std::min(a->origin.x, b->origin.x);
    const float bottom = std::min(a->origin.y, b->origin.y);
    const float right = std::max(a->origin.x + a->size.width, b->origin.x + b->size.width);
    const float top = std::max(a->origin.y + a->size.height, b->origin.y + b->size.height);
    return eng::Rect{left, bottom, right - left, top - bottom};
}

/// The node's own content box on the screen, through its turn and scale.
std::optional<eng::Rect> ownBox(const eng::Node& node) {
    const eng::Size2 size = node.getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) return std::nullopt;
    // After a turn the outermost point may be any corner, so all four are converted: a 10 x 4 node
    // turned by 90 degrees takes 4 x 10.
    const eng::Point2 corners[] = {
        node.convertToWorldSpace({0.0f, 0.0f}), node.convertToWorldSpace({size.width, 0.0f}),
        node.convertToWorldSpace({0.0f, size.height}), node.convertToWorldSpace({size.width, size.height})};
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const eng::Point2& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return eng::Rect{left, bottom, right - left, top - bottom};
}

std::optional<eng::Rect> shownBox(const eng::Node& node) {
    if (!node.isVisible()) return std::nullopt;
    // A node drawn fully transparent shows nothing: the leaderboard's touch area.
    if (node.getOpacity() == 0) return std::nullopt;
    // A node without a size of its own still gets the box of its shown children. A hidden or
    // transparent node has already returned, and its children with it.
    std::optional<eng::Rect> box = ownBox(node);
    for (const eng::Node* child : node.getChildren()) box = unite(box, shownBox(*child));
    return box;
}

eng::Value boxValue(const eng::Rect& box) {
    return eng::Value(eng::ValueMap{
        {"x", box.origin.x}, {"y", box.origin.y}, {"w", box.size.width}, {"h", box.size.height}});
}

void add(eng::ValueMap& boxes, const char* name, const eng::Node* node) {
    if (!node) return;
    if (const std::optional<eng::Rect> box = HudBoxes::screenBox(*node)) boxes[name] = boxValue(*box);
}

}  // namespace

std::optional<eng::Rect> HudBoxes::screenBox(const eng::Node& node) {
    // shownBox looks only downwards, so a hidden ancestor has to be found here.
    for (const eng::Node* up = node.getParent(); up; up = up->getParent()) {
        if (!up->isVisible()) return std::nullopt;
    }
    return shownBox(node);
}

eng::ValueMap HudBoxes::describe(const HudNodeBase& hud) {
    eng::ValueMap boxes;
    if (!hud.isVisible()) return boxes;
    add(boxes, "score", hud.getScoreLabel());
    add(boxes, "rank", hud.getGlobalRankLabel());
    add(boxes, "rank_arrow", hud.getRankArrow());
    add(boxes, "diamonds", hud.getDiamondsLabel());
    add(boxes, "leaderboard", hud.getLeaderboardContainer());
    add(boxes, "minimap", hud.getMinimap());
    add(boxes, "settings_button", hud.getSettingsButton());
    add(boxes, "action_button", hud.getActionButton());
    add(boxes, "action_hint", hud.getActionTutorialLabel());
    add(boxes, "spectate_card", hud.getSpectateCard());
    add(boxes, "spectate_hint", hud.getSpectateHintPill());
    if (const KillFeed* feed = hud.getKillFeed(); feed && feed->isVisible()) {
        // Its lines stack up from its bottom centre, at most the feed's lines
        // of at most the half width each side.
        const eng::Point2 foot = feed->convertToWorldSpace({0.0f, 0.0f});
        // Each line counts with one gap, the topmost too.
        const float height = KillFeed::kMaxLines * (KillFeed::kLineHeight + KillFeed::kLineGap);
        boxes["feed"] = boxValue(
            {foot.x - HudNodeBase::kFeedHalfWidth, foot.y, 2.0f * HudNodeBase::kFeedHalfWidth, height});
    }
    return boxes;
}
