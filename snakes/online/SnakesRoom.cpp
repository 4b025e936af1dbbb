/*
 * Runs one room of the snake world for people who join over a connection: their snakes are added
 * to the world's enemies next to the computer-driven ones. People join, play, send input and leave
 * by id, and what happens to them is queued as messages that takeEvents hands out. beginStep
 * passes input to the snakes before the world moves, the world reports deaths to playerEnded
 * during its pass, and endStep then settles deaths, diamonds, paths and leaderboards. On snapshot
 * steps endStep also builds one shared frame of snakes and pellets, from which viewFor cuts out
 * the part each person can see. The methods share the people map, the map from snake to person and
 * the step counter, so beginStep, the world's pass and endStep must run in that order.
 */
#include "snakes/online/SnakesRoom.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "catalogue/GameData.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "framework/online/Nickname.h"
#include "frontend/HomeGui.h"
#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/SnakeSkin.h"
#include "snakes/online/NetworkPlayerNode.h"

namespace online {

namespace {

float clampViewSide(float side) {
    return std::clamp(side, SnakesRoom::kMinViewSide, SnakesRoom::kMaxViewSide);
}

// Turns down NaN, infinities, zero and negatives. A finite side that is merely too large or too
// small passes here and is brought into range by clampViewSide, so this test has to come first.
bool isViewSide(float side) { return std::isfinite(side) && side > 0.0f; }

/// The segment of another snake that `snake`'s head touches, as the collision
/// pass tests them: the first of its near list.
const BodyBallNode* touchedBall(const PlayerNode* snake) {
    const HeadBallNode* head = snake->getHead();
    if (!head) return nullptr;
    // The near list's order decides which segment counts when the head touches several, so the
    // killer named from it depends on that order.
    for (const BodyBallNode* ball : head->getNearBalls()) {
        if (GameNode::checkBallCollision(head, snake->getRadius(), ball)) return ball;
    }
    return nullptr;
}

// Goes by the node's type, not by m_personOfSnake, so the answer needs no entry in that map.
bool isPerson(const PlayerNode* snake) { return dynamic_cast<const NetworkPlayerNode*>(snake) != nullptr; }

/// "#rrggbb", or none.
std::optional<eng::RGB8> hexColor(const std::string& text) {
    // Reads six hex digits of either case into one number, then splits it into bytes. "#ff8000"
    // becomes 0xff8000, which gives red 255, green 128 and blue 0. A wrong length, a missing '#'
    // or a single bad digit gives none.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Shifts the digits so far up by four bits and adds the new one. Six digits reach at most
        // 0xFFFFFF, so the value cannot overflow.
        value = value * 16u + digit;
    }
    return eng::RGB8{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>((value >> 8) & 0xFFu),
                     static_cast<std::uint8_t>(value & 0xFFu)};
}

}  // namespace

// The limit on people is held between 1 and kMaxEnemies because each person's snake takes one of
// the world's enemy places. If the layer can't be created, m_world is not set from it, which is
// why later methods test m_world before using it.
SnakesRoom::SnakesRoom(eng::Node* stage, int maxPeople)
    : m_maxPeople(std::clamp(maxPeople, 1, GameNode::kMaxEnemies)),
      m_pellets(SnakeMath::kWorldWidth, SnakeMath::kWorldHeight) {
    m_layer = GameLayer::create();
    if (!m_layer) return;
    if (stage) stage->addChild(m_layer.get());
    m_world = m_layer->getGameNode();
    // The observer captures this room, and playerEnded is called from within the world's pass, not
    // after it.
    if (m_world) m_world->addPlayerEndedObserver([this](const PlayerEnd& end) { playerEnded(end); });
}

// The room's own references to snakes and diamonds are dropped before the layer is taken off its
// parent.
SnakesRoom::~SnakesRoom() {
    m_people.clear();
    m_personOfSnake.clear();
    m_diamondIds.clear();
    m_freeDiamonds.clear();
    if (m_layer) m_layer->removeFromParent();
}

