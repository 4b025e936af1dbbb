#pragma once

#include <cstdint>
#include <memory>

#include "engine/net/NetHost.h"

namespace eng::net {

/// A network in memory for tests of the protocol: hosts made on it reach each
/// other by address as over the wire, on the network's own clock, with the
/// faults it is told to make. Its draws come from a generator of its own,
/// seeded by the conditions, so the game's random sources never move.
class MemoryNetwork {
public:
    struct Conditions {
        /// Share of unreliable packets dropped, each direction.
        double loss = 0.0;
        /// One-way delay, and up to this much more or less at random.
        std::uint32_t delayMs = 0;
        std::uint32_t jitterMs = 0;
        /// Share of unreliable packets delivered a second time.
        double duplicate = 0.0;
        /// While set, nothing gets through either way (a partition).
        bool partitioned = false;
        std::uint32_t seed = 1;
    };

    MemoryNetwork();
    ~MemoryNetwork();
    MemoryNetwork(const MemoryNetwork&) = delete;
    MemoryNetwork& operator=(const MemoryNetwork&) = delete;

    /// Applies from the next packet sent. Reliable packets are delayed like
    /// the others but never lost, duplicated or reordered (as ENet's are not).
    void setConditions(const Conditions& conditions);
    /// A host at `address` (a listening host's port must be free on this
    /// network; port 0 picks one). The host must not outlive the network.
    std::unique_ptr<NetHost> createHost(const NetAddress& address, const HostLimits& limits);
    /// Moves the network's clock on: packets that are due arrive, peers that
    /// answered nothing for their timeout are disconnected.
    void advance(std::uint32_t milliseconds);
    [[nodiscard]] std::uint64_t nowMs() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace eng::net
