#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/net/NetAddress.h"

namespace eng::net {

/// A connection as its host knows it; 0 is never a peer.
using PeerId = std::uint32_t;

/// Joins, leaves and events go reliable and in order; inputs and snapshots go
/// unreliable (a late one is worth nothing).
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };
inline constexpr std::size_t kChannelCount = 2;

/// The reason a peer gives when it leaves (the protocol defines its own codes
/// from 1 up); these two are the transport's.
inline constexpr std::uint32_t kReasonNone = 0;
inline constexpr std::uint32_t kReasonTimeout = 0xFFFFFFFFu;

enum class NetEventType : std::uint8_t { Connected, Disconnected, Received };

struct NetEvent {
    NetEventType type = NetEventType::Received;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    /// The packet, for Received.
    std::vector<std::uint8_t> data;
    /// For Disconnected: the code the other side gave, or kReasonTimeout when
    /// it stopped answering (or never answered a connect).
    std::uint32_t reason = kReasonNone;
};

struct PeerStats {
    double roundTripMs = 0.0;
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t packetsSent = 0;
    std::uint64_t packetsLost = 0;
};

struct HostLimits {
    /// Connections a host accepts at once (a client host needs 1).
    std::size_t maxPeers = 64;
    /// A peer that answers nothing for this long is disconnected with
    /// kReasonTimeout; a connect that is not answered within it fails so.
    std::uint32_t timeoutMs = 5000;
    /// Larger packets are refused by `send` and dropped on receipt.
    std::size_t maxPacketBytes = 64 * 1024;
};

/// One end of the network: a server's listening host or a client's host.
/// Single-threaded: every call from the thread that made it. Nothing happens
/// between calls to `service`, which sends what is queued and receives.
class NetHost {
public:
    virtual ~NetHost() = default;

    /// Starts connecting to `to`; a Connected or a Disconnected event tells how
    /// it went. 0 when it cannot even start (an unknown host name, no free slot).
    virtual PeerId connect(const NetAddress& to) = 0;
    /// Queues `bytes` for `peer`; false (and nothing queued) when the peer is
    /// not connected or the packet is larger than the limit.
    virtual bool send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) = 0;
    /// Sends whatever is queued now, without waiting for the next `service`.
    virtual void flush() = 0;
    /// Tells `peer` to leave with `reason` once what is queued has gone; a
    /// Disconnected event (with `reason`) follows here.
    virtual void disconnect(PeerId peer, std::uint32_t reason) = 0;
    /// Drops `peer` at once (it is told if a packet can still reach it); no
    /// event follows here.
    virtual void disconnectNow(PeerId peer, std::uint32_t reason) = 0;
    /// Sends, receives and hands out the next event: true with `event` filled,
    /// or false when none came within `timeoutMs` (0: do not wait).
    virtual bool service(NetEvent& event, std::uint32_t timeoutMs) = 0;

    [[nodiscard]] virtual PeerStats stats(PeerId peer) const = 0;
    /// Where `peer` connects from ("127.0.0.1:53211"), for logs; empty when unknown.
    [[nodiscard]] virtual std::string peerAddress(PeerId peer) const = 0;
    /// The port this host listens on (the one chosen when asked for 0), 0 for
    /// a client host.
    [[nodiscard]] virtual std::uint16_t boundPort() const = 0;
    /// Bytes on the wire in each direction since the host was made, every peer.
    [[nodiscard]] virtual std::uint64_t totalBytesSent() const = 0;
    [[nodiscard]] virtual std::uint64_t totalBytesReceived() const = 0;
};

/// An ENet host listening on `bind` (port 0: any free port). Null with `error`
/// set to one line when the socket cannot be made (the port is in use...).
std::unique_ptr<NetHost> createServerHost(const NetAddress& bind, const HostLimits& limits,
                                          std::string& error);
/// An ENet host that connects out.
std::unique_ptr<NetHost> createClientHost(const HostLimits& limits, std::string& error);

}  // namespace eng::net