// ---- people ------------------------------------------------------------------------

SnakesRoom::JoinResult SnakesRoom::join(const std::string& nickname, const std::string& skinKey,
                                        const std::string& colorKey, float viewWidth, float viewHeight) {
    // Counts everyone who joined, whether playing or only watching, so watchers use up places too.
    if (static_cast<int>(m_people.size()) >= m_maxPeople) return {0, JoinRefusal::Full};
    const std::optional<std::string> name = acceptNickname(nickname, HomeGui::kDefaultNickname);
    if (!name || !isViewSide(viewWidth) || !isViewSide(viewHeight)) return {0, JoinRefusal::BadHello};
    // The layer's object ids number its snakes too: a person's id is never a snake's.
    const auto id = static_cast<std::uint32_t>(m_layer->takeNextObjectId());
    // The entry is created here by operator[], after the checks, so a refused hello leaves no
    // trace in m_people. The person has no snake until play is called.
    Person& person = m_people[id];
    person.nickname = *name;
    person.skinKey = knownSkin(skinKey);
    person.colorKey = colorKey;
    person.viewWidth = clampViewSide(viewWidth);
    person.viewHeight = clampViewSide(viewHeight);
    return {id, JoinRefusal::None};
}

// Starts a life for someone who joined. It returns false for an unknown id, for a person who still
// has a snake, and for a name that isn't accepted; in these cases the person's stored name, skin
// and colour stay as they were.
bool SnakesRoom::play(std::uint32_t id, const Play& play) {
    auto it = m_people.find(id);
    if (it == m_people.end() || !m_world) return false;
    Person& person = it->second;
    if (person.snake) return false;
    const std::optional<std::string> name = acceptNickname(play.nickname, HomeGui::kDefaultNickname);
    if (!name) return false;
    person.nickname = *name;
    person.skinKey = knownSkin(play.skinKey);
    person.colorKey = play.colorKey;

    // Must come before addEnemy: a full world has to give up a computer snake first.
    makeRoomForPerson();
    NetworkPlayerNode* snake = NetworkPlayerNode::createWithNodeGameLayerGraphicsContainerLook(
        m_world->getSnakesNode(), m_layer.get(), m_world->getSnakeBatch(), person.nickname, person.skinKey,
        colorFor(person.skinKey, person.colorKey));
    if (!snake) return false;
    snake->placeForStart();
    m_world->addEnemy(snake);
    // The person's reference keeps the snake alive after the world drops it, which endLives needs
    // in order to read the final score.
    person.snake = snake;
    // A new life starts a new path, even one begun between the same two steps.
    m_paths.erase(id);
    person.startStep = m_step;
    person.diamonds = 0;
    person.endedBy.reset();
    // From here on idOf answers with the person's id for this snake instead of the node's own id,
    // so views, paths and leaderboards agree on one number.
    m_personOfSnake[snake] = id;
    person.events.emplace_back(Spawned{id, m_step});
    return true;
}

InputGate::Verdict SnakesRoom::input(std::uint32_t id, const Input& input) {
    auto it = m_people.find(id);
    if (it == m_people.end()) return InputGate::Verdict::Ignored;
    return it->second.gate.receive(input);
}

// False means only that the sizes were unusable. An unknown id returns true, so a message that
// arrives after the person left does not count as a bad one.
bool SnakesRoom::view(std::uint32_t id, const View& view) {
    auto it = m_people.find(id);
    if (it == m_people.end()) return true;
    if (!isViewSide(view.viewWidth) || !isViewSide(view.viewHeight)) return false;
    it->second.viewWidth = clampViewSide(view.viewWidth);
    it->second.viewHeight = clampViewSide(view.viewHeight);
    return true;
}

void SnakesRoom::stopPlaying(std::uint32_t id) {
    auto it = m_people.find(id);
    if (it == m_people.end() || !it->second.snake) return;
    // The local reference keeps the snake valid through the map erase and removeEnemy. The
    // person's own reference is given up first, so endLives does not take this for a death and
    // queues no GameEnded.
    eng::RefPtr<NetworkPlayerNode> snake = std::move(it->second.snake);
    m_personOfSnake.erase(snake.get());
    if (m_world) m_world->removeEnemy(snake.get());
}

