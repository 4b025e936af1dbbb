/*
 * Builds a set of snakes rooms on one shared scene, places each newcomer in a room and steps all
 * the rooms around a single engine frame. Creation checks the mode, hands the scene to the
 * director and then fills the room list, giving up with an error line at the first failure.
 * Joining walks that list in index order, so lower rooms fill first.
 */
#include "app/online/ServerRooms.h"

#include "app/online/SnakesServerRoom.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace online {

namespace {
constexpr float kStepSeconds = 1.0f / static_cast<float>(kStepRate);
}  // namespace

bool ServerRooms::isServed(const std::string& mode, std::string& why) {
    if (mode == "snakes") return true;
    why = mode == "cells" ? "cells is not served yet (snakes is)" : "'" + mode + "' is not snakes or cells";
    return false;
}

std::unique_ptr<ServerRooms> ServerRooms::create(const std::string& mode, int count, int maxPeople,
                                                 std::string& error) {
    if (!isServed(mode, error)) return nullptr;
    std::unique_ptr<ServerRooms> rooms(new ServerRooms());
    rooms->m_mode = mode;
    rooms->m_scene = eng::Scene::create();
    if (!rooms->m_scene) {
        error = "the rooms' scene could not be made";
        return nullptr;
    }
    eng::Director::getInstance()->runWithScene(rooms->m_scene.get());
    for (int i = 0; i < count; ++i) {
        auto room = std::make_unique<SnakesServerRoom>(rooms->m_scene.get(), maxPeople);
        if (!room->isReady()) {
            error = "room " + std::to_string(i) + " could not be built (are the game's resources there?)";
            // Returning here destroys `rooms`, and with it the rooms built before this one.
            return nullptr;
        }
        rooms->m_rooms.push_back(std::move(room));
    }
    return rooms;
}

// The rooms go first, while the scene they were built on still exists.
ServerRooms::~ServerRooms() {
    m_rooms.clear();
    if (m_scene) m_scene->removeAllChildren();
    m_scene = nullptr;
}

ServerRooms::Admission ServerRooms::join(const Hello& hello) {
    for (std::size_t i = 0; i < m_rooms.size(); ++i) {
        const ServerRoom::Admission admitted = m_rooms[i]->join(hello);
        // Only RoomFull moves on to the next room; a BadHandshake from room 0 is returned at once.
        if (admitted.refusal == Reason::RoomFull) continue;
        return {i, admitted.playerId, admitted.refusal};
    }
    return {0, 0, Reason::RoomFull};
}

void ServerRooms::step() {
    for (const auto& room : m_rooms) room->beginStep();
    eng::Director::getInstance()->mainLoop(kStepSeconds);
    for (const auto& room : m_rooms) room->endStep();
}

}  // namespace online
