#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Value.h"
#include "engine/net/NetHost.h"
#include "framework/online/MessageCodec.h"

namespace online {
class ServerRooms;
}  // namespace online

namespace desktop {

/// The dedicated server's sessions over one listening host: the handshake
/// (a Hello of the right version and mode within kHandshakeTimeoutMs, else a
/// refusal), each person's messages handed to its room, and after every room
/// step its events (reliable) and at snapshot steps its view (unreliable). A
/// client that sends what cannot be read is dropped alone, with the reason.
class DedicatedServer {
public:
    using Log = std::function<void(const std::string& line)>;

    DedicatedServer(eng::net::NetHost& host, online::ServerRooms& rooms, std::string name, Log log);

    /// Everything the host has for us now; the first event may be waited for
    /// up to `timeoutMs`. `nowMs` is the steady clock's, for the handshakes.
    void service(std::uint32_t timeoutMs, std::uint64_t nowMs);
    /// One step of every room, then what each person is told.
    void step();
    /// Every client is told the server is going, and let go.
    void shutDown();

    [[nodiscard]] std::size_t sessions() const { return m_sessions.size(); }
    /// The status line's members other than the step times: the rooms, the
    /// people, each client's bytes a second since the last call, `seconds` ago.
    [[nodiscard]] eng::ValueMap status(double seconds);

private:
    struct Session {
        std::uint64_t connectedAtMs = 0;
        bool joined = false;
        std::size_t room = 0;
        std::uint32_t playerId = 0;
        std::string nickname;
        std::string address;
        std::uint64_t bytesInMark = 0;
        std::uint64_t bytesOutMark = 0;
    };

    void received(eng::net::PeerId peer, Session& session, const std::vector<std::uint8_t>& data);
    void hello(eng::net::PeerId peer, Session& session, const online::Hello& hello);
    void refuse(eng::net::PeerId peer, online::Reason reason);
    void drop(eng::net::PeerId peer, Session& session, online::Reason reason, const std::string& why);
    void gone(eng::net::PeerId peer, const char* how);
    void send(eng::net::PeerId peer, eng::net::Channel channel, const online::ServerMessage& message);

    eng::net::NetHost& m_host;
    online::ServerRooms& m_rooms;
    std::string m_name;
    Log m_log;
    std::map<eng::net::PeerId, Session> m_sessions;
};

}  // namespace desktop