void SnakesRoom::leave(std::uint32_t id) {
    // Must run before the erase, since stopPlaying finds the snake through the person's entry.
    stopPlaying(id);
    m_people.erase(id);
}

void SnakesRoom::makeRoomForPerson() {
    const auto& enemies = m_world->getEnemies();
    // With a place still free nothing is removed. Otherwise the lightest computer snake that
    // nobody sees goes, or the lightest of them if all are seen. With masses 50 (seen), 80 and 120
    // (both unseen), the one of 80 leaves.
    if (static_cast<int>(enemies.size()) < m_world->getMaxEnemies()) return;
    std::vector<eng::Rect> areas;
    for (const auto& [id, person] : m_people) areas.push_back(areaFor(person));
    // A snake counts as seen when the square around its head or one of its segments, a radius to
    // each side, meets the area of at least one person, playing or watching.
    const auto seen = [&](const PlayerNode* snake) {
        const auto r = static_cast<float>(snake->getRadius());
        const auto inArea = [&](eng::Point2 p) {
            return std::any_of(areas.begin(), areas.end(), [&](const eng::Rect& area) {
                return area.intersectsRect(eng::Rect(p.x - r, p.y - r, 2.0f * r, 2.0f * r));
            });
        };
        if (inArea(snake->getHead()->getPosition())) return true;
        return std::any_of(snake->getBody().begin(), snake->getBody().end(),
                           [&](const BodyBallNode* segment) { return inArea(segment->getPosition()); });
    };
    EnemyPlayerNode* lightest = nullptr;
    EnemyPlayerNode* lightestUnseen = nullptr;
    for (EnemyPlayerNode* enemy : enemies) {
        // People's snakes are never removed to make room. If the world holds nothing else, both
        // candidates stay null and no snake leaves.
        if (isPerson(enemy)) continue;
        if (!lightest || enemy->getMass() < lightest->getMass()) lightest = enemy;
        // The mass is compared first because seen may walk the whole body against each area; a
        // heavier snake is dropped without that work.
        if ((!lightestUnseen || enemy->getMass() < lightestUnseen->getMass()) && !seen(enemy)) {
            lightestUnseen = enemy;
        }
    }
    EnemyPlayerNode* leaving = lightestUnseen ? lightestUnseen : lightest;
    if (leaving) m_world->removeEnemy(leaving);
}

// ---- stepping ----------------------------------------------------------------------

void SnakesRoom::beginStep() {
    for (auto& [id, person] : m_people) {
        // The gate is stepped and a frame taken for people without a snake as well, so input that
        // comes in between lives is used up and not saved for the next one.
        person.gate.step();
        const std::optional<InputFrame> frame = person.gate.takeForStep();
        if (!person.snake) continue;
        if (frame) {
            // A frame without steering still sets the action but leaves the heading alone. With no
            // frame at all, the snake is told nothing new this step.
            if (frame->steering) person.snake->steer(frame->angle);
            person.snake->holdAction(frame->action);
        }
        // Taken before the world moves the snake: collectDiamonds compares it with the point a
        // collected diamond flies to.
        person.passPosition = person.snake->getPosition();
    }
    m_freeDiamonds.clear();
    if (!m_world) return;
    for (DiamondNode* diamond : m_world->getDiamondSystem()->getDiamonds()) {
        // Remembers the diamonds that are still free, holding a reference to each, so that
        // collectDiamonds can spot those taken during the pass even if the diamond system has let
        // them go.
        if (!diamond->isBeingCollected()) m_freeDiamonds.emplace_back(diamond);
    }
}

