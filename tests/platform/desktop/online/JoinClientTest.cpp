/*
 * Runs desktop::JoinClient over a fake transport handed in through its host factory. A successful
 * start makes the host and connects it; beforeStep then takes in the events waiting there, and
 * afterStep finishes the step. The tests keep a plain pointer to the fake and queue further events
 * on it between steps, then read the outcome from isConnected and from the session's phase and end
 * line.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/desktop/online/JoinClient.h"
#include "snakes/online/SnakesClientSession.h"

namespace {

/// A client host that connects at once and then does what the test says.
class FakeHost final : public eng::net::NetHost {
public:
    // The connection event is queued at once, so the client's first beforeStep finds it. Its peer
    // number is the same 1 that is returned here.
    eng::net::PeerId connect(const eng::net::NetAddress& to) override {
        connectedTo = to;
        events.push_back({eng::net::NetEventType::Connected, 1, eng::net::Channel::Reliable, {}, 0});
        return 1;
    }
    // Reports success and drops the bytes; what the client sends is not looked at in these tests.
    bool send(eng::net::PeerId, eng::net::Channel, std::span<const std::uint8_t>) override { return true; }
    void flush() override {}
    void disconnect(eng::net::PeerId, std::uint32_t) override {}
    void disconnectNow(eng::net::PeerId, std::uint32_t) override {}
    // Hands out events oldest first and returns false once none is left, which ends a caller's
    // draining loop. The wait time is ignored, so it does not block.
    bool service(eng::net::NetEvent& event, std::uint32_t) override {
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    // The 31.0 is the round trip that must come out again as figures().pingMs.
    [[nodiscard]] eng::net::PeerStats stats(eng::net::PeerId) const override { return {31.0, 0, 0, 0, 0}; }
    [[nodiscard]] std::string peerAddress(eng::net::PeerId) const override { return {}; }
    [[nodiscard]] std::uint16_t boundPort() const override { return 0; }
    [[nodiscard]] std::uint64_t totalBytesSent() const override { return 0; }
    [[nodiscard]] std::uint64_t totalBytesReceived() const override { return 0; }

    eng::net::NetAddress connectedTo;
    std::deque<eng::net::NetEvent> events;
};

TEST(JoinClientTest, AServerThatStopsAnsweringIsALostConnection) {
    // Silence noticed by the transport and a disconnect without a reason must read the same to the
    // user.
    for (const std::uint32_t reason : {eng::net::kReasonTimeout, eng::net::kReasonNone}) {
        SCOPED_TRACE(reason);
        // Borrowed: the client owns the host through the unique_ptr the factory returns, and this
        // pointer is there to queue events on it.
        FakeHost* host = nullptr;
        eng::net::HostLimits asked;
        desktop::JoinClient client("127.0.0.1:5123", "0.0.0",
                                   [&](const eng::net::HostLimits& limits, std::string&) {
                                       asked = limits;
                                       auto made = std::make_unique<FakeHost>();
                                       host = made.get();
                                       return made;
                                   });
        std::string error;
        ASSERT_TRUE(client.start(error)) << error;
        // The transport gives up on a silent server after 4 s: lost within the 5 s promised.
        EXPECT_EQ(asked.timeoutMs, 4000u);
        EXPECT_EQ(asked.maxPeers, 1u);
        EXPECT_EQ(host->connectedTo.host, "127.0.0.1");
        EXPECT_EQ(host->connectedTo.port, 5123);
        // A full step is run first, so that the disconnect below hits a connection that was really
        // up.
        client.beforeStep();
        client.afterStep(1.0 / 60.0);
        EXPECT_TRUE(client.isConnected());
        EXPECT_EQ(client.figures().pingMs, 31.0);

        host->events.push_back(
            {eng::net::NetEventType::Disconnected, 1, eng::net::Channel::Reliable, {}, reason});
        client.beforeStep();
        EXPECT_FALSE(client.isConnected());
        // The session stays after the loss, since it holds the line that tells the user why.
        ASSERT_NE(client.session(), nullptr);
        EXPECT_EQ(client.session()->getPhase(), SnakesClientSession::Phase::Ended);
        EXPECT_EQ(client.session()->getEndLine(), "Connection lost");
    }
}

TEST(JoinClientTest, ARefusalEndsTheSessionWithItsReasonWhicheverWayItCame) {
    using online::Reason;
    struct Case {
        // The same refusal can come as an encoded message or as the number in a disconnect;
        // asMessage picks whether the message goes first.
        Reason reason;
        bool asMessage;
        const char* line;
    };
    for (const Case& c : {Case{Reason::VersionMismatch, true, "The server runs a different version"},
                          Case{Reason::VersionMismatch, false, "The server runs a different version"},
                          Case{Reason::RoomFull, true, "The room is full"},
                          Case{Reason::ShuttingDown, false, "The server is shutting down"}}) {
        SCOPED_TRACE(c.line);
        FakeHost* host = nullptr;
        desktop::JoinClient client("127.0.0.1:5123", "0.0.0", [&](const eng::net::HostLimits&, std::string&) {
            auto made = std::make_unique<FakeHost>();
            host = made.get();
            return made;
        });
        std::string error;
        ASSERT_TRUE(client.start(error)) << error;
        client.beforeStep();
        client.afterStep(1.0 / 60.0);
        // A refusal message is followed by the disconnect that carries the
        // same reason; only the disconnect may get through.
        if (c.asMessage) {
            host->events.push_back(
                {eng::net::NetEventType::Received, 1, eng::net::Channel::Reliable,
                 online::MessageCodec::encode(online::ServerMessage{online::Refusal{c.reason}}), 0});
        }
        // When a message was queued too, both events are taken in by the one beforeStep below, and
        // the line must still be the refusal's.
        host->events.push_back({eng::net::NetEventType::Disconnected,
                                1,
                                eng::net::Channel::Reliable,
                                {},
                                static_cast<std::uint32_t>(c.reason)});
        client.beforeStep();
        EXPECT_FALSE(client.isConnected());
        ASSERT_NE(client.session(), nullptr);
        EXPECT_EQ(client.session()->getPhase(), SnakesClientSession::Phase::Ended);
        EXPECT_EQ(client.session()->getEndLine(), c.line);
    }
}

TEST(JoinClientTest, AnAddressThatIsNoneIsSaidOnTheHomeScreen) {
    desktop::JoinClient client("no:port:here", "0.0.0", [](const eng::net::HostLimits&, std::string&) {
        // The address has to be turned down before the factory is called; reaching this line fails
        // the test.
        ADD_FAILURE() << "no host is made for a bad address";
        return std::unique_ptr<eng::net::NetHost>();
    });
    std::string error;
    EXPECT_FALSE(client.start(error));
    EXPECT_EQ(error, "'no:port:here' is not HOST or HOST:PORT");
    // A failed start still leaves a session, ended with the same text that start returned.
    EXPECT_EQ(client.session()->getEndLine(), error);
}

}  // namespace
