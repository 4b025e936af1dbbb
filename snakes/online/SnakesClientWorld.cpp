/*
 * Draws a room's snapshots into the snake world: snakes some steps behind the newest snapshot, the
 * user's own snake ahead of them by prediction. `receive` sorts each snapshot into queues per
 * snake (head path, shapes, whole-body keyframes) and swaps the pellets at once. `step` then moves
 * one shared clock, `m_drawn`, plays each queue up to it, steps the user's snake and last turns
 * the camera. A snake is placed whole from a keyframe, follows its head path from there, and is
 * measured against later keyframes. Nothing moves until a first snapshot has come.
 */
#include "snakes/online/SnakesClientWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "snakes/BodyBallNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeNameTags.h"
#include "snakes/online/PuppetSnakeNode.h"

namespace {

constexpr int kStepsPerSecond = 60;
/// How long a snapshot's word on the room's step counts: half a second.
constexpr std::int64_t kArrivalMemoryFrames = 30;
// Arrivals age out only in `advanceClock`, so this bounds the queue when snapshots come while no
// frame is stepped.
constexpr std::size_t kMaxArrivals = 64;
/// Below this mass a boost stops, as in the world.
constexpr double kBoostMass = 15.0;

/// Segments, head included, added at the tail or taken from it.
void setSegmentCount(PlayerNode& snake, int count) {
    // The head is not in `getBody`, so a count of 10 asks for 9 balls; 0 and 1 both ask for none.
    const auto wanted = static_cast<std::size_t>(std::max(count - 1, 0));
    while (snake.getBody().size() < wanted) {
        const std::size_t before = snake.getBody().size();
        snake.spawnBall(snake.getParent());
        // If `spawnBall` added nothing, another try could loop for ever, so the snake stays
        // shorter than asked.
        if (snake.getBody().size() == before) return;
    }
    while (snake.getBody().size() > wanted) snake.removeBall();
}

/// A pellet keeps the turn it was drawn with whatever the snapshot: one from its id.
float pelletRotation(std::uint32_t id) { return static_cast<float>((id * 2654435761u) % 361u); }

void turnHead(HeadBallNode& head, eng::Point2 heading) {
    // A head that did not move has no direction; it keeps the turn it had.
    if (heading == eng::Point2{}) return;
    head.getSprite()->setRotation(-SnakeMath::angleDegrees(heading));
}

// The zero vector stays zero instead of being divided by its length; callers take it as "no
// heading".
eng::Point2 unit(eng::Point2 v) {
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : eng::Point2{};
}

}  // namespace

// Empties the layer's world and hides the user's snake until `stepOwn` places it. Without a game
// node the object stays idle: snapshots are stored, but `step` does nothing.
SnakesClientWorld::SnakesClientWorld(GameLayer& layer, Settings settings)
    : m_layer(layer), m_world(layer.getGameNode()), m_settings(settings), m_predictor(settings.prediction) {
    if (!m_world) return;
    // The room is the only source of what is shown: the world's own field goes.
    m_world->reset();
    if (DiamondSystem* diamonds = m_world->getDiamondSystem()) {
        for (DiamondNode* diamond : diamonds->getDiamonds()) diamonds->removeDiamondByReference(diamond);
    }
    m_world->getLocalPlayer()->hide();
    m_world->setStaticCamera(false);
}

// Takes out all that was drawn, but does not refill the world: the owner decides whether the
// world's own field comes back.
SnakesClientWorld::~SnakesClientWorld() {
    for (auto& [id, snake] : m_snakes) removeSnake(id, snake);
    m_snakes.clear();
    for (auto& [id, pellet] : m_pellets) removePellet(pellet);
    m_pellets.clear();
    if (m_world) {
        // `removeSnake` clears the observed player only when it is a puppet; the user's own snake
        // may be observed too.
        m_world->setObservedPlayer(nullptr);
        m_world->getLocalPlayer()->hide();
        m_world->getNameTags()->refresh({}, m_world->getScale());
    }
}

