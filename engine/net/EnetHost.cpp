#include "engine/net/EnetHost.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

namespace eng::net {

namespace {

/// ENet reports a timeout as a disconnect carrying 0, so reasons travel one
/// up: the protocol's codes and kReasonNone arrive as given, and a 0 on the
/// wire can only mean the peer stopped answering.
std::uint32_t reasonToWire(std::uint32_t reason) { return reason + 1u; }

std::uint32_t reasonFromWire(std::uint32_t data) { return data == 0 ? kReasonTimeout : data - 1u; }

/// Once per process, from whichever thread comes first; never undone while
/// the process runs, since other hosts may still be open.
bool startEnet(std::string& error) {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = enet_initialize() == 0; });
    if (!started) error = "cannot start the network library";
    return started;
}

/// A numeric IPv4 address as it is, or a host name looked up.
bool resolve(const std::string& host, ENetAddress& address) {
    if (host.empty()) return false;
    if (enet_address_set_host_ip(&address, host.c_str()) == 0) return true;
    return enet_address_set_host(&address, host.c_str()) == 0;
}

/// Pings go out when a peer has been quiet this long; a quarter of the
/// timeout leaves room for a lost ping or two before the peer counts as gone.
std::uint32_t pingIntervalFor(std::uint32_t timeoutMs) {
    return std::clamp<std::uint32_t>(timeoutMs / 4, 1, ENET_PEER_PING_INTERVAL);
}

/// The longest a service call sleeps at once, so that resends and pings go
/// out on time while it waits for a long `timeoutMs`.
constexpr std::uint64_t kLongestWaitMs = 10;

void applyLimits(ENetHost* host, const HostLimits& limits) {
    // ENet refuses larger sends and drops larger packets on receipt, and
    // bounds what it buffers for a peer the game has not read yet.
    host->maximumPacketSize = limits.maxPacketBytes;
    host->maximumWaitingData = std::max<std::size_t>(16 * limits.maxPacketBytes, 256 * 1024);
}

std::size_t peerSlots(const HostLimits& limits) {
    return std::clamp<std::size_t>(limits.maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
}

}  // namespace

EnetHost::EnetHost(ENetHost* host, const HostLimits& limits, bool listening)
    : m_host(host), m_limits(limits), m_start(std::chrono::steady_clock::now()) {
    m_limits.timeoutMs = std::max<std::uint32_t>(m_limits.timeoutMs, 1);
    applyLimits(m_host, m_limits);
    ENetAddress bound{};
    if (listening && enet_socket_get_address(m_host->socket, &bound) == 0) m_boundPort = bound.port;
}

EnetHost::~EnetHost() {
    // Peers go without a word, as a process that ends would leave them.
    for (auto& [id, peer] : m_peers) peer.peer->data = nullptr;
    enet_host_destroy(m_host);
}

std::uint64_t EnetHost::nowMs() const {
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

EnetHost::Peer& EnetHost::adopt(ENetPeer* peer, PeerState state, std::uint64_t now) {
    const PeerId id = ++m_lastId;
    Peer& entry = m_peers[id];
    entry.id = id;
    entry.peer = peer;
    entry.state = state;
    entry.sinceMs = now;
    peer->data = &entry;
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, m_limits.timeoutMs, m_limits.timeoutMs);
    enet_peer_ping_interval(peer, pingIntervalFor(m_limits.timeoutMs));
    return entry;
}

void EnetHost::forget(Peer& peer) {
    peer.peer->data = nullptr;
    m_peers.erase(peer.id);
}

EnetHost::Peer* EnetHost::find(PeerId id) {
    const auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : &it->second;
}

const EnetHost::Peer* EnetHost::find(PeerId id) const {
    const auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : &it->second;
}

PeerId EnetHost::connect(const NetAddress& to) {
    ENetAddress address{};
    if (to.port == 0 || !resolve(to.host, address)) return 0;
    address.port = to.port;
    ENetPeer* peer = enet_host_connect(m_host, &address, kChannelCount, 0);
    if (peer == nullptr) return 0;
    return adopt(peer, PeerState::Connecting, nowMs()).id;
}

