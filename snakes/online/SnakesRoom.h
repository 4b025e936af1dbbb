#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "framework/DeathCause.h"
#include "framework/PlayerEnd.h"
#include "framework/online/InputGate.h"
#include "framework/online/MessageCodec.h"
#include "snakes/online/HeadPathRing.h"
#include "snakes/online/PelletIndex.h"
#include "snakes/online/SnakesView.h"

namespace eng {
class Node;
}  // namespace eng

class DiamondNode;
class GameLayer;
class GameNode;
class NetworkPlayerNode;
class PlayerNode;

namespace online {

/// One online room of the Snakes mode: the offline game's layer and world,
/// running as they run behind the home screen (the user's own snake never
/// plays), with people in it. A person who plays gets a snake driven by its
/// input in the place of a computer snake: the world keeps its population,
/// people included, so a full world lets one computer snake go first (the
/// lightest that no person sees, else the lightest; it breaks up into food
/// as a death does, with no kill line). Deaths, food and diamonds follow the
/// world's own rules.
///
/// The room is stepped in two halves around the engine's frame, so that the
/// rooms of one process share their scene and its frame: `beginStep` applies
/// the inputs, the director's frame steps every world, `endStep` records the
/// heads' paths and gathers what each person is told.
class SnakesRoom {
public:
    /// World units around a client's view sent as well, for movement and the
    /// client's interpolation delay.
    static constexpr float kViewMargin = 160.0f;
    /// The sides of a client's view (design units at zoom 1) are held to this.
    static constexpr float kMinViewSide = 100.0f;
    static constexpr float kMaxViewSide = 2400.0f;
    /// Steps between two leaderboards at most (5 a second).
    static constexpr std::uint32_t kLeaderboardPeriod = 12;
    static constexpr std::uint32_t kSnapshotPeriod = kStepRate / kSnapshotRate;

    /// A room on a layer of its own under `stage` (a scene the director
    /// runs); `maxPeople` people at most (1 to the world's population).
    SnakesRoom(eng::Node* stage, int maxPeople);
    ~SnakesRoom();
    SnakesRoom(const SnakesRoom&) = delete;
    SnakesRoom& operator=(const SnakesRoom&) = delete;

    /// Whether the layer and its world were built.
    [[nodiscard]] bool isReady() const { return m_world != nullptr; }

    /// BadHello: a nickname against the rules, or a view of no size.
    enum class JoinRefusal { None, Full, BadHello };
    struct JoinResult {
        std::uint32_t playerId = 0;
        JoinRefusal refusal = JoinRefusal::None;
    };
    /// A person enters the room (at home, not playing yet).
    JoinResult join(const std::string& nickname, const std::string& skinKey, const std::string& colorKey,
                    float viewWidth, float viewHeight);
    /// The person plays now under `play`'s name and look: false (nothing
    /// done) for an unknown person, one already playing or a bad nickname.
    bool play(std::uint32_t id, const Play& play);
    [[nodiscard]] InputGate::Verdict input(std::uint32_t id, const Input& input);
    /// False for sides that are not numbers above 0.
    bool view(std::uint32_t id, const View& view);
    /// The person goes home: a snake it plays dies into food as a death does.
    void stopPlaying(std::uint32_t id);
    /// The person is gone from the room, its snake as by `stopPlaying`.
    void leave(std::uint32_t id);

    void beginStep();
    void endStep();
    /// Whether the step that `endStep` finished was a snapshot step.
    [[nodiscard]] bool isSnapshotStep() const { return m_step % kSnapshotPeriod == 0; }
    /// What `id` is shown at this step (built by the last snapshot step's
    /// `endStep`; pointers valid until the next one). None for an unknown person.
    [[nodiscard]] std::optional<SnakesClientView> viewFor(std::uint32_t id) const;
    /// The events of `id` since the last take, in order.
    [[nodiscard]] std::vector<ServerMessage> takeEvents(std::uint32_t id);

