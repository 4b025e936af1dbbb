// The server's sessions over the in-memory transport: handshakes, refusals,
// a malformed client dropped alone.

#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "app/online/ServerRooms.h"
#include "app/online/SnakesServerRoom.h"
#include "catalogue/GameData.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/net/MemoryNetwork.h"
#include "engine/scene/Director.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"
#include "platform/desktop/server/DedicatedServer.h"
#include "snakes/HeadBallNode.h"
#include "snakes/online/NetworkPlayerNode.h"
#include "snakes/online/SnakesRoom.h"
#include "snakes/online/SnakesSnapshotDecoder.h"
#include "support/RoomEngine.h"

namespace {

using online::Reason;

constexpr std::uint16_t kPort = 4000;

// Runs a whole server and its clients in one thread on made-up time: nothing travels and no room
// steps until pump() moves the network and the clock on. A test connects clients, sends messages,
// pumps long enough for the answers, then reads what pump() gathered in each Client, or looks
// straight into the rooms, the session count and the log.
class DedicatedServerTest : public ::testing::Test {
protected:
    // The engine is prepared before the rooms are built on it. There are two rooms with a place
    // for one person each, so a third person finds the server full.
    DedicatedServerTest() {
        testsupport::prepareRoomEngine(5);
        std::string error;
        rooms = online::ServerRooms::create("snakes", 2, 1, error);
        serverHost = network.createHost({"127.0.0.1", kPort}, limits());
        server = std::make_unique<desktop::DedicatedServer>(
            *serverHost, *rooms, "Test server", [this](const std::string& line) { log.push_back(line); });
    }
    // The server holds references to the rooms and the host, and its log callback writes to `log`,
    // a member declared after it and so destroyed before it. Resetting the server here, first,
    // keeps all three alive for as long as it runs; the engine is released once the rooms are
    // gone.
    ~DedicatedServerTest() override {
        server.reset();
        rooms.reset();
        testsupport::releaseRoomEngine();
    }

    // Server and clients share the same limits, so the silence test can take its waiting time from
    // here.
    static eng::net::HostLimits limits() { return testsupport::serverHostLimits(); }

    // One end of a connection and all that pump() has seen on it. `server` is the peer id the
    // client's own host gave the server, and the one to send to.
    struct Client {
        std::unique_ptr<eng::net::NetHost> host;
        eng::net::PeerId server = 0;
        bool connected = false;
        std::uint32_t disconnectReason = 0;
        bool disconnected = false;
        std::vector<online::ServerMessage> messages;
    };

    // Pumps a millisecond at a time, at most 100, and stops as soon as the connection is up. Only
    // the new client is drained meanwhile.
    Client connect() {
        Client client;
        client.host = network.createHost({"127.0.0.1", 0}, limits());
        client.server = client.host->connect({"127.0.0.1", kPort});
        for (int i = 0; i < 100 && !client.connected; ++i) pump(1, {&client});
        EXPECT_TRUE(client.connected);
        return client;
    }

    // The message is only handed to the network here; the server sees it during a later pump().
    static void send(Client& client, const online::ClientMessage& message) {
        EXPECT_TRUE(client.host->send(client.server, eng::net::Channel::Reliable,
                                      online::MessageCodec::encode(message)));
    }

    /// `ms` milliseconds of the network, the server and its steps.
    void pump(int ms, const std::vector<Client*>& clients = {}) {
        // Each millisecond the network delivers first, then the server reads, then perhaps steps,
        // and last the clients listed are drained. A client left out of the list gathers nothing
        // in that time, not even its disconnection.
        for (int i = 0; i < ms; ++i) {
            network.advance(1);
            nowMs += 1;
            server->service(0, nowMs);
            // `nowMs` runs on from one call to the next, so the steps keep their rhythm across
            // calls: pumping 20 ms twice from zero steps at 16 and at 32.
            if (nowMs % 16 == 0) server->step();
            for (Client* client : clients) {
                eng::net::NetEvent event;
                while (client->host->service(event, 0)) {
                    if (event.type == eng::net::NetEventType::Connected) client->connected = true;
                    if (event.type == eng::net::NetEventType::Disconnected) {
                        client->disconnected = true;
                        client->disconnectReason = event.reason;
                    }
                    if (event.type == eng::net::NetEventType::Received) {
                        online::ServerMessage message;
                        std::string error;
                        // A failed ASSERT leaves pump() only; the test that called it goes on.
                        ASSERT_TRUE(online::MessageCodec::decode(event.data, message, error)) << error;
                        client->messages.push_back(std::move(message));
                    }
                }
            }
        }
    }

