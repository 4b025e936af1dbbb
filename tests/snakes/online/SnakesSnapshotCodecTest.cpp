// The Snakes snapshots between a server's encoder and a client's decoder over
// a link that loses, reorders and repeats packets, and loses acknowledgements:
// whatever gets through, the client's state is the view of the newest
// snapshot it applied, within the quantization, with every step of each
// snake's head path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ScriptedRoom.h"
#include "framework/online/ByteReader.h"
#include "framework/online/ByteWriter.h"
#include "snakes/online/SnakesSnapshotDecoder.h"
#include "snakes/online/SnakesSnapshotEncoder.h"
#include "snakes/online/SnapshotFormat.h"

namespace {

using namespace online;
using Packet = std::vector<std::uint8_t>;

// The tolerance applies to x and y separately, so a decoded point may lie up to 1/16 off on both
// axes at once.
constexpr float kPositionTolerance = 1.0f / 16.0f;
const eng::Size2 kViewSize(1400.0f, 900.0f);

/// What a client was shown at one snapshot, copied out of the room.
struct Shown {
    // Link::send empties the snake list in this copy: its pointers lead to the room's own snakes,
    // which move on with the next step.
    SnakesClientView view;
    // Copies by value, taken when the snapshot was sent, so a later comparison still sees that
    // moment.
    std::vector<SnakeView> snakes;
};

/// A deterministic coin for the link.
class Coin {
public:
    explicit Coin(std::uint64_t seed) : m_state(seed) {}
    // Chance 30 holds for the remainders 0 to 29 of 100, 0 is never true and 100 always is.
    bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
    std::uint64_t next() {
        // A linear congruential step modulo 2^64, relying on unsigned wraparound. The same seed
        // gives the same run, so a failing loss pattern can be replayed.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so only the top 31 bits are
        // handed out.
        return m_state >> 33;
    }

private:
    std::uint64_t m_state;
};

// Uses EXPECT, not ASSERT, so one point out of place does not hide the others; `what` tells which
// snake or pellet it belonged to.
void expectNear(eng::Point2 got, eng::Point2 want, const std::string& what) {
    EXPECT_LE(std::fabs(got.x - want.x), kPositionTolerance) << what;
    EXPECT_LE(std::fabs(got.y - want.y), kPositionTolerance) << what;
}

/// The decoded state against what the room showed at that snapshot.
void expectMatches(const SnakesClientState& state, const Shown& shown, const ScriptedRoom& room) {
    const SnakesClientView& view = shown.view;
    // Everything below is looked up by step, so a wrong step ends the comparison here. ASSERT
    // leaves only this function, which is why callers in loops test HasFatalFailure().
    ASSERT_EQ(state.step, view.step);
    EXPECT_EQ(state.followedId, view.followedId);
    EXPECT_EQ(state.appliedInput, view.appliedInput);
    expectNear(state.area.origin, view.area.origin, "area");
    // Equal counts, together with finding each wanted id below, prove that the client holds no
    // snake that should have gone.
    ASSERT_EQ(state.snakes.size(), shown.snakes.size());
    for (const SnakeView& want : shown.snakes) {
        const std::string what = "snake " + std::to_string(want.id) + " at step " + std::to_string(view.step);
        const auto found = state.snakes.find(want.id);
        ASSERT_NE(found, state.snakes.end()) << what;
        const KnownSnake& got = found->second;
        EXPECT_EQ(got.name, want.name) << what;
        EXPECT_EQ(got.skinKey, want.skinKey) << what;
        EXPECT_EQ(got.color, want.color) << what;
        EXPECT_EQ(got.person, want.person) << what;
        // Mass and radius are quantized on the wire, so they are compared within a tolerance,
        // while names, colours and counts must match exactly.
        EXPECT_NEAR(got.mass, want.mass, 1.0 / 32.0) << what;
        EXPECT_NEAR(got.radius, want.radius, 1.0 / 128.0) << what;
        EXPECT_EQ(got.segmentCount, want.segmentCount) << what;
        EXPECT_EQ(got.boosting, want.boosting) << what;
        ASSERT_FALSE(got.path.empty()) << what;
        // The path has to reach the snapshot's own step; with the gap check below, this pins every
        // entry to a known step.
        EXPECT_EQ(got.path.back().step, view.step) << what;
        const ScriptedRoom::History& history = room.history(want.id);
        for (std::size_t i = 0; i < got.path.size(); ++i) {
            // Consecutive steps must differ by exactly one: a path of steps 7, 8, 10 fails at the
            // third entry. This is what shows that lost snapshots cost no head positions.
            if (i > 0) {
                ASSERT_EQ(got.path[i].step, got.path[i - 1].step + 1) << what << ": a gap in the path";
            }
            // Each head is checked against where the room had it at that step, not against the
            // current view, so errors in older path entries show too.
            expectNear(got.path[i].position, history.heads.at(got.path[i].step), what + " path");
        }
        // The whole body is sent only now and then, so it is compared with the room's body at the
        // step of that keyframe, which may be well before the current step.
        const auto body = history.bodies.find(got.keyframeStep);
        ASSERT_NE(body, history.bodies.end()) << what << ": no keyframe";
        ASSERT_EQ(got.keyframe.size(), body->second.size()) << what;
        for (std::size_t i = 0; i < got.keyframe.size(); ++i)
            expectNear(got.keyframe[i], body->second[i], what);
    }
    // As with the snakes, the equal count rules out pellets the client should have dropped, and
    // the loop finds the missing or altered ones.
    ASSERT_EQ(state.pellets.size(), view.pellets.size());
    for (const PelletView& want : view.pellets) {
        const auto found = state.pellets.find(want.id);
        ASSERT_NE(found, state.pellets.end()) << "pellet " << want.id;
        expectNear(found->second.position, want.position, "pellet");
        EXPECT_EQ(found->second.color, want.color);
        EXPECT_EQ(found->second.kind, want.kind);
        EXPECT_NEAR(found->second.scale, want.scale, 1.0 / 128.0);
    }
}

/// A server's encoder, a client's decoder and the link between them: it
/// drops, holds back and repeats packets as a test says.
class Link {
public:
    // The room is held by reference and must outlive the link; tests step and change it directly
    // between sends.
    explicit Link(ScriptedRoom& room, std::uint32_t followed = 1) : m_room(room), m_followed(followed) {}

