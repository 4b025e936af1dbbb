/*
 * Connects network peers to game rooms: service takes in what clients send, step advances the
 * rooms and sends out the results, and both work on m_sessions, which holds a peer's entry from
 * its connect event until it is refused, dropped, gone or shut down. A session starts unjoined and
 * becomes joined only through a Hello that the rooms admit; from then on its room and player id
 * route the peer's messages. Whenever a joined session is removed, the player leaves the room
 * first. refuse, drop and gone erase the session, so a reference to it must not be used after
 * them.
 */
#include "platform/desktop/server/DedicatedServer.h"

#include <cmath>
#include <variant>

#include "app/online/ServerRooms.h"

namespace desktop {

namespace {

using online::Reason;

std::uint32_t code(Reason reason) { return static_cast<std::uint32_t>(reason); }

// Wording for the log; the peer gets the number from code instead. The switch has no default, so a
// compiler that checks enum switches can point out a reason added without a name.
const char* reasonName(Reason reason) {
    switch (reason) {
        case Reason::VersionMismatch:
            return "version mismatch";
        case Reason::RoomFull:
            return "full";
        case Reason::ModeUnavailable:
            return "mode unavailable";
        case Reason::BadHandshake:
            return "bad handshake";
        case Reason::Malformed:
            return "malformed";
        case Reason::HandshakeTimeout:
            return "handshake timeout";
        case Reason::InputFlood:
            return "input flood";
        case Reason::ShuttingDown:
            return "shutting down";
        case Reason::ClientLeft:
            return "left";
        case Reason::None:
            break;
    }
    return "none";
}

}  // namespace

DedicatedServer::DedicatedServer(eng::net::NetHost& host, online::ServerRooms& rooms, std::string name,
                                 Log log)
    : m_host(host), m_rooms(rooms), m_name(std::move(name)), m_log(std::move(log)) {}

// nowMs is one fixed time for the whole call: it stamps new connections and also decides which
// handshakes are overdue.
void DedicatedServer::service(std::uint32_t timeoutMs, std::uint64_t nowMs) {
    eng::net::NetEvent event;
    std::uint32_t wait = timeoutMs;
    while (m_host.service(event, wait)) {
        // Only the first wait may block. What is already queued is then drained without waiting,
        // or a steady stream of packets could add up to timeoutMs per event.
        wait = 0;
        switch (event.type) {
            case eng::net::NetEventType::Connected: {
                Session& session = m_sessions[event.peer];
                session.connectedAtMs = nowMs;
                session.address = m_host.peerAddress(event.peer);
                break;
            }
            case eng::net::NetEventType::Disconnected:
                // After refuse or drop the session is already erased, so a disconnect event that
                // still follows finds nothing in gone and isn't logged a second time.
                gone(event.peer, event.reason == eng::net::kReasonTimeout ? "timed out" : "left");
                break;
            case eng::net::NetEventType::Received: {
                // Looked up with find, not [], so that a packet from a peer already refused or
                // dropped doesn't create a new session.
                auto it = m_sessions.find(event.peer);
                if (it != m_sessions.end()) received(event.peer, it->second, event.data);
                break;
            }
        }
    }
    // Connections that never said who they are.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        Session& session = it->second;
        const eng::net::PeerId peer = it->first;
        // Moved on before refuse, which erases this entry and would leave the iterator invalid.
        ++it;
        // A peer that connected in this same call has waited 0 ms, and one that has waited exactly
        // the limit still stays.
        if (!session.joined && nowMs - session.connectedAtMs > online::kHandshakeTimeoutMs) {
            refuse(peer, Reason::HandshakeTimeout);
        }
    }
}

