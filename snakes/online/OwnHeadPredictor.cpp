/*
 * Moves the user's head on each input without waiting for the room, and keeps those inputs until
 * the room reports them applied. reconcile() restarts from the room's position, replays the inputs
 * still pending and stores the difference from the drawn point as an offset, which step() then
 * shrinks. Steps are ignored until reset() or a first reconcile() has given a start.
 */
#include "snakes/online/OwnHeadPredictor.h"

#include <cmath>

#include "snakes/SnakeMath.h"

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr double kTurn = 6.283185307179586;
/// Below this mass a boost stops, as in the world.
constexpr double kBoostMass = 15.0;
}  // namespace

eng::Point2 OwnHeadPredictor::directionOf(std::uint16_t angle) {
    const double radians = static_cast<double>(angle) / 65536.0 * kTurn;
    return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

std::uint16_t OwnHeadPredictor::angleOf(eng::Point2 direction) {
    // atan2 yields -pi to pi, so negative angles are moved up by a turn: direction (0, -1) becomes
    // three quarters of a turn, 49152.
    double radians = std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x));
    if (radians < 0.0) radians += kTurn;
    const auto units = static_cast<long long>(std::lround(radians / kTurn * 65536.0));
    // An angle just short of a full turn can round up to 65536; the mask folds it back to 0.
    return static_cast<std::uint16_t>(units & 0xFFFF);
}

void OwnHeadPredictor::reset(eng::Point2 position, eng::Point2 direction) {
    m_started = true;
    m_simulated = {position, direction, direction};
    // With the heading as target, inputs that do not steer keep the head going straight.
    m_appliedTarget = direction;
    m_offset = {};
    m_pending.clear();
}

void OwnHeadPredictor::advance(Head& head, const online::InputFrame& input, double radius, double mass) {
    if (input.steering) head.target = directionOf(input.angle);
    const eng::Point2 t = head.target;
    // A zero heading has no angle to turn from, so the head takes the target direction at once.
    if (head.direction == eng::Point2{}) head.direction = t;
    // The world's head step: turn towards the target by at most the radius's
    // rate, then move at the speed of the boost or without it.
    const float a = SnakeMath::signedAngle(t, head.direction) * kDegreesPerRadian;
    const float stepMagnitude = SnakeMath::turnStepDegrees(radius);
    const float turn = a > 0.0f ? stepMagnitude : (a < 0.0f ? -stepMagnitude : 0.0f);
    // The rotation goes against the sign of the angle. With a step of 5 degrees, an angle of 12
    // leaves 7 to go, while an angle of 3 lands exactly on the target, so the head never swings
    // past it.
    if (std::fabs(a) > std::fabs(turn)) {
        head.direction = SnakeMath::rotated(head.direction, -turn * kRadiansPerDegree);
    } else {
        head.direction = t;
    }
    const float speedFactor = input.action && mass >= kBoostMass ? 2.0f : 1.0f;
    eng::Point2 velocity = head.direction * (SnakeMath::kBaseSpeed * speedFactor);
    const eng::Point2 next = head.position + velocity;
    // Only outward motion on this axis is dropped: the head can still slide along the edge, and
    // one already outside can come back in.
    if ((next.x < 0.0f && velocity.x < 0.0f) || (next.x > SnakeMath::kWorldWidth && velocity.x > 0.0f)) {
        velocity.x = 0.0f;
    }
    if ((next.y < 0.0f && velocity.y < 0.0f) || (next.y > SnakeMath::kWorldHeight && velocity.y > 0.0f)) {
        velocity.y = 0.0f;
    }
    head.position = head.position + velocity;
}

void OwnHeadPredictor::step(const online::InputFrame& input, double radius, double mass) {
    if (!m_started) return;
    advance(m_simulated, input, radius, mass);
    // Radius and mass are stored with the input so that a replay turns and boosts as this step
    // did, even if the snake has changed since.
    m_pending.push_back({input, radius, mass});
    while (m_pending.size() > m_settings.maxPending) m_pending.pop_front();
    // The correction drains evenly: a share of what is left each step.
    const float keep =
        m_settings.blendSteps > 1 ? 1.0f - 1.0f / static_cast<float>(m_settings.blendSteps) : 0.0f;
    // With 6 blend steps an offset of 12 becomes 10, then about 8.3. Shrinking by a share never
    // reaches zero, so a tiny rest is cleared.
    m_offset = m_offset * keep;
    if (m_offset.length() < 0.01f) m_offset = {};
}

void OwnHeadPredictor::reconcile(std::uint32_t appliedSequence, eng::Point2 position, eng::Point2 direction) {
    if (!m_started) {
        reset(position, direction);
        return;
    }
    // Must be read before the simulation is replaced, as the new offset is measured from it.
    const eng::Point2 drawn = drawnPosition();
    while (!m_pending.empty() && m_pending.front().input.sequence <= appliedSequence) {
        // Remembered after the input is dropped, because pending inputs that do not steer go on
        // towards this target.
        if (m_pending.front().input.steering) m_appliedTarget = directionOf(m_pending.front().input.angle);
        m_pending.pop_front();
    }
    // The room steers by the last input it applied; the replay brings in the
    // steering of the inputs after it.
    Head corrected{position, direction, m_appliedTarget};
    for (const Pending& pending : m_pending) advance(corrected, pending.input, pending.radius, pending.mass);
    m_simulated = corrected;
    // If the head is drawn at x 100 and corrected to 94, the offset is 6: the picture stays put
    // now and slides over in later steps. Past the snap distance the offset is dropped and the
    // head jumps.
    m_offset = drawn - m_simulated.position;
    if (m_offset.length() > m_settings.snapDistance) m_offset = {};
}
