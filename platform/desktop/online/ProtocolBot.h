#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/NetHost.h"
#include "framework/online/MessageCodec.h"

namespace online {
struct SnakesClientState;
class SnakesSnapshotDecoder;
}  // namespace online

namespace desktop {

/// A player of a Snakes room at the protocol's level, with no game of its
/// own: it says Hello, plays, sends its hand's steering as a client does (a
/// frame a step, a packet every other step with the newest frames and the
/// newest snapshot it holds) and keeps what the room tells it, snapshots
/// rebuilt by the client's own decoder. The load run's bots and the tests
/// that play a room through a server are made of it.
class ProtocolBot {
public:
    /// `hello` is sent once the connection is made.
    ProtocolBot(std::unique_ptr<eng::net::NetHost> host, online::Hello hello);
    ~ProtocolBot();
    ProtocolBot(const ProtocolBot&) = delete;
    ProtocolBot& operator=(const ProtocolBot&) = delete;

    /// Starts connecting; false when not even that can be done.
    bool connect(const eng::net::NetAddress& server);
    /// What the host has now: messages kept, snapshots applied.
    void service();
    /// Plays under the Hello's name and look.
    void play();
    /// One step of the hand while playing: heading `angle` (1/65536 of a
    /// turn), the action held or not. At home it only acknowledges snapshots.
    void step(std::uint16_t angle, bool action);
    /// Sends what is queued now.
    void flush();
    /// Says goodbye (the server hears ClientLeft).
    void disconnect();

    [[nodiscard]] bool isConnected() const { return m_connected; }
    /// Ended by the server (a refusal, a drop, a timeout) or by `disconnect`.
    [[nodiscard]] bool isGone() const { return m_gone; }
    /// The transport's disconnect code once gone (a Reason of the protocol's).
    [[nodiscard]] std::uint32_t goneReason() const { return m_goneReason; }
    /// A message or a snapshot that could not be read, else empty.
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] const std::optional<online::Welcome>& welcome() const { return m_welcome; }
    [[nodiscard]] const std::optional<online::Refusal>& refusal() const { return m_refusal; }
    [[nodiscard]] std::uint32_t playerId() const { return m_welcome ? m_welcome->playerId : 0; }
    /// Between Spawned and GameEnded.
    [[nodiscard]] bool isPlaying() const { return m_playing; }
    /// Every message but the snapshots, oldest first, since the last take.
    [[nodiscard]] std::vector<online::ServerMessage> takeMessages();
    /// The newest leaderboard received.
    [[nodiscard]] const std::optional<online::Leaderboard>& leaderboard() const { return m_leaderboard; }
    /// The room as the newest whole snapshot left it.
    [[nodiscard]] const online::SnakesClientState& state() const;
    [[nodiscard]] std::uint64_t snapshotsCompleted() const { return m_snapshots; }
    [[nodiscard]] const online::Hello& hello() const { return m_hello; }
    [[nodiscard]] eng::net::NetHost& host() const { return *m_host; }

private:
    void received(const std::vector<std::uint8_t>& data);
    void send(eng::net::Channel channel, const online::ClientMessage& message);

    std::unique_ptr<eng::net::NetHost> m_host;
    std::unique_ptr<online::SnakesSnapshotDecoder> m_decoder;
    online::Hello m_hello;
    eng::net::PeerId m_peer = 0;
    bool m_connected = false;
    bool m_gone = false;
    std::uint32_t m_goneReason = 0;
    std::string m_error;
    std::optional<online::Welcome> m_welcome;
    std::optional<online::Refusal> m_refusal;
    std::optional<online::Leaderboard> m_leaderboard;
    bool m_playing = false;
    std::vector<online::ServerMessage> m_messages;
    std::vector<online::InputFrame> m_recent;
    std::uint32_t m_sequence = 0;
    std::uint32_t m_steps = 0;
    std::uint64_t m_snapshots = 0;
};

}  // namespace desktop
