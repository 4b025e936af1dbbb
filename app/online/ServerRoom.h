#pragma once

#include <cstdint>
#include <vector>

#include "framework/online/MessageCodec.h"

namespace online {

/// One room of a dedicated server as the server sees it, whatever its mode:
/// people come in with a Hello, play, steer and leave; the room steps in two
/// halves around the engine's frame and hands out, per person, its events and
/// at snapshot steps the packets of its view.
class ServerRoom {
public:
    struct Admission {
        std::uint32_t playerId = 0;
        /// RoomFull, or BadHandshake for a nickname or view it cannot take.
        Reason refusal = Reason::None;
    };

    virtual ~ServerRoom() = default;

    virtual Admission join(const Hello& hello) = 0;
    /// False when the person cannot play now (already playing, a bad nickname).
    virtual bool play(std::uint32_t id, const Play& play) = 0;
    /// None, or the reason to drop the client (InputFlood, Malformed).
    virtual Reason input(std::uint32_t id, const Input& input) = 0;
    /// False for a view that is not one (Malformed).
    virtual bool view(std::uint32_t id, const View& view) = 0;
    virtual void stopPlaying(std::uint32_t id) = 0;
    virtual void leave(std::uint32_t id) = 0;

    virtual void beginStep() = 0;
    virtual void endStep() = 0;
    [[nodiscard]] virtual bool isSnapshotStep() const = 0;
    [[nodiscard]] virtual std::vector<ServerMessage> takeEvents(std::uint32_t id) = 0;
    /// At a snapshot step: the packets that bring `id` from what it
    /// acknowledged to what it is shown now.
    [[nodiscard]] virtual std::vector<std::vector<std::uint8_t>> snapshotPackets(std::uint32_t id) = 0;

    [[nodiscard]] virtual int people() const = 0;
    [[nodiscard]] virtual int maxPeople() const = 0;
    [[nodiscard]] virtual int computerPlayers() const = 0;
    [[nodiscard]] virtual float worldWidth() const = 0;
    [[nodiscard]] virtual float worldHeight() const = 0;
};

}  // namespace online