    /// One snapshot of the room as the client's view now sees it.
    std::vector<Packet> send() {
        // The encoder gets this view with its snake pointers intact; only the copy kept in `shown`
        // has them cleared.
        const SnakesClientView view = m_room.viewOf(m_followed, kViewSize);
        Shown shown{view, {}};
        for (const SnakeView* snake : view.snakes) shown.snakes.push_back(*snake);
        shown.view.snakes.clear();
        std::vector<Packet> packets = encoder.encode(view);
        // The sequence is read after encode(), which makes it the number of the snapshot just
        // written. Entries are never erased, so the client may be checked against any snapshot,
        // however late it was applied.
        m_shown[encoder.lastSequence()] = std::move(shown);
        for (const Packet& packet : packets) EXPECT_LE(packet.size(), kMaxPacketBytes);
        return packets;
    }

    void deliver(const Packet& packet) {
        // A packet the decoder quietly drops, such as a repeat or an outdated one, also returns
        // true; only a refused packet fails here.
        std::string error;
        ASSERT_TRUE(decoder.apply(packet, error)) << error;
    }

    /// The client's acknowledgement reaches the server.
    void acknowledge() { encoder.acknowledge(decoder.state().sequence); }

    // Looks up the snapshot the client actually holds, not the last one sent, so the check also
    // works after losses. It needs at least one completed snapshot, since sequence 0 means none
    // was applied.
    void expectState() const {
        const std::uint32_t sequence = decoder.state().sequence;
        ASSERT_NE(sequence, 0u);
        expectMatches(decoder.state(), m_shown.at(sequence), m_room);
    }

