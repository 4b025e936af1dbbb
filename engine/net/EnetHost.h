#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>

#include "engine/net/NetHost.h"

namespace eng::net {

/// A NetHost on an ENet host: channel 0 reliable and ordered, channel 1
/// unreliable and sequenced. Besides ENet's own timeouts, it keeps a deadline
/// of its own for each peer (a connect unanswered, a peer unheard for the
/// limits' timeout), since ENet checks its timeouts only when a resend falls
/// due, which can be well after the time asked for.
///
/// A peer's byte counts are ENet's own: every datagram that came from it, and
/// what was queued for it with ENet's command headers; the few bytes of each
/// outgoing datagram's header and the acknowledgements are in the host's
/// totals only.
class EnetHost final : public NetHost {
public:
    /// Takes `host` (made with kChannelCount channels); `listening` when it
    /// was bound to an address.
    EnetHost(ENetHost* host, const HostLimits& limits, bool listening);
    ~EnetHost() override;
    EnetHost(const EnetHost&) = delete;
    EnetHost& operator=(const EnetHost&) = delete;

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

private:
    enum class PeerState : std::uint8_t { Connecting, Connected, Leaving };

    struct Peer {
        PeerId id = 0;
        ENetPeer* peer = nullptr;
        PeerState state = PeerState::Connecting;
        /// The reason given to `disconnect`, reported when the leave is done.
        std::uint32_t reason = kReasonNone;
        /// When the connect began, or when the peer was last heard from.
        std::uint64_t sinceMs = 0;
        /// What ENet counted and this host has taken from its counters.
        PeerStats counted;
    };

    [[nodiscard]] std::uint64_t nowMs() const;
    Peer& adopt(ENetPeer* peer, PeerState state, std::uint64_t now);
    void forget(Peer& peer);
    [[nodiscard]] Peer* find(PeerId id);
    [[nodiscard]] const Peer* find(PeerId id) const;
    void harvestCounters(std::uint64_t now);
    bool translate(const ENetEvent& raw, NetEvent& event, std::uint64_t now);
    void expire(std::uint64_t now);
    [[nodiscard]] std::uint64_t nextDeadline() const;

    ENetHost* m_host;
    HostLimits m_limits;
    std::uint16_t m_boundPort = 0;
    std::chrono::steady_clock::time_point m_start;
    PeerId m_lastId = 0;
    /// By id, so that peers expiring together are reported in the order they came.
    std::map<PeerId, Peer> m_peers;
    /// Events this host made itself (a connect given up, a peer unheard).
    std::deque<NetEvent> m_pending;
    std::uint64_t m_bytesSent = 0;
    std::uint64_t m_bytesReceived = 0;
};

}  // namespace eng::net