// The delay as time: 6 steps at 60 a second are 100 ms.
double SnakesClientWorld::interpolationMs() const {
    return static_cast<double>(m_settings.delaySteps) * 1000.0 / kStepsPerSecond;
}

// Id 0 stands for "no id yet" and is nobody's. Outside a running game the user's id gets no
// special treatment, so the same id can change sides when the layer's state changes.
bool SnakesClientWorld::isOwn(std::uint32_t id) const {
    return id != 0 && id == m_ownId && m_layer.getState() == GameLayerBase::kStatePlaying;
}

PuppetSnakeNode* SnakesClientWorld::findPuppet(std::uint32_t id) const {
    const auto found = m_snakes.find(id);
    return found == m_snakes.end() ? nullptr : found->second.puppet.get();
}

// Gives a snake only once it has been placed, so that callers never read the position of a node
// still waiting for its keyframe.
PlayerNode* SnakesClientWorld::findSnake(std::uint32_t id) const {
    if (isOwn(id)) return m_ownShown && m_world ? m_world->getLocalPlayer() : nullptr;
    PuppetSnakeNode* puppet = findPuppet(id);
    // `at` cannot throw here: a puppet was found, so the entry exists.
    return puppet && m_snakes.at(id).seated ? puppet : nullptr;
}

// Entries without a puppet are left out: those still waiting for a first keyframe, and the user's
// own.
std::size_t SnakesClientWorld::countPuppets() const {
    return static_cast<std::size_t>(std::count_if(m_snakes.begin(), m_snakes.end(),
                                                  [](const auto& entry) { return entry.second.puppet; }));
}

std::size_t SnakesClientWorld::countDiamonds() const {
    return static_cast<std::size_t>(std::count_if(m_pellets.begin(), m_pellets.end(), [](const auto& entry) {
        return entry.second.kind == online::PelletView::kDiamond;
    }));
}

// ---- snapshots --------------------------------------------------------------------

void SnakesClientWorld::receive(const online::SnakesClientState& state) {
    // Snapshots may come out of order; an older one would bring back snakes and pellets already
    // gone. One with the same sequence, or with sequence 0, is taken.
    if (m_haveState && state.sequence != 0 && state.sequence < m_state.sequence) return;
    // Counted from the frame that draws it.
    m_arrivals.push_back({m_frame + 1, static_cast<std::int64_t>(state.step)});
    if (m_arrivals.size() > kMaxArrivals) m_arrivals.pop_front();
    m_state = state;
    m_haveState = true;
    // A snake missing from the snapshot goes at once, though the others are still drawn some steps
    // in the past.
    for (auto it = m_snakes.begin(); it != m_snakes.end();) {
        if (m_state.snakes.count(it->first) == 0) {
            removeSnake(it->first, it->second);
            it = m_snakes.erase(it);
        } else {
            ++it;
        }
    }
    // A new id gets an empty entry here; its puppet is made only in `seat`, when there is a body
    // to place.
    for (const auto& [id, known] : m_state.snakes) takeSnake(known, m_snakes[id]);
    takePellets(m_state.pellets);

    // Only the first snapshot sets the clock; from then on `advanceClock` alone moves it. With a
    // delay of 6, a first snapshot of step 100 sets 93, and the next frame draws 94.
    if (!m_drawing) {
        m_drawing = true;
        // The frame's step moves it on to the delay.
        m_drawn = static_cast<std::int64_t>(m_state.step) - m_settings.delaySteps - 1;
    }
    // The user's head as the room has it after the newest input it applied.
    const auto own = m_state.snakes.find(m_ownId);
    // Only after `stepOwn` has placed the snake and reset the predictor is there a prediction to
    // correct.
    if (m_ownShown && own != m_state.snakes.end() && !own->second.path.empty()) {
        const auto& path = own->second.path;
        const eng::Point2 head = path.back().position;
        const eng::Point2 before = path.size() > 1 ? path[path.size() - 2].position : head;
        // The heading comes from the last two path points; with a single point it is zero.
        m_predictor.reconcile(m_state.appliedInput, head, unit(head - before));
    }
}

