#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/Geometry.h"
#include "framework/online/Messages.h"

/// The user's own head on the client, ahead of the room: each input moves it
/// at once by the room's own rules (the turn rate of its radius, the speed,
/// the boost, the world's edges), and when the room tells where the head was
/// after an input, the inputs the room has not applied yet are replayed from
/// there. The drawn head slides onto the corrected one over a few steps
/// instead of jumping; a correction too large to be a slip is taken at once.
class OwnHeadPredictor {
public:
    struct Settings {
        /// Steps over which a correction is absorbed.
        int blendSteps = 6;
        /// A correction longer than this is taken at once (a respawn, a long stall).
        float snapDistance = 150.0f;
        /// Inputs kept for replay; older ones are forgotten.
        std::size_t maxPending = 240;
    };

    OwnHeadPredictor() = default;
    explicit OwnHeadPredictor(Settings settings) : m_settings(settings) {}

    /// A fresh start at `position` heading `direction` (unit length, or zero).
    void reset(eng::Point2 position, eng::Point2 direction);
    [[nodiscard]] bool isStarted() const { return m_started; }

    /// One step of the user's input, for a snake of `radius` and `mass`.
    void step(const online::InputFrame& input, double radius, double mass);
    /// The room's word: after applying input `appliedSequence` (0: none yet)
    /// the head was at `position`, heading `direction`.
    void reconcile(std::uint32_t appliedSequence, eng::Point2 position, eng::Point2 direction);

    /// Where the head is drawn now, and its heading.
    [[nodiscard]] eng::Point2 drawnPosition() const { return m_simulated.position + m_offset; }
    [[nodiscard]] eng::Point2 direction() const { return m_simulated.direction; }
    /// Where the prediction puts the head, correction absorbed.
    [[nodiscard]] eng::Point2 predictedPosition() const { return m_simulated.position; }
    /// The part of the last corrections not yet absorbed.
    [[nodiscard]] eng::Point2 offset() const { return m_offset; }
    [[nodiscard]] std::size_t pendingInputs() const { return m_pending.size(); }

    /// The unit direction an input's angle names.
    [[nodiscard]] static eng::Point2 directionOf(std::uint16_t angle);
    /// The angle (1/65536 of a turn, counter-clockwise from +x) of `direction`.
    [[nodiscard]] static std::uint16_t angleOf(eng::Point2 direction);

private:
    struct Head {
        eng::Point2 position;
        eng::Point2 direction;
        /// Where steering points (unit), kept while an input does not steer.
        eng::Point2 target;
    };
    struct Pending {
        online::InputFrame input;
        double radius = 0.0;
        double mass = 0.0;
    };
    static void advance(Head& head, const online::InputFrame& input, double radius, double mass);

    Settings m_settings;
    bool m_started = false;
    Head m_simulated;
    eng::Point2 m_offset;
    /// The steering of the newest input the room applied.
    eng::Point2 m_appliedTarget;
    std::deque<Pending> m_pending;
};
