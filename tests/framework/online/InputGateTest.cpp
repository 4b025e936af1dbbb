/*
 * Checks the gate between a player's input packets and the simulation. Packets go in through
 * receive, which judges each one, and takeForStep hands out at most one frame a step from the
 * newest ones waiting. The tests cover order and repeats, the steering kept when a frame is
 * dropped, malformed sequences, and the packet budget that each step refills. The last test covers
 * the check on nicknames.
 */
#include <gtest/gtest.h>

#include "framework/online/InputGate.h"
#include "framework/online/Nickname.h"

namespace {

using online::Input;
using online::InputFrame;
using online::InputGate;
using Verdict = InputGate::Verdict;

// Each frame steers, with its own sequence number as its angle, so that frames can be told apart.
Input packet(const std::vector<std::uint32_t>& sequences, std::uint32_t acked = 0) {
    Input input;
    input.ackedSnapshot = acked;
    for (std::uint32_t s : sequences)
        input.frames.push_back(InputFrame{s, static_cast<std::uint16_t>(s), true, false});
    return input;
}

// 0 can stand for "nothing to take" because the gate refuses a packet with sequence 0 as
// malformed.
std::uint32_t takenSequence(InputGate& gate) {
    const auto taken = gate.takeForStep();
    return taken ? taken->sequence : 0;
}

TEST(InputGateTest, EachStepTakesTheNextInputOfTheNewestHeld) {
    InputGate gate;
    // A packet every other step: both new frames are applied, one a step.
    EXPECT_EQ(gate.receive(packet({1, 2})), Verdict::Taken);
    EXPECT_EQ(takenSequence(gate), 1u);
    EXPECT_EQ(takenSequence(gate), 2u);
    EXPECT_EQ(takenSequence(gate), 0u);
    EXPECT_EQ(gate.receive(packet({1, 2, 3, 4}, 8)), Verdict::Taken);
    // Frames 3 and 4 are already waiting, so this packet brings nothing new. Its acknowledgement
    // of 0 does not pull the stored 8 back either.
    EXPECT_EQ(gate.receive(packet({2, 3, 4})), Verdict::Ignored);
    EXPECT_EQ(takenSequence(gate), 3u);
    EXPECT_EQ(gate.appliedSequence(), 3u);
    EXPECT_EQ(gate.acknowledgedSnapshot(), 8u);
    EXPECT_EQ(takenSequence(gate), 4u);
    // Late and repeated ones change nothing.
    EXPECT_EQ(gate.receive(packet({4}, 6)), Verdict::Ignored);
    EXPECT_FALSE(gate.takeForStep());
    EXPECT_EQ(gate.acknowledgedSnapshot(), 8u);
    // Packets bunched after a stall: only the newest frames wait for their
    // steps, so the snake is never steered late by more than a packet.
    EXPECT_EQ(gate.receive(packet({5, 6})), Verdict::Taken);
    // Two frames wait at most: 7 and 8 push out 5 and 6, which are never applied.
    EXPECT_EQ(gate.receive(packet({5, 6, 7, 8})), Verdict::Taken);
    EXPECT_EQ(takenSequence(gate), 7u);
    EXPECT_EQ(takenSequence(gate), 8u);
    EXPECT_EQ(takenSequence(gate), 0u);
}

TEST(InputGateTest, AFrameLetGoLeavesItsSteeringToTheNext) {
    InputGate gate;
    Input input;
    // Three frames arrive for two places, so frame 1 is let go. Frame 2 does not steer itself and
    // takes over the angle 100, while keeping its own action.
    input.frames = {{1, 100, true, false}, {2, 0, false, true}, {3, 0, false, false}};
    EXPECT_EQ(gate.receive(input), Verdict::Taken);
    const auto taken = gate.takeForStep();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->sequence, 2u);
    EXPECT_TRUE(taken->steering);
    EXPECT_EQ(taken->angle, 100);
    EXPECT_TRUE(taken->action);
}

TEST(InputGateTest, FieldsOutOfTheirRangesAreMalformed) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> sequences;
    };
    const Case cases[] = {
        {"a zero sequence", {0}},
        {"out of order", {3, 2}},
        {"repeated in a packet", {2, 2}},
        {"too many", {1, 2, 3, 4, 5}},
        {"a jump no lost packets explain", {10 + InputGate::kMaxSequenceJump + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputGate gate;
        // Sequence 10 is taken first, which gives the jump a starting point. Rows with lower
        // numbers are old as well, yet a badly formed packet is reported as malformed, not
        // ignored.
        ASSERT_EQ(gate.receive(packet({10})), Verdict::Taken);
        EXPECT_EQ(gate.receive(packet(c.sequences)), Verdict::Malformed);
    }
    InputGate gate;
    EXPECT_EQ(gate.receive(packet({10})), Verdict::Taken);
    // The limit itself is still allowed; the table's last row is one past it.
    EXPECT_EQ(gate.receive(packet({10 + InputGate::kMaxSequenceJump})), Verdict::Taken);
}

TEST(InputGateTest, ABurstPastTheBudgetIsAFloodButASteadyStreamIsNot) {
    InputGate steady;
    for (std::uint32_t s = 1; s <= 10000; ++s) {
        ASSERT_EQ(steady.receive(packet({s})), Verdict::Taken) << s;
        steady.step();
    }
    InputGate flood;
    std::uint32_t s = 0;
    // No step runs between these packets, so they use up the whole burst. The next one is a flood,
    // and a single step makes room for another.
    for (int i = 0; i < InputGate::kBurstPackets; ++i)
        EXPECT_NE(flood.receive(packet({++s})), Verdict::Flood);
    EXPECT_EQ(flood.receive(packet({++s})), Verdict::Flood);
    flood.step();
    EXPECT_NE(flood.receive(packet({++s})), Verdict::Flood);
}

TEST(NicknameTest, ANicknameIsCheckedAndTrimmed) {
    // Spaces around the name are cut, an empty name becomes the fallback, and 24 characters pass
    // where 25 are refused. A refusal is an empty result, not a shortened name.
    EXPECT_EQ(online::acceptNickname("  Ada ", "You"), "Ada");
    EXPECT_EQ(online::acceptNickname("", "You"), "You");
    EXPECT_EQ(online::acceptNickname(std::string(24, 'x'), "You"), std::string(24, 'x'));
    EXPECT_FALSE(online::acceptNickname(std::string(25, 'x'), "You"));
    EXPECT_FALSE(online::acceptNickname("a\nb", "You"));
    EXPECT_FALSE(
        online::acceptNickname("a\xC2\x85"
                               "b",
                               "You"));  // NEL, a C1 control
    EXPECT_FALSE(online::acceptNickname("\xFF", "You"));
    EXPECT_EQ(online::acceptNickname("日本語", "You"), "日本語");
}

}  // namespace
