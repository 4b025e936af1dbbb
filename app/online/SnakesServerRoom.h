/*
 * Puts one owned SnakesRoom behind the server's room interface and keeps the encoders beside it
 * under the same player ids. Construction reports no result, so a caller asks isReady before
 * letting people join. After that, join and leave bound the time in which an id has an encoder.
 */
#pragma once

#include <map>
#include <memory>

#include "app/online/ServerRoom.h"

namespace eng {
class Node;
}  // namespace eng

namespace online {

class SnakesRoom;
class SnakesSnapshotEncoder;

/// A Snakes room behind the server's interface, with one snapshot encoder
/// per person (what that person's client acknowledged).
class SnakesServerRoom final : public ServerRoom {
public:
    SnakesServerRoom(eng::Node* stage, int maxPeople);
    ~SnakesServerRoom() override;

    [[nodiscard]] bool isReady() const;

    Admission join(const Hello& hello) override;
    bool play(std::uint32_t id, const Play& play) override;
    Reason input(std::uint32_t id, const Input& input) override;
    bool view(std::uint32_t id, const View& view) override;
    void stopPlaying(std::uint32_t id) override;
    void leave(std::uint32_t id) override;

    void beginStep() override;
    void endStep() override;
    [[nodiscard]] bool isSnapshotStep() const override;
    [[nodiscard]] std::vector<ServerMessage> takeEvents(std::uint32_t id) override;
    [[nodiscard]] std::vector<std::vector<std::uint8_t>> snapshotPackets(std::uint32_t id) override;

    [[nodiscard]] int people() const override;
    [[nodiscard]] int maxPeople() const override;
    [[nodiscard]] int computerPlayers() const override;
    [[nodiscard]] float worldWidth() const override;
    [[nodiscard]] float worldHeight() const override;

    // The reference is good only while this object lives, since the room is owned here.
    [[nodiscard]] SnakesRoom& room() const { return *m_room; }

private:
    std::unique_ptr<SnakesRoom> m_room;
    // An entry lasts from a successful join until leave; stopPlaying does not touch it, so a
    // person between games keeps the same encoder.
    std::map<std::uint32_t, std::unique_ptr<SnakesSnapshotEncoder>> m_encoders;
};

}  // namespace online
