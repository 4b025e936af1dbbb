#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/online/ServerRoom.h"
#include "engine/core/RefPtr.h"

namespace eng {
class Scene;
}  // namespace eng

namespace online {

/// The rooms of one server process: worlds of one mode side by side on one
/// scene that the director runs, so that one engine frame steps them all.
class ServerRooms {
public:
    struct Admission {
        /// Index of the room the person joined.
        std::size_t room = 0;
        std::uint32_t playerId = 0;
        Reason refusal = Reason::None;
    };

    /// `count` rooms of `mode` ("snakes"), each for `maxPeople` people, on a
    /// new scene that the director then runs; the engine must be set up for
    /// the game (resources, design size). Null with `error` set to one line
    /// for a mode that is not served.
    [[nodiscard]] static std::unique_ptr<ServerRooms> create(const std::string& mode, int count,
                                                             int maxPeople, std::string& error);
    /// Whether `mode` has rooms to serve; the line that says why not otherwise.
    [[nodiscard]] static bool isServed(const std::string& mode, std::string& why);

    ~ServerRooms();
    ServerRooms(const ServerRooms&) = delete;
    ServerRooms& operator=(const ServerRooms&) = delete;

    /// The first room with space takes the person; RoomFull when none has.
    [[nodiscard]] Admission join(const Hello& hello);
    /// One step of every room: inputs in, one engine frame, events out.
    void step();

    [[nodiscard]] std::size_t size() const { return m_rooms.size(); }
    [[nodiscard]] ServerRoom& room(std::size_t index) const { return *m_rooms.at(index); }
    [[nodiscard]] const std::string& mode() const { return m_mode; }

private:
    ServerRooms() = default;

    std::string m_mode;
    eng::RefPtr<eng::Scene> m_scene;
    std::vector<std::unique_ptr<ServerRoom>> m_rooms;
};

}  // namespace online