// Merges what a snapshot knows of a snake into its queues, each kept in step order. Nothing is
// drawn here: `moveSnakeTo` and `stepOwn` use the queues up later.
void SnakesClientWorld::takeSnake(const online::KnownSnake& known, Snake& snake) {
    // The path is kept contiguous: a gap (loss broke it) starts it afresh,
    // and the next keyframe places the body again.
    // Steps it holds already take the snapshot's word (a path that started
    // again replaces them).
    if (!known.path.empty()) {
        const std::uint32_t last = snake.path.empty() ? 0 : snake.path.back().step;
        // With 50 as the last step held, a path starting at 51 or earlier joins on; one starting
        // at 52 leaves a hole and clears the old one.
        if (!snake.path.empty() && known.path.front().step > last + 1) snake.path.clear();
        for (const online::PathPoint& point : known.path) {
            if (snake.path.empty() || point.step > snake.path.back().step) {
                snake.path.push_back(point);
            } else if (point.step >= snake.path.front().step) {
                // The index is a plain difference of steps, which holds only because the path has
                // no gaps: with 40 in front, step 43 is entry 3. Steps before the front are
                // already drawn and are passed over.
                snake.path[point.step - snake.path.front().step].position = point.position;
            }
        }
    }
    const Shape shape{m_state.step, known.mass, known.segmentCount, known.boosting};
    // A shape is stored only when something changed, so each one holds from its step until the
    // next one's.
    if (snake.shapes.empty() || snake.shapes.back().mass != shape.mass ||
        snake.shapes.back().segments != shape.segments || snake.shapes.back().boosting != shape.boosting) {
        snake.shapes.push_back(shape);
    }
    // Later snapshots can still carry the same keyframe, so its step tells whether it is new.
    // Empty bodies are kept out, because `seat` reads the first point without asking.
    if (!known.keyframe.empty() && static_cast<std::int64_t>(known.keyframeStep) != snake.lastKeyframeStep) {
        snake.keyframes.push_back({known.keyframeStep, known.keyframe});
        snake.lastKeyframeStep = known.keyframeStep;
    }
}

void SnakesClientWorld::takePellets(const std::map<std::uint32_t, online::PelletView>& pellets) {
    for (auto it = m_pellets.begin(); it != m_pellets.end();) {
        if (pellets.count(it->first) == 0) {
            removePellet(it->second);
            it = m_pellets.erase(it);
        } else {
            ++it;
        }
    }
    // Removing needs no world, but new sprites need its batches to hang in.
    if (!m_world) return;
    for (const auto& [id, view] : pellets) {
        // A pellet is built once, from the first snapshot that names it; later values under the
        // same id are not read.
        if (m_pellets.count(id) != 0) continue;
        Pellet& pellet = m_pellets[id];
        pellet.kind = view.kind;
        if (view.kind == online::PelletView::kDiamond) {
            pellet.diamond = DiamondNode::createWithPositionAndScale(view.position, view.scale);
            if (pellet.diamond && m_world->getDiamondSystem())
                m_world->getDiamondSystem()->addChild(pellet.diamond.get());
            continue;
        }
        // As the world draws a pellet of the kind: a ribbed body, and a core
        // for what a dead snake left.
        const float rotation = pelletRotation(id);
        pellet.body = eng::Sprite::createWithSpriteFrameName("pin_rib.png");
        // With no such frame loaded, an empty sprite stands in, so that the calls below have an
        // object to work on.
        if (!pellet.body) pellet.body = eng::Sprite::create();
        pellet.body->setRotation(rotation);
        pellet.body->setScale(view.scale);
        pellet.body->setPosition(view.position);
        pellet.body->setColor(view.color);
        m_world->getPinBatch()->addChild(pellet.body.get());
        if (SnakeMath::pinTypeHasCore(view.kind)) {
            pellet.core = eng::Sprite::createWithSpriteFrameName("pin.png");
            if (!pellet.core) pellet.core = eng::Sprite::create();
            pellet.core->setRotation(rotation);
            pellet.core->setScale(view.scale);
            pellet.core->setColor(view.color);
            pellet.core->setPosition(view.position);
            m_world->getPinCoreBatch()->addChild(pellet.core.get());
        }
    }
}

