#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "framework/online/Messages.h"

namespace online {

/// One client's inputs as a room takes them: every field checked, a packet
/// rate held to a budget, and for each step the next input not applied yet.
/// A client sends a packet every other step with its newest frames, so the
/// frames a packet brings are applied one a step, in order; inputs come
/// repeated and out of order over the unreliable channel, so an older or
/// repeated one is ignored, and only the newest kHeldFrames are held, so that
/// a bunch of late packets never puts the snake behind its user's hand.
class InputGate {
public:
    enum class Verdict {
        Taken,
        /// Nothing newer than what was received already.
        Ignored,
        /// Past the packet budget: the client floods.
        Flood,
        /// A field out of its range: the client misbehaves.
        Malformed,
    };

    /// Packets a client may send per room step on average (it sends one), and
    /// the burst a stalled connection may deliver at once.
    static constexpr int kPacketsPerStep = 2;
    static constexpr int kBurstPackets = 120;
    /// A sequence number this far past the newest received is not a client
    /// that lost packets (it would have timed out long before).
    static constexpr std::uint32_t kMaxSequenceJump = 600;
    /// Frames waiting for their steps at most: the new ones of one packet.
    static constexpr std::size_t kHeldFrames = kStepsPerInputPacket;

    [[nodiscard]] Verdict receive(const Input& input);
    /// Once per room step, before the world steps: the oldest input held, if
    /// one newer than the last applied arrived.
    [[nodiscard]] std::optional<InputFrame> takeForStep();
    /// The budget grows back; once per room step.
    void step();

    /// The newest input applied (0: none yet).
    [[nodiscard]] std::uint32_t appliedSequence() const { return m_applied; }
    /// The newest snapshot the client said it holds whole.
    [[nodiscard]] std::uint32_t acknowledgedSnapshot() const { return m_acknowledged; }

private:
    std::uint32_t m_newest = 0;
    std::uint32_t m_applied = 0;
    std::uint32_t m_acknowledged = 0;
    std::deque<InputFrame> m_held;
    int m_budget = kBurstPackets;
};

}  // namespace online
