#include "cells/StartThreatCells.h"

#include <algorithm>
#include <cmath>

#include "cells/BallNodeCells.h"
#include "cells/CellsMath.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameNodeCells.h"

namespace {

/// A split's front half leaves at 2 sqrt(radius) per frame, and that push
/// decays by 5 % a frame before each step: 19 times its start in all.
constexpr double kThrowPerStartSpeed = 19.0;

double speedOf(double mass) {
    return static_cast<double>(CellsMath::speedForMassDirection(mass, {1.0f, 0.0f}).length());
}

double framesToCover(double distance, double reach, double speed) { return (distance - reach) / speed; }

}  // namespace

double StartThreatCells::framesToReach(double distance, double threatMass, double preyMass) {
    if (!CellsMath::canEatOther(threatMass, preyMass)) return kUnreachable;
    double frames = framesToCover(distance, CellsMath::radiusForMass(threatMass), speedOf(threatMass));
    // One split only: a computer player that has split mostly waits five
    // seconds or more before the next.
    const double half = threatMass / 2.0;
    if (threatMass >= CellsMath::kMinSplitMass && CellsMath::canEatOther(half, preyMass)) {
        const double radius = CellsMath::radiusForMass(half);
        const double thrown = kThrowPerStartSpeed * 2.0 * std::sqrt(radius);
        frames = std::min(frames, framesToCover(distance, radius + thrown, speedOf(half)));
    }
    return frames;
}

double StartThreatCells::framesToReach(const GameNodeCells& world, eng::Point2 point, double preyMass) {
    double frames = kUnreachable;
    for (const EnemyPlayerNodeCells* enemy : world.getEnemies()) {
        for (const BallNodeCells* cell : enemy->getCells()) {
            const double distance = static_cast<double>(point.distance(cell->getPosition()));
            frames = std::min(frames, framesToReach(distance, cell->getMass(), preyMass));
        }
    }
    return frames;
}
