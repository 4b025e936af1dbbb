#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "snakes/online/SnakesClientState.h"

namespace online {

/// The client's side of the snapshots: parts are gathered until a snapshot is
/// whole, which is then applied to the state in sequence order (an older one
/// than the state's is dropped).
class SnakesSnapshotDecoder {
public:
    SnakesSnapshotDecoder();
    ~SnakesSnapshotDecoder();

    /// One received snapshot packet (type byte included). False with `error`
    /// (one line) when it is malformed or inconsistent (a change to a snake not
    /// known, a count over its bound): the client then leaves the server.
    bool apply(std::span<const std::uint8_t> packet, std::string& error);
    [[nodiscard]] const SnakesClientState& state() const;
    /// Snapshots made whole since the last call (0: nothing new to show).
    [[nodiscard]] int takeCompleted();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace online