    // A greeting the server accepts. The protocol version keeps its default, which the version
    // test overwrites.
    static online::Hello hello(const std::string& nickname) {
        online::Hello h;
        h.programVersion = ARENA_VERSION;
        h.mode = "snakes";
        h.nickname = nickname;
        h.skinKey = "skin001";
        h.colorKey = "Red";
        h.viewWidth = 284.4f;
        h.viewHeight = 505.6f;
        return h;
    }

    // The earliest message of the type, or null. The pointer leads into `messages`, so a later
    // pump() that adds to the list can leave it dangling: read it before pumping again, or copy
    // the message.
    template <class Message>
    static const Message* first(const Client& client) {
        for (const online::ServerMessage& m : client.messages) {
            if (const auto* found = std::get_if<Message>(&m)) return found;
        }
        return nullptr;
    }

    test_support::ServicesEnvironment services;
    eng::net::MemoryNetwork network;
    std::unique_ptr<online::ServerRooms> rooms;
    std::unique_ptr<eng::net::NetHost> serverHost;
    std::unique_ptr<desktop::DedicatedServer> server;
    std::vector<std::string> log;
    std::uint64_t nowMs = 0;
};

TEST_F(DedicatedServerTest, AHelloIsWelcomedIntoTheFirstRoomWithSpaceAndAFullServerRefuses) {
    Client a = connect();
    Client b = connect();
    Client c = connect();
    send(a, hello("Ada"));
    // Each hello is pumped through before the next is sent, which settles who takes room 0, who
    // takes room 1 and who is left over.
    pump(20, {&a});
    send(b, hello("Bo"));
    pump(20, {&b});
    send(c, hello("Cy"));
    pump(40, {&a, &b, &c});
    const online::Welcome* wa = first<online::Welcome>(a);
    const online::Welcome* wb = first<online::Welcome>(b);
    ASSERT_TRUE(wa && wb);
    EXPECT_EQ(wa->serverName, "Test server");
    EXPECT_EQ(wa->room, 0);
    EXPECT_EQ(wb->room, 1);
    EXPECT_EQ(wa->maxPeople, 1);
    EXPECT_EQ(wa->worldWidth, 4500.0f);
    const online::Refusal* refused = first<online::Refusal>(c);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, Reason::RoomFull);
    EXPECT_TRUE(c.disconnected);
    // The refusal comes twice: as a message, and as the reason of the disconnection.
    EXPECT_EQ(c.disconnectReason, static_cast<std::uint32_t>(Reason::RoomFull));
    ASSERT_GE(log.size(), 2u);
    // rfind from position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(log[0].rfind("join room 0 player ", 0), 0u) << log[0];
}

TEST_F(DedicatedServerTest, AnotherProtocolVersionIsRefusedWithTheReason) {
    Client a = connect();
    online::Hello old = hello("Ada");
    old.protocolVersion = online::kProtocolVersion + 1;
    send(a, old);
    pump(40, {&a});
    const online::Refusal* refused = first<online::Refusal>(a);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, Reason::VersionMismatch);
    EXPECT_EQ(server->sessions(), 0u);
}

TEST_F(DedicatedServerTest, GarbageDropsThatClientOnly) {
    Client a = connect();
    Client b = connect();
    send(a, hello("Ada"));
    send(b, hello("Bo"));
    pump(40, {&a, &b});
    const std::vector<std::uint8_t> garbage{0xEE, 0x01, 0x02};
    (void)a.host->send(a.server, eng::net::Channel::Unreliable, garbage);
    pump(40, {&a, &b});
    EXPECT_TRUE(a.disconnected);
    EXPECT_EQ(a.disconnectReason, static_cast<std::uint32_t>(Reason::Malformed));
    EXPECT_FALSE(b.disconnected);
    EXPECT_EQ(server->sessions(), 1u);
    // The sum over both rooms holds whichever of them the dropped client was in.
    EXPECT_EQ(rooms->room(0).people() + rooms->room(1).people(), 1);
}

TEST_F(DedicatedServerTest, PlayingBringsSpawnedEventsAndSnapshots) {
    Client a = connect();
    send(a, hello("Ada"));
    pump(40, {&a});
    send(a, online::Play{"Ada", "skin001", "Red"});
    pump(100, {&a});
    ASSERT_TRUE(first<online::Spawned>(a));
    EXPECT_TRUE(first<online::SnapshotPacket>(a));
    // Twenty computer players and the one person make 21.
    EXPECT_EQ(rooms->room(0).computerPlayers() + 1, 21);
}