void SnakesClientWorld::removePellet(Pellet& pellet) {
    if (pellet.body && pellet.body->getParent()) pellet.body->removeFromParent();
    if (pellet.core && pellet.core->getParent()) pellet.core->removeFromParent();
    if (pellet.diamond && pellet.diamond->getParent()) pellet.diamond->removeFromParent();
}

// Takes the snake off the screen but leaves its map entry and queues. Callers erase the entry
// where the snake is gone; at the start of a game `step` keeps it, since `stepOwn` needs its
// keyframes.
void SnakesClientWorld::removeSnake(std::uint32_t id, Snake& snake) {
    if (snake.puppet) {
        // The camera must let go of the puppet before it is removed.
        if (m_world && m_world->getObservedPlayer() == snake.puppet.get())
            m_world->setObservedPlayer(nullptr);
        if (m_world) {
            m_world->removeDrivenSnake(snake.puppet.get());
        } else {
            snake.puppet->remove();
        }
        snake.puppet = nullptr;
    }
    // If the entry lives on, the snake must be placed from a keyframe again before it can move.
    snake.seated = false;
    if (id == m_ownId && m_ownShown && m_world) {
        m_world->getLocalPlayer()->hide();
        m_ownShown = false;
    }
}

// ---- the frame --------------------------------------------------------------------

std::int64_t SnakesClientWorld::advanceClock() {
    // The room's step now, as the snapshots of the last moments tell it: each
    // says its step, and a step a frame since it came. The one that came
    // soonest counts, so that a late one pulls nothing back; once they are
    // old they count no more, so that a room that stood is believed.
    const auto newest = static_cast<std::int64_t>(m_state.step);
    // `receive` stamped arrivals with the coming frame, so a snapshot has age 0 in the first frame
    // that draws it.
    ++m_frame;
    while (!m_arrivals.empty() && m_frame - m_arrivals.front().frame > kArrivalMemoryFrames)
        m_arrivals.pop_front();
    // Example: step 100 came at frame 10 and step 103 at frame 15. At frame 15 they say 105 and
    // 103, so the room is taken to be at 105. With no recent arrival left, the newest snapshot's
    // step stands.
    std::int64_t roomNow = newest;
    for (const Arrival& arrival : m_arrivals)
        roomNow = std::max(roomNow, arrival.step + (m_frame - arrival.frame));
    const std::int64_t target = roomNow - m_settings.delaySteps;
    std::int64_t steps = 1;
    // Too far behind to catch up gently: the whole distance is made up in one frame.
    if (m_drawn < target - static_cast<std::int64_t>(m_settings.jumpSteps)) {
        steps = target - m_drawn;
    } else if (m_drawn < target - static_cast<std::int64_t>(m_settings.catchUpSteps)) {
        // Two steps a frame against the room's one close the gap by one step each frame.
        steps = 2;
    } else if (m_drawn > target + static_cast<std::int64_t>(m_settings.catchUpSteps)) {
        // Drawn too close to the newest (after a dry spell): half speed until
        // the delay is back, so that jitter has room again.
        m_slowFrame = !m_slowFrame;
        steps = m_slowFrame ? 0 : 1;
    }
    // Drawing runs at most `holdSteps` past the newest snapshot: with newest 100, a hold of 10 and
    // 109 drawn, two steps are cut to one. The floor of 0 keeps the clock from running backwards.
    if (m_drawn + steps > newest + static_cast<std::int64_t>(m_settings.holdSteps)) {
        steps = std::max<std::int64_t>(0, newest + m_settings.holdSteps - m_drawn);
    }
    const bool dry = m_drawn + steps > newest;
    // Counts dry spells, not dry frames: only the change from supplied to dry adds one.
    if (dry && !m_dry) ++m_stats.underruns;
    m_dry = dry;
    return steps;
}

