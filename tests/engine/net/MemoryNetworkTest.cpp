/*
 * Drives two hosts on a network held in memory, whose clock moves only when a test advances it, so
 * arrival times can be checked to the millisecond. run() services both hosts and then moves the
 * clock by one, over and over; events drained on the way are stored with their time in serverSeen
 * or clientSeen, which the tests search afterwards. connectBoth() has to come before toServer and
 * toClient are used. Tests of loss, jitter, duplicates and partitions connect first and call
 * setConditions() after, which keeps the faults away from the handshake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SharedRandom.h"
#include "engine/net/MemoryNetwork.h"

using namespace eng::net;

namespace {

// The port is fixed so that clients can connect without asking for it, and so that a second host
// on the same address can be shown to fail.
const NetAddress kServerAddress{"server", 7000};

// Limits not set here, maxPeers among them, keep the defaults of HostLimits.
HostLimits limitsWith(std::uint32_t timeoutMs, std::size_t maxPacketBytes = 64 * 1024) {
    HostLimits limits;
    limits.timeoutMs = timeoutMs;
    limits.maxPacketBytes = maxPacketBytes;
    return limits;
}

// The braces pick the iterator-range constructor, since string iterators do not convert to a byte.
// No terminator is added, so "r" travels as one byte.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

/// An event as it was handed out, with the network's time.
struct Seen {
    // Time of the drain that handed the event out. run() drains at every millisecond, so tests can
    // compare it exactly.
    std::uint64_t atMs;
    NetEvent event;
};

/// A server and a client on one network, serviced after every millisecond.
class MemoryNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { makeHosts(limitsWith(1000), limitsWith(1000)); }

    void makeHosts(const HostLimits& serverLimits, const HostLimits& clientLimits) {
        // The old hosts must go first: an address stays taken while its host lives, and createHost
        // would return null for the server. Tests call this again for other limits, before
        // connectBoth(), because peer ids belong to the hosts that gave them.
        server.reset();
        client.reset();
        server = network.createHost(kServerAddress, serverLimits);
        // Port 0 lets the network pick a free one, read back through boundPort().
        client = network.createHost({"client", 0}, clientLimits);
        ASSERT_TRUE(server && client);
    }

    // service() sends what the host has queued and hands out one event per call, so it is repeated
    // until it returns false. The null checks let a test destroy a host and keep running. The
    // event may be moved from because the next successful call fills it again.
    void drain() {
        NetEvent event;
        while (server && server->service(event, 0)) serverSeen.push_back({network.nowMs(), std::move(event)});
        while (client && client->service(event, 0)) clientSeen.push_back({network.nowMs(), std::move(event)});
    }

    // Draining before each step makes packets leave at the current time. One sent at 100 with a
    // delay of 25 goes out in the first drain and is recorded by the drain at 125.
    void run(std::uint32_t milliseconds) {
        for (std::uint32_t i = 0; i < milliseconds; ++i) {
            drain();
            network.advance(1);
        }
        // Picks up what the last step made due; without it, checks made straight after run(1)
        // would miss what that millisecond delivered.
        drain();
    }

    void connectBoth() {
        toServer = client->connect(kServerAddress);
        ASSERT_NE(toServer, 0u);
        // Stops at the first millisecond by which both sides have their event, after 120 steps
        // with a delay of 40. A Connected event left over from an earlier connection would end the
        // loop at once, so the lists must be cleared before connecting again.
        for (int i = 0; i < 2000 && !(first(serverSeen, NetEventType::Connected) &&
                                      first(clientSeen, NetEventType::Connected));
             ++i) {
            run(1);
        }
        // A failed ASSERT returns from this helper only; the calling test goes on, with toClient
        // still at its old value.
        ASSERT_NE(first(serverSeen, NetEventType::Connected), nullptr);
        ASSERT_NE(first(clientSeen, NetEventType::Connected), nullptr);
        // The server makes no connect() call that could return an id, so it takes its id for the
        // client from the event.
        toClient = first(serverSeen, NetEventType::Connected)->event.peer;
    }

    // Returns null when there is no such event. The pointer leads into the vector, so do not keep
    // it across a run(), which may add events and move the storage.
    static const Seen* first(const std::vector<Seen>& seen, NetEventType type) {
        const auto it =
            std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.event.type == type; });
        return it == seen.end() ? nullptr : &*it;
    }

    // Keeps arrival order and repeats, so comparing the result checks order and number as well as
    // content.
    static std::vector<std::string> received(const std::vector<Seen>& seen, Channel channel) {
        std::vector<std::string> texts;
        for (const Seen& s : seen) {
            if (s.event.type == NetEventType::Received && s.event.channel == channel) {
                texts.push_back(textOf(s.event.data));
            }
        }
        return texts;
    }

    static std::size_t count(const std::vector<Seen>& seen, NetEventType type) {
        return static_cast<std::size_t>(
            std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.event.type == type; }));
    }

    // Builds a fresh set each time, so nothing carries over from an earlier call: a partition is
    // healed by calling again with partitioned false. Loss and duplicate are fractions, 0.25 being
    // a quarter of the packets.
    void setConditions(double loss, std::uint32_t delayMs, std::uint32_t jitterMs, double duplicate,
                       bool partitioned = false, std::uint32_t seed = 1) {
        MemoryNetwork::Conditions conditions;
        conditions.loss = loss;
        conditions.delayMs = delayMs;
        conditions.jitterMs = jitterMs;
        conditions.duplicate = duplicate;
        conditions.partitioned = partitioned;
        conditions.seed = seed;
        network.setConditions(conditions);
    }

    /// Sends `count` numbered packets from the client, one a millisecond.
    void sendNumbered(Channel channel, int count, const std::string& prefix = "") {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(client->send(toServer, channel, bytesOf(prefix + std::to_string(i))));
            // Spaces the packets out. With a delay set, the last ones are still under way when the
            // loop ends, so callers run on before counting.
            run(1);
        }
    }

    // Declared before the hosts so that it is destroyed after them, as members go in reverse
    // order.
    MemoryNetwork network;
    std::unique_ptr<NetHost> server;
    std::unique_ptr<NetHost> client;
    std::vector<Seen> serverSeen;
    std::vector<Seen> clientSeen;
    // Each side has its own id for the other: this one goes with calls on the client, toClient
    // with calls on the server.
    PeerId toServer = 0;
    PeerId toClient = 0;
};

TEST_F(MemoryNetworkTest, TheHandshakeTakesItsLegsAsOverEnet) {
    // Comes before connectBoth() because the handshake itself is measured here, with the clock
    // still at 0.
    setConditions(0.0, 40, 0, 0.0);
    connectBoth();
    // Connect out, accept back: the client knows after one round trip; the
    // server once the client's acknowledgement is in, half a trip later.
    EXPECT_EQ(first(clientSeen, NetEventType::Connected)->atMs, 80u);
    EXPECT_EQ(first(serverSeen, NetEventType::Connected)->atMs, 120u);
    // The server sees the port the network picked, not the 0 that was asked for.
    EXPECT_EQ(server->peerAddress(toClient), "client:" + std::to_string(client->boundPort()));
    EXPECT_EQ(client->peerAddress(toServer), "server:7000");
    EXPECT_EQ(server->boundPort(), 7000);
}

TEST_F(MemoryNetworkTest, PacketsArriveAfterTheDelay) {
    connectBoth();
    setConditions(0.0, 25, 0, 0.0);
    const std::uint64_t sentAt = network.nowMs();
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, bytesOf("r")));
    ASSERT_TRUE(client->send(toServer, Channel::Unreliable, bytesOf("u")));
    ASSERT_TRUE(server->send(toClient, Channel::Unreliable, bytesOf("down")));
    // Runs past the 25 ms so that a late packet would still be recorded and then fail the time
    // check.
    run(40);
    std::vector<const Seen*> arrivals;
    for (const Seen& s : serverSeen) {
        if (s.event.type == NetEventType::Received) arrivals.push_back(&s);
    }
    ASSERT_EQ(arrivals.size(), 2u);
    for (const Seen* arrival : arrivals) EXPECT_EQ(arrival->atMs, sentAt + 25);
    EXPECT_EQ(received(serverSeen, Channel::Reliable), std::vector<std::string>{"r"});
    EXPECT_EQ(received(serverSeen, Channel::Unreliable), std::vector<std::string>{"u"});
    EXPECT_EQ(received(clientSeen, Channel::Unreliable), std::vector<std::string>{"down"});
    // The delay counts in each direction: 25 out and 25 back.
    EXPECT_DOUBLE_EQ(client->stats(toServer).roundTripMs, 50.0);
}

TEST_F(MemoryNetworkTest, NothingMovesUntilServiceSendsAndTheClockAdvances) {
    connectBoth();
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, bytesOf("queued")));
    // Neither host is serviced, so the packet stays queued in the client and these 50 ms bring it
    // no nearer.
    network.advance(50);
    NetEvent event;
    EXPECT_FALSE(server->service(event, 0));
    // Hands the packet to the network without taking events from the client. The server still gets
    // nothing until the clock is advanced.
    client->flush();
    EXPECT_FALSE(server->service(event, 0));
    // Delivery happens inside advance(), even for a step of 0. No delay was set in this test, so
    // the packet is already due.
    network.advance(0);
    ASSERT_TRUE(server->service(event, 0));
    EXPECT_EQ(textOf(event.data), "queued");
}

TEST_F(MemoryNetworkTest, JitterReordersOnlyUnreliablePackets) {
    connectBoth();
    // A jitter of 40 is far wider than the 1 ms between sends, so later packets can overtake
    // earlier ones. The fixed seed keeps the result the same on each run.
    setConditions(0.0, 50, 40, 0.0, false, 11);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(client->send(toServer, Channel::Reliable, bytesOf("r" + std::to_string(i))));
        ASSERT_TRUE(client->send(toServer, Channel::Unreliable, bytesOf("u" + std::to_string(i))));
        run(1);
    }
    // Longer than delay and jitter together, 50 + 40 = 90, so the last packets are in before the
    // count.
    run(200);
    std::vector<std::string> inOrder;
    for (int i = 0; i < 100; ++i) inOrder.push_back("r" + std::to_string(i));
    EXPECT_EQ(received(serverSeen, Channel::Reliable), inOrder);
    std::vector<std::string> unreliable = received(serverSeen, Channel::Unreliable);
    ASSERT_EQ(unreliable.size(), 100u);
    std::vector<int> numbers;
    for (const std::string& text : unreliable) numbers.push_back(std::stoi(text.substr(1)));
    EXPECT_FALSE(std::is_sorted(numbers.begin(), numbers.end()));
    // Once sorted, 100 entries that each equal their index show that no packet was lost or
    // doubled.
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(numbers[static_cast<std::size_t>(i)], i);
}

TEST_F(MemoryNetworkTest, LossDropsItsShareOfUnreliablePacketsOnly) {
    connectBoth();
    setConditions(0.25, 5, 0, 0.0, false, 7);
    sendNumbered(Channel::Unreliable, 2000, "u");
    sendNumbered(Channel::Reliable, 200, "r");
    run(20);
    const std::size_t got = received(serverSeen, Channel::Unreliable).size();
    // A loss of 0.25 should leave about 1500 of 2000; the bounds allow 60 either way.
    EXPECT_GT(got, 1440u);  // 28% lost at most
    EXPECT_LT(got, 1560u);  // 22% at least
    // The sender's loss count must match the unreliable packets alone; anything counted for the
    // handshake or the reliable channel would break the equality.
    EXPECT_EQ(client->stats(toServer).packetsLost, 2000 - got);
    EXPECT_EQ(received(serverSeen, Channel::Reliable).size(), 200u);
    EXPECT_EQ(count(serverSeen, NetEventType::Disconnected), 0u);
}

TEST_F(MemoryNetworkTest, AGivenSeedGivesTheSameFaultsEveryRun) {
    // Each call builds its own network, so clock, hosts and draws start from the same state. Using
    // the server address again does not clash with the fixture's host, which lives on another
    // network.
    const auto arrivals = [](std::uint32_t seed) {
        MemoryNetwork own;
        MemoryNetwork::Conditions conditions;
        conditions.loss = 0.3;
        conditions.delayMs = 20;
        conditions.jitterMs = 15;
        conditions.duplicate = 0.1;
        conditions.seed = seed;
        auto listening = own.createHost(kServerAddress, limitsWith(1000));
        auto joining = own.createHost({"client", 0}, limitsWith(1000));
        const PeerId peer = joining->connect(kServerAddress);
        std::vector<std::string> seen;
        NetEvent event;
        for (int ms = 0; ms < 600; ++ms) {
            // The first 100 ms are left for the handshake. Then 300 packets go out, at 100 to 399,
            // and the remaining 200 ms cover the longest trip, 20 + 15 = 35.
            if (ms == 100) own.setConditions(conditions);
            if (ms >= 100 && ms < 400) joining->send(peer, Channel::Unreliable, bytesOf(std::to_string(ms)));
            // The body is empty on purpose: servicing sends the queued packets, and the client's
            // events are not needed.
            while (joining->service(event, 0)) {
            }
            while (listening->service(event, 0)) {
                if (event.type == NetEventType::Received) seen.push_back(textOf(event.data));
            }
            own.advance(1);
        }
        return seen;
    };
    // The lists hold texts in arrival order, so equality covers which packets were lost, doubled
    // or overtaken.
    EXPECT_EQ(arrivals(3), arrivals(3));
    EXPECT_NE(arrivals(3), arrivals(4));
}

TEST_F(MemoryNetworkTest, DrawsLeaveTheGamesRandomSourceAlone) {
    eng::SharedRandom::seed(99);
    // Notes the first number after seeding; seeding again rewinds the source. A single draw taken
    // from it by the network would make the final next() return a later number.
    const std::uint32_t expected = eng::SharedRandom::next();
    eng::SharedRandom::seed(99);
    connectBoth();
    // Loss, jitter and duplicates are all switched on so that each has a reason to draw.
    setConditions(0.5, 10, 10, 0.5, false, 5);
    sendNumbered(Channel::Unreliable, 50);
    run(50);
    EXPECT_EQ(eng::SharedRandom::next(), expected);
}

TEST_F(MemoryNetworkTest, DuplicatesComeTwiceAndOnlyOnTheUnreliableChannel) {
    connectBoth();
    setConditions(0.0, 5, 0, 0.2, false, 3);
    sendNumbered(Channel::Unreliable, 1000, "u");
    sendNumbered(Channel::Reliable, 100, "r");
    run(20);
    std::map<std::string, int> times;
    for (const std::string& text : received(serverSeen, Channel::Unreliable)) ++times[text];
    int twice = 0;
    for (const auto& [text, n] : times) {
        EXPECT_LE(n, 2) << text;
        if (n == 2) ++twice;
    }
    // With no loss, each of the 1000 texts must turn up at least once.
    EXPECT_EQ(times.size(), 1000u);
    // A fifth of 1000 is 200, so 161 to 239 doubled packets pass.
    EXPECT_GT(twice, 160);
    EXPECT_LT(twice, 240);
    std::map<std::string, int> reliableTimes;
    for (const std::string& text : received(serverSeen, Channel::Reliable)) ++reliableTimes[text];
    EXPECT_EQ(reliableTimes.size(), 100u);
    for (const auto& [text, n] : reliableTimes) EXPECT_EQ(n, 1) << text;
}

TEST_F(MemoryNetworkTest, APartitionHoldsReliablePacketsUntilItHeals) {
    connectBoth();
    setConditions(0.0, 10, 0, 0.0, true);
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, bytesOf("first")));
    ASSERT_TRUE(client->send(toServer, Channel::Unreliable, bytesOf("lost")));
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, bytesOf("second")));
    ASSERT_TRUE(server->send(toClient, Channel::Reliable, bytesOf("down")));
    run(600);  // under the timeout of 1000
    EXPECT_TRUE(received(serverSeen, Channel::Reliable).empty());
    EXPECT_TRUE(received(clientSeen, Channel::Reliable).empty());
    setConditions(0.0, 10, 0, 0.0, false);
    // One millisecond is enough although the delay is 10: held packets do not start their trip
    // anew when the partition heals.
    run(1);
    EXPECT_EQ(received(serverSeen, Channel::Reliable), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(received(clientSeen, Channel::Reliable), std::vector<std::string>{"down"});
    // An unreliable packet sent during the partition is gone, not held back.
    EXPECT_TRUE(received(serverSeen, Channel::Unreliable).empty());
    // The peers answer each other again: no timeout follows.
    run(1500);
    EXPECT_EQ(count(serverSeen, NetEventType::Disconnected), 0u);
    EXPECT_EQ(count(clientSeen, NetEventType::Disconnected), 0u);
    ASSERT_TRUE(client->send(toServer, Channel::Unreliable, bytesOf("after")));
    run(20);
    EXPECT_EQ(received(serverSeen, Channel::Unreliable), std::vector<std::string>{"after"});
}

TEST_F(MemoryNetworkTest, APartitionLongerThanTheTimeoutDisconnectsBothSides) {
    connectBoth();
    // The hosts were in touch until this moment, so both timeouts are counted from it.
    const std::uint64_t cutAt = network.nowMs();
    setConditions(0.0, 0, 0, 0.0, true);
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, bytesOf("never")));
    run(1100);
    const Seen* serverGone = first(serverSeen, NetEventType::Disconnected);
    const Seen* clientGone = first(clientSeen, NetEventType::Disconnected);
    ASSERT_NE(serverGone, nullptr);
    ASSERT_NE(clientGone, nullptr);
    EXPECT_EQ(serverGone->event.reason, kReasonTimeout);
    EXPECT_EQ(clientGone->event.reason, kReasonTimeout);
    EXPECT_EQ(serverGone->atMs, cutAt + 1000);
    EXPECT_EQ(clientGone->atMs, cutAt + 1000);
    // Healing after the timeout must not bring the packet back; it was given up with the peer.
    setConditions(0.0, 0, 0, 0.0, false);
    run(10);
    EXPECT_TRUE(received(serverSeen, Channel::Reliable).empty());
}

TEST_F(MemoryNetworkTest, AHostDestroyedWithoutAWordTimesOutOnTheOtherSide) {
    connectBoth();
    const std::uint64_t goneAt = network.nowMs();
    // No disconnect is sent, so silence is the server's only sign. drain() skips the client from
    // here on.
    client.reset();
    // 999 and then 1 pin the edge: no event at goneAt + 999, the timeout at goneAt + 1000.
    run(999);
    EXPECT_EQ(count(serverSeen, NetEventType::Disconnected), 0u);
    run(1);
    const Seen* gone = first(serverSeen, NetEventType::Disconnected);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->atMs, goneAt + 1000);
    EXPECT_EQ(gone->event.peer, toClient);
    EXPECT_EQ(gone->event.reason, kReasonTimeout);
}

TEST_F(MemoryNetworkTest, AConnectNobodyAnswersFailsWithTheTimeout) {
    setConditions(0.0, 10, 0, 0.0);
    // connect() gives an id even though no host has this address; the failure comes later, as a
    // Disconnected event with the same id.
    const PeerId peer = client->connect({"nobody", 7000});
    ASSERT_NE(peer, 0u);
    run(1000);
    const Seen* failed = first(clientSeen, NetEventType::Disconnected);
    ASSERT_NE(failed, nullptr);
    // The connect was made at time 0, so this is the bare timeout, with nothing added for the
    // delay of 10.
    EXPECT_EQ(failed->atMs, 1000u);
    EXPECT_EQ(failed->event.peer, peer);
    EXPECT_EQ(failed->event.reason, kReasonTimeout);
}

TEST_F(MemoryNetworkTest, AFullHostLeavesTheConnectUnanswered) {
    HostLimits one = limitsWith(1000);
    // The single place is taken by the fixture's client in connectBoth().
    one.maxPeers = 1;
    makeHosts(one, limitsWith(1000));
    connectBoth();
    auto late = network.createHost({"late", 0}, limitsWith(500));
    const PeerId peer = late->connect(kServerAddress);
    std::vector<NetEvent> lateSeen;
    NetEvent event;
    // drain() knows only the fixture's two hosts, so this one is serviced by hand while run(1)
    // moves the clock. 600 steps outlast its timeout of 500.
    for (int i = 0; i < 600; ++i) {
        while (late->service(event, 0)) lateSeen.push_back(event);
        run(1);
    }
    // A single event means that no Connected came before the timeout.
    ASSERT_EQ(lateSeen.size(), 1u);
    EXPECT_EQ(lateSeen[0].type, NetEventType::Disconnected);
    EXPECT_EQ(lateSeen[0].peer, peer);
    EXPECT_EQ(lateSeen[0].reason, kReasonTimeout);
    EXPECT_EQ(count(serverSeen, NetEventType::Connected), 1u);
}

TEST_F(MemoryNetworkTest, DisconnectTellsBothSidesWhyAfterWhatWasQueued) {
    connectBoth();
    setConditions(0.0, 10, 0, 0.0);
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, bytesOf("last words")));
    // Closes the peer to new sends at once, yet the packet already queued still goes out ahead of
    // the leave.
    client->disconnect(toServer, 42);
    EXPECT_FALSE(client->send(toServer, Channel::Reliable, bytesOf("too late")));
    run(50);
    EXPECT_EQ(received(serverSeen, Channel::Reliable), std::vector<std::string>{"last words"});
    const Seen* serverGone = first(serverSeen, NetEventType::Disconnected);
    const Seen* clientGone = first(clientSeen, NetEventType::Disconnected);
    ASSERT_NE(serverGone, nullptr);
    ASSERT_NE(clientGone, nullptr);
    EXPECT_EQ(serverGone->event.reason, 42u);
    EXPECT_EQ(clientGone->event.reason, 42u);
    // The leave is acknowledged: the client's event comes a trip after the server's.
    EXPECT_EQ(clientGone->atMs, serverGone->atMs + 10);
}

TEST_F(MemoryNetworkTest, DisconnectNowTellsTheOtherSideOnly) {
    connectBoth();
    ASSERT_TRUE(server->send(toClient, Channel::Reliable, bytesOf("dropped with the peer")));
    // The packet above has not been serviced yet, so it is thrown away with the peer.
    server->disconnectNow(toClient, 3);
    run(20);
    const Seen* clientGone = first(clientSeen, NetEventType::Disconnected);
    ASSERT_NE(clientGone, nullptr);
    EXPECT_EQ(clientGone->event.reason, 3u);
    EXPECT_TRUE(received(clientSeen, Channel::Reliable).empty());
    // The side that calls disconnectNow() gets no event, so its caller cannot wait for one to
    // clean up.
    EXPECT_EQ(count(serverSeen, NetEventType::Disconnected), 0u);
}

TEST_F(MemoryNetworkTest, PacketsOverTheLimitAreRefusedOrDropped) {
    makeHosts(limitsWith(1000, 100), limitsWith(1000, 300));
    connectBoth();
    // 301 bytes break the client's own limit of 300, so send() refuses them. The next 300 pass
    // there but exceed the server's 100 and are dropped on arrival; exactly 100 get through, so
    // the dropped packet does not block the reliable channel.
    EXPECT_FALSE(client->send(toServer, Channel::Reliable, std::vector<std::uint8_t>(301, 0)));
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, std::vector<std::uint8_t>(300, 0)));
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, std::vector<std::uint8_t>(100, 0)));
    run(5);
    ASSERT_EQ(count(serverSeen, NetEventType::Received), 1u);
    EXPECT_EQ(first(serverSeen, NetEventType::Received)->event.data.size(), 100u);
}

TEST_F(MemoryNetworkTest, PortsAreTakenOnceAndPickedWhenZero) {
    EXPECT_EQ(network.createHost(kServerAddress, limitsWith(1000)), nullptr);
    auto other = network.createHost({"client", 0}, limitsWith(1000));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->boundPort(), 0);
    // Both hosts are named "client" and asked for port 0, yet must get different ports.
    EXPECT_NE(other->boundPort(), client->boundPort());
    // Destroying the host frees its address for the next createHost.
    server.reset();
    EXPECT_NE(network.createHost(kServerAddress, limitsWith(1000)), nullptr);
}

TEST_F(MemoryNetworkTest, PeerIdsAreNeverReused) {
    std::vector<PeerId> clientIds;
    std::vector<PeerId> serverIds;
    for (int round = 0; round < 3; ++round) {
        // Without clearing, connectBoth() would find the previous round's events and return with
        // the old toClient.
        serverSeen.clear();
        clientSeen.clear();
        connectBoth();
        clientIds.push_back(toServer);
        serverIds.push_back(toClient);
        client->disconnect(toServer, kReasonNone);
        run(5);
        ASSERT_NE(first(serverSeen, NetEventType::Disconnected), nullptr);
        EXPECT_EQ(first(serverSeen, NetEventType::Disconnected)->event.reason, kReasonNone);
    }
    // Strictly rising ids on both hosts rule out reuse, even though each connection was closed
    // before the next.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_GT(clientIds[i], clientIds[i - 1]);
        EXPECT_GT(serverIds[i], serverIds[i - 1]);
    }
    EXPECT_NE(clientIds[0], 0u);
}

TEST_F(MemoryNetworkTest, CountsPayloadBytesAndPackets) {
    connectBoth();
    ASSERT_TRUE(client->send(toServer, Channel::Reliable, std::vector<std::uint8_t>(40, 0)));
    ASSERT_TRUE(client->send(toServer, Channel::Unreliable, std::vector<std::uint8_t>(60, 0)));
    run(2);
    // Payload only, 40 + 60; the handshake that came before adds nothing.
    EXPECT_EQ(client->totalBytesSent(), 100u);
    EXPECT_EQ(server->totalBytesReceived(), 100u);
    EXPECT_EQ(client->stats(toServer).packetsSent, 2u);
    EXPECT_EQ(client->stats(toServer).bytesSent, 100u);
    EXPECT_EQ(server->stats(toClient).bytesReceived, 100u);
}

}  // namespace
