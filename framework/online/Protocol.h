#pragma once

#include <cstddef>
#include <cstdint>

/// What both ends of an online game agree on before a byte is read. The byte
/// layout of every message is in docs/protocol.md.
namespace online {

/// Raised whenever a message's layout changes; a server refuses any other.
inline constexpr std::uint16_t kProtocolVersion = 1;
/// Where a server listens unless told otherwise.
inline constexpr std::uint16_t kDefaultPort = 47624;

/// Every packet stays under the path MTU; larger state goes as several.
inline constexpr std::size_t kMaxPacketBytes = 1200;
inline constexpr int kStepRate = 60;
inline constexpr int kSnapshotRate = 30;
/// An input packet holds at most this many of the newest inputs.
inline constexpr std::size_t kInputsPerPacket = 4;
/// A client sends an input packet every this many steps (each step still has
/// its input frame): half the packets keep the uplink in its budget.
inline constexpr std::uint32_t kStepsPerInputPacket = 2;
/// What a client's input packet carries: the frames of the steps since the
/// last packet and the one before them again (a lost packet's frames are
/// late for their steps by the next one anyway; the repeat keeps a steering
/// change of the lost packet).
inline constexpr std::size_t kInputsSentPerPacket = kStepsPerInputPacket + 1;
/// The longest nickname, in code points.
inline constexpr std::size_t kMaxNicknameCodePoints = 24;
/// The longest text field of any message, in bytes (names, keys, reasons).
inline constexpr std::size_t kMaxTextBytes = 128;
/// A client that does not finish its handshake within this is dropped.
inline constexpr std::uint32_t kHandshakeTimeoutMs = 5000;
/// Either end that hears nothing from the other for this long counts it as
/// gone. A player is promised that a client killed leaves its room, and a
/// server gone is "Connection lost", within 5 s: the second to spare holds
/// the step that notices, the log line and the home screen.
inline constexpr std::uint32_t kIdleTimeoutMs = 4000;
/// Rows of the leaderboard a room sends (the user's own rank comes apart).
inline constexpr std::size_t kLeaderboardRows = 10;

/// The first byte of every packet.
enum class MessageType : std::uint8_t {
    // Client to server.
    Hello = 1,
    Play = 2,
    Input = 3,
    View = 4,
    Leave = 5,
    // Server to client.
    Welcome = 64,
    Refusal = 65,
    Spawned = 66,
    GameEnded = 67,
    Leaderboard = 68,
    PlayerEnded = 69,
    DiamondPicked = 70,
    Snapshot = 71,
};

/// Why a server refuses a handshake or drops a client; also the transport's
/// disconnect reason, so a client learns it even when no message got through.
enum class Reason : std::uint32_t {
    None = 0,
    VersionMismatch = 1,
    RoomFull = 2,
    ModeUnavailable = 3,
    BadHandshake = 4,
    Malformed = 5,
    HandshakeTimeout = 6,
    InputFlood = 7,
    ShuttingDown = 8,
    ClientLeft = 9,
};

/// The line a player is shown for `reason` ("The server runs a different version").
[[nodiscard]] const char* reasonText(Reason reason);

}  // namespace online
