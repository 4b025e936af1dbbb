#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "framework/online/Messages.h"

namespace online {

/// A packet a server may receive, decoded.
using ClientMessage = std::variant<Hello, Play, Input, View, Leave>;

/// A snapshot packet is the mode's to read: handed on whole, type byte included.
struct SnapshotPacket {
    std::vector<std::uint8_t> bytes;
};
/// A packet a client may receive, decoded.
using ServerMessage = std::variant<Welcome, Refusal, Spawned, GameEnded, Leaderboard, PlayerEnded,
                                   DiamondPicked, SnapshotPacket>;

/// Packets of the messages. Texts longer than the limits are cut (at a code
/// point) before they are written; every packet fits kMaxPacketBytes.
class MessageCodec {
public:
    [[nodiscard]] static std::vector<std::uint8_t> encode(const ClientMessage& message);
    [[nodiscard]] static std::vector<std::uint8_t> encode(const ServerMessage& message);

    /// False with `error` (one line, for the log) for anything but a whole,
    /// well-formed message: unknown type, short or trailing bytes, a count or
    /// length over its bound, ill-formed UTF-8, a number out of its range.
    static bool decode(std::span<const std::uint8_t> packet, ClientMessage& out, std::string& error);
    static bool decode(std::span<const std::uint8_t> packet, ServerMessage& out, std::string& error);
};

}  // namespace online