    SnakesSnapshotEncoder encoder;
    SnakesSnapshotDecoder decoder;

private:
    ScriptedRoom& m_room;
    std::uint32_t m_followed;
    std::map<std::uint32_t, Shown> m_shown;
};

// The baseline case: nothing is lost and each snapshot is acknowledged before the next. Sending at
// every second step gives 300 snapshots, each with two steps of head path to carry after the
// first.
TEST(SnakesSnapshotCodec, AFaithfulLinkRebuildsEveryView) {
    ScriptedRoom room(24, 400);
    Link link(room);
    int keyframesSeen = 0;
    std::map<std::uint32_t, std::uint32_t> firstKeyframe;
    for (int step = 0; step < 600; ++step) {
        room.step();
        if (step % 2 != 0) continue;
        for (const Packet& packet : link.send()) link.deliver(packet);
        // Counts snapshots, not packets: one that was split into several parts still completes
        // once.
        ASSERT_EQ(link.decoder.takeCompleted(), 1);
        link.acknowledge();
        link.expectState();
        // An ASSERT inside the Link's methods returns only from them. Without this check the loop
        // would go on and repeat the same failure for hundreds of steps.
        if (HasFatalFailure()) return;
        for (const auto& [id, snake] : link.decoder.state().snakes) {
            // emplace() leaves an existing entry alone, so `at` is the last keyframe step noted
            // for this snake. A snake's first keyframe is not counted, only later changes.
            const auto [at, fresh] = firstKeyframe.emplace(id, snake.keyframeStep);
            if (!fresh && at->second != snake.keyframeStep) {
                ++keyframesSeen;
                at->second = snake.keyframeStep;
            }
        }
    }
    // Snakes in view for long get their whole body again now and then.
    EXPECT_GT(keyframesSeen, 0);
}

TEST(SnakesSnapshotCodec, LossAndLateAcknowledgementsKeepTheNewestView) {
    ScriptedRoom room(20, 300, 11);
    Link link(room);
    Coin coin(5);
    std::vector<std::uint32_t> acks;
    for (int step = 0; step < 900; ++step) {
        room.step();
        if (step % 2 != 0) continue;
        for (const Packet& packet : link.send()) {
            // The coin is tossed per packet, so a snapshot in several parts is lost as soon as one
            // of its parts is.
            if (!coin.chance(30)) link.deliver(packet);
        }
        // Until a first snapshot gets through whole there is no state to compare.
        if (link.decoder.state().sequence != 0) {
            link.expectState();
            if (HasFatalFailure()) return;
        }
        // Acknowledgements arrive three snapshots late, a third of them never.
        acks.push_back(link.decoder.state().sequence);
        // With four entries queued, the front one was noted three snapshots ago. It may be 0 or
        // repeat an earlier number when the client had nothing newer, and the encoder has to cope
        // with both.
        if (acks.size() > 3) {
            if (!coin.chance(33)) link.encoder.acknowledge(acks.front());
            acks.erase(acks.begin());
        }
    }
    // 900 steps make 450 snapshots, so passing 300 shows that the client kept moving forward
    // instead of holding one correct but old view.
    EXPECT_GT(link.decoder.state().sequence, 300u);
}

TEST(SnakesSnapshotCodec, PartsInAnyOrderAndTwiceMakeOneSnapshot) {
    // The many pellets make the view too large for two packets, which the test needs and asserts
    // below.
    ScriptedRoom room(12, 4000, 3);
    Link link(room);
    room.step();
    std::vector<Packet> packets = link.send();
    ASSERT_GT(packets.size(), 2u);
    // All parts but the first, backwards, each twice: nothing is shown yet.
    for (std::size_t i = packets.size() - 1; i > 0; --i) {
        // The second delivery must not count as another part, or the snapshot would seem complete
        // while part 0 is still missing.
        link.deliver(packets[i]);
        link.deliver(packets[i]);
    }
    EXPECT_EQ(link.decoder.takeCompleted(), 0);
    EXPECT_EQ(link.decoder.state().sequence, 0u);
    link.deliver(packets[0]);
    // takeCompleted() reports what completed since its last call, so this 1 belongs to the first
    // part's arrival and the next call starts from 0.
    EXPECT_EQ(link.decoder.takeCompleted(), 1);
    link.expectState();
    // A repeat of a part of the shown snapshot changes nothing.
    link.deliver(packets[1]);
    EXPECT_EQ(link.decoder.takeCompleted(), 0);
}

TEST(SnakesSnapshotCodec, ReorderedSnapshotsApplyOnlyWhenNewer) {
    ScriptedRoom room(16, 300, 4);
    Link link(room);
    Coin coin(9);
    for (int round = 0; round < 80; ++round) {
        std::vector<Packet> batch;
        for (int i = 0; i < 3; ++i) {
            room.step();
            room.step();
            // The three snapshots of a round go out with no acknowledgement between them, so none
            // can rely on the client having another of the same round.
            for (Packet& packet : link.send()) batch.push_back(std::move(packet));
        }
        // Shuffled, with some repeated.
        for (std::size_t i = batch.size(); i > 1; --i) std::swap(batch[i - 1], batch[coin.next() % i]);
        // The size is fixed before the loop because the repeats are appended to the same vector;
        // otherwise repeats could be repeated in turn and the loop would run on.
        const std::size_t count = batch.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (coin.chance(30)) batch.push_back(batch[i]);
        }
        for (const Packet& packet : batch) link.deliver(packet);
        // Every packet arrived at least once, but an older snapshot completing after a newer one
        // must not replace it. A state mixed from two snapshots would match neither record.
        link.expectState();
        if (HasFatalFailure()) return;
        link.acknowledge();
    }
}

