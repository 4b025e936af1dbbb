/*
 * Keeps this host's end of its in-memory connections as a small state machine over numbered peers.
 * Packets, connects and ordinary leaves wait in m_queued until flush or service puts them on the
 * wire. What arrives comes through receive, which the wire calls as its clock is advanced; it
 * changes peer states, posts answers at once and leaves events for service to hand out one by one.
 * A connection takes three datagrams: Connect from one end, Accept back, Established in reply.
 * attach has to succeed before anything is sent, since datagrams carry the id it yields.
 */
#include "engine/net/MemoryHost.h"

#include <algorithm>
#include <utility>

namespace eng::net {

using Kind = MemoryDatagram::Kind;

MemoryHost::MemoryHost(std::shared_ptr<MemoryWire> wire, const HostLimits& limits)
    : m_wire(std::move(wire)), m_limits(limits) {
    // With a timeout of 0, expire would drop a peer in the very step that heard it, as 0 < 0 is
    // false.
    m_limits.timeoutMs = std::max<std::uint32_t>(m_limits.timeoutMs, 1);
}

// The wire keeps a plain pointer to this host, so it has to be taken off before the object goes.
// An m_id of 0 means it holds no place there.
MemoryHost::~MemoryHost() {
    // As a process that ends: the other ends hear nothing more and time out.
    if (m_id != 0) m_wire->detach(m_id);
}

bool MemoryHost::attach(const NetAddress& address) {
    m_id = m_wire->attach(*this, address, m_address);
    return m_id != 0;
}

MemoryHost::Peer* MemoryHost::find(PeerId id) {
    const auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : &it->second;
}

const MemoryHost::Peer* MemoryHost::find(PeerId id) const {
    const auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : &it->second;
}

MemoryHost::PeerMap::iterator MemoryHost::peerFor(const MemoryDatagram& datagram) {
    // A datagram that names a peer here must also come from the host and peer this one is tied to.
    // A late one for a connection already dropped finds nothing and is ignored.
    if (datagram.toPeer != 0) {
        const auto it = m_peers.find(datagram.toPeer);
        if (it == m_peers.end()) return it;
        const Peer& peer = it->second;
        // A connecting peer learns who answers from the answer itself.
        if (peer.state == PeerState::Connecting) return datagram.kind == Kind::Accept ? it : m_peers.end();
        const bool fromItsEnd = peer.remoteHost == datagram.fromHost && peer.remotePeer == datagram.fromPeer;
        return fromItsEnd ? it : m_peers.end();
    }
    // The sender does not know the id used here: a Connect, or the farewell of a connect given up.
    // It is matched by its own pair, so peer 4 on host 1 is the entry with remoteHost 1 and
    // remotePeer 4.
    return std::find_if(m_peers.begin(), m_peers.end(), [&](const auto& entry) {
        return entry.second.remoteHost == datagram.fromHost && entry.second.remotePeer == datagram.fromPeer;
    });
}

// The state decides the addressing, so it has to be right before the call: a connecting peer knows
// only an address and leaves toHost and toPeer at 0, while the others need remoteHost and
// remotePeer filled in. Callers clear `reliable` for unreliable packets and farewells.
MemoryDatagram MemoryHost::to(PeerId id, const Peer& peer, Kind kind) const {
    MemoryDatagram datagram;
    datagram.kind = kind;
    datagram.reliable = true;
    datagram.fromHost = m_id;
    datagram.fromPeer = id;
    if (peer.state == PeerState::Connecting) {
        datagram.toAddress = peer.remoteAddress;
    } else {
        datagram.toHost = peer.remoteHost;
        datagram.toPeer = peer.remotePeer;
    }
    return datagram;
}

void MemoryHost::report(NetEventType type, PeerId peer, std::uint32_t reason) {
    NetEvent event;
    event.type = type;
    event.peer = peer;
    event.reason = reason;
    m_events.push_back(std::move(event));
}

// A connect still in the queue means the other end has heard nothing of this peer, so the callers
// then send no farewell.
bool MemoryHost::dropQueued(PeerId peer) {
    bool connectQueued = false;
    std::erase_if(m_queued, [&](const MemoryDatagram& datagram) {
        if (datagram.fromPeer != peer) return false;
        connectQueued = connectQueued || datagram.kind == Kind::Connect;
        return true;
    });
    return connectQueued;
}

void MemoryHost::sendQueued() {
    std::vector<MemoryDatagram> queued;
    queued.swap(m_queued);
    for (MemoryDatagram& datagram : queued) {
        // A peer dropped by receive or expire leaves its datagrams in the queue; they are
        // discarded here.
        if (find(datagram.fromPeer) != nullptr) m_wire->post(std::move(datagram));
    }
}

PeerId MemoryHost::connect(const NetAddress& to) {
    // Peers in every state count towards the limit, those still leaving included.
    if (to.host.empty() || to.port == 0 || m_peers.size() >= m_limits.maxPeers) return 0;
    const PeerId id = ++m_lastId;
    Peer& peer = m_peers[id];
    peer.state = PeerState::Connecting;
    peer.remoteAddress = to;
    // The timeout runs from this call, not from the flush that sends the connect.
    peer.sinceMs = m_wire->nowMs();
    // The parameter `to` hides the method of that name, hence `this->`.
    m_queued.push_back(this->to(id, peer, Kind::Connect));
    return id;
}

bool MemoryHost::send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) {
    Peer* entry = find(peer);
    if (entry == nullptr || entry->state != PeerState::Connected) return false;
    if (bytes.size() > m_limits.maxPacketBytes) return false;
    MemoryDatagram datagram = to(peer, *entry, Kind::Data);
    datagram.reliable = channel == Channel::Reliable;
    datagram.channel = channel;
    datagram.bytes.assign(bytes.begin(), bytes.end());
    m_queued.push_back(std::move(datagram));
    // Counted when queued, payload bytes only: a packet that is later lost, or thrown away by
    // disconnectNow, stays in these figures.
    ++entry->stats.packetsSent;
    entry->stats.bytesSent += bytes.size();
    m_bytesSent += bytes.size();
    return true;
}