TEST_F(DedicatedServerTest, TheSnapshotsRebuildThePersonsOwnSnakeWhereTheRoomHasIt) {
    Client a = connect();
    send(a, hello("Ada"));
    pump(40, {&a});
    ASSERT_TRUE(first<online::Welcome>(a));
    // A copy: more messages come, and the list moves.
    const online::Welcome welcome = *first<online::Welcome>(a);
    send(a, online::Play{"Ada", "skin001", "Red"});
    online::SnakesSnapshotDecoder decoder;
    // Kept across the rounds, so each snapshot is applied once and in the order it came.
    std::size_t read = 0;
    for (int round = 0; round < 20; ++round) {
        pump(16, {&a});
        for (; read < a.messages.size(); ++read) {
            if (const auto* packet = std::get_if<online::SnapshotPacket>(&a.messages[read])) {
                std::string error;
                ASSERT_TRUE(decoder.apply(packet->bytes, error)) << error;
            }
        }
        // Every round reports the newest snapshot the decoder holds, even when no new one came.
        online::Input ack;
        ack.ackedSnapshot = decoder.state().sequence;
        (void)a.host->send(a.server, eng::net::Channel::Unreliable, online::MessageCodec::encode(ack));
    }
    const online::SnakesClientState& state = decoder.state();
    EXPECT_EQ(state.followedId, welcome.playerId);
    auto own = state.snakes.find(welcome.playerId);
    ASSERT_NE(own, state.snakes.end());
    EXPECT_EQ(own->second.name, "Ada");
    EXPECT_TRUE(own->second.person);
    ASSERT_FALSE(own->second.path.empty());
    // The cast holds because the fixture creates its rooms for the "snakes" mode.
    auto& snakesRoom = static_cast<online::SnakesServerRoom&>(rooms->room(0)).room();
    const eng::Point2 head = snakesRoom.snakeOf(welcome.playerId)->getHead()->getPosition();
    // The newest snapshot is at most a snapshot period behind the room.
    EXPECT_LT(own->second.path.back().position.distance(head), 3.0f * 2.0f * 2.0f + 1.0f);
}

TEST_F(DedicatedServerTest, ASilentConnectionIsDroppedAfterTheHandshakeTimeout) {
    Client a = connect();
    // No hello is ever sent; the extra 100 ms leave time for the disconnection to reach the
    // client.
    pump(static_cast<int>(online::kHandshakeTimeoutMs) + 100, {&a});
    EXPECT_TRUE(a.disconnected);
    EXPECT_EQ(a.disconnectReason, static_cast<std::uint32_t>(Reason::HandshakeTimeout));
}

TEST_F(DedicatedServerTest, AClientThatFallsSilentLeavesItsRoomWithinTheTimeout) {
    Client a = connect();
    send(a, hello("Ada"));
    pump(40, {&a});
    send(a, online::Play{"Ada", "skin001", "Red"});
    pump(40, {&a});
    ASSERT_EQ(rooms->room(0).people(), 1);
    eng::net::MemoryNetwork::Conditions cut;
    // From here nothing passes either way, so the server can learn of the loss only by its own
    // timeout.
    cut.partitioned = true;
    network.setConditions(cut);
    pump(static_cast<int>(limits().timeoutMs) + 200);
    EXPECT_EQ(rooms->room(0).people(), 0);
    EXPECT_EQ(server->sessions(), 0u);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("timed out"), std::string::npos) << log.back();
}

TEST_F(DedicatedServerTest, TheStatusCountsRoomsPeopleAndEachClientsBytes) {
    Client a = connect();
    send(a, hello("Ada"));
    pump(40, {&a});
    send(a, online::Play{"Ada", "skin001", "Red"});
    pump(200, {&a});
    // 0.2 matches the 200 ms pumped just before. The rates are only checked to be above zero, so
    // their exact size doesn't matter.
    const eng::ValueMap status = server->status(0.2);
    EXPECT_EQ(status.at("people").asInt(), 1);
    const eng::ValueVector& roomsStatus = status.at("rooms").asValueVector();
    ASSERT_EQ(roomsStatus.size(), 2u);
    EXPECT_EQ(roomsStatus[0].asValueMap().at("people").asInt(), 1);
    EXPECT_EQ(roomsStatus[0].asValueMap().at("computer_players").asInt(), rooms->room(0).computerPlayers());
    const eng::ValueVector& clients = status.at("clients").asValueVector();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_GT(clients[0].asValueMap().at("bytes_out_per_s").asDouble(), 0.0);
    EXPECT_GT(clients[0].asValueMap().at("bytes_in_per_s").asDouble(), 0.0);
    EXPECT_GT(status.at("bytes_out_per_client_per_s").asDouble(), 0.0);
}

TEST_F(DedicatedServerTest, ShuttingDownTellsEveryClient) {
    Client a = connect();
    send(a, hello("Ada"));
    pump(40, {&a});
    server->shutDown();
    // The server is still serviced and stepped after shutting down, which carries the reason out
    // to the client.
    pump(40, {&a});
    EXPECT_TRUE(a.disconnected);
    EXPECT_EQ(a.disconnectReason, static_cast<std::uint32_t>(Reason::ShuttingDown));
    EXPECT_EQ(rooms->room(0).people(), 0);
}

}  // namespace
