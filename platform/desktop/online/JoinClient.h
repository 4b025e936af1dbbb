#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/net/NetHost.h"
#include "framework/online/MessageCodec.h"
#include "framework/online/Protocol.h"

class SnakesClientSession;
namespace online {
class SnakesSnapshotDecoder;
}  // namespace online

namespace desktop {

/// `--join`: the process's side of a game joined to a server's room. It owns
/// the connection (a client host of the transport), turns packets into the
/// protocol's messages and snapshots for the game's session and the
/// session's messages into packets, and measures the link. Serviced once
/// before and once after every game step.
class JoinClient {
public:
    /// What the link did over the last second.
    struct Figures {
        double pingMs = 0.0;
        double snapshotsPerSecond = 0.0;
        double bytesInPerSecond = 0.0;
        double bytesOutPerSecond = 0.0;
    };

    /// Makes the client host (the transport's, unless a test has its own).
    using HostFactory =
        std::function<std::unique_ptr<eng::net::NetHost>(const eng::net::HostLimits&, std::string& error)>;

    /// `address` as --join has it; `programVersion` for the handshake.
    JoinClient(std::string address, std::string programVersion, HostFactory factory = {});
    ~JoinClient();
    JoinClient(const JoinClient&) = delete;
    JoinClient& operator=(const JoinClient&) = delete;

    /// Starts connecting; false (with the reason on the home screen and in
    /// `error`) when not even that can be done.
    bool start(std::string& error);
    /// Before a game step: what came in goes to the game.
    void beforeStep();
    /// After a game step: what the game has for the room goes out. `seconds`
    /// is the step's length on the game's clock.
    void afterStep(double seconds);
    /// The room is told the user leaves, and the connection is closed.
    void close();

    [[nodiscard]] const Figures& figures() const { return m_figures; }
    [[nodiscard]] bool isConnected() const { return m_peer != 0 && m_connected; }
    [[nodiscard]] SnakesClientSession* session() const { return m_session.get(); }
    /// The F3 panel's and the stats file's line of the link's figures.
    [[nodiscard]] std::string figuresText() const;
    /// The same as the stats file's "# online" line has them.
    [[nodiscard]] std::string statsLine() const;

    /// How long the transport waits for an answer before the link is lost.
    static constexpr std::uint32_t kTimeoutMs = online::kIdleTimeoutMs;

private:
    void handle(const eng::net::NetEvent& event);
    void lose(const std::string& line);
    void send(bool reliable, const std::vector<std::uint8_t>& packet);

    std::string m_address;
    std::string m_programVersion;
    HostFactory m_factory;
    std::unique_ptr<eng::net::NetHost> m_host;
    std::unique_ptr<online::SnakesSnapshotDecoder> m_decoder;
    std::unique_ptr<SnakesClientSession> m_session;
    eng::net::PeerId m_peer = 0;
    bool m_connected = false;
    bool m_closed = false;
    Figures m_figures;
    // The last second of steps, for the rates.
    struct Sample {
        double seconds = 0.0;
        std::uint64_t bytesIn = 0;
        std::uint64_t bytesOut = 0;
        int snapshots = 0;
    };
    std::deque<Sample> m_samples;
    int m_snapshotsThisStep = 0;
    /// The game's messages for the room from before the connection was made.
    std::vector<online::ClientMessage> m_waiting;
};

}  // namespace desktop
