// Two people in one room of the dedicated server, each a client at the
// protocol's level (the transport, the codec and the client's snapshot
// decoder) over the in-memory network: what each is shown of the other
// against the room's world at the same step, the leaderboard, a death
// against another's body, and a client of another protocol version.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "app/online/ServerRooms.h"
#include "app/online/SnakesServerRoom.h"
#include "catalogue/GameData.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/net/MemoryNetwork.h"
#include "engine/scene/Director.h"
#include "framework/online/Protocol.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"
#include "platform/desktop/online/ProtocolBot.h"
#include "platform/desktop/server/DedicatedServer.h"
#include "snakes/BodyBallNode.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/PinNode.h"
#include "snakes/SnakeMath.h"
#include "snakes/online/NetworkPlayerNode.h"
#include "snakes/online/OwnHeadPredictor.h"
#include "snakes/online/SnakesClientState.h"
#include "snakes/online/SnakesRoom.h"
#include "support/RoomEngine.h"

namespace {

using desktop::ProtocolBot;

constexpr std::uint16_t kPort = 4100;
constexpr std::uint16_t kEast = 0;
constexpr std::uint16_t kSouth = 49152;
/// What a client is shown of a body may be this far from the room's.
constexpr float kDrawnWithin = 1.0f;

/// Where a snake's head and segments stood at one step of the room.
using Body = std::vector<eng::Point2>;

class RoomThroughServerTest : public ::testing::Test {
protected:
    RoomThroughServerTest() {
        testsupport::prepareRoomEngine(11);
        std::string error;
        rooms = online::ServerRooms::create("snakes", 1, 30, error);
        serverHost = network.createHost({"127.0.0.1", kPort}, limits());
        server = std::make_unique<desktop::DedicatedServer>(*serverHost, *rooms, "Test server",
                                                            [](const std::string&) {});
    }
    ~RoomThroughServerTest() override {
        bots.clear();
        server.reset();
        rooms.reset();
        testsupport::releaseRoomEngine();
    }

    static eng::net::HostLimits limits() { return testsupport::serverHostLimits(); }

    [[nodiscard]] online::SnakesRoom& room() const {
        return static_cast<online::SnakesServerRoom&>(rooms->room(0)).room();
    }

    static online::Hello hello(const std::string& nickname) {
        online::Hello h;
        h.programVersion = ARENA_VERSION;
        h.mode = "snakes";
        h.nickname = nickname;
        h.skinKey = "skin001";
        h.colorKey = nickname == "Ada" ? "Red" : "Blue";
        h.viewWidth = 284.4f;
        h.viewHeight = 505.6f;
        return h;
    }

    ProtocolBot& addBot(const online::Hello& h) {
        bots.push_back(std::make_unique<ProtocolBot>(network.createHost({"127.0.0.1", 0}, limits()), h));
        ProtocolBot& bot = *bots.back();
        EXPECT_TRUE(bot.connect({"127.0.0.1", kPort}));
        return bot;
    }

    /// The network's milliseconds until the next room step, every host serviced each.
    void serviceFor(int ms) {
        for (int i = 0; i < ms; ++i) {
            network.advance(1);
            nowMs += 1;
            server->service(0, nowMs);
            for (const auto& bot : bots) bot->service();
        }
    }

    /// One room step as the server takes it, and the bots' hands after it;
    /// each snake's head and body as the room has them at that step are kept.
    void step() {
        serviceFor(nowMs % 3 == 0 ? 17 : 16);
        server->step();
        eng::Clock::advance(1.0 / online::kStepRate);
        for (const auto& [id, angle] : steering) {
            if (const NetworkPlayerNode* snake = room().snakeOf(id)) record(id, *snake);
        }
        for (const auto& bot : bots) {
            auto it = steering.find(bot->playerId());
            bot->step(it != steering.end() ? it->second : kEast, false);
            bot->flush();
        }
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }

    void record(std::uint32_t id, const PlayerNode& snake) {
        Body body{snake.getHead()->getPosition()};
        for (const BodyBallNode* segment : snake.getBody()) body.push_back(segment->getPosition());
        bodies[id][room().step()] = std::move(body);
    }

    /// Both people welcomed, then playing; each snake laid out straight as it
    /// enters the world, before the room records a step of it.
    void joinBoth() {
        ada = &addBot(hello("Ada"));
        bo = &addBot(hello("Bo"));
        for (int i = 0; i < 100 && !(ada->welcome() && bo->welcome()); ++i) serviceFor(1);
        ASSERT_TRUE(ada->welcome() && bo->welcome());
        spot = quietSpot();
        placeWhenPlaying(*ada, spot);
        placeWhenPlaying(*bo, spot + eng::Point2{-100.0f, 150.0f});
        steering[ada->playerId()] = kEast;
        steering[bo->playerId()] = kEast;
        steps(3);
        ASSERT_TRUE(ada->isPlaying() && bo->isPlaying());
    }