// Where a branch calls drop, session is dangling afterwards, so nothing may touch it between there
// and the return.
void DedicatedServer::received(eng::net::PeerId peer, Session& session,
                               const std::vector<std::uint8_t>& data) {
    online::ClientMessage message;
    std::string error;
    if (!online::MessageCodec::decode(data, message, error)) {
        drop(peer, session, Reason::Malformed, error);
        return;
    }
    if (!session.joined) {
        // Before its Hello a client has nothing to say; a late packet of an
        // earlier connection is let pass.
        if (const auto* h = std::get_if<online::Hello>(&message)) hello(peer, session, *h);
        return;
    }
    // Joined from here on, so room and playerId are valid. A repeated Hello matches none of the
    // branches and is ignored.
    online::ServerRoom& room = m_rooms.room(session.room);
    if (const auto* input = std::get_if<online::Input>(&message)) {
        const Reason reason = room.input(session.playerId, *input);
        if (reason != Reason::None) drop(peer, session, reason, "");
    } else if (const auto* play = std::get_if<online::Play>(&message)) {
        // The nickname changes only if the room accepts the play, which keeps the name that gone
        // logs in line with the room.
        if (room.play(session.playerId, *play)) session.nickname = play->nickname;
    } else if (const auto* view = std::get_if<online::View>(&message)) {
        if (!room.view(session.playerId, *view)) drop(peer, session, Reason::Malformed, "a view of no size");
    } else if (std::holds_alternative<online::Leave>(message)) {
        // Leave ends the playing, not the connection: the session stays joined, step goes on
        // serving it, and a later Play is still handled.
        room.stopPlaying(session.playerId);
    }
}

// The checks that need no room come first. Only join gives out a place, so refusing before it, or
// on its refusal, leaves no player to remove.
void DedicatedServer::hello(eng::net::PeerId peer, Session& session, const online::Hello& hello) {
    if (hello.protocolVersion != online::kProtocolVersion) {
        refuse(peer, Reason::VersionMismatch);
        return;
    }
    if (hello.mode != m_rooms.mode()) {
        refuse(peer, Reason::ModeUnavailable);
        return;
    }
    const online::ServerRooms::Admission admitted = m_rooms.join(hello);
    if (admitted.refusal != Reason::None) {
        refuse(peer, admitted.refusal);
        return;
    }
    // Set only after admission, since this flag lets step, status and the cleanup paths use room
    // and playerId.
    session.joined = true;
    session.room = admitted.room;
    session.playerId = admitted.playerId;
    session.nickname = hello.nickname;
    const online::ServerRoom& room = m_rooms.room(admitted.room);
    online::Welcome welcome;
    welcome.serverName = m_name;
    welcome.room = static_cast<std::uint16_t>(admitted.room);
    welcome.playerId = admitted.playerId;
    welcome.worldWidth = room.worldWidth();
    welcome.worldHeight = room.worldHeight();
    welcome.people = static_cast<std::uint16_t>(room.people());
    welcome.maxPeople = static_cast<std::uint16_t>(room.maxPeople());
    send(peer, eng::net::Channel::Reliable, welcome);
    m_log("join room " + std::to_string(admitted.room) + " player " + std::to_string(admitted.playerId) +
          " '" + hello.nickname + "' from " + session.address);
}

// For peers that haven't joined, so no room is told. The reason travels twice, as a message and as
// the disconnect code, and the message must be sent while the connection is still open.
void DedicatedServer::refuse(eng::net::PeerId peer, Reason reason) {
    auto it = m_sessions.find(peer);
    // A copy, because the log line is written after the session is erased.
    const std::string address = it != m_sessions.end() ? it->second.address : std::string();
    send(peer, eng::net::Channel::Reliable, online::Refusal{reason});
    m_host.disconnect(peer, code(reason));
    m_sessions.erase(peer);
    m_log(std::string("refused ") + address + ": " + reasonName(reason));
}

// Unlike refuse, this sends no message, only the disconnect code, and it also serves joined peers.
// The session is erased last because the log line still reads it.
void DedicatedServer::drop(eng::net::PeerId peer, Session& session, Reason reason, const std::string& why) {
    if (session.joined) m_rooms.room(session.room).leave(session.playerId);
    m_log("drop room " + std::to_string(session.room) + " player " + std::to_string(session.playerId) +
          " from " + session.address + ": " + reasonName(reason) + (why.empty() ? "" : " (" + why + ")"));
    m_host.disconnect(peer, code(reason));
    m_sessions.erase(peer);
}

// The connection has already ended, so there is nothing to disconnect. A peer that never joined is
// forgotten without a log line.
void DedicatedServer::gone(eng::net::PeerId peer, const char* how) {
    auto it = m_sessions.find(peer);
    if (it == m_sessions.end()) return;
    const Session& session = it->second;
    if (session.joined) {
        m_rooms.room(session.room).leave(session.playerId);
        m_log("leave room " + std::to_string(session.room) + " player " + std::to_string(session.playerId) +
              " '" + session.nickname + "': " + how);
    }
    m_sessions.erase(it);
}