void MemoryHost::flush() { sendQueued(); }

void MemoryHost::disconnect(PeerId peer, std::uint32_t reason) {
    Peer* entry = find(peer);
    if (entry == nullptr || entry->state == PeerState::Leaving) return;
    if (entry->state == PeerState::Connecting) {
        // Given up at once, as ENet does: a farewell goes out unless the
        // connect itself never left.
        if (!dropQueued(peer)) {
            MemoryDatagram farewell = to(peer, *entry, Kind::Disconnect);
            farewell.reliable = false;
            farewell.reason = reason;
            m_wire->post(std::move(farewell));
        }
        // This leaves `entry` dangling, so the farewell had to be built first. No answer is
        // awaited, so the event follows at once.
        m_peers.erase(peer);
        report(NetEventType::Disconnected, peer, reason);
        return;
    }
    // The peer stays until the other end answers or leaves too, or the timeout runs out; only then
    // is the event reported, with this reason. Reliable packets queued earlier arrive before the
    // Disconnect, while an unreliable one can be overtaken by it and is then ignored.
    entry->state = PeerState::Leaving;
    entry->reason = reason;
    MemoryDatagram leave = to(peer, *entry, Kind::Disconnect);
    leave.reason = reason;
    m_queued.push_back(std::move(leave));
}

// Unlike disconnect, it reports no event and throws away packets still queued. If the farewell is
// lost, the other end no longer finds its pair here in hearLivePeers and times out.
void MemoryHost::disconnectNow(PeerId peer, std::uint32_t reason) {
    Peer* entry = find(peer);
    if (entry == nullptr) return;
    const bool connectQueued = dropQueued(peer);
    if (!connectQueued) {
        // One try, unacknowledged: lost with the unreliable packets.
        MemoryDatagram farewell = to(peer, *entry, Kind::Disconnect);
        farewell.reliable = false;
        farewell.reason = reason;
        m_wire->post(std::move(farewell));
    }
    m_peers.erase(peer);
}

