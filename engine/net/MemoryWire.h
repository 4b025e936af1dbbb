#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/MemoryNetwork.h"
#include "engine/net/NetHost.h"

namespace eng::net {

class MemoryHost;

/// One message between memory hosts: a packet, or one of the transport's own.
struct MemoryDatagram {
    enum class Kind : std::uint8_t { Connect, Accept, Established, Data, Disconnect, DisconnectDone };
    Kind kind = Kind::Data;
    /// Reliable ones (reliable packets, the handshake, a leave) are never lost
    /// or duplicated, arrive in the order their peer sent them, and wait out a
    /// partition.
    bool reliable = false;
    std::uint64_t fromHost = 0;
    PeerId fromPeer = 0;
    /// 0 when it goes to an address instead (a connect, or the farewell of a
    /// connect still in progress).
    std::uint64_t toHost = 0;
    NetAddress toAddress;
    /// 0 when the sender does not know the receiver's id yet.
    PeerId toPeer = 0;
    Channel channel = Channel::Reliable;
    std::uint32_t reason = kReasonNone;
    std::vector<std::uint8_t> bytes;
};

/// What a MemoryNetwork is made of: its clock, its faults and what is in
/// flight between its hosts, which it knows by id and by address.
class MemoryWire {
public:
    MemoryWire();

    void setConditions(const MemoryNetwork::Conditions& conditions);
    [[nodiscard]] const MemoryNetwork::Conditions& conditions() const { return m_conditions; }
    [[nodiscard]] std::uint64_t nowMs() const { return m_nowMs; }

    /// Registers `host` at `address` (port 0: a free one), setting `bound` to
    /// where it ended up; its id, or 0 when the port is taken.
    std::uint64_t attach(MemoryHost& host, const NetAddress& address, NetAddress& bound);
    void detach(std::uint64_t id);
    [[nodiscard]] MemoryHost* find(std::uint64_t id) const;

    /// Puts `datagram` on the wire now, with the faults of the conditions.
    void post(MemoryDatagram datagram);
    void advance(std::uint32_t milliseconds);

private:
    using Due = std::pair<std::uint64_t, std::uint64_t>;  // time, then order of posting

    std::uint64_t nextRandom();
    double nextShare();
    std::uint64_t sampleDelay();
    void schedule(MemoryDatagram datagram, std::uint64_t dueMs);
    void step();
    void deliverDue();
    void deliver(const MemoryDatagram& datagram);
    void countLost(const MemoryDatagram& datagram) const;
    [[nodiscard]] std::uint64_t nextStopAfter(std::uint64_t limit) const;

    MemoryNetwork::Conditions m_conditions;
    std::uint64_t m_random = 0;
    std::uint64_t m_nowMs = 0;
    std::uint64_t m_lastHostId = 0;
    std::uint64_t m_lastOrder = 0;
    std::map<std::uint64_t, MemoryHost*> m_hosts;
    std::map<std::pair<std::string, std::uint16_t>, std::uint64_t> m_addresses;
    std::map<Due, MemoryDatagram> m_inFlight;
    /// Reliable datagrams that fell due while the network was partitioned.
    std::deque<MemoryDatagram> m_held;
    /// When the last reliable datagram of each sending peer is due: none
    /// after it may arrive sooner.
    std::map<std::pair<std::uint64_t, PeerId>, std::uint64_t> m_reliableDue;
};

}  // namespace eng::net
