#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "snakes/online/SnakesView.h"

namespace online {

/// The server's side of one client's snapshots: what the client has
/// acknowledged, and the packets that bring it from there to a new view.
/// Snakes entering the area come whole (identity, body); snakes already known
/// come as changes and the head path since the acknowledged step; a whole body
/// again now and then, and whenever the path since the acknowledged step is no
/// longer kept. Pellets come when they enter, then only their removal.
class SnakesSnapshotEncoder {
public:
    SnakesSnapshotEncoder();
    ~SnakesSnapshotEncoder();

    /// Packets (each at most kMaxPacketBytes, first byte MessageType::Snapshot)
    /// that bring the client from its acknowledged snapshot to `view`: the next
    /// snapshot's sequence, in as many parts as it needs.
    [[nodiscard]] std::vector<std::vector<std::uint8_t>> encode(const SnakesClientView& view);
    /// The client holds snapshot `sequence` whole; older or unknown ones are ignored.
    void acknowledge(std::uint32_t sequence);
    [[nodiscard]] std::uint32_t lastSequence() const;
    [[nodiscard]] std::uint32_t acknowledgedSequence() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace online