bool MemoryHost::service(NetEvent& event, std::uint32_t /*timeoutMs*/) {
    // Sending first lets a caller that loops on service do without flush.
    sendQueued();
    if (m_events.empty()) return false;
    event = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

PeerStats MemoryHost::stats(PeerId peer) const {
    const Peer* entry = find(peer);
    if (entry == nullptr) return {};
    PeerStats stats = entry->stats;
    // Derived from the present conditions, not measured, and without jitter: a delay of 50 ms
    // gives 100.
    stats.roundTripMs = 2.0 * static_cast<double>(m_wire->conditions().delayMs);
    return stats;
}

std::string MemoryHost::peerAddress(PeerId peer) const {
    const Peer* entry = find(peer);
    return entry == nullptr ? std::string() : entry->remoteAddress.toString();
}

std::uint16_t MemoryHost::boundPort() const { return m_address.port; }

std::uint64_t MemoryHost::totalBytesSent() const { return m_bytesSent; }

std::uint64_t MemoryHost::totalBytesReceived() const { return m_bytesReceived; }

void MemoryHost::receive(const MemoryDatagram& datagram) {
    const std::uint64_t now = m_wire->nowMs();
    // Handled ahead of the lookup below, since it makes a peer instead of finding one.
    if (datagram.kind == Kind::Connect) {
        // A host without room says nothing, and the connect times out.
        if (m_peers.size() >= m_limits.maxPeers || peerFor(datagram) != m_peers.end()) return;
        const PeerId id = ++m_lastId;
        Peer& peer = m_peers[id];
        // The caller hears of this peer only once Established arrives, so a connect given up
        // before that causes no event here, only a gap in the ids.
        peer.state = PeerState::Accepting;
        peer.remoteHost = datagram.fromHost;
        peer.remotePeer = datagram.fromPeer;
        if (const MemoryHost* from = m_wire->find(datagram.fromHost)) peer.remoteAddress = from->address();
        peer.sinceMs = now;
        m_wire->post(to(id, peer, Kind::Accept));
        return;
    }
    const auto it = peerFor(datagram);
    if (it == m_peers.end()) return;
    const PeerId id = it->first;
    Peer& peer = it->second;
    switch (datagram.kind) {
        case Kind::Accept:
            if (peer.state != PeerState::Connecting) return;
            peer.state = PeerState::Connected;
            peer.remoteHost = datagram.fromHost;
            peer.remotePeer = datagram.fromPeer;
            peer.sinceMs = now;
            // Posted before the event is reported, so it precedes any reliable packet the caller
            // sends in response. An unreliable one can overtake it and is then dropped by the
            // other end, which is still Accepting.
            m_wire->post(to(id, peer, Kind::Established));
            report(NetEventType::Connected, id);
            return;
        case Kind::Established:
            if (peer.state != PeerState::Accepting) return;
            peer.state = PeerState::Connected;
            peer.sinceMs = now;
            report(NetEventType::Connected, id);
            return;
        case Kind::Data: {
            // As over ENet: nothing before the handshake is done or after a
            // leave was asked for, nothing larger than this host takes.
            if (peer.state != PeerState::Connected || datagram.bytes.size() > m_limits.maxPacketBytes) return;
            // An unreliable packet the wire duplicated passes here twice, and is counted and
            // reported twice.
            peer.stats.bytesReceived += datagram.bytes.size();
            m_bytesReceived += datagram.bytes.size();
            NetEvent event;
            event.type = NetEventType::Received;
            event.peer = id;
            event.channel = datagram.channel;
            event.data = datagram.bytes;
            m_events.push_back(std::move(event));
            return;
        }
        // When both ends leave at once, each reports its own reason: if one gave 3 and the other
        // 5, the first reports 3 and the second 5. An Accepting peer goes silently, as it was
        // never reported connected.
        case Kind::Disconnect:
            if (peer.state == PeerState::Connected || peer.state == PeerState::Connecting) {
                report(NetEventType::Disconnected, id, datagram.reason);
            } else if (peer.state == PeerState::Leaving) {
                report(NetEventType::Disconnected, id, peer.reason);
            }
            // Built before the erase, because `peer` lives in the map. An unreliable farewell gets
            // no answer, as its sender has already forgotten the peer.
            if (datagram.reliable) m_wire->post(to(id, peer, Kind::DisconnectDone));
            m_peers.erase(it);
            return;
        case Kind::DisconnectDone:
            if (peer.state != PeerState::Leaving) return;
            report(NetEventType::Disconnected, id, peer.reason);
            m_peers.erase(it);
            return;
        case Kind::Connect:
            return;
    }
}

void MemoryHost::hearLivePeers() {
    const std::uint64_t now = m_wire->nowMs();
    for (auto& [id, peer] : m_peers) {
        // Peers still in the handshake keep their starting time, so the handshake as a whole has
        // to fit in one timeout.
        if (peer.state != PeerState::Connected && peer.state != PeerState::Leaving) continue;
        const MemoryHost* other = m_wire->find(peer.remoteHost);
        // The other host being there is not enough: it must still hold this very pairing, or the
        // peer is left to time out.
        if (other != nullptr && other->pairs(peer.remotePeer, m_id, id)) peer.sinceMs = now;
    }
}

bool MemoryHost::pairs(PeerId peer, std::uint64_t otherHost, PeerId otherPeer) const {
    const Peer* entry = find(peer);
    return entry != nullptr && entry->remoteHost == otherHost && entry->remotePeer == otherPeer;
}

void MemoryHost::expire() {
    const std::uint64_t now = m_wire->nowMs();
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        const Peer& peer = it->second;
        // sinceMs comes from the same clock and is never ahead of it, so the subtraction cannot
        // wrap. With sinceMs 1000 and a timeout of 5000, the peer stays at 5999 and goes at 6000,
        // the time nextDeadline gives.
        if (now - peer.sinceMs < m_limits.timeoutMs) {
            ++it;
            continue;
        }
        // A connect that was never acknowledged here was never reported either.
        if (peer.state != PeerState::Accepting) {
            report(NetEventType::Disconnected, it->first,
                   peer.state == PeerState::Leaving ? peer.reason : kReasonTimeout);
        }
        it = m_peers.erase(it);
    }
}

std::uint64_t MemoryHost::nextDeadline() const {
    // Without peers this stays the largest value, which never wins the wire's search for its next
    // stop.
    std::uint64_t earliest = UINT64_MAX;
    for (const auto& [id, peer] : m_peers) earliest = std::min(earliest, peer.sinceMs + m_limits.timeoutMs);
    return earliest;
}

void MemoryHost::countLost(PeerId peer) {
    // The peer may be gone by the time the wire finds its packet lost.
    if (Peer* entry = find(peer)) ++entry->stats.packetsLost;
}

}  // namespace eng::net