void SnakesClientWorld::step(const online::InputFrame& ownInput) {
    if (!m_world || !m_drawing) return;
    // All puppets share this one clock, so they are shown at the same moment of the room.
    m_drawn += advanceClock();
    for (auto& [id, snake] : m_snakes) {
        if (isOwn(id)) {
            // The user's snake is the world's own from the start of a game.
            if (snake.puppet) removeSnake(id, snake);
            continue;
        }
        moveSnakeTo(id, snake, m_drawn);
    }
    // The camera comes last, because it reads the positions both kinds of snake have just been
    // given.
    stepOwn(ownInput);
    followCamera();
}

// The head's place at any step. For a path of steps 40 to 50 and a hold of 10, step 43 is entry 3,
// step 53 is the last point plus three times the last motion, and from step 60 on the head stands.
// Steps before 40 give the first point.
eng::Point2 SnakesClientWorld::headAt(const Snake& snake, std::int64_t step) const {
    if (snake.path.empty()) return {};
    const auto first = static_cast<std::int64_t>(snake.path.front().step);
    const std::int64_t index = step - first;
    if (index <= 0) return snake.path.front().position;
    if (index < static_cast<std::int64_t>(snake.path.size()))
        return snake.path[static_cast<std::size_t>(index)].position;
    // Past the newest step: the last motion goes on for a while, then stands.
    const eng::Point2 last = snake.path.back().position;
    // A single point shows no motion to carry on.
    if (snake.path.size() < 2) return last;
    const eng::Point2 motion = last - snake.path[snake.path.size() - 2].position;
    const std::int64_t beyond = std::min<std::int64_t>(
        step - static_cast<std::int64_t>(snake.path.back().step), m_settings.holdSteps);
    return last + motion * static_cast<float>(beyond);
}

// The last shape whose step is not after `step`. With shapes at 40 and 46, step 45 gives the first
// and 46 the second; step 30, before both, still gives the first. Null only when there are none.
// The pointer leads into the queue, so use it before the queue changes.
const SnakesClientWorld::Shape* SnakesClientWorld::shapeAt(const Snake& snake, std::int64_t step) const {
    const Shape* found = snake.shapes.empty() ? nullptr : &snake.shapes.front();
    for (const Shape& shape : snake.shapes) {
        if (static_cast<std::int64_t>(shape.step) > step) break;
        found = &shape;
    }
    return found;
}

void SnakesClientWorld::applyShape(PlayerNode& node, const Shape& shape) const {
    // Only puppets take the room's word on boosting; the user's snake boosts by the user's own
    // input.
    if (auto* puppet = dynamic_cast<PuppetSnakeNode*>(&node)) {
        puppet->takeMass(shape.mass);
        puppet->setBoosting(shape.boosting);
    } else if (node.getMass() != shape.mass) {
        // The user's snake is resized only when its mass differs, not on each frame.
        node.setMass(shape.mass);
        node.setLocalZOrder(static_cast<int>(shape.mass));
        node.adjustBallsSize(false);
    }
    setSegmentCount(node, shape.segments);
}

