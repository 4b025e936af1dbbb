/*
 * Simulates a network inside one process, on a clock that moves only in advance. Hosts post
 * datagrams, which may be lost, doubled or delayed by draws from a seeded generator, and wait in
 * m_inFlight sorted by due time. advance goes from one due time or peer deadline to the next; each
 * step refreshes live peers, delivers what is due through the hosts' receive, and then expires the
 * unheard. The same seed and the same calls give the same run. Hosts are held by plain pointer and
 * must detach before they are destroyed.
 */
#include "engine/net/MemoryWire.h"

#include <algorithm>

#include "engine/net/MemoryHost.h"

namespace eng::net {

namespace {

/// Where ports picked for port 0 start, as a system's ephemeral ports do.
constexpr std::uint16_t kFirstPickedPort = 49152;

}  // namespace

// m_conditions is declared before m_random and so is initialized first, which this relies on.
MemoryWire::MemoryWire() : m_random(m_conditions.seed) {}

void MemoryWire::setConditions(const MemoryNetwork::Conditions& conditions) {
    // A new seed starts a new sequence; changing only the faults goes on with
    // the draws where they were.
    if (conditions.seed != m_conditions.seed) m_random = conditions.seed;
    // Datagrams in flight keep the due times they were given; a partition still affects them, as
    // it is looked at when they fall due.
    m_conditions = conditions;
}

std::uint64_t MemoryWire::nextRandom() {
    // SplitMix64: small, fast, and the same everywhere for a given seed.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double MemoryWire::nextShare() { return static_cast<double>(nextRandom() >> 11) * 0x1.0p-53; }

std::uint64_t MemoryWire::sampleDelay() {
    const auto delay = static_cast<std::int64_t>(m_conditions.delayMs);
    const auto jitter = static_cast<std::int64_t>(m_conditions.jitterMs);
    if (jitter == 0) return static_cast<std::uint64_t>(delay);
    // A delay of 20 with jitter 5 gives a spread of 11, offsets from -5 to 5 and delays from 15 to
    // 25. With a delay of 3 the sum can fall to -2, which is why it is signed and cut off at 0.
    const auto spread = static_cast<std::uint64_t>(2 * jitter + 1);
    const std::int64_t offset = static_cast<std::int64_t>(nextRandom() % spread) - jitter;
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, delay + offset));
}

std::uint64_t MemoryWire::attach(MemoryHost& host, const NetAddress& address, NetAddress& bound) {
    bound = address;
    if (bound.port == 0) {
        // Wider than a port, so that the search can run past 65535 and end instead of wrapping to
        // 0. Ports are taken per host name: the same number under another name is free.
        std::uint32_t port = kFirstPickedPort;
        while (port <= UINT16_MAX && m_addresses.contains({address.host, static_cast<std::uint16_t>(port)}))
            ++port;
        if (port > UINT16_MAX) return 0;
        bound.port = static_cast<std::uint16_t>(port);
    } else if (m_addresses.contains({address.host, address.port})) {
        return 0;
    }
    const std::uint64_t id = ++m_lastHostId;
    m_hosts[id] = &host;
    m_addresses[{bound.host, bound.port}] = id;
    return id;
}

void MemoryWire::detach(std::uint64_t id) {
    const auto it = m_hosts.find(id);
    if (it == m_hosts.end()) return;
    // Read from the host itself, which must therefore still be alive and keep the address it was
    // bound to.
    const NetAddress& address = it->second->address();
    m_addresses.erase({address.host, address.port});
    m_hosts.erase(it);
}

MemoryHost* MemoryWire::find(std::uint64_t id) const {
    const auto it = m_hosts.find(id);
    return it == m_hosts.end() ? nullptr : it->second;
}

