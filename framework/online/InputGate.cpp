/*
 * Filters a client's input packets into a short queue and hands out one frame a step. receive()
 * spends budget, validates the packet and queues its new frames in m_held; takeForStep() pops the
 * oldest and notes it in m_applied; step() refills the budget. A malformed packet costs budget but
 * changes nothing else.
 */
#include "framework/online/InputGate.h"

#include <algorithm>

#include "framework/online/Protocol.h"

namespace online {

InputGate::Verdict InputGate::receive(const Input& input) {
    if (m_budget <= 0) return Verdict::Flood;
    --m_budget;
    if (input.frames.size() > kInputsPerPacket) return Verdict::Malformed;
    std::uint32_t previous = 0;
    for (const InputFrame& frame : input.frames) {
        // Oldest first, each a step after the one before.
        if (frame.sequence == 0 || frame.sequence <= previous) return Verdict::Malformed;
        previous = frame.sequence;
    }
    // While m_newest is 0 the first packet may start anywhere. After 100, a packet ending at 700
    // passes and 701 fails.
    if (m_newest != 0 && previous > m_newest && previous - m_newest > kMaxSequenceJump) {
        return Verdict::Malformed;
    }
    // Updated before the Ignored return, so a packet without new frames still acknowledges; max()
    // stops a late one moving it back.
    m_acknowledged = std::max(m_acknowledged, input.ackedSnapshot);
    if (input.frames.empty() || previous <= m_newest) return Verdict::Ignored;
    for (const InputFrame& frame : input.frames) {
        if (frame.sequence > m_newest && frame.sequence > m_applied) m_held.push_back(frame);
    }
    m_newest = previous;
    while (m_held.size() > kHeldFrames) {
        // A frame let go keeps its steering for the next, which may not steer.
        const InputFrame dropped = m_held.front();
        m_held.pop_front();
        if (dropped.steering && !m_held.front().steering) {
            m_held.front().steering = true;
            m_held.front().angle = dropped.angle;
        }
    }
    return Verdict::Taken;
}

std::optional<InputFrame> InputGate::takeForStep() {
    if (m_held.empty()) return std::nullopt;
    const InputFrame frame = m_held.front();
    m_held.pop_front();
    m_applied = frame.sequence;
    return frame;
}

void InputGate::step() { m_budget = std::min(m_budget + kPacketsPerStep, kBurstPackets); }

}  // namespace online