void SnakesRoom::endStep() {
    // The count goes up before anything is recorded, so events, paths and views made below carry
    // the number of the step just finished.
    ++m_step;
    if (!m_world) return;
    // The order matters from here. The death lines go out before endLives queues GameEnded, so a
    // victim gets the line first. Diamonds are matched after endLives, so a snake that died this
    // step earns none. Paths are recorded before buildFrame, so the snapshot's head path includes
    // this step.
    for (const PlayerEnded& line : m_linesThisStep) broadcast(line);
    m_linesThisStep.clear();
    endLives();
    collectDiamonds();
    recordPaths();
    if (m_step % kLeaderboardPeriod == 0) sendLeaderboards();
    if (isSnapshotStep()) buildFrame();
}

void SnakesRoom::playerEnded(const PlayerEnd& end) {
    // The pass tells every end before it lets any dead snake go: the victim
    // and the segment it touched are all still there.
    PlayerEnded line;
    line.victimName = end.victim;
    line.killerName = end.killer;
    line.cause = static_cast<std::uint8_t>(DeathCause::Kind::Crashed);
    const PlayerNode* killer = nullptr;
    bool found = false;
    for (auto& [id, person] : m_people) {
        // The report carries only names, and names may be shared, so the person must also have a
        // head that touches a segment. Skipping those with endedBy set lets a second victim of the
        // same name in this step be matched to someone else.
        if (!person.snake || person.endedBy || person.snake->getName() != end.victim) continue;
        const BodyBallNode* ball = touchedBall(person.snake.get());
        if (!ball) continue;
        person.endedBy = DeathCause(DeathCause::Kind::Crashed, end.killer);
        line.victimId = id;
        // The owner of the touched segment gives the exact killer, even when several snakes bear
        // the killer's name.
        killer = ball->getPlayer();
        found = true;
        break;
    }
    if (!found) {
        // No person fits, so the victim is sought among the computer snakes by name. Id 0 stands
        // for a snake that can't be found.
        const PlayerNode* victim = computerSnakeNamed(end.victim);
        line.victimId = victim ? idOf(victim) : 0;
    }
    // Falls back to the first snake of that name. An empty killer name skips the search and leaves
    // the killer's id at 0.
    if (!killer && !end.killer.empty()) killer = snakeNamed(end.killer);
    line.killerId = killer ? idOf(killer) : 0;
    m_linesThisStep.push_back(std::move(line));
}

void SnakesRoom::endLives() {
    for (auto& [id, person] : m_people) {
        // A snake without a parent has left the world. stopPlaying clears the person's snake
        // itself, so what is found here is a life that ended within the world.
        if (!person.snake || person.snake->getParent()) continue;
        // The world let it go: its pass found it dead.
        const DeathCause cause = person.endedBy.value_or(DeathCause());
        GameEnded ended;
        ended.score = person.snake->getScore();
        // Whole seconds, rounded down: a life one step short of three seconds is reported as 2.
        ended.seconds = (m_step - person.startStep) / static_cast<std::uint32_t>(kStepRate);
        ended.cause = static_cast<std::uint8_t>(cause.getKind());
        ended.killerName = cause.getBy();
        ended.diamonds = person.diamonds;
        person.events.emplace_back(std::move(ended));
        // The map is keyed by the snake's address, so the entry must go before the reference below
        // is dropped; a later snake at the same address would otherwise pass for this person's.
        m_personOfSnake.erase(person.snake.get());
        person.snake = nullptr;
        person.endedBy.reset();
    }
}

void SnakesRoom::collectDiamonds() {
    // A diamond a snake collects flies to where the snake stood in the pass.
    for (const eng::RefPtr<DiamondNode>& diamond : m_freeDiamonds) {
        if (!diamond->isBeingCollected()) continue;
        for (auto& [id, person] : m_people) {
            // The comparison is exact, which works only because passPosition was copied before the
            // pass and not computed again. The first person who matches gets the diamond and the
            // search stops, so one diamond is never credited twice.
            if (!person.snake || diamond->getTargetPoint() != person.passPosition) continue;
            ++person.diamonds;
            person.events.emplace_back(DiamondPicked{1});
            break;
        }
    }
    m_freeDiamonds.clear();
}