// Places head and body exactly as the keyframe has them, making the puppet if there is none yet.
// The keyframe's body must not be empty. False means that the snake is not in the newest snapshot
// or its puppet could not be made.
bool SnakesClientWorld::seat(std::uint32_t id, Snake& snake, const Keyframe& keyframe) {
    PlayerNode* node = nullptr;
    if (isOwn(id)) {
        node = m_world->getLocalPlayer();
    } else {
        if (!snake.puppet) {
            const auto known = m_state.snakes.find(id);
            if (known == m_state.snakes.end()) return false;
            snake.puppet = PuppetSnakeNode::create(&m_layer, known->second.name, known->second.skinKey,
                                                   known->second.color);
            if (!snake.puppet) return false;
            m_world->addDrivenSnake(snake.puppet.get());
        }
        node = snake.puppet.get();
    }
    if (const Shape* shape = shapeAt(snake, keyframe.step)) applyShape(*node, *shape);
    // The keyframe has the last word on the count, over the shape applied just before, so that
    // each of its points finds a ball.
    setSegmentCount(*node, static_cast<int>(keyframe.body.size()));
    HeadBallNode* head = node->getHead();
    head->seatAt(keyframe.body.front());
    if (keyframe.body.size() > 1) turnHead(*head, keyframe.body[0] - keyframe.body[1]);
    head->adjustSize(true);
    const auto& body = node->getBody();
    // Point 0 is the head, so ball `i` takes point `i + 1`.
    for (std::size_t i = 0; i < body.size() && i + 1 < keyframe.body.size(); ++i) {
        body[i]->seatAt(keyframe.body[i + 1]);
        body[i]->adjustSize(true);
    }
    node->setPosition(keyframe.body.front());
    snake.seated = true;
    // Movement goes on from the keyframe's step, not from the clock: placed at 90 with the clock
    // at 94, the snake then walks four steps.
    snake.at = keyframe.step;
    return true;
}

// Brings a puppet from the last step it was drawn at up to `step`, then drops the queue entries it
// has passed.
void SnakesClientWorld::moveSnakeTo(std::uint32_t id, Snake& snake, std::int64_t step) {
    if (!snake.seated) {
        // A snake shows once the drawing reaches its first keyframe, whole.
        const Keyframe* start = nullptr;
        // The queue is in step order, so the last match is the newest keyframe not after `step`,
        // which leaves the fewest steps to walk.
        for (const Keyframe& keyframe : snake.keyframes) {
            if (static_cast<std::int64_t>(keyframe.step) <= step) start = &keyframe;
        }
        // If placing fails the keyframes stay, and the next frame tries again.
        if (!start || !seat(id, snake, *start)) return;
        // Copied out first, because `start` points into the queue that is emptied next.
        const std::uint32_t seatedAt = start->step;
        while (!snake.keyframes.empty() && snake.keyframes.front().step <= seatedAt)
            snake.keyframes.pop_front();
    }
    PlayerNode* node = snake.puppet.get();
    if (!node) return;
    HeadBallNode* head = node->getHead();
    // No step is skipped, even after a jump of the clock: the body follows the head's trail, and a
    // head moved in one leap would leave it no trail to follow.
    while (snake.at < step) {
        ++snake.at;
        if (const Shape* shape = shapeAt(snake, snake.at)) applyShape(*node, *shape);
        const eng::Point2 from = head->getPosition();
        const eng::Point2 to = headAt(snake, snake.at);
        head->stepTo(to);
        turnHead(*head, to - from);
        node->setPosition(to);
        // The world's own following rules, segment after segment.
        for (BodyBallNode* segment : node->getBody()) segment->update(0.0f);
        // Measured after the segments have moved, so that body and keyframe are of the same step.
        checkKeyframe(id, snake);
    }
    // What the drawing has passed is no longer needed (the point before it
    // stays, for the motion past the newest step).
    while (snake.path.size() > 2 && static_cast<std::int64_t>(snake.path[1].step) < snake.at)
        snake.path.pop_front();
    // The front shape goes only once the next one is in force, so one valid for `snake.at` always
    // remains.
    while (snake.shapes.size() > 1 && static_cast<std::int64_t>(snake.shapes[1].step) <= snake.at)
        snake.shapes.pop_front();
}

