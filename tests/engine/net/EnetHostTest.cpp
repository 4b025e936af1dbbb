/*
 * Runs NetHost servers and clients against each other in one process over loopback. A Side owns a
 * host and gathers the events it hands out; pumpUntil polls the given sides in turn on the test's
 * own thread until a condition on those events holds or the time is up. Events are collected only
 * when a side is polled, so both ends of a live connection belong in the list. The fixtures start
 * from one connected pair, while the plain tests build their own sides for timeouts, full hosts
 * and peer ids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/NetHost.h"

// Every host here binds or connects to 127.0.0.1 only.

using namespace eng::net;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Port 0 lets the system pick a free port, so tests run in parallel do not collide.
// serverAddress() reads the picked port back.
const NetAddress kLoopbackAnyPort{"127.0.0.1", 0};

// Starts from a default HostLimits, so a limit not set here keeps its own default.
HostLimits limitsWith(std::uint32_t timeoutMs, std::size_t maxPeers = 8,
                      std::size_t maxPacketBytes = 64 * 1024) {
    HostLimits limits;
    limits.timeoutMs = timeoutMs;
    limits.maxPeers = maxPeers;
    limits.maxPacketBytes = maxPacketBytes;
    return limits;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

/// A host and everything it has handed out so far.
struct Side {
    // Null when the host could not be made, or once a test drops it to play a client that
    // vanished.
    std::unique_ptr<NetHost> host;
    std::vector<NetEvent> events;

    // Takes all that is ready without waiting, as the timeout is 0. Events are only appended here,
    // so first() and count() see the whole history unless a test clears it.
    void poll() {
        NetEvent event;
        while (host && host->service(event, 0)) events.push_back(std::move(event));
    }

    // Peer 0 stands for any peer, as no connection has that id. The result points into events,
    // which a later poll() may reallocate, so it must not be kept across a pump.
    [[nodiscard]] const NetEvent* first(NetEventType type, PeerId peer = 0) const {
        for (const NetEvent& event : events) {
            if (event.type == type && (peer == 0 || event.peer == peer)) return &event;
        }
        return nullptr;
    }

    [[nodiscard]] std::size_t count(NetEventType type) const {
        return static_cast<std::size_t>(std::count_if(
            events.begin(), events.end(), [&](const NetEvent& event) { return event.type == type; }));
    }

    [[nodiscard]] std::vector<std::string> received(Channel channel) const {
        std::vector<std::string> texts;
        for (const NetEvent& event : events) {
            if (event.type == NetEventType::Received && event.channel == channel)
                texts.push_back(textOf(event.data));
        }
        return texts;
    }
};

/// Services every side until `done` holds or `cap` has passed.
template <class Done>
bool pumpUntil(const std::vector<Side*>& sides, Done done, Clock::duration cap = 3s) {
    // A steady clock, so a change of the system time can neither cut the wait short nor stretch
    // it.
    const Clock::time_point until = Clock::now() + cap;
    while (true) {
        for (Side* side : sides) side->poll();
        // Checked before the deadline, so what the last round brought in still counts, and at
        // least one round runs however short the cap is.
        if (done()) return true;
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(1ms);
    }
}

// Uses EXPECT because gtest's fatal assertions work only in functions that return void. On failure
// the side comes back with a null host, which the caller has to check before going on.
Side makeServer(const HostLimits& limits) {
    std::string error;
    Side side{createServerHost(kLoopbackAnyPort, limits, error), {}};
    EXPECT_NE(side.host, nullptr) << error;
    return side;
}

Side makeClient(const HostLimits& limits) {
    std::string error;
    Side side{createClientHost(limits, error), {}};
    EXPECT_NE(side.host, nullptr) << error;
    return side;
}

NetAddress serverAddress(const Side& server) { return {"127.0.0.1", server.host->boundPort()}; }

/// A server and a client connected to it.
class EnetPairTest : public ::testing::Test {
protected:
    void SetUp() override { connectPair(limitsWith(2000), limitsWith(2000)); }

    // Waits for the event on both ends, since they learn of the connection at different moments. A
    // fatal failure here leaves only this function, but gtest then skips the test body, so the
    // tests can rely on both ids being set.
    void connectPair(const HostLimits& serverLimits, const HostLimits& clientLimits) {
        server = makeServer(serverLimits);
        client = makeClient(clientLimits);
        ASSERT_TRUE(server.host && client.host);
        toServer = client.host->connect(serverAddress(server));
        ASSERT_NE(toServer, 0u);
        ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
            return server.first(NetEventType::Connected) && client.first(NetEventType::Connected);
        }));
        EXPECT_EQ(client.first(NetEventType::Connected)->peer, toServer);
        toClient = server.first(NetEventType::Connected)->peer;
        EXPECT_NE(toClient, 0u);
    }

    Side server;
    Side client;
    // Each host numbers its peers itself: toServer is valid only on the client's host and toClient
    // only on the server's.
    PeerId toServer = 0;
    PeerId toClient = 0;
};

// The client listens nowhere and so reports port 0. An id that names no peer gives an empty
// address.
TEST_F(EnetPairTest, ListensOnThePortItPicked) {
    EXPECT_NE(server.host->boundPort(), 0);
    EXPECT_EQ(client.host->boundPort(), 0);
    EXPECT_TRUE(server.host->peerAddress(toClient).starts_with("127.0.0.1:"))
        << server.host->peerAddress(toClient);
    EXPECT_EQ(client.host->peerAddress(toServer), serverAddress(server).toString());
    EXPECT_EQ(server.host->peerAddress(toClient + 100), "");
}

// Loopback is expected to lose nothing, so the unreliable packets are waited for like the reliable
// ones. A packet delivered on the wrong channel would appear in the other list and fail both
// comparisons.
TEST_F(EnetPairTest, BothChannelsCarryPacketsBothWays) {
    ASSERT_TRUE(client.host->send(toServer, Channel::Reliable, bytesOf("up reliable")));
    ASSERT_TRUE(server.host->send(toClient, Channel::Reliable, bytesOf("down reliable")));
    ASSERT_TRUE(client.host->send(toServer, Channel::Unreliable, bytesOf("up unreliable")));
    ASSERT_TRUE(server.host->send(toClient, Channel::Unreliable, bytesOf("down unreliable")));
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
        return server.count(NetEventType::Received) == 2 && client.count(NetEventType::Received) == 2;
    }));
    EXPECT_EQ(server.received(Channel::Reliable), std::vector<std::string>{"up reliable"});
    EXPECT_EQ(server.received(Channel::Unreliable), std::vector<std::string>{"up unreliable"});
    EXPECT_EQ(client.received(Channel::Reliable), std::vector<std::string>{"down reliable"});
    EXPECT_EQ(client.received(Channel::Unreliable), std::vector<std::string>{"down unreliable"});
    EXPECT_EQ(server.first(NetEventType::Received)->peer, toClient);
}

TEST_F(EnetPairTest, ReliablePacketsArriveInOrder) {
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(client.host->send(toServer, Channel::Reliable, bytesOf(std::to_string(i))));
    }
    // All 200 must have arrived before the list is indexed up to 199 below.
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return server.count(NetEventType::Received) == 200; }));
    const std::vector<std::string> got = server.received(Channel::Reliable);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST_F(EnetPairTest, CountsBytesWithEnetsHeadersAndPeerStatistics) {
    const std::vector<std::uint8_t> payload(500, 7);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(client.host->send(toServer, Channel::Reliable, payload));
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return server.count(NetEventType::Received) == 4; }));
    // Once nothing is in flight, what one end sent is what the other received.
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
        return client.host->totalBytesSent() == server.host->totalBytesReceived() &&
               server.host->totalBytesSent() == client.host->totalBytesReceived();
    }));
    // The payloads make 4 * 500 = 2000 bytes, so a total strictly above that shows the headers are
    // counted.
    EXPECT_GT(client.host->totalBytesSent(), 4 * payload.size());
    const PeerStats up = client.host->stats(toServer);
    EXPECT_EQ(up.packetsSent, 4u);
    EXPECT_GT(up.bytesSent, 4 * payload.size());
    EXPECT_GT(up.bytesReceived, 0u);
    EXPECT_GT(up.roundTripMs, 0.0);
    EXPECT_LT(up.roundTripMs, 500.0);
    EXPECT_EQ(up.packetsLost, 0u);
    EXPECT_GE(server.host->stats(toClient).bytesReceived, 4 * payload.size());
    // The id after toServer names no connection, and its statistics read as zero.
    EXPECT_EQ(client.host->stats(toServer + 1).bytesSent, 0u);
}

// Refused are the id 0, an id that was not handed out, and a peer being left. The last is refused
// at once, with no pump in between: disconnect() closes the peer for sending before the other end
// knows of it.
TEST_F(EnetPairTest, SendRefusesWhatItCannotDeliver) {
    EXPECT_FALSE(client.host->send(0, Channel::Reliable, bytesOf("x")));
    EXPECT_FALSE(client.host->send(toServer + 1, Channel::Reliable, bytesOf("x")));
    client.host->disconnect(toServer, kReasonNone);
    EXPECT_FALSE(client.host->send(toServer, Channel::Reliable, bytesOf("after leaving")));
}

// The ends get different limits, 256 bytes on the server and 1200 on the client, so a test can
// tell the sender's own limit from the receiver's.
class EnetLimitsTest : public EnetPairTest {
protected:
    void SetUp() override { connectPair(limitsWith(2000, 8, 256), limitsWith(2000, 8, 1200)); }
};

// send() goes by its own host's limit: 1201 and 257 are one byte over. The 256-byte packets then
// pass both ways, which shows that a packet of exactly the server's limit is allowed.
TEST_F(EnetLimitsTest, PacketsOverTheLimitAreRefusedBySend) {
    for (const Channel channel : {Channel::Reliable, Channel::Unreliable}) {
        EXPECT_FALSE(client.host->send(toServer, channel, std::vector<std::uint8_t>(1201, 1)));
        EXPECT_FALSE(server.host->send(toClient, channel, std::vector<std::uint8_t>(257, 1)));
    }
    // A refused packet must not count as sent.
    EXPECT_EQ(client.host->stats(toServer).packetsSent, 0u);
    ASSERT_TRUE(client.host->send(toServer, Channel::Reliable, std::vector<std::uint8_t>(256, 1)));
    ASSERT_TRUE(server.host->send(toClient, Channel::Reliable, std::vector<std::uint8_t>(256, 2)));
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
        return server.count(NetEventType::Received) == 1 && client.count(NetEventType::Received) == 1;
    }));
    EXPECT_EQ(server.first(NetEventType::Received)->data.size(), 256u);
}

TEST_F(EnetLimitsTest, PacketsOverTheReceiversLimitAreDropped) {
    // The client may send up to 1200 bytes, the server takes up to 256.
    ASSERT_TRUE(client.host->send(toServer, Channel::Unreliable, std::vector<std::uint8_t>(600, 1)));
    // Puts the large packet on the wire ahead of the small ones.
    client.host->flush();
    // The condition runs once a round and sends a small packet each time, since an unreliable one
    // may be lost. The pump ends with the first packet the server hands out, and that has to be a
    // small one.
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
        client.host->send(toServer, Channel::Unreliable, bytesOf("small"));
        return server.count(NetEventType::Received) > 0;
    }));
    for (const NetEvent& event : server.events) {
        if (event.type == NetEventType::Received) {
            EXPECT_EQ(textOf(event.data), "small");
        }
    }
    // The packet is dropped and the connection stays up.
    EXPECT_EQ(server.count(NetEventType::Disconnected), 0u);
}

// EnetPairTest already derives from ::testing::Test. TestWithParam would bring in that base a
// second time, so only the parameter interface is added.
class EnetReasonTest : public EnetPairTest, public ::testing::WithParamInterface<std::uint32_t> {};

// The orderly leave ends with an event on both ends, the one that asked included. Each names the
// peer by its own id, and both carry the same reason.
TEST_P(EnetReasonTest, DisconnectTellsTheOtherSideWhy) {
    const std::uint32_t reason = GetParam();
    ASSERT_TRUE(client.host->send(toServer, Channel::Reliable, bytesOf("last words")));
    client.host->disconnect(toServer, reason);
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
        return server.first(NetEventType::Disconnected) && client.first(NetEventType::Disconnected);
    }));
    // What was queued before the leave still went.
    EXPECT_EQ(server.received(Channel::Reliable), std::vector<std::string>{"last words"});
    EXPECT_EQ(server.first(NetEventType::Disconnected)->peer, toClient);
    EXPECT_EQ(server.first(NetEventType::Disconnected)->reason, reason);
    EXPECT_EQ(client.first(NetEventType::Disconnected)->peer, toServer);
    EXPECT_EQ(client.first(NetEventType::Disconnected)->reason, reason);
}

// The server forgets the peer at once: it gets no event for its own call, and sends to the old id
// are refused.
TEST_P(EnetReasonTest, DisconnectNowTellsTheOtherSideAndNothingHere) {
    const std::uint32_t reason = GetParam();
    server.host->disconnectNow(toClient, reason);
    ASSERT_TRUE(
        pumpUntil({&server, &client}, [&] { return client.first(NetEventType::Disconnected) != nullptr; }));
    EXPECT_EQ(client.first(NetEventType::Disconnected)->reason, reason);
    // The condition never holds, so this pumps for the full 100 ms and gives an unwanted event
    // time to appear. The false it returns is expected and ignored.
    pumpUntil(
        {&server, &client}, [] { return false; }, 100ms);
    EXPECT_EQ(server.count(NetEventType::Disconnected), 0u);
    EXPECT_FALSE(server.host->send(toClient, Channel::Reliable, bytesOf("gone")));
}

// The last value needs all 32 bits, so a narrower field anywhere on the way would change it.
INSTANTIATE_TEST_SUITE_P(Reasons, EnetReasonTest, ::testing::Values(kReasonNone, 1u, 7u, 0xFFFFFFFEu));

TEST(EnetHostTest, AClientGoneWithoutAWordTimesOutOnTheServer) {
    // The server's 500 ms is the timeout under test. The client's is ten times longer, so it
    // cannot be what ends the connection.
    Side server = makeServer(limitsWith(500));
    Side client = makeClient(limitsWith(5000));
    client.host->connect(serverAddress(server));
    ASSERT_TRUE(
        pumpUntil({&server, &client}, [&] { return server.first(NetEventType::Connected) != nullptr; }));
    const PeerId gone = server.first(NetEventType::Connected)->peer;
    // The host goes without a call to disconnect(), so silence is what the server has to notice.
    client.host.reset();
    const Clock::time_point left = Clock::now();
    ASSERT_TRUE(pumpUntil({&server}, [&] { return server.first(NetEventType::Disconnected) != nullptr; }));
    const auto waited = Clock::now() - left;
    EXPECT_EQ(server.first(NetEventType::Disconnected)->peer, gone);
    EXPECT_EQ(server.first(NetEventType::Disconnected)->reason, kReasonTimeout);
    // Counted from the client's last datagram, which came just before it went.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 1200ms);
}

/// A port on 127.0.0.1 that nothing listens on: one a host just gave back.
std::uint16_t silentPort() {
    // The probe gives the port back when it is destroyed on return, after the number has been
    // read. Without a host the result is 0, a port that connect() refuses.
    Side probe = makeServer(limitsWith(500));
    return probe.host ? probe.host->boundPort() : std::uint16_t{0};
}

// The attempt itself starts well and returns an id. The failure comes later, as a Disconnected
// event for that id with no Connected before it.
TEST(EnetHostTest, AConnectNobodyAnswersFailsWithTheTimeout) {
    const NetAddress nobody{"127.0.0.1", silentPort()};
    Side client = makeClient(limitsWith(1000));
    const PeerId peer = client.host->connect(nobody);
    ASSERT_NE(peer, 0u);
    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(pumpUntil({&client}, [&] { return client.first(NetEventType::Disconnected) != nullptr; }));
    // At the timeout, not at ENet's next resend after it (half a second later here).
    const auto waited = Clock::now() - started;
    // The clock starts just after connect(), so the measured wait may fall slightly short of 1000
    // ms.
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 1400ms);
    EXPECT_EQ(client.first(NetEventType::Disconnected)->peer, peer);
    EXPECT_EQ(client.first(NetEventType::Disconnected)->reason, kReasonTimeout);
    EXPECT_EQ(client.count(NetEventType::Connected), 0u);
}

TEST(EnetHostTest, AConnectGivenUpEndsWithTheReasonGiven) {
    Side client = makeClient(limitsWith(2000));
    const PeerId peer = client.host->connect({"127.0.0.1", silentPort()});
    client.host->disconnect(peer, 5);
    // The cap of 500 ms lies well below the 2000 ms timeout, so an event within it must come from
    // the disconnect() call.
    ASSERT_TRUE(pumpUntil(
        {&client}, [&] { return client.first(NetEventType::Disconnected) != nullptr; }, 500ms));
    EXPECT_EQ(client.first(NetEventType::Disconnected)->peer, peer);
    EXPECT_EQ(client.first(NetEventType::Disconnected)->reason, 5u);
}

// These refusals come back at once as the id 0 and not as an event. With one slot, the first
// attempt takes it before anything is pumped, so a connection still being made already counts and
// the second attempt finds no room.
TEST(EnetHostTest, ConnectCannotStartWithoutAPortOrAFreeSlot) {
    Side server = makeServer(limitsWith(2000));
    Side client = makeClient(limitsWith(2000, 1));
    EXPECT_EQ(client.host->connect({"127.0.0.1", 0}), 0u);
    EXPECT_NE(client.host->connect(serverAddress(server)), 0u);
    EXPECT_EQ(client.host->connect(serverAddress(server)), 0u);
}

// The first server lives until the end of the test and so keeps the port taken. The failure
// arrives as a null host and an error text without a line feed, ready to print as one line.
TEST(EnetHostTest, APortInUseIsRefusedWithOneLine) {
    Side first = makeServer(limitsWith(2000));
    const NetAddress taken = serverAddress(first);
    std::string error;
    EXPECT_EQ(createServerHost(taken, limitsWith(2000), error), nullptr);
    EXPECT_TRUE(error.starts_with("cannot listen on " + taken.toString())) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(EnetHostTest, ManyPeersConnectAndAreToldApart) {
    constexpr std::size_t kClients = 20;
    Side server = makeServer(limitsWith(3000, 32));
    std::vector<Side> clients;
    std::vector<PeerId> toServer;
    for (std::size_t i = 0; i < kClients; ++i) {
        clients.push_back(makeClient(limitsWith(3000, 1)));
        toServer.push_back(clients.back().host->connect(serverAddress(server)));
    }
    // The pointers are taken once the vector is full: a push_back after that could move the sides
    // and leave them dangling.
    std::vector<Side*> sides{&server};
    for (Side& client : clients) sides.push_back(&client);
    ASSERT_TRUE(pumpUntil(sides, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const Side& client) {
            return client.first(NetEventType::Connected) != nullptr;
        });
    }));
    for (std::size_t i = 0; i < kClients; ++i) {
        ASSERT_TRUE(
            clients[i].host->send(toServer[i], Channel::Reliable, bytesOf("client " + std::to_string(i))));
    }
    ASSERT_TRUE(pumpUntil(sides, [&] { return server.count(NetEventType::Received) == kClients; }));
    // Sets drop duplicates, so a size of 20 means 20 different values. Two clients under one id
    // would leave at most 19.
    std::set<PeerId> ids;
    std::set<std::string> texts;
    for (const NetEvent& event : server.events) {
        if (event.type == NetEventType::Connected) ids.insert(event.peer);
        if (event.type == NetEventType::Received) texts.insert(textOf(event.data));
    }
    EXPECT_EQ(ids.size(), kClients);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(texts.size(), kClients);
}

TEST(EnetHostTest, AFullServerLeavesTheNextConnectUnanswered) {
    Side server = makeServer(limitsWith(2000, 2));
    std::vector<Side> clients;
    // The short timeout makes the third client give up soon. The two connected ones stay within it
    // because they are polled all along.
    for (int i = 0; i < 3; ++i) clients.push_back(makeClient(limitsWith(400, 1)));
    for (int i = 0; i < 2; ++i) clients[static_cast<std::size_t>(i)].host->connect(serverAddress(server));
    std::vector<Side*> sides{&server, &clients[0], &clients[1], &clients[2]};
    ASSERT_TRUE(pumpUntil(sides, [&] { return server.count(NetEventType::Connected) == 2; }));
    // Starts only after both slots are taken; if all three started together, the third might get
    // one of them.
    clients[2].host->connect(serverAddress(server));
    ASSERT_TRUE(pumpUntil(sides, [&] { return clients[2].first(NetEventType::Disconnected) != nullptr; }));
    // The client is told nothing about a full server: it sees the same timeout as when nobody
    // listens.
    EXPECT_EQ(clients[2].first(NetEventType::Disconnected)->reason, kReasonTimeout);
    EXPECT_EQ(server.count(NetEventType::Connected), 2u);
}

// Both hosts have a single slot, so each round has to use it again. The ids must differ all the
// same, so that an old id cannot be mistaken for the new connection.
TEST(EnetHostTest, PeerIdsAreNeverReused) {
    Side server = makeServer(limitsWith(2000, 1));
    Side client = makeClient(limitsWith(2000, 1));
    std::set<PeerId> serverIds;
    std::set<PeerId> clientIds;
    for (int round = 0; round < 3; ++round) {
        // Events from the round before would satisfy the waits below at once.
        client.events.clear();
        server.events.clear();
        const PeerId toServer = client.host->connect(serverAddress(server));
        ASSERT_TRUE(
            pumpUntil({&server, &client}, [&] { return server.first(NetEventType::Connected) != nullptr; }));
        ASSERT_TRUE(
            pumpUntil({&server, &client}, [&] { return client.first(NetEventType::Connected) != nullptr; }));
        clientIds.insert(toServer);
        serverIds.insert(server.first(NetEventType::Connected)->peer);
        client.host->disconnect(toServer, kReasonNone);
        // Both ends have to see the leave before the next round, or the only slot could still be
        // taken and connect() would return 0.
        ASSERT_TRUE(pumpUntil({&server, &client}, [&] {
            return server.first(NetEventType::Disconnected) && client.first(NetEventType::Disconnected);
        }));
    }
    EXPECT_EQ(serverIds.size(), 3u);
    EXPECT_EQ(clientIds.size(), 3u);
}

}  // namespace
