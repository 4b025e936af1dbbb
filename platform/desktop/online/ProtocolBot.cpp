/*
 * Plays the client's side of the online protocol without a game behind it, keeping what the server
 * says for its owner to inspect. After connect(), the owner calls service() to take in events,
 * step() to produce input and flush() to push packets out. The server's messages drive the state:
 * Spawned starts the sending of input frames and GameEnded stops it. Unlike JoinClient, it drops
 * whatever is sent before the connection is made.
 */
#include "platform/desktop/online/ProtocolBot.h"

#include <utility>
#include <variant>

#include "framework/online/Protocol.h"
#include "snakes/online/SnakesClientState.h"
#include "snakes/online/SnakesSnapshotDecoder.h"

namespace desktop {

namespace {
/// Messages kept untaken at most: a bot nobody reads stays bounded.
constexpr std::size_t kMaxKeptMessages = 4096;
}  // namespace

ProtocolBot::ProtocolBot(std::unique_ptr<eng::net::NetHost> host, online::Hello hello)
    : m_host(std::move(host)),
      m_decoder(std::make_unique<online::SnakesSnapshotDecoder>()),
      m_hello(std::move(hello)) {}

ProtocolBot::~ProtocolBot() = default;

// True means the attempt has begun; the Connected event comes through service().
bool ProtocolBot::connect(const eng::net::NetAddress& server) {
    m_peer = m_host->connect(server);
    return m_peer != 0;
}

void ProtocolBot::service() {
    eng::net::NetEvent event;
    while (!m_gone && m_host->service(event, 0)) {
        switch (event.type) {
            case eng::net::NetEventType::Connected:
                // Must be set before the hello, because send() drops everything while it is false.
                m_connected = true;
                send(eng::net::Channel::Reliable, m_hello);
                break;
            case eng::net::NetEventType::Disconnected:
                m_connected = false;
                // Final: service() no longer touches the host once this is set.
                m_gone = true;
                m_playing = false;
                m_goneReason = event.reason;
                break;
            case eng::net::NetEventType::Received:
                received(event.data);
                break;
        }
    }
}

void ProtocolBot::received(const std::vector<std::uint8_t>& data) {
    online::ServerMessage message;
    std::string error;
    if (!online::MessageCodec::decode(data, message, error)) {
        // An unreadable message is noted and the connection kept, so the owner has to look at the
        // error.
        m_error = error;
        return;
    }
    if (const auto* snapshot = std::get_if<online::SnapshotPacket>(&message)) {
        if (!m_decoder->apply(snapshot->bytes, error)) m_error = error;
        m_snapshots += static_cast<std::uint64_t>(m_decoder->takeCompleted());
        return;
    }
    // The latest of each kind is stored apart from the queue, so it outlasts takeMessages() and a
    // full queue.
    if (const auto* welcome = std::get_if<online::Welcome>(&message)) m_welcome = *welcome;
    if (const auto* refusal = std::get_if<online::Refusal>(&message)) m_refusal = *refusal;
    if (const auto* board = std::get_if<online::Leaderboard>(&message)) m_leaderboard = *board;
    if (std::holds_alternative<online::Spawned>(message)) m_playing = true;
    if (std::holds_alternative<online::GameEnded>(message)) {
        m_playing = false;
        // Frames of the finished game must not go out with the next game's first input. The
        // sequence number runs on.
        m_recent.clear();
    }
    // Comes last because it moves the message the checks above read. When the queue is full the
    // new message is dropped, not the oldest.
    if (m_messages.size() < kMaxKeptMessages) m_messages.push_back(std::move(message));
}

// Only asks; m_playing waits for the server's Spawned.
void ProtocolBot::play() {
    send(eng::net::Channel::Reliable, online::Play{m_hello.nickname, m_hello.skinKey, m_hello.colorKey});
}

void ProtocolBot::step(std::uint16_t angle, bool action) {
    ++m_steps;
    if (!m_playing) {
        // At home the snapshots still want acknowledging, as the game's client does.
        if (m_welcome && m_steps % online::kStepsPerInputPacket == 0)
            send(eng::net::Channel::Unreliable, online::Input{m_decoder->state().sequence, {}});
        return;
    }
    // Each step in play adds one frame, and a packet goes out when the sequence divides evenly by
    // kStepsPerInputPacket; if that were 3, at 3, 6 and 9. It carries the newest
    // kInputsSentPerPacket frames, so where that number is larger, frames repeat in later packets
    // and cover a lost one.
    m_recent.push_back(online::InputFrame{++m_sequence, angle, true, action});
    if (m_recent.size() > online::kInputsSentPerPacket) m_recent.erase(m_recent.begin());
    if (m_sequence % online::kStepsPerInputPacket != 0) return;
    send(eng::net::Channel::Unreliable, online::Input{m_decoder->state().sequence, m_recent});
}

void ProtocolBot::flush() { m_host->flush(); }

void ProtocolBot::disconnect() {
    if (m_peer != 0 && m_connected)
        m_host->disconnect(m_peer, static_cast<std::uint32_t>(online::Reason::ClientLeft));
    // Stops further sends at once; m_gone waits for the Disconnected event, so service() can still
    // run.
    m_connected = false;
}

std::vector<online::ServerMessage> ProtocolBot::takeMessages() { return std::exchange(m_messages, {}); }

// A reference into the decoder, so later snapshots may change what it shows.
const online::SnakesClientState& ProtocolBot::state() const { return m_decoder->state(); }

void ProtocolBot::send(eng::net::Channel channel, const online::ClientMessage& message) {
    if (m_peer == 0 || !m_connected) return;
    (void)m_host->send(m_peer, channel, online::MessageCodec::encode(message));
}

}  // namespace desktop