// Compares the followed body with the room's when a keyframe of exactly this step is held. Older
// ones are dropped, later ones wait for their step.
void SnakesClientWorld::checkKeyframe(std::uint32_t id, Snake& snake) {
    while (!snake.keyframes.empty() && static_cast<std::int64_t>(snake.keyframes.front().step) < snake.at)
        snake.keyframes.pop_front();
    if (snake.keyframes.empty() || static_cast<std::int64_t>(snake.keyframes.front().step) != snake.at)
        return;
    const Keyframe keyframe = std::move(snake.keyframes.front());
    snake.keyframes.pop_front();
    PlayerNode* node = snake.puppet.get();
    if (!node || keyframe.body.empty()) return;
    // The error is the largest distance found, head or segment, so one stray segment is enough to
    // count.
    float error = node->getHead()->getPosition().distance(keyframe.body.front());
    const auto& body = node->getBody();
    for (std::size_t i = 0; i < body.size() && i + 1 < keyframe.body.size(); ++i)
        error = std::max(error, body[i]->getPosition().distance(keyframe.body[i + 1]));
    m_stats.lastKeyframeError = error;
    // A wrong number of segments places the body again however small the error. The keyframe is of
    // the step being drawn, so `snake.at` stays and the caller's loop goes on as before.
    if (error > m_settings.reseatDistance || body.size() + 1 != keyframe.body.size()) {
        ++m_stats.reseats;
        seat(id, snake, keyframe);
    }
}

// The user's snake runs on the predictor, not on the delayed clock. It is hidden when no game is
// on or the newest snapshot does not hold it, and is placed afresh from a keyframe when it
// returns.
void SnakesClientWorld::stepOwn(const online::InputFrame& input) {
    LocalPlayerNode* user = m_world->getLocalPlayer();
    const auto known = m_state.snakes.find(m_ownId);
    if (!isOwn(m_ownId) || known == m_state.snakes.end()) {
        if (m_ownShown) {
            user->hide();
            m_ownShown = false;
        }
        return;
    }
    Snake& snake = m_snakes[m_ownId];
    if (!m_ownShown) {
        // Placed whole from the newest keyframe, ahead of the others: the
        // user's head is the one thing drawn as it will be.
        if (snake.keyframes.empty()) return;
        // Copied, since the queue is cleared on the next line.
        const Keyframe keyframe = snake.keyframes.back();
        snake.keyframes.clear();
        user->show();
        if (!seat(m_ownId, snake, keyframe)) return;
        const auto& body = keyframe.body;
        // The predictor must start from the placed head before `m_ownShown` lets `receive` correct
        // it.
        m_predictor.reset(body.front(), body.size() > 1 ? unit(body[0] - body[1]) : eng::Point2{});
        m_ownShown = true;
        return;
    }
    // The user's body is not measured against keyframes; its head is corrected through the
    // predictor in `receive`.
    snake.keyframes.clear();
    // The newest shape counts here, not a delayed one, since this snake is drawn ahead of the
    // others.
    if (!snake.shapes.empty()) applyShape(*user, snake.shapes.back());
    while (snake.shapes.size() > 1) snake.shapes.pop_front();
    while (snake.path.size() > 2) snake.path.pop_front();
    // A mass of 14.9 ends the boost, 15.0 does not. This frame's input was read before, so it may
    // still carry the boost.
    if (user->getMass() < kBoostMass && user->isHyperspeed()) user->stopHyperSpeed();
    // Needs the radius and mass from the shape applied above.
    m_predictor.step(input, user->getRadius(), user->getMass());
    HeadBallNode* head = user->getHead();
    head->stepTo(m_predictor.drawnPosition());
    turnHead(*head, m_predictor.direction());
    user->setPosition(m_predictor.drawnPosition());
    // The head has moved already; the body follows it by the same rules as a puppet's.
    for (BodyBallNode* segment : user->getBody()) segment->update(0.0f);
}

void SnakesClientWorld::followCamera() {
    std::vector<PlayerNode*> shown;
    for (EnemyPlayerNode* enemy : m_world->getEnemies()) shown.push_back(enemy);
    if (m_ownShown) shown.push_back(m_world->getLocalPlayer());
    m_world->getNameTags()->refresh(shown, m_world->getScale());

    PlayerNode* followed = findSnake(m_state.followedId);
    // While the followed snake is not placed yet, or has gone, the camera stays where it was.
    if (!followed) return;
    m_world->setObservedPlayer(followed);
    m_world->setStaticCamera(false);
    m_world->updateScale();
    m_world->updatePosition();
}