void MemoryWire::post(MemoryDatagram datagram) {
    if (!datagram.reliable) {
        if (m_conditions.loss > 0.0 && nextShare() < m_conditions.loss) {
            countLost(datagram);
            return;
        }
        // The copy draws its own delay, so it can arrive before or after the original.
        if (m_conditions.duplicate > 0.0 && nextShare() < m_conditions.duplicate) {
            schedule(datagram, m_nowMs + sampleDelay());
        }
        const std::uint64_t due = m_nowMs + sampleDelay();
        schedule(std::move(datagram), due);
        return;
    }
    // Delayed like the rest, but never before what the same peer sent earlier
    // on this stream: a reliable channel is ordered.
    std::uint64_t& last = m_reliableDue[{datagram.fromHost, datagram.fromPeer}];
    // If the previous one is due at 130 and this one draws 110, it also gets 130, and its later
    // posting order puts it second.
    last = std::max(last, m_nowMs + sampleDelay());
    schedule(std::move(datagram), last);
}

void MemoryWire::schedule(MemoryDatagram datagram, std::uint64_t dueMs) {
    // The running number keeps keys unique, so no datagram is refused by the map, and those due
    // together arrive in the order posted.
    m_inFlight.emplace(Due{dueMs, ++m_lastOrder}, std::move(datagram));
}

void MemoryWire::countLost(const MemoryDatagram& datagram) const {
    if (datagram.kind != MemoryDatagram::Kind::Data) return;
    if (MemoryHost* from = find(datagram.fromHost)) from->countLost(datagram.fromPeer);
}

void MemoryWire::deliver(const MemoryDatagram& datagram) {
    MemoryHost* to = nullptr;
    // An address is looked up on arrival, not on posting, so a connect reaches a host that
    // attached there while it was under way.
    if (datagram.toHost != 0) {
        to = find(datagram.toHost);
    } else if (const auto it = m_addresses.find({datagram.toAddress.host, datagram.toAddress.port});
               it != m_addresses.end()) {
        to = find(it->second);
    }
    if (to == nullptr) {
        countLost(datagram);
        return;
    }
    to->receive(datagram);
}

void MemoryWire::deliverDue() {
    // Held datagrams fell due before those still in flight, so they go first to keep each sender's
    // reliable order.
    if (!m_conditions.partitioned) {
        while (!m_held.empty()) {
            const MemoryDatagram datagram = std::move(m_held.front());
            m_held.pop_front();
            deliver(datagram);
        }
    }
    while (!m_inFlight.empty() && m_inFlight.begin()->first.first <= m_nowMs) {
        // Taken out of the map before delivery, because receive may post answers into it. One with
        // no delay is picked up by this same loop.
        auto node = m_inFlight.extract(m_inFlight.begin());
        MemoryDatagram& datagram = node.mapped();
        if (!m_conditions.partitioned) {
            deliver(datagram);
        } else if (datagram.reliable) {
            m_held.push_back(std::move(datagram));
        } else {
            countLost(datagram);
        }
    }
}

void MemoryWire::step() {
    // Hosts answer each other's pings whenever a path is open, so the ends of
    // a connection only go unheard while partitioned or once one end is gone.
    if (!m_conditions.partitioned) {
        for (const auto& [id, host] : m_hosts) host->hearLivePeers();
    }
    // Delivery comes before expiry, so an Accept due exactly at its connect's deadline still makes
    // the connection.
    deliverDue();
    for (const auto& [id, host] : m_hosts) host->expire();
}

std::uint64_t MemoryWire::nextStopAfter(std::uint64_t limit) const {
    std::uint64_t next = limit;
    if (!m_inFlight.empty()) next = std::min(next, m_inFlight.begin()->first.first);
    for (const auto& [id, host] : m_hosts) next = std::min(next, host->nextDeadline());
    return next;
}

// Steps run at the starting time, at each stop and at the target itself: from 0, advance(100) with
// one unanswered datagram due at 30 and no deadline on the way steps at 0, 30 and 100. advance(0)
// still delivers what is due now.
void MemoryWire::advance(std::uint32_t milliseconds) {
    const std::uint64_t target = m_nowMs + milliseconds;
    while (true) {
        step();
        const std::uint64_t next = nextStopAfter(target);
        if (next > m_nowMs) {
            m_nowMs = next;
            continue;
        }
        // Answers made in this step with no delay are due now as well.
        const bool dueNow = !m_inFlight.empty() && m_inFlight.begin()->first.first <= m_nowMs;
        if (dueNow) continue;
        if (m_nowMs >= target) break;
        ++m_nowMs;
    }
}

}  // namespace eng::net