void SnakesRoom::recordPaths() {
    const auto& snakes = m_world->getEnemies();
    // Paths of snakes that left go with them: ids are never reused.
    std::erase_if(m_paths, [&](const auto& entry) {
        return std::none_of(snakes.begin(), snakes.end(),
                            [&](const EnemyPlayerNode* snake) { return idOf(snake) == entry.first; });
    });
    // Adds one head position per snake per step; operator[] starts an empty path for a snake seen
    // for the first time.
    for (const EnemyPlayerNode* snake : snakes) m_paths[idOf(snake)].push(snake->getHead()->getPosition());
}

void SnakesRoom::sendLeaderboards() {
    std::vector<const PlayerNode*> order(m_world->getEnemies().begin(), m_world->getEnemies().end());
    // Heaviest first. The stable sort keeps snakes of equal mass in the world's order, so ties
    // alone don't make the rows swap places between boards.
    std::stable_sort(order.begin(), order.end(),
                     [](const PlayerNode* a, const PlayerNode* b) { return a->getMass() > b->getMass(); });
    Leaderboard board;
    board.people = static_cast<std::uint16_t>(m_people.size());
    for (std::size_t i = 0; i < order.size() && i < kLeaderboardRows; ++i) {
        board.rows.push_back(LeaderboardRow{idOf(order[i]), order[i]->getName(),
                                            static_cast<std::int64_t>(order[i]->getMass()),
                                            isPerson(order[i])});
    }
    for (auto& [id, person] : m_people) {
        Leaderboard own = board;
        if (person.snake) {
            const auto at = std::find(order.begin(), order.end(), person.snake.get());
            // The place in the order counts from 0 and the rank from 1: the third heaviest is at 2
            // and gets rank 3. The rank covers all snakes, so it can lie beyond the rows sent.
            own.ownRank = static_cast<std::uint32_t>(at - order.begin()) + 1;
            own.ownScore = person.snake->getScore();
        }
        // A board equal to the last one queued for this person is skipped. People without a snake
        // keep the default rank and score, and someone who has had no board yet gets one in any
        // case.
        if (person.lastBoard && person.lastBoard->ownRank == own.ownRank &&
            person.lastBoard->ownScore == own.ownScore && person.lastBoard->people == own.people &&
            std::equal(own.rows.begin(), own.rows.end(), person.lastBoard->rows.begin(),
                       person.lastBoard->rows.end(), [](const LeaderboardRow& a, const LeaderboardRow& b) {
                           return a.playerId == b.playerId && a.name == b.name && a.score == b.score &&
                                  a.person == b.person;
                       })) {
            continue;
        }
        // The copy is kept for the next comparison before the original is moved into the queue.
        person.lastBoard = own;
        person.events.emplace_back(std::move(own));
    }
}

void SnakesRoom::broadcast(const ServerMessage& message) {
    for (auto& [id, person] : m_people) person.events.push_back(message);
}

// ---- views -------------------------------------------------------------------------