TEST(SnakesSnapshotCodec, SnakesAndPelletsEnterAndLeave) {
    ScriptedRoom room(0, 0);
    room.addSnake(2000.0f, 3000.0f);
    room.addSnake(2100.0f, 3000.0f);
    // The test relies on the room numbering snakes from 1 in the order they are added: 1 is
    // followed, 2 is the visitor, and the later newcomer is 3 although 2 has gone.
    const std::uint32_t visitor = 2;
    Link link(room);
    room.step();
    for (const Packet& packet : link.send()) link.deliver(packet);
    link.acknowledge();
    link.expectState();
    // Makes sure the visitor was shown at all; otherwise its absence further down would prove
    // nothing.
    ASSERT_EQ(link.decoder.state().snakes.count(visitor), 1u);

    room.removeSnake(visitor);
    room.addPellet();
    room.step();
    for (const Packet& packet : link.send()) link.deliver(packet);
    link.acknowledge();
    link.expectState();
    EXPECT_EQ(link.decoder.state().snakes.count(visitor), 0u);

    // A newcomer arrives whole beside the followed snake, with a path of one step.
    const eng::Point2 head = room.snake(1).view.headPath.back();
    // 100 units beside the followed head is well inside the 1400 by 900 view. The room is not
    // stepped before the next send, so the newcomer has one head position to offer.
    room.addSnake(head.x + 100.0f, head.y);
    for (const Packet& packet : link.send()) link.deliver(packet);
    link.acknowledge();
    link.expectState();
    EXPECT_EQ(link.decoder.state().snakes.at(3).path.size(), 1u);
    // Goes on from the one-step path, checking that the newcomer's later steps join on without a
    // gap.
    for (int i = 0; i < 10; ++i) {
        room.step();
        for (const Packet& packet : link.send()) link.deliver(packet);
        link.acknowledge();
        link.expectState();
    }
}