bool EnetHost::send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) {
    Peer* entry = find(peer);
    if (entry == nullptr || entry->state != PeerState::Connected) return false;
    if (bytes.size() > m_limits.maxPacketBytes) return false;
    // An unreliable packet too large for one datagram is still sent
    // unreliably, in unreliable fragments: resending it would make it late.
    const enet_uint32 flags =
        channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(entry->peer, static_cast<enet_uint8>(channel), packet) < 0) {
        enet_packet_destroy(packet);
        return false;
    }
    ++entry->counted.packetsSent;
    return true;
}

void EnetHost::flush() { enet_host_flush(m_host); }

void EnetHost::disconnect(PeerId peer, std::uint32_t reason) {
    Peer* entry = find(peer);
    if (entry == nullptr || entry->state == PeerState::Leaving) return;
    if (entry->state == PeerState::Connecting) {
        // ENet drops a connect in progress at once and says nothing; the
        // event the caller waits for is made here.
        enet_peer_disconnect(entry->peer, reasonToWire(reason));
        NetEvent event;
        event.type = NetEventType::Disconnected;
        event.peer = peer;
        event.reason = reason;
        m_pending.push_back(std::move(event));
        forget(*entry);
        return;
    }
    entry->state = PeerState::Leaving;
    entry->reason = reason;
    enet_peer_disconnect_later(entry->peer, reasonToWire(reason));
}

void EnetHost::disconnectNow(PeerId peer, std::uint32_t reason) {
    Peer* entry = find(peer);
    if (entry == nullptr) return;
    enet_peer_disconnect_now(entry->peer, reasonToWire(reason));
    forget(*entry);
}

void EnetHost::harvestCounters(std::uint64_t now) {
    // ENet's counters are 32 bits, and it clears the per-peer ones once a
    // second for its bandwidth limits (which these hosts never set): they are
    // moved into 64-bit sums before every service call and after it.
    m_bytesSent += m_host->totalSentData;
    m_bytesReceived += m_host->totalReceivedData;
    m_host->totalSentData = 0;
    m_host->totalReceivedData = 0;
    for (auto& [id, entry] : m_peers) {
        ENetPeer* peer = entry.peer;
        if (peer->incomingDataTotal > 0 && entry.state != PeerState::Connecting) entry.sinceMs = now;
        entry.counted.bytesReceived += peer->incomingDataTotal;
        entry.counted.bytesSent += peer->outgoingDataTotal;
        entry.counted.packetsLost += peer->packetsLost;
        peer->incomingDataTotal = 0;
        peer->outgoingDataTotal = 0;
        peer->packetsLost = 0;
    }
}