void SnakesRoom::buildFrame() {
    // Gathers once per snapshot step what viewFor reads for each person. m_snakeViews and
    // m_snakeBounds are filled side by side, so the same index means the same snake in both.
    // Clearing them ends the life of the pointers handed out by earlier views.
    const auto& enemies = m_world->getEnemies();
    m_snakeViews.clear();
    m_snakeBounds.clear();
    m_snakeViews.reserve(enemies.size());
    for (const EnemyPlayerNode* snake : enemies) {
        SnakeView view;
        view.id = idOf(snake);
        view.name = snake->getName();
        view.skinKey = skinKeyOf(snake);
        view.color = snake->getColor();
        view.person = isPerson(snake);
        view.mass = snake->getMass();
        view.radius = static_cast<float>(snake->getRadius());
        // The count is capped at 65535 so that the narrowing cast cannot wrap round to a small
        // number.
        view.segmentCount = static_cast<std::uint16_t>(
            std::min(snake->getBallsCount(), static_cast<int>(std::numeric_limits<std::uint16_t>::max())));
        view.boosting = snake->isHyperspeed();
        view.step = m_step;
        if (auto it = m_paths.find(view.id); it != m_paths.end()) it->second.copyTo(view.headPath);
        view.body.reserve(snake->getBody().size() + 1);
        const eng::Point2 head = snake->getHead()->getPosition();
        // The head is the first point of the body, with the segments after it in their own order.
        view.body.push_back(head);
        float minX = head.x;
        float maxX = head.x;
        float minY = head.y;
        float maxY = head.y;
        for (const BodyBallNode* segment : snake->getBody()) {
            const eng::Point2 p = segment->getPosition();
            view.body.push_back(p);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const float r = view.radius;
        // The box around the ball centres is widened by a radius on each side. With centres from x
        // 100 to 180 and a radius of 10, it starts at 90 and is 100 wide.
        m_snakeBounds.emplace_back(minX - r, minY - r, maxX - minX + 2.0f * r, maxY - minY + 2.0f * r);
        m_snakeViews.push_back(std::move(view));
    }
    // Skin keys of snakes that are gone are not needed again: ids are never reused.
    for (auto it = m_skinKeys.begin(); it != m_skinKeys.end();) {
        const bool live = std::any_of(m_snakeViews.begin(), m_snakeViews.end(),
                                      [&](const SnakeView& view) { return view.id == it->first; });
        it = live ? std::next(it) : m_skinKeys.erase(it);
    }

    m_pellets.clear();
    for (const PinNode* pin : m_world->getPins()) {
        PelletView pellet;
        // Shifted by one, so the sequence 0 becomes id 1.
        pellet.id = static_cast<std::uint32_t>(pin->getWorldSequence() + 1);
        pellet.position = pin->getPosition();
        pellet.color = pin->getBody() ? pin->getBody()->getColor() : eng::RGB8::white();
        pellet.kind = static_cast<std::uint8_t>(pin->getType());
        pellet.scale = pin->getPinScale();
        m_pellets.add(pellet);
    }
    std::vector<DiamondNode*> diamonds = m_world->getDiamondSystem()->getDiamonds();
    // Forgets diamonds the system no longer lists. The entries hold references, so an address
    // can't be reused by a new diamond while its old id is still listed.
    std::erase_if(m_diamondIds, [&](const auto& entry) {
        return std::find(diamonds.begin(), diamonds.end(), entry.first.get()) == diamonds.end();
    });
    m_diamondViews.clear();
    for (DiamondNode* diamond : diamonds) {
        // A diamond on its way to a snake is left out, so it vanishes from the views as soon as it
        // is picked up, not when it arrives.
        if (diamond->isBeingCollected()) continue;
        PelletView view;
        view.id = diamondIdOf(diamond);
        view.position = diamond->getPosition();
        view.color = diamond->getColor();
        view.kind = PelletView::kDiamond;
        view.scale = diamond->getScale();
        m_diamondViews.push_back(view);
    }
}

// Joins two sources: the snakes and pellets come from the last buildFrame, while the step, the
// followed snake and the area are worked out now. They agree when this is called after endStep on
// a snapshot step and before the world moves again.
std::optional<SnakesClientView> SnakesRoom::viewFor(std::uint32_t id) const {
    auto it = m_people.find(id);
    if (it == m_people.end()) return std::nullopt;
    const Person& person = it->second;
    SnakesClientView view;
    view.step = m_step;
    const PlayerNode* followed = m_world ? followedBy(person) : nullptr;
    view.followedId = followed ? idOf(followed) : 0;
    view.appliedInput = person.gate.appliedSequence();
    view.area = areaFor(person);
    for (std::size_t i = 0; i < m_snakeViews.size(); ++i) {
        // The box test is a cheap first pass. A long curved snake can have a box that covers the
        // area with no ball inside it, so the balls are tested one by one below.
        if (!view.area.intersectsRect(m_snakeBounds[i])) continue;
        const SnakeView& snake = m_snakeViews[i];
        const float r = snake.radius;
        const bool inside = std::any_of(snake.body.begin(), snake.body.end(), [&](eng::Point2 p) {
            return view.area.intersectsRect(eng::Rect(p.x - r, p.y - r, 2.0f * r, 2.0f * r));
        });
        // Points into m_snakeViews without copying the body, so the view must be used up before
        // the next buildFrame.
        if (inside) view.snakes.push_back(&snake);
    }
    m_pellets.collect(view.area, view.pellets);
    for (const PelletView& diamond : m_diamondViews) {
        // Only the diamond's centre is tested, not its size; the margin areaFor adds lies around
        // the visible part.
        if (view.area.containsPoint(diamond.position)) view.pellets.push_back(diamond);
    }
    return view;
}

std::vector<ServerMessage> SnakesRoom::takeEvents(std::uint32_t id) {
    auto it = m_people.find(id);
    if (it == m_people.end()) return {};
    // Leaves an empty queue behind, so each event is handed out once and the caller must deliver
    // what it takes.
    return std::exchange(it->second.events, {});
}

// ---- lookups -----------------------------------------------------------------------

const PlayerNode* SnakesRoom::followedBy(const Person& person) const {
    if (person.snake) return person.snake.get();
    // Someone without a snake watches the heaviest one; in an empty world this is null and callers
    // must allow for it.
    return heaviest();
}

const PlayerNode* SnakesRoom::heaviest() const {
    const PlayerNode* best = nullptr;
    for (const EnemyPlayerNode* snake : m_world->getEnemies()) {
        // The strict comparison keeps the first of several equally heavy snakes, so a tie doesn't
        // move the watcher's view.
        if (!best || snake->getMass() > best->getMass()) best = snake;
    }
    return best;
}

eng::Rect SnakesRoom::areaFor(const Person& person) const {
    // Centres on the followed snake's head, or on the middle of the world if there is none.
    // Dividing by the zoom turns screen size into world size: a view 1000 wide at zoom 0.5 covers
    // 2000, plus kViewMargin on both sides.
    const PlayerNode* followed = m_world ? followedBy(person) : nullptr;
    const eng::Point2 centre =
        followed ? followed->getHead()->getPosition()
                 : eng::Point2{SnakeMath::kWorldWidth / 2.0f, SnakeMath::kWorldHeight / 2.0f};
    const double zoom =
        SnakeMath::targetZoom(followed ? followed->getRadius() : 0.0, person.snake == nullptr);
    const auto width = static_cast<float>(static_cast<double>(person.viewWidth) / zoom) + 2.0f * kViewMargin;
    const auto height =
        static_cast<float>(static_cast<double>(person.viewHeight) / zoom) + 2.0f * kViewMargin;
    return {centre.x - width / 2.0f, centre.y - height / 2.0f, width, height};
}

std::uint32_t SnakesRoom::idOf(const PlayerNode* snake) const {
    // A person's snake goes by the id given at join, which stays the same from life to life. Other
    // snakes go by their node's id.
    auto it = m_personOfSnake.find(snake);
    if (it != m_personOfSnake.end()) return it->second;
    return static_cast<std::uint32_t>(snake->getId());
}

std::uint32_t SnakesRoom::diamondIdOf(DiamondNode* diamond) {
    // A diamond gets its number the first time it is asked for and keeps it while buildFrame finds
    // it listed, so its id stays the same from one snapshot to the next.
    for (const auto& [held, id] : m_diamondIds) {
        if (held.get() == diamond) return id;
    }
    m_diamondIds.emplace_back(diamond, m_nextDiamondId);
    return m_nextDiamondId++;
}

const PlayerNode* SnakesRoom::computerSnakeNamed(const std::string& name) const {
    for (const EnemyPlayerNode* snake : m_world->getEnemies()) {
        // People are passed over, since playerEnded asks here only after no person fitted; a
        // person of the same name must not be reported as the victim.
        if (!isPerson(snake) && snake->getName() == name) return snake;
    }
    return nullptr;
}

const PlayerNode* SnakesRoom::snakeNamed(const std::string& name) const {
    for (const EnemyPlayerNode* snake : m_world->getEnemies()) {
        if (snake->getName() == name) return snake;
    }
    return nullptr;
}

const std::string& SnakesRoom::skinKeyOf(const PlayerNode* snake) {
    if (const auto* person = dynamic_cast<const NetworkPlayerNode*>(snake)) return person->getSkinKey();
    const auto id = static_cast<std::uint32_t>(snake->getId());
    auto it = m_skinKeys.find(id);
    if (it != m_skinKeys.end()) return it->second;
    // A computer snake keeps its record, not the record's key.
    std::string key;
    const Json::Value skins = GameData::getInstance()->getSkinsData(true);
    if (skins.isObject()) {
        for (const std::string& name : skins.getMemberNames()) {
            // Compares whole records and takes the first equal one. With no match the key stays
            // empty, and that is stored too, so the search through the catalogue runs once per
            // snake.
            if (skins[name] == snake->getSkin()) {
                key = name;
                break;
            }
        }
    }
    return m_skinKeys.emplace(id, std::move(key)).first->second;
}

std::string SnakesRoom::knownSkin(const std::string& skinKey) const {
    // A key the catalogue lacks is replaced, not refused, so a person with an unknown skin can
    // still play. The result is empty only if there are no skins at all.
    const Json::Value skins = GameData::getInstance()->getSkinsData(true);
    if (skins.isObject() && !skinKey.empty() && skins.isMember(skinKey)) return skinKey;
    // The skin every new save starts with, else the catalogue's first.
    if (skins.isObject() && skins.isMember("skin001")) return "skin001";
    const std::vector<std::string> keys =
        skins.isObject() ? skins.getMemberNames() : std::vector<std::string>{};
    return keys.empty() ? std::string() : keys.front();
}

eng::RGB8 SnakesRoom::colorFor(const std::string& skinKey, const std::string& colorKey) const {
    // Tries the key as the name of one of the skin's own colours, then as "#rrggbb", and last
    // takes a random colour for the skin. An unknown key therefore can give a different colour in
    // each life.
    const Json::Value skin = GameData::getInstance()->getSkinData(skinKey, true);
    for (int i = 0; i < SnakeSkin::colorCount(skin); ++i) {
        const Json::Value entry = skin["colors"][static_cast<Json::ArrayIndex>(i)];
        if (entry.isObject() && entry["name"].isString() && entry["name"].asString() == colorKey) {
            return SnakeSkin::colorChoice(skin, i);
        }
    }
    if (const std::optional<eng::RGB8> hex = hexColor(colorKey)) return *hex;
    return GameData::getInstance()->getRandomColorForSkin(skinKey, true);
}

// ---- counts ------------------------------------------------------------------------

int SnakesRoom::playingPeople() const {
    return static_cast<int>(std::count_if(m_people.begin(), m_people.end(),
                                          [](const auto& entry) { return entry.second.snake != nullptr; }));
}

int SnakesRoom::computerSnakes() const {
    // The world's enemies include the people's snakes, so these are taken off to leave the
    // computer's.
    return m_world ? static_cast<int>(m_world->getEnemies().size()) - playingPeople() : 0;
}

bool SnakesRoom::isPlaying(std::uint32_t id) const {
    auto it = m_people.find(id);
    return it != m_people.end() && it->second.snake;
}

NetworkPlayerNode* SnakesRoom::snakeOf(std::uint32_t id) const {
    auto it = m_people.find(id);
    return it != m_people.end() ? it->second.snake.get() : nullptr;
}

float SnakesRoom::worldWidth() const { return m_world ? m_world->getWorldWidth() : SnakeMath::kWorldWidth; }

float SnakesRoom::worldHeight() const {
    return m_world ? m_world->getWorldHeight() : SnakeMath::kWorldHeight;
}

}  // namespace online