    [[nodiscard]] std::uint32_t step() const { return m_step; }
    [[nodiscard]] int people() const { return static_cast<int>(m_people.size()); }
    [[nodiscard]] int maxPeople() const { return m_maxPeople; }
    [[nodiscard]] int playingPeople() const;
    [[nodiscard]] int computerSnakes() const;
    [[nodiscard]] bool isPlaying(std::uint32_t id) const;
    [[nodiscard]] float worldWidth() const;
    [[nodiscard]] float worldHeight() const;
    /// The world's snake a person plays, or null.
    [[nodiscard]] NetworkPlayerNode* snakeOf(std::uint32_t id) const;
    [[nodiscard]] GameNode* world() const { return m_world; }
    [[nodiscard]] GameLayer* layer() const { return m_layer.get(); }

private:
    struct Person {
        std::string nickname;
        std::string skinKey;
        std::string colorKey;
        float viewWidth = 0.0f;
        float viewHeight = 0.0f;
        InputGate gate;
        eng::RefPtr<NetworkPlayerNode> snake;
        std::uint32_t startStep = 0;
        std::uint32_t diamonds = 0;
        /// What ended the snake in this step's pass, once the world said so.
        std::optional<DeathCause> endedBy;
        std::vector<ServerMessage> events;
        std::optional<Leaderboard> lastBoard;
        /// Where the snake stood when this step's pass began: a diamond it
        /// collects flies there.
        eng::Point2 passPosition;
    };

    void playerEnded(const PlayerEnd& end);
    void endLives();
    void collectDiamonds();
    void recordPaths();
    void buildFrame();
    void sendLeaderboards();
    void broadcast(const ServerMessage& message);
    /// The snake a person is shown: its own, or the heaviest.
    [[nodiscard]] const PlayerNode* followedBy(const Person& person) const;
    [[nodiscard]] const PlayerNode* heaviest() const;
    [[nodiscard]] eng::Rect areaFor(const Person& person) const;
    [[nodiscard]] std::uint32_t idOf(const PlayerNode* snake) const;
    [[nodiscard]] std::uint32_t diamondIdOf(DiamondNode* diamond);
    [[nodiscard]] const PlayerNode* computerSnakeNamed(const std::string& name) const;
    [[nodiscard]] const PlayerNode* snakeNamed(const std::string& name) const;
    [[nodiscard]] const std::string& skinKeyOf(const PlayerNode* snake);
    /// A computer snake leaves so that a person can take its place.
    void makeRoomForPerson();
    [[nodiscard]] eng::RGB8 colorFor(const std::string& skinKey, const std::string& colorKey) const;
    [[nodiscard]] std::string knownSkin(const std::string& skinKey) const;

    eng::RefPtr<GameLayer> m_layer;
    GameNode* m_world = nullptr;  // not retained: the layer's child
    int m_maxPeople = 0;
    std::uint32_t m_step = 0;
    std::map<std::uint32_t, Person> m_people;
    std::unordered_map<const PlayerNode*, std::uint32_t> m_personOfSnake;
    std::map<std::uint32_t, HeadPathRing> m_paths;
    std::map<std::uint32_t, std::string> m_skinKeys;
    /// The kill feed's lines of this step, told to everyone once it ends.
    std::vector<PlayerEnded> m_linesThisStep;
    /// The diamonds not being collected when the step began.
    std::vector<eng::RefPtr<DiamondNode>> m_freeDiamonds;

    // The snapshot frame: every snake once, the pellets by place.
    std::vector<SnakeView> m_snakeViews;
    std::vector<eng::Rect> m_snakeBounds;
    PelletIndex m_pellets;
    std::vector<PelletView> m_diamondViews;
    /// Held, so that no new diamond takes a known one's address and its id.
    std::vector<std::pair<eng::RefPtr<DiamondNode>, std::uint32_t>> m_diamondIds;
    std::uint32_t m_nextDiamondId = 0x80000000u;
};

}  // namespace online
