/*
 * Adapts a SnakesRoom to the server's room interface: most calls pass straight through, while join
 * refusals and input verdicts are translated into protocol reasons. The state it adds is a map of
 * snapshot encoders keyed by player id, which a successful join fills and leave empties. Input
 * hands an encoder the client's acknowledgement, and snapshotPackets runs that encoder over the
 * room's current view for the person.
 */
#include "app/online/SnakesServerRoom.h"

#include "snakes/online/SnakesRoom.h"
#include "snakes/online/SnakesSnapshotEncoder.h"

namespace online {

SnakesServerRoom::SnakesServerRoom(eng::Node* stage, int maxPeople)
    : m_room(std::make_unique<SnakesRoom>(stage, maxPeople)) {}

// Defined here, where both forward-declared classes are complete, because the unique_ptr members
// must be able to delete them.
SnakesServerRoom::~SnakesServerRoom() = default;

bool SnakesServerRoom::isReady() const { return m_room->isReady(); }

ServerRoom::Admission SnakesServerRoom::join(const Hello& hello) {
    const SnakesRoom::JoinResult joined =
        m_room->join(hello.nickname, hello.skinKey, hello.colorKey, hello.viewWidth, hello.viewHeight);
    switch (joined.refusal) {
        case SnakesRoom::JoinRefusal::Full:
            return {0, Reason::RoomFull};
        case SnakesRoom::JoinRefusal::BadHello:
            return {0, Reason::BadHandshake};
        case SnakesRoom::JoinRefusal::None:
            break;
    }
    // Refused joins have returned by now, so only admitted ids get an encoder.
    m_encoders[joined.playerId] = std::make_unique<SnakesSnapshotEncoder>();
    return {joined.playerId, Reason::None};
}

bool SnakesServerRoom::play(std::uint32_t id, const Play& play) { return m_room->play(id, play); }

Reason SnakesServerRoom::input(std::uint32_t id, const Input& input) {
    switch (m_room->input(id, input)) {
        case InputGate::Verdict::Flood:
            return Reason::InputFlood;
        case InputGate::Verdict::Malformed:
            return Reason::Malformed;
        // An ignored input does not drop the client, and the acknowledgement it carries still
        // counts below.
        case InputGate::Verdict::Taken:
        case InputGate::Verdict::Ignored:
            break;
    }
    // The lookup uses find because operator[] would insert a null encoder for an unknown id.
    if (auto it = m_encoders.find(id); it != m_encoders.end()) it->second->acknowledge(input.ackedSnapshot);
    return Reason::None;
}

bool SnakesServerRoom::view(std::uint32_t id, const View& view) { return m_room->view(id, view); }

void SnakesServerRoom::stopPlaying(std::uint32_t id) { m_room->stopPlaying(id); }

void SnakesServerRoom::leave(std::uint32_t id) {
    m_room->leave(id);
    m_encoders.erase(id);
}

void SnakesServerRoom::beginStep() { m_room->beginStep(); }

void SnakesServerRoom::endStep() { m_room->endStep(); }

bool SnakesServerRoom::isSnapshotStep() const { return m_room->isSnapshotStep(); }

std::vector<ServerMessage> SnakesServerRoom::takeEvents(std::uint32_t id) { return m_room->takeEvents(id); }

std::vector<std::vector<std::uint8_t>> SnakesServerRoom::snapshotPackets(std::uint32_t id) {
    auto it = m_encoders.find(id);
    // An id without an encoder gives an empty list, as does one the room has no view for.
    if (it == m_encoders.end()) return {};
    const std::optional<SnakesClientView> view = m_room->viewFor(id);
    if (!view) return {};
    return it->second->encode(*view);
}

int SnakesServerRoom::people() const { return m_room->people(); }

int SnakesServerRoom::maxPeople() const { return m_room->maxPeople(); }

int SnakesServerRoom::computerPlayers() const { return m_room->computerSnakes(); }

float SnakesServerRoom::worldWidth() const { return m_room->worldWidth(); }

float SnakesServerRoom::worldHeight() const { return m_room->worldHeight(); }

}  // namespace online
