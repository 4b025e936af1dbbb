/*
 * Builds the nested value tree that describes a running snakes game: it starts from the shared
 * shell report and adds the player, the enemies, the pellets and the world details to the same
 * map. Without a world the result ends after the shell part and the mode, so readers must accept
 * missing keys. One process-wide callback can add an "online" entry; it is installed separately
 * and runs on each dump that gets as far as the world.
 */
#include "snakes/SnakesStateReport.h"

#include "framework/DiamondSystem.h"
#include "framework/ShellStateReport.h"
#include "frontend/GameOverNode.h"
#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/SnakeMath.h"

namespace {

// The static is built on first use, so a reporter can be installed at any point of start-up.
// Returning a reference lets the setter replace it in place.
std::function<eng::Value()>& onlineReporter() {
    static std::function<eng::Value()> reporter;
    return reporter;
}

// Falls back to the node's own position while the snake has no head ball, so the dump has
// coordinates either way.
eng::Point2 headOf(const PlayerNode& snake) {
    return snake.getHead() ? snake.getHead()->getPosition() : snake.getPosition();
}

eng::Value describePlayer(const LocalPlayerNode& user) {
    eng::ValueMap player;
    const eng::Point2 head = headOf(user);
    player["name"] = user.getName();
    player["mass"] = user.getMass();
    player["x"] = head.x;
    player["y"] = head.y;
    player["segments"] = user.getBallsCount();
    player["hyperspeed"] = user.isHyperspeed();
    player["visible"] = user.isVisible();
    player["diamonds_this_game"] = user.getDiamondsThisGame();
    player["target"] = ShellStateReport::point(user.getTargetPoint());
    player["skin"] = ShellStateReport::skinName(user.getSkin());
    player["color"] = ShellStateReport::color(user.getColor());
    return eng::Value(std::move(player));
}

eng::Value describeEnemy(const EnemyPlayerNode& enemy) {
    eng::ValueMap entry;
    const eng::Point2 head = headOf(enemy);
    entry["name"] = enemy.getName();
    entry["mass"] = enemy.getMass();
    entry["segments"] = enemy.getBallsCount();
    entry["x"] = head.x;
    entry["y"] = head.y;
    eng::ValueVector body;
    body.reserve(enemy.getBody().size());
    for (const BodyBallNode* segment : enemy.getBody())
        body.push_back(ShellStateReport::point(segment->getPosition()));
    entry["body"] = std::move(body);
    return eng::Value(std::move(entry));
}

}  // namespace

void SnakesStateReport::setOnlineReporter(std::function<eng::Value()> reporter) {
    onlineReporter() = std::move(reporter);
}

eng::Value SnakesStateReport::describe(const GameLayer& layer) {
    eng::ValueMap game = ShellStateReport::describe(layer, layer.getGameOverNode());
    game["mode"] = "snakes";

    const GameNode* world = layer.getGameNode();
    if (!world) return eng::Value(std::move(game));

    if (const LocalPlayerNode* user = world->getLocalPlayer()) game["player"] = describePlayer(*user);

    eng::ValueVector enemies;
    enemies.reserve(world->getEnemies().size());
    for (const EnemyPlayerNode* enemy : world->getEnemies()) enemies.push_back(describeEnemy(*enemy));
    game["enemies"] = std::move(enemies);

    eng::ValueMap pellets;
    // Keys are the type numbers as text, and each type in the range gets an entry whatever its
    // count. The loop relies on the types from kPinFood to kPinHyperspeed being consecutive
    // integers.
    for (int type = SnakeMath::kPinFood; type <= SnakeMath::kPinHyperspeed; ++type)
        pellets[std::to_string(type)] = world->countPinsOfType(type);
    game["pellets"] = std::move(pellets);

    ShellStateReport::describeWorld(game, *world, world->getDiamondSystem());
    // The first call tests the callback, since running an empty std::function throws; in the
    // second, the extra parentheses run it.
    if (onlineReporter()) game["online"] = onlineReporter()();
    return eng::Value(std::move(game));
}