    /// The place of the middle of the world farthest from every computer
    /// snake, so that none comes between the two people soon.
    [[nodiscard]] eng::Point2 quietSpot() const {
        eng::Point2 best;
        float bestDistance = -1.0f;
        for (float x = 1000.0f; x <= SnakeMath::kWorldWidth - 1000.0f; x += 100.0f) {
            for (float y = 1000.0f; y <= SnakeMath::kWorldHeight - 1000.0f; y += 100.0f) {
                float nearest = std::numeric_limits<float>::max();
                for (const EnemyPlayerNode* snake : room().world()->getEnemies()) {
                    nearest = std::min(nearest, snake->getHead()->getPosition().distance({x, y}));
                    for (const BodyBallNode* segment : snake->getBody())
                        nearest = std::min(nearest, segment->getPosition().distance({x, y}));
                }
                if (nearest > bestDistance) {
                    bestDistance = nearest;
                    best = {x, y};
                }
            }
        }
        return best;
    }

    void placeWhenPlaying(ProtocolBot& bot, eng::Point2 head) {
        bot.play();
        bot.flush();
        for (int i = 0; i < 100 && !room().isPlaying(bot.playerId()); ++i) serviceFor(1);
        NetworkPlayerNode* snake = room().snakeOf(bot.playerId());
        ASSERT_NE(snake, nullptr);
        layOut(*snake, head);
    }

    /// Head at `head`, heading east, the body trailing west.
    static void layOut(NetworkPlayerNode& snake, eng::Point2 head) {
        snake.getHead()->placeAt(head);
        snake.setPosition(head);
        const float spacing = SnakeMath::bodySpacing(snake.getRadius(), 1.0f);
        for (std::size_t i = 0; i < snake.getBody().size(); ++i)
            snake.getBody()[i]->placeAt(head - eng::Point2{spacing * static_cast<float>(i + 1), 0.0f});
        snake.steer(kEast);
    }

    /// The largest distance between what `bot` holds of `id` and the room's
    /// world at the same steps: its newest head and its newest keyframe.
    [[nodiscard]] float farthest(const ProtocolBot& bot, std::uint32_t id) const {
        const online::SnakesClientState& state = bot.state();
        const online::KnownSnake& known = state.snakes.at(id);
        const std::map<std::uint32_t, Body>& kept = bodies.at(id);
        float worst = 0.0f;
        const online::PathPoint& head = known.path.back();
        worst = std::max(worst, head.position.distance(kept.at(head.step).front()));
        if (!known.keyframe.empty()) {
            const Body& body = kept.at(known.keyframeStep);
            EXPECT_EQ(known.keyframe.size(), body.size());
            for (std::size_t i = 0; i < std::min(body.size(), known.keyframe.size()); ++i)
                worst = std::max(worst, known.keyframe[i].distance(body[i]));
        }
        return worst;
    }

    template <class Message>
    static std::vector<Message> messagesOf(ProtocolBot& bot) {
        std::vector<Message> found;
        for (online::ServerMessage& message : bot.takeMessages()) {
            if (auto* m = std::get_if<Message>(&message)) found.push_back(std::move(*m));
        }
        return found;
    }