TEST(SnakesSnapshotCodec, AStaleAcknowledgementBringsWholeBodies) {
    ScriptedRoom room(20, 200, 21);
    Link link(room);
    const auto exchange = [&](bool acknowledged) {
        // Three steps per snapshot age the acknowledged step quickly: 25 unacknowledged rounds put
        // it 75 steps behind.
        for (int i = 0; i < 3; ++i) room.step();
        for (const Packet& packet : link.send()) link.deliver(packet);
        if (acknowledged) link.acknowledge();
        link.expectState();
    };
    for (int i = 0; i < 20; ++i) exchange(true);
    // 25 snapshots of 3 steps each go unacknowledged: the acknowledged step
    // is older than the head paths the room keeps, so each known snake's path
    // starts again with its whole body.
    const std::uint32_t acknowledged = link.encoder.acknowledgedSequence();
    for (int i = 0; i < 25; ++i) exchange(false);
    // Confirms that the encoder did not move its baseline by itself merely because it sent more
    // snapshots.
    EXPECT_EQ(link.encoder.acknowledgedSequence(), acknowledged);
    const std::uint32_t step = link.decoder.state().step;
    for (const auto& [id, snake] : link.decoder.state().snakes) {
        // A keyframe at the current step means the body came whole in this very snapshot, not from
        // one the client already had.
        EXPECT_EQ(snake.keyframeStep, step) << id;
        // The path was restarted rather than extended across the 75 missing steps, so it holds no
        // more than a fresh path's length.
        EXPECT_LE(snake.path.size(), SnapshotFormat::kFreshPathSteps) << id;
    }
    for (int i = 0; i < 10; ++i) exchange(true);
    // Past the snapshots the server keeps, the next goes against nothing.
    for (int i = 0; i < 40; ++i) exchange(false);
    // Once acknowledgements return, the exchange must settle again; each round still compares the
    // full state.
    for (int i = 0; i < 10; ++i) exchange(true);
}

TEST(SnakesSnapshotCodec, ACrowdedFirstViewArrivesOverAFewSnapshots) {
    ScriptedRoom room(0, 0);
    // Long snakes coiled around one spot: every one of them in view at once.
    for (int i = 0; i < 60; ++i)
        room.addSnake(2000.0f + static_cast<float>(i % 8) * 20.0f,
                      3000.0f + static_cast<float>(i / 8) * 20.0f, 1500);
    Link link(room);
    room.step();
    std::vector<Packet> first = link.send();
    for (const Packet& packet : first) link.deliver(packet);
    link.acknowledge();
    // The first snapshot may carry only some of the snakes in view, so just their number is taken
    // here, without comparing the state.
    const std::size_t shownFirst = link.decoder.state().snakes.size();
    EXPECT_GT(shownFirst, 0u);
    EXPECT_LT(shownFirst, 100u);
    // However crowded the view, one snapshot must stay within the part limit; what does not fit
    // has to wait for later snapshots.
    EXPECT_LE(first.size(), SnapshotFormat::kMaxParts);
    for (int i = 0; i < 10; ++i) {
        room.step();
        for (const Packet& packet : link.send()) link.deliver(packet);
        link.acknowledge();
    }
    // The comparison demands every snake of the view, so it comes only after ten more acknowledged
    // snapshots have had time to bring the rest.
    link.expectState();
}

TEST(SnakesSnapshotCodec, APelletInItsFewestBytesIsRead) {
    // Id 1 at the area's corner, scale 1: the shortest a pellet is written.
    SnakesClientView view;
    // The view is built by hand, without a room, so that the pellet's id and offset stay small: it
    // lies 0.5 and 0.25 from the area's corner.
    view.step = 5;
    view.area = eng::Rect(1000.0f, 1000.0f, 800.0f, 600.0f);
    PelletView pellet;
    pellet.id = 1;
    pellet.position = {1000.5f, 1000.25f};
    pellet.kind = 1;
    view.pellets.push_back(pellet);
    SnakesSnapshotEncoder encoder;
    SnakesSnapshotDecoder decoder;
    // A decoder that expects more bytes per pellet than this one takes would refuse the packet as
    // cut short.
    for (const Packet& packet : encoder.encode(view)) {
        std::string error;
        ASSERT_TRUE(decoder.apply(packet, error)) << error;
    }
    ASSERT_EQ(decoder.state().pellets.size(), 1u);
    expectNear(decoder.state().pellets.at(1).position, pellet.position, "pellet");
}

TEST(SnakesSnapshotCodec, ASteadyViewCostsLittle) {
    ScriptedRoom room(14, 300, 8);
    Link link(room);
    std::size_t bytes = 0;
    int snapshots = 0;
    for (int step = 0; step < 1200; ++step) {
        room.step();
        if (step % 2 != 0) continue;
        std::vector<Packet> packets = link.send();
        for (const Packet& packet : packets) {
            link.deliver(packet);
            // The first 200 steps are left out, as filling an empty client costs far more than
            // keeping it up to date. Steps 202 to 1198 count, which makes 499 snapshots.
            if (step > 200) bytes += packet.size();
        }
        if (step > 200) ++snapshots;
        link.acknowledge();
    }
    // The measured figure is the benchmark's; this holds the order of size.
    EXPECT_LT(bytes / static_cast<std::size_t>(snapshots), 600u);
}

