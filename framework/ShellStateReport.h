#pragma once

#include <json/json.h>

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Value.h"

namespace eng {
class Node;
}  // namespace eng

class DiamondSystem;
class GameLayerBase;
class HudNodeBase;

/// What the runner's state dump shows of a mode's shell, the same in both
/// modes: the game state, which screens are up, the score, the leaderboard
/// rows, the saved diamond balance and, only while the game-over panel shows,
/// "game_over": the game that ended (score, best, seconds, ended_by).
class ShellStateReport {
public:
    [[nodiscard]] static eng::ValueMap describe(const GameLayerBase& layer, const eng::Node* gameOverPanel);
    /// Adds what the display shows beyond the leaderboard's names:
    /// "leaderboard_rows" (rank, name, score, self), "minimap" (visible and
    /// its box in design units of the screen, or null), "spectating_target"
    /// (name and score, or null), "feed" (the kill feed's lines now) and
    /// "hud_boxes" (where the display's shown elements stand).
    static void describeHud(eng::ValueMap& game, const HudNodeBase* hud);
    /// Adds what both worlds show alike: "diamonds" (their positions) and
    /// "camera" (the world node's scale and position).
    static void describeWorld(eng::ValueMap& game, const eng::Node& world, const DiamondSystem* diamonds);
    /// A point as the dump writes it: [x, y].
    [[nodiscard]] static eng::Value point(eng::Point2 p);
    /// A colour as the dump writes it: [r, g, b].
    [[nodiscard]] static eng::Value color(eng::RGB8 c);
    /// The "name" of a skin record, "" without one.
    [[nodiscard]] static std::string skinName(const Json::Value& skin);
};
