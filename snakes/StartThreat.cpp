/*
 * Scores a start point by the frames until some computer snake could touch a head there, and keeps
 * the best of several random draws. Each draw moves the real snake, so the search may end with the
 * snake at a worse point and has to put it back on the best one.
 */
#include "snakes/StartThreat.h"

#include <algorithm>

#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PlayerNode.h"
#include "snakes/SnakeMath.h"

// The gap between the two circles' edges divided by the speed: distance 100, radii 10 and 10 and
// speed 4 give 20 frames; distance 12 gives -2, an overlap.
double StartThreat::framesToReach(double distance, double threatRadius, double headRadius, double speed) {
    return (distance - threatRadius - headRadius) / speed;
}

double StartThreat::framesToReach(const GameNode& world, eng::Point2 point, double headRadius) {
    double frames = kUnreachable;
    for (const EnemyPlayerNode* enemy : world.getEnemies()) {
        // A speed factor below 1 counts as 1, so a slowed snake is not scored as less of a threat.
        const double speed = static_cast<double>(SnakeMath::kBaseSpeed) *
                             std::max(1.0, static_cast<double>(enemy->getSpeedFactor()));
        const double radius = enemy->getRadius();
        const auto consider = [&](eng::Point2 at) {
            frames = std::min(
                frames, framesToReach(static_cast<double>(point.distance(at)), radius, headRadius, speed));
        };
        if (const HeadBallNode* head = enemy->getHead()) consider(head->getPosition());
        for (const BodyBallNode* segment : enemy->getBody()) consider(segment->getPosition());
    }
    return frames;
}

void StartThreat::keepSafestDraw(PlayerNode& snake, const GameNode& world, int moreDraws) {
    HeadBallNode* head = snake.getHead();
    eng::Point2 best = head->getPosition();
    double bestFrames = framesToReach(world, best, snake.getRadius());
    for (int draw = 0; draw < moreDraws && bestFrames < kClearFrames; ++draw) {
        snake.PlayerNode::setRandomPosition(0);
        const double frames = framesToReach(world, head->getPosition(), snake.getRadius());
        // On a tie the earlier draw stays.
        if (frames > bestFrames) {
            best = head->getPosition();
            bestFrames = frames;
        }
    }
    // The snake stands at the last draw, which need not be the best. Head, node and segments must
    // all move, or the body would stay behind at the rejected point.
    if (best != head->getPosition()) {
        head->placeAt(best);
        snake.setPosition(best);
        for (BodyBallNode* segment : snake.getBody()) segment->updatePosition();
    }
}
