#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "framework/online/Messages.h"
#include "snakes/online/OwnHeadPredictor.h"
#include "snakes/online/SnakesClientState.h"

class DiamondNode;
class GameLayer;
class GameNode;
class PlayerNode;
class PuppetSnakeNode;
namespace eng {
class Sprite;
}  // namespace eng

/// The snake world of a layer drawn from a room's snapshots. The world runs
/// none of its rules meanwhile: every snake of the room is a puppet drawn as
/// the world draws its own, its head playing the room's head path step by
/// step a little behind the newest snapshot and its body following by the
/// world's rules, placed whole from a keyframe when it first shows and
/// measured against each later keyframe. The user's own snake is the
/// world's own, its head predicted from the user's input. Pellets and
/// diamonds come and go as the snapshots list them.
class SnakesClientWorld {
public:
    struct Settings {
        /// How far behind the newest snapshot the room is drawn, in steps (6: 100 ms).
        std::uint32_t delaySteps = 6;
        /// With no newer snapshot, heads go on along their last motion this
        /// many steps, then stand.
        std::uint32_t holdSteps = 12;
        /// A body further than this from a keyframe (design units) is placed anew.
        float reseatDistance = 1.0f;
        /// Drawn this many steps behind the wanted delay, the drawing catches up
        /// two steps a frame; further than `jumpSteps`, at once.
        std::uint32_t catchUpSteps = 3;
        std::uint32_t jumpSteps = 60;
        OwnHeadPredictor::Settings prediction;
    };
    struct Stats {
        /// Times the drawing ran past the newest snapshot.
        std::uint64_t underruns = 0;
        /// Bodies placed anew after a keyframe found them off.
        std::uint64_t reseats = 0;
        /// The largest distance of a body from a keyframe it was measured
        /// against, the last time one was.
        float lastKeyframeError = 0.0f;
    };

    SnakesClientWorld(GameLayer& layer, Settings settings);
    /// The world's puppets, pellets and diamonds go; the user's snake is hidden.
    ~SnakesClientWorld();
    SnakesClientWorld(const SnakesClientWorld&) = delete;
    SnakesClientWorld& operator=(const SnakesClientWorld&) = delete;

    /// The id the room gave the user's snake.
    void setOwnId(std::uint32_t id) { m_ownId = id; }
    [[nodiscard]] std::uint32_t getOwnId() const { return m_ownId; }

    /// A snapshot made whole: the room as it stands at `state.step`.
    void receive(const online::SnakesClientState& state);
    /// One frame: the drawing moves a step along (or catches up), every
    /// puppet with it; the user's head takes `ownInput` while a game is played.
    void step(const online::InputFrame& ownInput);

    /// The step drawn now; meaningful once `isDrawing`.
    [[nodiscard]] std::int64_t drawnStep() const { return m_drawn; }
    [[nodiscard]] bool isDrawing() const { return m_drawing; }
    [[nodiscard]] std::uint32_t newestStep() const { return m_state.step; }
    [[nodiscard]] const Stats& stats() const { return m_stats; }
    [[nodiscard]] const Settings& settings() const { return m_settings; }
    [[nodiscard]] double interpolationMs() const;

    /// The puppet of room snake `id`, or null (none, not shown yet, or the user's own).
    [[nodiscard]] PuppetSnakeNode* findPuppet(std::uint32_t id) const;
    /// The world's snake drawn for room snake `id` (the user's own included), or null.
    [[nodiscard]] PlayerNode* findSnake(std::uint32_t id) const;
    [[nodiscard]] std::size_t countPuppets() const;
    [[nodiscard]] std::size_t countPellets() const { return m_pellets.size(); }
    [[nodiscard]] std::size_t countDiamonds() const;
    /// Whether the user's snake is drawn as the room's (a game of the user's
    /// under way and the room showing it).
    [[nodiscard]] bool isOwnSnakeShown() const { return m_ownShown; }
    [[nodiscard]] const OwnHeadPredictor& predictor() const { return m_predictor; }

private:
    struct Shape {
        std::uint32_t step = 0;
        double mass = 0.0;
        int segments = 0;
        bool boosting = false;
    };
    struct Keyframe {
        std::uint32_t step = 0;
        std::vector<eng::Point2> body;
    };
    struct Snake {
        eng::RefPtr<PuppetSnakeNode> puppet;
        bool seated = false;
        /// The last step the body was moved to.
        std::int64_t at = 0;
        std::deque<online::PathPoint> path;
        std::deque<Shape> shapes;
        std::deque<Keyframe> keyframes;
        std::int64_t lastKeyframeStep = -1;
    };
    struct Pellet {
        std::uint8_t kind = 0;
        eng::RefPtr<eng::Sprite> body;
        eng::RefPtr<eng::Sprite> core;
        eng::RefPtr<DiamondNode> diamond;
    };

    [[nodiscard]] bool isOwn(std::uint32_t id) const;
    void takeSnake(const online::KnownSnake& known, Snake& snake);
    void takePellets(const std::map<std::uint32_t, online::PelletView>& pellets);
    void removePellet(Pellet& pellet);
    void removeSnake(std::uint32_t id, Snake& snake);
    /// Moves the clock on; the steps to draw this frame.
    [[nodiscard]] std::int64_t advanceClock();
    void moveSnakeTo(std::uint32_t id, Snake& snake, std::int64_t step);
    /// Places the snake whole from `keyframe`; false when it has no puppet to place.
    bool seat(std::uint32_t id, Snake& snake, const Keyframe& keyframe);
    void checkKeyframe(std::uint32_t id, Snake& snake);
    [[nodiscard]] eng::Point2 headAt(const Snake& snake, std::int64_t step) const;
    [[nodiscard]] const Shape* shapeAt(const Snake& snake, std::int64_t step) const;
    void applyShape(PlayerNode& node, const Shape& shape) const;
    void stepOwn(const online::InputFrame& input);
    void followCamera();

    GameLayer& m_layer;
    GameNode* m_world = nullptr;  // not retained: the layer's child
    Settings m_settings;
    Stats m_stats;
    online::SnakesClientState m_state;
    bool m_haveState = false;
    std::uint32_t m_ownId = 0;
    bool m_drawing = false;
    std::int64_t m_drawn = 0;
    bool m_dry = false;
    bool m_slowFrame = false;
    /// Frames stepped, and when the recent snapshots came with which step.
    std::int64_t m_frame = 0;
    struct Arrival {
        std::int64_t frame = 0;
        std::int64_t step = 0;
    };
    std::deque<Arrival> m_arrivals;
    std::map<std::uint32_t, Snake> m_snakes;
    std::map<std::uint32_t, Pellet> m_pellets;
    OwnHeadPredictor m_predictor;
    bool m_ownShown = false;
};