// --- Refused and dropped snapshots -----------------------------------------

Packet header(std::uint32_t sequence, std::uint32_t back, std::uint8_t part = 0, std::uint8_t parts = 1) {
    ByteWriter out;
    out.writeU8(static_cast<std::uint8_t>(MessageType::Snapshot));
    out.writeVarU32(sequence);
    out.writeVarU32(back);
    out.writeU8(part);
    out.writeU8(parts);
    return out.take();
}

// Takes the packet by value, so the caller's header stays as it was and can be reused.
Packet withBody(Packet packet, const std::vector<std::uint8_t>& body) {
    packet.insert(packet.end(), body.begin(), body.end());
    return packet;
}

/// A snapshot body of one entering snake with `id`, against whatever baseline.
std::vector<std::uint8_t> enteringBody(std::uint32_t advance, std::size_t knownSnakes, std::uint32_t id) {
    // The fields must follow the decoder's reading order exactly, since nothing in the body marks
    // where one ends. `knownSnakes` has to equal the number of snakes in the baseline, or all
    // later bytes are read as the wrong field.
    ByteWriter out;
    out.writeVarU32(advance);
    out.writeU8(0);
    // Each known snake unchanged, its head path going straight on.
    for (std::size_t i = 0; i < knownSnakes; ++i) {
        out.writeU8(0);
        for (std::uint32_t k = 0; k < advance; ++k) out.writeU8(0x88);
    }
    // The list of entering snakes begins with its count, here one.
    out.writeVarU32(1);
    out.writeVarU32(id);
    out.writeU8(0);
    out.writeNickname("N");
    out.writeText("s", kMaxTextBytes);
    for (int i = 0; i < 3; ++i) out.writeU8(1);
    // This is mass 10 in sixteenths: 10 * 16 = 160.
    out.writeVarU64(160);
    out.writeVarU32(64 * 16);
    // The segment count agrees with the two points given to writeBody below.
    out.writeVarU32(2);
    SnapshotFormat::writeFreshPath(out, {{800, 800}});
    SnapshotFormat::writeBody(out, {800, 800}, {{800, 800}, {880, 800}});
    // Two empty pellet lists close the body.
    out.writeVarU32(0);
    out.writeVarU32(0);
    return out.take();
}

struct BadSnapshot {
    // Also becomes part of the test's name, so names must stay distinct after their punctuation
    // and spaces turn into underscores.
    const char* name;
    /// Sent after a good first snapshot holding snake 1 and no pellets.
    Packet packet;
    /// A word of the error; null when the packet is dropped quietly.
    const char* because;
};