// The result of the host's send is discarded; sessions end through disconnect events or the
// server's own decisions, not through a failed send.
void DedicatedServer::send(eng::net::PeerId peer, eng::net::Channel channel,
                           const online::ServerMessage& message) {
    (void)m_host.send(peer, channel, online::MessageCodec::encode(message));
}

// The rooms advance first, so the events and snapshots sent below describe the step just made.
// Nothing in the loop may erase a session, as it iterates over m_sessions.
void DedicatedServer::step() {
    m_rooms.step();
    for (auto& [peer, session] : m_sessions) {
        if (!session.joined) continue;
        online::ServerRoom& room = m_rooms.room(session.room);
        for (const online::ServerMessage& event : room.takeEvents(session.playerId)) {
            send(peer, eng::net::Channel::Reliable, event);
        }
        // Events go out on every step, snapshots only on the steps the room picks. Snapshot
        // packets are already encoded, so they bypass send, and they travel unreliably, so a lost
        // one isn't repeated.
        if (!room.isSnapshotStep()) continue;
        for (const std::vector<std::uint8_t>& packet : room.snapshotPackets(session.playerId)) {
            (void)m_host.send(peer, eng::net::Channel::Unreliable, packet);
        }
    }
}

// Peers still in their handshake are disconnected too. The sessions are cleared after the loop
// rather than inside it, and the flush comes last so that it covers all the disconnects.
void DedicatedServer::shutDown() {
    for (const auto& [peer, session] : m_sessions) {
        if (session.joined) m_rooms.room(session.room).leave(session.playerId);
        m_host.disconnect(peer, code(Reason::ShuttingDown));
    }
    m_sessions.clear();
    m_host.flush();
}

// seconds is the time since the previous call, because the rates come from the bytes counted since
// then. Each call moves the marks, so two independent callers would shorten each other's counts.
eng::ValueMap DedicatedServer::status(double seconds) {
    eng::ValueVector rooms;
    int people = 0;
    int computers = 0;
    for (std::size_t i = 0; i < m_rooms.size(); ++i) {
        const online::ServerRoom& room = m_rooms.room(i);
        people += room.people();
        computers += room.computerPlayers();
        rooms.emplace_back(eng::ValueMap{{"room", static_cast<int>(i)},
                                         {"people", room.people()},
                                         {"max_people", room.maxPeople()},
                                         {"computer_players", room.computerPlayers()}});
    }
    eng::ValueVector clients;
    double totalIn = 0.0;
    double totalOut = 0.0;
    for (auto& [peer, session] : m_sessions) {
        if (!session.joined) continue;
        const eng::net::PeerStats stats = m_host.stats(peer);
        // With 12000 bytes received, a mark of 2000 and 5 seconds, the rate is 2000 bytes per
        // second. Without a positive time it is 0, though the marks still move.
        const double in =
            seconds > 0.0 ? static_cast<double>(stats.bytesReceived - session.bytesInMark) / seconds : 0.0;
        const double out =
            seconds > 0.0 ? static_cast<double>(stats.bytesSent - session.bytesOutMark) / seconds : 0.0;
        session.bytesInMark = stats.bytesReceived;
        session.bytesOutMark = stats.bytesSent;
        totalIn += in;
        totalOut += out;
        clients.emplace_back(eng::ValueMap{{"room", static_cast<int>(session.room)},
                                           {"player_id", static_cast<double>(session.playerId)},
                                           {"bytes_in_per_s", std::round(in)},
                                           {"bytes_out_per_s", std::round(out)},
                                           {"ping_ms", std::round(stats.roundTripMs)}});
    }
    // Using 1 when nobody has joined avoids 0/0, giving averages of 0. Averages use the unrounded
    // rates: 100.4 and 100.4 give 100.
    const double count = clients.empty() ? 1.0 : static_cast<double>(clients.size());
    return eng::ValueMap{{"rooms", std::move(rooms)},
                         {"people", people},
                         {"computer_players", computers},
                         {"clients", std::move(clients)},
                         {"bytes_in_per_client_per_s", std::round(totalIn / count)},
                         {"bytes_out_per_client_per_s", std::round(totalOut / count)}};
}

}  // namespace desktop