bool EnetHost::translate(const ENetEvent& raw, NetEvent& event, std::uint64_t now) {
    auto* entry = static_cast<Peer*>(raw.peer->data);
    switch (raw.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (entry == nullptr) entry = &adopt(raw.peer, PeerState::Connected, now);
            entry->state = PeerState::Connected;
            entry->sinceMs = now;
            event = NetEvent{};
            event.type = NetEventType::Connected;
            event.peer = entry->id;
            return true;
        case ENET_EVENT_TYPE_DISCONNECT: {
            if (entry == nullptr) return false;
            event = NetEvent{};
            event.type = NetEventType::Disconnected;
            event.peer = entry->id;
            event.reason = entry->state == PeerState::Leaving ? entry->reason : reasonFromWire(raw.data);
            forget(*entry);
            return true;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            ENetPacket* packet = raw.packet;
            // What a peer sends after it was told to leave is no longer handed
            // out; nor is what is larger than this host takes.
            const bool wanted = entry != nullptr && entry->state == PeerState::Connected &&
                                raw.channelID < kChannelCount &&
                                packet->dataLength <= m_limits.maxPacketBytes;
            if (wanted) {
                event = NetEvent{};
                event.type = NetEventType::Received;
                event.peer = entry->id;
                event.channel = static_cast<Channel>(raw.channelID);
                event.data.assign(packet->data, packet->data + packet->dataLength);
            }
            enet_packet_destroy(packet);
            return wanted;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
    return false;
}

void EnetHost::expire(std::uint64_t now) {
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Peer& entry = it->second;
        if (now - entry.sinceMs < m_limits.timeoutMs) {
            ++it;
            continue;
        }
        NetEvent event;
        event.type = NetEventType::Disconnected;
        event.peer = entry.id;
        event.reason = entry.state == PeerState::Leaving ? entry.reason : kReasonTimeout;
        m_pending.push_back(std::move(event));
        // Nothing is sent: the peer answered nothing for the whole timeout.
        entry.peer->data = nullptr;
        enet_peer_reset(entry.peer);
        it = m_peers.erase(it);
    }
}

std::uint64_t EnetHost::nextDeadline() const {
    std::uint64_t earliest = UINT64_MAX;
    for (const auto& [id, entry] : m_peers) earliest = std::min(earliest, entry.sinceMs + m_limits.timeoutMs);
    return earliest;
}

bool EnetHost::service(NetEvent& event, std::uint32_t timeoutMs) {
    const std::uint64_t until = nowMs() + timeoutMs;
    while (true) {
        if (!m_pending.empty()) {
            event = std::move(m_pending.front());
            m_pending.pop_front();
            return true;
        }
        harvestCounters(nowMs());
        ENetEvent raw{};
        const int got = enet_host_service(m_host, &raw, 0);
        const std::uint64_t now = nowMs();
        harvestCounters(now);
        if (got > 0 && translate(raw, event, now)) return true;
        expire(now);
        if (!m_pending.empty() || got > 0) continue;
        if (now >= until) return false;
        const std::uint64_t wake = std::min({until, nextDeadline(), now + kLongestWaitMs});
        if (wake <= now) continue;
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
        enet_socket_wait(m_host->socket, &condition, static_cast<enet_uint32>(wake - now));
    }
}

PeerStats EnetHost::stats(PeerId peer) const {
    const Peer* entry = find(peer);
    if (entry == nullptr) return {};
    PeerStats stats = entry->counted;
    stats.roundTripMs = static_cast<double>(entry->peer->roundTripTime);
    stats.bytesReceived += entry->peer->incomingDataTotal;
    stats.bytesSent += entry->peer->outgoingDataTotal;
    stats.packetsLost += entry->peer->packetsLost;
    return stats;
}

std::string EnetHost::peerAddress(PeerId peer) const {
    const Peer* entry = find(peer);
    if (entry == nullptr) return {};
    std::array<char, 64> text{};
    if (enet_address_get_host_ip(&entry->peer->address, text.data(), text.size()) != 0) return {};
    return std::string(text.data()) + ":" + std::to_string(entry->peer->address.port);
}

std::uint16_t EnetHost::boundPort() const { return m_boundPort; }

std::uint64_t EnetHost::totalBytesSent() const { return m_bytesSent + m_host->totalSentData; }

std::uint64_t EnetHost::totalBytesReceived() const { return m_bytesReceived + m_host->totalReceivedData; }

std::unique_ptr<NetHost> createServerHost(const NetAddress& bind, const HostLimits& limits,
                                          std::string& error) {
    if (!startEnet(error)) return nullptr;
    ENetAddress address{};
    if (!resolve(bind.host, address)) {
        error = "cannot listen on " + bind.toString() + ": no such address";
        return nullptr;
    }
    address.port = bind.port;
    ENetHost* host = enet_host_create(&address, peerSlots(limits), kChannelCount, 0, 0);
    if (host == nullptr) {
        const int cause = errno;
        error = "cannot listen on " + bind.toString() + ": " + std::strerror(cause);
        return nullptr;
    }
    error.clear();
    return std::make_unique<EnetHost>(host, limits, true);
}

std::unique_ptr<NetHost> createClientHost(const HostLimits& limits, std::string& error) {
    if (!startEnet(error)) return nullptr;
    ENetHost* host = enet_host_create(nullptr, peerSlots(limits), kChannelCount, 0, 0);
    if (host == nullptr) {
        const int cause = errno;
        error = std::string("cannot open a network socket: ") + std::strerror(cause);
        return nullptr;
    }
    error.clear();
    return std::make_unique<EnetHost>(host, limits, false);
}

}  // namespace eng::net