std::vector<BadSnapshot> badSnapshots() {
    // Valid against the first snapshot: two steps on, one known snake, and a new one with id 5.
    // The cases derived from it differ in one respect, so their refusal can be put down to that.
    Packet good = withBody(header(2, 1), enteringBody(2, 1, 5));
    Packet truncated = good;
    // Removes the last pellet count, so the reader runs out of bytes at the very end of an
    // otherwise valid body.
    truncated.pop_back();
    Packet trailing = good;
    trailing.push_back(0);
    Packet tooManySnakes = header(2, 1);
    // After the one known snake and its two path bytes, the last two bytes form a single count:
    // 127 + 127 * 128 = 16383 entering snakes. It must be refused from the count alone, as no
    // snake follows.
    tooManySnakes = withBody(tooManySnakes, {2, 0, 0, 0x88, 0x88, 0xFF, 0x7F});
    Packet removedWithChanges =
        withBody(header(2, 1), {2, 0, SnapshotFormat::kRemoved | SnapshotFormat::kMassChanged});
    // The known snake is removed and none enter; then one pellet removal is listed, though the
    // baseline holds no pellets.
    Packet unknownPellet = withBody(header(2, 1), {2, 0, SnapshotFormat::kRemoved, 0, 1, 0, 0});
    // The second byte is the snapshot's own flags, ahead of any snake, and carries a bit the
    // decoder does not accept.
    Packet badFlags = withBody(header(2, 1), {2, 0x80, SnapshotFormat::kRemoved, 0, 0, 0});
    // Mass 10 changed by nearly the largest 64-bit number.
    Packet hugeMass = withBody(header(2, 1), {2, 0, SnapshotFormat::kMassChanged, 0xE0, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    // Claims an advance of 100 steps but holds only a few more bytes, so the length has to be
    // refused before the path is read.
    Packet longPath = withBody(header(2, 1), {100, 0, 0, 0, 0, 0});
    return {
        {"a snake enters that is known", withBody(header(2, 1), enteringBody(2, 1, 1)), "already known"},
        {"truncated", truncated, "ends early"},
        {"trailing bytes", trailing, "follow"},
        {"entering snakes over the bound", tooManySnakes, "too many"},
        {"a removed snake with changes", removedWithChanges, "removed"},
        {"removal of an unknown pellet", unknownPellet, "pellet removals"},
        {"flags out of range", badFlags, "flags"},
        {"a path longer than kept", longPath, "path"},
        {"a mass change past any mass", hugeMass, "mass"},
        {"not a snapshot", withBody({static_cast<std::uint8_t>(MessageType::Welcome)}, {1, 0, 0, 1, 0}),
         "snapshot"},
        {"part beyond the count", withBody(header(2, 1, 3, 2), {0}), "part"},
        {"a baseline at or after itself", withBody(header(2, 2), {0}), "baseline"},
        {"sequence 0", withBody(header(0, 0), {0}), "sequence"},
        {"an empty part", header(2, 1), "empty"},
        {"an unknown baseline is dropped", withBody(header(9, 4), enteringBody(2, 0, 5)), nullptr},
        {"an old snapshot is dropped", withBody(header(1, 0), {0xFF}), nullptr},
        {"a good one", good, nullptr},
    };
}

class RefusedSnapshot : public ::testing::TestWithParam<BadSnapshot> {};

// Each case starts with a new decoder holding snapshot 1, so no case depends on what another left
// behind.
TEST_P(RefusedSnapshot, FailsOrIsDropped) {
    const BadSnapshot& c = GetParam();
    SnakesSnapshotDecoder decoder;
    std::string error;
    // No snakes are known yet, so the advance of 4 brings no path bytes with it, and snake 1
    // enters whole.
    ASSERT_TRUE(decoder.apply(withBody(header(1, 0), enteringBody(4, 0, 1)), error)) << error;
    ASSERT_EQ(decoder.state().snakes.size(), 1u);
    const bool applied = decoder.apply(c.packet, error);
    // A null reason covers both dropped and applied packets, as apply() returns true for either;
    // the sequence is not checked because the good case moves it on.
    if (c.because == nullptr) {
        EXPECT_TRUE(applied) << error;
    } else {
        EXPECT_FALSE(applied);
        EXPECT_NE(error.find(c.because), std::string::npos) << error;
        // A refused packet must leave the client on snapshot 1, even when the fault lies at the
        // end of the body.
        EXPECT_EQ(decoder.state().sequence, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Snapshots, RefusedSnapshot, ::testing::ValuesIn(badSnapshots()),
                         [](const ::testing::TestParamInfo<BadSnapshot>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "sequence 0" becomes "sequence_0".
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum() is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(SnakesSnapshotCodec, PartsThatDisagreeAreRefused) {
    SnakesSnapshotDecoder decoder;
    std::string error;
    // Accepted although one byte is no complete body: the contents are not read until both parts
    // are there.
    ASSERT_TRUE(decoder.apply(withBody(header(3, 0, 0, 2), {1}), error));
    // The same sequence now claims three parts instead of two, so the decoder can no longer tell
    // when the snapshot is complete.
    EXPECT_FALSE(decoder.apply(withBody(header(3, 0, 1, 3), {1}), error));
    EXPECT_NE(error.find("disagree"), std::string::npos) << error;
}

}  // namespace