    test_support::ServicesEnvironment services;
    eng::net::MemoryNetwork network;
    std::unique_ptr<online::ServerRooms> rooms;
    std::unique_ptr<eng::net::NetHost> serverHost;
    std::unique_ptr<desktop::DedicatedServer> server;
    std::vector<std::unique_ptr<ProtocolBot>> bots;
    ProtocolBot* ada = nullptr;
    ProtocolBot* bo = nullptr;
    /// Where Ada starts; Bo starts 150 above and 100 behind her.
    eng::Point2 spot;
    std::map<std::uint32_t, std::uint16_t> steering;
    std::map<std::uint32_t, std::map<std::uint32_t, Body>> bodies;
    std::uint64_t nowMs = 0;
};

TEST_F(RoomThroughServerTest, EachSeesTheOtherByNameWhereTheRoomHasIt) {
    joinBoth();
    // A crowded first view comes over a few snapshots.
    const auto sees = [](const ProtocolBot& viewer, const ProtocolBot& other) {
        return viewer.state().snakes.count(other.playerId()) != 0;
    };
    for (int i = 0; i < 60 && !(sees(*ada, *bo) && sees(*bo, *ada)); ++i) step();
    int compared = 0;
    std::uint32_t adaSeen = ada->state().step;
    std::uint32_t boSeen = bo->state().step;
    for (int i = 0; i < 120; ++i) {
        step();
        ASSERT_TRUE(ada->error().empty()) << ada->error();
        ASSERT_TRUE(bo->error().empty()) << bo->error();
        for (auto [viewer, other, seen] : {std::tuple{ada, bo, &adaSeen}, std::tuple{bo, ada, &boSeen}}) {
            const online::SnakesClientState& state = viewer->state();
            if (state.step == *seen) continue;
            *seen = state.step;
            const auto it = state.snakes.find(other->playerId());
            ASSERT_NE(it, state.snakes.end()) << viewer->hello().nickname << " at step " << state.step;
            EXPECT_EQ(it->second.name, other->hello().nickname);
            EXPECT_TRUE(it->second.person);
            EXPECT_LE(farthest(*viewer, other->playerId()), kDrawnWithin) << "step " << state.step;
            EXPECT_LE(farthest(*viewer, viewer->playerId()), kDrawnWithin) << "step " << state.step;
            ++compared;
        }
    }
    // About a snapshot every other step for each.
    EXPECT_GT(compared, 100);
}

TEST_F(RoomThroughServerTest, OneEatsAndTheOtherSeesItsScoreRiseOnTheLeaderboard) {
    joinBoth();
    // Heavy enough to head the leaderboard, where the other can see it.
    NetworkPlayerNode* snake = room().snakeOf(ada->playerId());
    snake->addMass(6000.0, true);
    steps(2 * static_cast<int>(online::SnakesRoom::kLeaderboardPeriod));
    const auto rowOf = [&](const ProtocolBot& bot) -> std::int64_t {
        if (!bot.leaderboard()) return -1;
        for (const online::LeaderboardRow& row : bot.leaderboard()->rows) {
            if (row.playerId == ada->playerId()) return row.score;
        }
        return -1;
    };
    const std::int64_t before = rowOf(*bo);
    ASSERT_GT(before, 0);
    EXPECT_EQ(before, static_cast<std::int64_t>(snake->getMass()));
    const long long scoreBefore = snake->getScore();
    // Ada heads for the nearest pellet until she ate and Bo's board says so.
    for (int i = 0; i < 900 && rowOf(*bo) <= before; ++i) {
        const eng::Point2 head = snake->getHead()->getPosition();
        const PinNode* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const PinNode* pin : room().world()->getPins()) {
            const float d = pin->getPosition().distance(head);
            if (d < best) {
                best = d;
                nearest = pin;
            }
        }
        if (nearest) steering[ada->playerId()] = OwnHeadPredictor::angleOf(nearest->getPosition() - head);
        step();
    }
    EXPECT_GT(snake->getScore(), scoreBefore);
    EXPECT_GT(rowOf(*bo), before);
    const auto row =
        std::find_if(bo->leaderboard()->rows.begin(), bo->leaderboard()->rows.end(),
                     [&](const online::LeaderboardRow& r) { return r.playerId == ada->playerId(); });
    ASSERT_NE(row, bo->leaderboard()->rows.end());
    EXPECT_EQ(row->name, "Ada");
    EXPECT_TRUE(row->person);
}

TEST_F(RoomThroughServerTest, OneDiesAgainstTheOthersBodyAndBothAreTold) {
    joinBoth();
    NetworkPlayerNode* adaSnake = room().snakeOf(ada->playerId());
    adaSnake->addMass(6000.0, true);
    steps(30);
    (void)ada->takeMessages();
    (void)bo->takeMessages();
    // Ada's body lies along her line behind her head; Bo turns into it.
    ASSERT_LT(adaSnake->getBody().back()->getPosition().x, spot.x - 150.0f);
    steering[bo->playerId()] = kSouth;
    std::vector<online::GameEnded> ended;
    std::vector<online::PlayerEnded> adaLines;
    for (int i = 0; i < 240 && ended.empty(); ++i) {
        step();
        for (online::ServerMessage& message : bo->takeMessages()) {
            if (auto* m = std::get_if<online::GameEnded>(&message)) ended.push_back(*m);
        }
        for (online::PlayerEnded& line : messagesOf<online::PlayerEnded>(*ada)) adaLines.push_back(line);
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].killerName, "Ada");
    EXPECT_FALSE(bo->isPlaying());
    EXPECT_TRUE(ada->isPlaying());
    // The kill line may come a step after the game's end.
    for (int i = 0; i < 10 && adaLines.empty(); ++i) {
        step();
        for (online::PlayerEnded& line : messagesOf<online::PlayerEnded>(*ada)) adaLines.push_back(line);
    }
    const auto line = std::find_if(adaLines.begin(), adaLines.end(), [&](const online::PlayerEnded& l) {
        return l.victimId == bo->playerId();
    });
    ASSERT_NE(line, adaLines.end());
    EXPECT_EQ(line->victimName, "Bo");
    EXPECT_EQ(line->killerId, ada->playerId());
    EXPECT_EQ(line->killerName, "Ada");
    EXPECT_FALSE(room().isPlaying(bo->playerId()));
}

TEST_F(RoomThroughServerTest, AThirdClientOfAnotherProtocolVersionIsRefusedWithTheReason) {
    joinBoth();
    online::Hello old = hello("Cy");
    old.protocolVersion = online::kProtocolVersion + 1;
    ProtocolBot& cy = addBot(old);
    for (int i = 0; i < 30 && !cy.isGone(); ++i) step();
    ASSERT_TRUE(cy.isGone());
    ASSERT_TRUE(cy.refusal());
    EXPECT_EQ(cy.refusal()->reason, online::Reason::VersionMismatch);
    EXPECT_EQ(cy.goneReason(), static_cast<std::uint32_t>(online::Reason::VersionMismatch));
    EXPECT_STREQ(online::reasonText(online::Reason(cy.goneReason())), "The server runs a different version");
    EXPECT_FALSE(cy.welcome());
    EXPECT_EQ(room().people(), 2);
    EXPECT_TRUE(ada->isPlaying() && bo->isPlaying());
}

}  // namespace
