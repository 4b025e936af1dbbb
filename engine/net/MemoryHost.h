#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/net/MemoryWire.h"
#include "engine/net/NetHost.h"

namespace eng::net {

/// A NetHost on a MemoryWire. It goes through the handshake and the leave as
/// an ENet host does (a connect is answered, the answer acknowledged; a leave
/// is acknowledged), so that events come in the same order; the wire decides
/// what arrives when. Its time is the wire's: `service` never waits.
class MemoryHost final : public NetHost {
public:
    MemoryHost(std::shared_ptr<MemoryWire> wire, const HostLimits& limits);
    ~MemoryHost() override;
    MemoryHost(const MemoryHost&) = delete;
    MemoryHost& operator=(const MemoryHost&) = delete;

    /// Takes its place on the wire; false when the port is taken.
    bool attach(const NetAddress& address);

    PeerId connect(const NetAddress& to) override;
    bool send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override;
    void flush() override;
    void disconnect(PeerId peer, std::uint32_t reason) override;
    void disconnectNow(PeerId peer, std::uint32_t reason) override;
    bool service(NetEvent& event, std::uint32_t timeoutMs) override;

    [[nodiscard]] PeerStats stats(PeerId peer) const override;
    [[nodiscard]] std::string peerAddress(PeerId peer) const override;
    [[nodiscard]] std::uint16_t boundPort() const override;
    [[nodiscard]] std::uint64_t totalBytesSent() const override;
    [[nodiscard]] std::uint64_t totalBytesReceived() const override;

    // What the wire calls.
    [[nodiscard]] const NetAddress& address() const { return m_address; }
    void receive(const MemoryDatagram& datagram);
    /// Marks every peer whose other end is still there as heard from now.
    void hearLivePeers();
    /// Drops the peers whose timeout has run out.
    void expire();
    [[nodiscard]] std::uint64_t nextDeadline() const;
    /// Whether `peer` here is the other end of `otherPeer` on host `otherHost`.
    [[nodiscard]] bool pairs(PeerId peer, std::uint64_t otherHost, PeerId otherPeer) const;
    void countLost(PeerId peer);

private:
    enum class PeerState : std::uint8_t { Connecting, Accepting, Connected, Leaving };

    struct Peer {
        PeerState state = PeerState::Connecting;
        std::uint64_t remoteHost = 0;
        PeerId remotePeer = 0;
        NetAddress remoteAddress;
        std::uint32_t reason = kReasonNone;
        /// When the connect began or came in, or when the other end was last heard.
        std::uint64_t sinceMs = 0;
        PeerStats stats;
    };

    Peer* find(PeerId id);
    [[nodiscard]] const Peer* find(PeerId id) const;
    using PeerMap = std::map<PeerId, Peer>;

    /// The peer `datagram` is meant for, if it came from that peer's other end.
    PeerMap::iterator peerFor(const MemoryDatagram& datagram);
    [[nodiscard]] MemoryDatagram to(PeerId id, const Peer& peer, MemoryDatagram::Kind kind) const;
    void report(NetEventType type, PeerId peer, std::uint32_t reason = kReasonNone);
    /// Drops what `peer` has queued; true when its connect was among it.
    bool dropQueued(PeerId peer);
    void sendQueued();

    std::shared_ptr<MemoryWire> m_wire;
    HostLimits m_limits;
    std::uint64_t m_id = 0;
    NetAddress m_address;
    PeerId m_lastId = 0;
    PeerMap m_peers;
    std::vector<MemoryDatagram> m_queued;
    std::deque<NetEvent> m_events;
    std::uint64_t m_bytesSent = 0;
    std::uint64_t m_bytesReceived = 0;
};

}  // namespace eng::net
