#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "framework/online/Protocol.h"

/// The messages of an online game other than the mode's snapshots, as values.
/// `MessageCodec` turns them into packets and back; every text is valid UTF-8
/// of at most kMaxTextBytes once decoded.
namespace online {

// --- Client to server -------------------------------------------------------

/// The first message of a connection (reliable).
struct Hello {
    std::uint16_t protocolVersion = kProtocolVersion;
    std::string programVersion;
    /// "snakes" or "cells".
    std::string mode;
    std::string nickname;
    std::string skinKey;
    std::string colorKey;
    /// The client's visible area in design units at zoom 1; the server sends
    /// what lies within it at the player's zoom, and a margin.
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
};

/// Play now (from the home screen, or "Play again"), under this name and look (reliable).
struct Play {
    std::string nickname;
    std::string skinKey;
    std::string colorKey;
};

/// One step's input. The direction is an angle (0: +x, counter-clockwise) in
/// 1/65536 of a turn; `steering` false keeps the last direction.
struct InputFrame {
    std::uint32_t sequence = 0;
    std::uint16_t angle = 0;
    bool steering = false;
    bool action = false;
};

/// Sent every step (unreliable): the newest inputs, oldest first, at most
/// kInputsPerPacket, and the newest complete snapshot the client holds.
struct Input {
    std::uint32_t ackedSnapshot = 0;
    std::vector<InputFrame> frames;
};

/// The visible area changed (a resize); reliable.
struct View {
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
};

/// The player goes home and stops playing, staying in the room (reliable).
struct Leave {};

// --- Server to client -------------------------------------------------------

/// The answer to a good Hello (reliable).
struct Welcome {
    std::string serverName;
    std::uint16_t room = 0;
    /// The id the client's player will have in the room's snapshots.
    std::uint32_t playerId = 0;
    float worldWidth = 0.0f;
    float worldHeight = 0.0f;
    std::uint16_t stepRate = kStepRate;
    std::uint16_t snapshotRate = kSnapshotRate;
    std::uint16_t people = 0;
    std::uint16_t maxPeople = 0;
};

/// The answer to a Hello that cannot be served; the server disconnects with
/// the same reason (reliable).
struct Refusal {
    Reason reason = Reason::None;
};

/// The client's player is in the world from `step` (reliable).
struct Spawned {
    std::uint32_t playerId = 0;
    std::uint32_t step = 0;
};

/// The client's player is out: what the game-over panel shows (reliable).
struct GameEnded {
    std::int64_t score = 0;
    std::uint32_t seconds = 0;
    /// A DeathCause kind.
    std::uint8_t cause = 0;
    std::string killerName;
    std::uint32_t diamonds = 0;
};

struct LeaderboardRow {
    std::uint32_t playerId = 0;
    std::string name;
    std::int64_t score = 0;
    bool person = false;
};

/// The room's leaderboard, heaviest first, whenever it changes and at most a
/// few times a second (reliable). `ownRank` (1-based, 0: not playing) and
/// `ownScore` are the client's own.
struct Leaderboard {
    std::vector<LeaderboardRow> rows;
    std::uint32_t ownRank = 0;
    std::int64_t ownScore = 0;
    std::uint16_t people = 0;
};

/// A player ended another (or itself): the kill feed's line (reliable).
struct PlayerEnded {
    std::uint32_t victimId = 0;
    std::string victimName;
    /// 0: nobody.
    std::uint32_t killerId = 0;
    std::string killerName;
    std::uint8_t cause = 0;
};

/// The client's player picked up a diamond: one more for its save (reliable).
struct DiamondPicked {
    std::uint32_t count = 1;
};

}  // namespace online
