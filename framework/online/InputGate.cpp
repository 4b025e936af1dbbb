#include "framework/online/InputGate.h"

#include <algorithm>
#include <utility>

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
    if (m_newest != 0 && previous > m_newest && previous - m_newest > kMaxSequenceJump) {
        return Verdict::Malformed;
    }
    m_acknowledged = std::max(m_acknowledged, input.ackedSnapshot);
    if (input.frames.empty() || previous <= m_newest) return Verdict::Ignored;
    m_newest = previous;
    m_pending = input.frames.back();
    return Verdict::Taken;
}

std::optional<InputFrame> InputGate::takeForStep() {
    if (!m_pending || m_pending->sequence <= m_applied) return std::nullopt;
    m_applied = m_pending->sequence;
    return std::exchange(m_pending, std::nullopt);
}

void InputGate::step() { m_budget = std::min(m_budget + kPacketsPerStep, kBurstPackets); }

}  // namespace online
