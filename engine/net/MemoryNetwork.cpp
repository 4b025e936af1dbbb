#include "engine/net/MemoryNetwork.h"

#include "engine/net/MemoryHost.h"
#include "engine/net/MemoryWire.h"

namespace eng::net {

/// The wire itself, shared with the hosts so that one left over by mistake
/// finds it still there.
struct MemoryNetwork::State : MemoryWire {};

MemoryNetwork::MemoryNetwork() : m_state(std::make_shared<State>()) {}

MemoryNetwork::~MemoryNetwork() = default;

void MemoryNetwork::setConditions(const Conditions& conditions) { m_state->setConditions(conditions); }

std::unique_ptr<NetHost> MemoryNetwork::createHost(const NetAddress& address, const HostLimits& limits) {
    auto host = std::make_unique<MemoryHost>(m_state, limits);
    if (!host->attach(address)) return nullptr;
    return host;
}

void MemoryNetwork::advance(std::uint32_t milliseconds) { m_state->advance(milliseconds); }

std::uint64_t MemoryNetwork::nowMs() const { return m_state->nowMs(); }

}  // namespace eng::net
