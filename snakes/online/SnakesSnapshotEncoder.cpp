/*
 * Turns a client's view into numbered snapshot packets, written as differences from the newest
 * snapshot that client has acknowledged. Encoding picks that baseline, or an empty one, writes a
 * single body of snakes then pellets, and cuts it into parts. While writing, it records what the
 * client will hold afterwards; that record goes into a ring, where a later acknowledgement can
 * make it the next baseline. Whatever is left out for lack of room is left out of the record too,
 * so the next comparison finds it again.
 */
#include "snakes/online/SnakesSnapshotEncoder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "framework/online/ByteWriter.h"
#include "snakes/online/SnapshotFormat.h"

namespace online {

namespace {

using F = SnapshotFormat;

/// Steps between two whole bodies of a snake in view. These periodic
/// keyframes only let the client measure its drift, and the client keeps the
/// newest body it received whatever its baseline: each goes once, and one
/// that is lost waits for the next period.
constexpr std::uint32_t kKeyframeSteps = 300;
/// Bodies and pellets entering go while the snapshot is under this size
/// (about 40 packets); the rest follow in the next snapshots. A crowded
/// view's first snapshot stays within the parts a snapshot may have, and an
/// ordinary one arrives whole.
constexpr std::size_t kEnteringBudgetBytes = 48000;
/// Past this, the known snakes left are sent as gone (they enter again
/// later): the snapshot stays within its parts whatever the room holds.
constexpr std::size_t kKnownBudgetBytes = F::kPartBytes * (F::kMaxParts - 60);

/// A snake as the client holds it after a snapshot: what the next one is
/// encoded against.
struct SentSnake {
    std::uint32_t id = 0;
    GridPoint last;
    // The head one step before `last`; together they give the straight-line guess the next head
    // steps are written against.
    GridPoint previous;
    // False when the path sent had a single point: the next step is then guessed to stay at
    // `last`.
    bool hasPrevious = false;
    std::int64_t mass = 0;
    std::int32_t radius = 0;
    std::uint16_t segments = 0;
    bool boosting = false;
    // Hash of name, skin, color and the person flag, so a change is noticed without keeping the
    // strings.
    std::uint64_t identity = 0;
};

// What one snapshot leaves the client with. Both lists must ascend by id, because the next
// encoding walks them beside the sorted view.
struct SentSnapshot {
    // 0 marks a record that was never sent: real sequences start at 1.
    std::uint32_t sequence = 0;
    std::uint32_t step = 0;
    std::uint32_t followedId = 0;
    std::uint32_t appliedInput = 0;
    std::array<std::int32_t, 4> area{};
    /// By id.
    std::vector<SentSnake> snakes;
    /// Pellet ids, ascending.
    std::vector<std::uint32_t> pellets;
};

// FNV-1a style hash over the fields a client is shown as a snake's identity. It is only compared
// with the previous record's and never sent.
std::uint64_t identityOf(const SnakeView& snake) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char ch : bytes) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        // Closes each field, so that name "ab" with skin "c" does not hash as name "a" with skin
        // "bc".
        hash = (hash ^ 0xFFu) * 1099511628211ull;
    };
    mix(snake.name);
    mix(snake.skinKey);
    const char look[] = {static_cast<char>(snake.color.r), static_cast<char>(snake.color.g),
                         static_cast<char>(snake.color.b), snake.person ? '1' : '0'};
    mix({look, sizeof look});
    return hash;
}

/// Spreads the periodic keyframes of snakes that enter together.
std::uint32_t keyframeStagger(std::uint32_t id) { return (id * 2654435761u >> 8) % (kKeyframeSteps / 2); }

/// Head steps the view holds for `snake` (a snake without a path has its head).
std::size_t pathSize(const SnakeView& snake) { return std::max<std::size_t>(snake.headPath.size(), 1); }

/// The last `count` (at most pathSize) head positions, quantized.
std::vector<GridPoint> pathTail(const SnakeView& snake, std::size_t count) {
    std::vector<GridPoint> out;
    if (snake.headPath.empty()) {
        // Without a path the first body segment stands in for the head, or the origin when there
        // is no body either, so a count of 1 still yields a point.
        if (count > 0) out.push_back(F::quantize(snake.body.empty() ? eng::Point2() : snake.body.front()));
        return out;
    }
    out.reserve(count);
    // `count` must not exceed the path's size, or the unsigned start would wrap. With 64 positions
    // and a count of 3, it copies places 61 to 63.
    for (std::size_t i = snake.headPath.size() - count; i < snake.headPath.size(); ++i)
        out.push_back(F::quantize(snake.headPath[i]));
    return out;
}

// The person flag is not written here: both callers put it in a flag byte just before.
void writeIdentity(ByteWriter& out, const SnakeView& snake) {
    out.writeNickname(snake.name);
    out.writeText(snake.skinKey, kMaxTextBytes);
    out.writeU8(snake.color.r);
    out.writeU8(snake.color.g);
    out.writeU8(snake.color.b);
}

// Clamped to the same bound as the body, so the count announced and the segments written agree on
// a very long snake.
std::uint16_t segmentsOf(const SnakeView& snake) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(snake.segmentCount, F::kMaxBodySegments));
}

// `head` must be the quantized head the client has by then, since the first segment is written as
// a difference from it. Segments past kMaxBodySegments are cut because the reader refuses a larger
// count.
void writeBodyOf(ByteWriter& out, GridPoint head, const SnakeView& snake) {
    std::vector<GridPoint> body;
    const std::size_t count = std::min(snake.body.size(), F::kMaxBodySegments);
    body.reserve(count);
    for (std::size_t i = 0; i < count; ++i) body.push_back(F::quantize(snake.body[i]));
    F::writeBody(out, head, body);
}

/// The record of a snake whose path was just sent afresh.
void restartPath(SentSnake& sent, const std::vector<GridPoint>& fresh) {
    // `fresh` must hold at least one point.
    sent.last = fresh.back();
    sent.hasPrevious = fresh.size() >= 2;
    sent.previous = sent.hasPrevious ? fresh[fresh.size() - 2] : fresh.back();
}

std::vector<GridPoint> freshPathOf(const SnakeView& snake) {
    return pathTail(snake, std::min(pathSize(snake), F::kFreshPathSteps));
}

}  // namespace

struct SnakesSnapshotEncoder::State {
    // Snapshot n lives in slot n % kKeptSnapshots, until snapshot n + kKeptSnapshots takes its
    // place.
    std::array<SentSnapshot, F::kKeptSnapshots> ring;
    std::uint32_t lastSequence = 0;
    // 0 until the first valid acknowledgement; it only grows.
    std::uint32_t acknowledged = 0;
    /// The step each snake in view last had a keyframe sent, acknowledged or
    /// not (for one that entered: that step less its stagger).
    std::unordered_map<std::uint32_t, std::uint32_t> keyframeSent;
    // Stands for a client that holds nothing: against it every snake and pellet of the view is an
    // arrival, and all differences are whole values.
    SentSnapshot empty;
    // Working list kept between calls for its storage; its pointers belong to the view being
    // encoded and mean nothing afterwards.
    std::vector<const SnakeView*> snakes;
    /// The view's pellets as (id, place in the view), by id.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pellets;

    // The slot is checked by sequence because the acknowledged snapshot may have been overwritten
    // since. Encoding then starts again from the empty baseline until a newer acknowledgement
    // arrives.
    [[nodiscard]] const SentSnapshot& baseline() const {
        if (acknowledged == 0) return empty;
        const SentSnapshot& held = ring[acknowledged % F::kKeptSnapshots];
        return held.sequence == acknowledged ? held : empty;
    }

    // Writes the whole snapshot before it is cut into parts, and fills `sent` with the matching
    // record. It also updates `keyframeSent`.
    std::vector<std::uint8_t> body(const SnakesClientView& view, const SentSnapshot& base,
                                   SentSnapshot& sent);
    void knownSnake(ByteWriter& out, const SnakeView& snake, const SentSnake& before,
                    const SentSnapshot& base, std::uint32_t step, SentSnapshot& sent);
    void enteringSnake(ByteWriter& out, const SnakeView& snake, std::uint32_t step, SentSnapshot& sent);
};

SnakesSnapshotEncoder::SnakesSnapshotEncoder() : m_state(std::make_unique<State>()) {}

// Defined here, where State is complete, as the unique_ptr needs to delete it.
SnakesSnapshotEncoder::~SnakesSnapshotEncoder() = default;

std::uint32_t SnakesSnapshotEncoder::lastSequence() const { return m_state->lastSequence; }

std::uint32_t SnakesSnapshotEncoder::acknowledgedSequence() const { return m_state->acknowledged; }

void SnakesSnapshotEncoder::acknowledge(std::uint32_t sequence) {
    State& s = *m_state;
    // Late or repeated acknowledgements never move the baseline back, and a sequence not yet sent
    // is refused.
    if (sequence <= s.acknowledged || sequence > s.lastSequence) return;
    // The record must still be in the ring to serve as a baseline.
    if (s.ring[sequence % F::kKeptSnapshots].sequence != sequence) return;
    s.acknowledged = sequence;
}

std::vector<std::vector<std::uint8_t>> SnakesSnapshotEncoder::encode(const SnakesClientView& view) {
    State& s = *m_state;
    // A reference into the ring, so that slot must stay untouched until the body and the packets
    // are built.
    const SentSnapshot& base = s.baseline();
    const std::uint32_t sequence = s.lastSequence + 1;
    SentSnapshot sent;
    sent.sequence = sequence;
    const std::vector<std::uint8_t> body = s.body(view, base, sent);

    // Distance to the baseline: snapshot 12 against snapshot 9 gives 3. 0 is free to mean "no
    // baseline", since a real one is always at least 1 back.
    const std::uint32_t back = base.sequence == 0 ? 0 : sequence - base.sequence;
    // Rounded up: a body one byte longer than kPartBytes takes two parts.
    const std::size_t parts = std::max<std::size_t>(1, (body.size() + F::kPartBytes - 1) / F::kPartBytes);
    std::vector<std::vector<std::uint8_t>> packets;
    packets.reserve(parts);
    for (std::size_t part = 0; part < parts; ++part) {
        ByteWriter out(kMaxPacketBytes);
        out.writeU8(static_cast<std::uint8_t>(MessageType::Snapshot));
        // Each part repeats the sequence, the baseline distance and the part count, so that it can
        // be placed whatever order the parts arrive in.
        out.writeVarU32(sequence);
        out.writeVarU32(back);
        out.writeU8(static_cast<std::uint8_t>(part));
        out.writeU8(static_cast<std::uint8_t>(parts));
        const std::size_t from = part * F::kPartBytes;
        const std::size_t to = std::min(body.size(), from + F::kPartBytes);
        out.writeBytes({body.data() + from, to - from});
        packets.push_back(out.take());
    }
    s.lastSequence = sequence;
    // Stored last, because this slot can be the baseline's own when it is exactly kKeptSnapshots
    // back.
    s.ring[sequence % F::kKeptSnapshots] = std::move(sent);
    return packets;
}

std::vector<std::uint8_t> SnakesSnapshotEncoder::State::body(const SnakesClientView& view,
                                                             const SentSnapshot& base, SentSnapshot& sent) {
    ByteWriter out;
    // Never behind the baseline's step, which keeps the unsigned differences below from wrapping.
    const std::uint32_t step = std::max(view.step, base.step);
    sent.step = step;
    sent.followedId = view.followedId;
    sent.appliedInput = view.appliedInput;
    sent.area = {F::quantize(view.area.origin.x, F::kPositionSteps),
                 F::quantize(view.area.origin.y, F::kPositionSteps),
                 F::quantize(view.area.size.width, F::kPositionSteps),
                 F::quantize(view.area.size.height, F::kPositionSteps)};

    out.writeVarU32(step - base.step);
    std::uint8_t flags = 0;
    if (sent.followedId != base.followedId) flags |= F::kFollowedChanged;
    if (sent.appliedInput != base.appliedInput) flags |= F::kAppliedChanged;
    if (sent.area != base.area) flags |= F::kAreaChanged;
    out.writeU8(flags);
    if ((flags & F::kFollowedChanged) != 0) out.writeVarU32(sent.followedId);
    // Taken modulo 2^32, so adding it to the baseline's value gives the new one even if that is
    // smaller.
    if ((flags & F::kAppliedChanged) != 0) out.writeVarU32(sent.appliedInput - base.appliedInput);
    if ((flags & F::kAreaChanged) != 0) {
        for (std::size_t i = 0; i < sent.area.size(); ++i) out.writeVarI32(sent.area[i] - base.area[i]);
    }

    // Snakes: the view's by id, walked beside the baseline's.
    snakes.assign(view.snakes.begin(), view.snakes.end());
    // Nulls must go before the sort, whose comparison reads through the pointers.
    std::erase(snakes, nullptr);
    std::sort(snakes.begin(), snakes.end(),
              [](const SnakeView* a, const SnakeView* b) { return a->id < b->id; });
    // Ids must be strictly ascending for the walk and for the id differences, so one snake is kept
    // per id.
    snakes.erase(std::unique(snakes.begin(), snakes.end(),
                             [](const SnakeView* a, const SnakeView* b) { return a->id == b->id; }),
                 snakes.end());
    sent.snakes.reserve(snakes.size());
    auto next = snakes.begin();
    std::vector<const SnakeView*> entering;
    // Each baseline snake gets exactly one record, in order and without its id: its place
    // identifies it. With baseline 3, 5, 9 and view 5, 7, 9 this writes 3 as removed, 5 and 9 as
    // known, and puts 7 among the entering.
    for (const SentSnake& before : base.snakes) {
        while (next != snakes.end() && (*next)->id < before.id) entering.push_back(*next++);
        if (next != snakes.end() && (*next)->id == before.id && out.size() < kKnownBudgetBytes) {
            knownSnake(out, **next, before, base, step, sent);
        } else {
            out.writeU8(F::kRemoved);
        }
        // Also steps over a snake just dropped for size; otherwise the next turn would list it as
        // entering in this same snapshot.
        if (next != snakes.end() && (*next)->id == before.id) ++next;
    }
    entering.insert(entering.end(), next, snakes.end());

    std::vector<const SnakeView*> admitted;
    for (const SnakeView* snake : entering) {
        // Counts the known snakes already recorded, so that the total stays within kMaxSnakes.
        if (sent.snakes.size() + admitted.size() >= F::kMaxSnakes) break;
        admitted.push_back(snake);
    }
    // Written apart because the count goes first and is known only once the budget has stopped the
    // loop.
    ByteWriter enteringOut;
    std::size_t enteringCount = 0;
    std::uint32_t previousId = 0;
    std::vector<SentSnake> enteredRecords;
    for (const SnakeView* snake : admitted) {
        // The first one always goes, even when known snakes have used up the budget, so entering
        // snakes cannot be held back forever.
        if (out.size() + enteringOut.size() >= kEnteringBudgetBytes && enteringCount > 0) break;
        // Ids ascend, so differences stay small: 40 then 43 are written as 40 and 3.
        enteringOut.writeVarU32(snake->id - previousId);
        previousId = snake->id;
        SentSnapshot scratch;
        enteringSnake(enteringOut, *snake, step, scratch);
        enteredRecords.push_back(scratch.snakes.front());
        ++enteringCount;
    }
    out.writeVarU32(static_cast<std::uint32_t>(enteringCount));
    out.writeBytes(enteringOut.bytes());
    // The snakes' records stay by id: the entered ones go among the known.
    sent.snakes.insert(sent.snakes.end(), enteredRecords.begin(), enteredRecords.end());
    std::sort(sent.snakes.begin(), sent.snakes.end(),
              [](const SentSnake& a, const SentSnake& b) { return a.id < b.id; });
    // Forgets the keyframe steps of snakes not in this snapshot, so the map does not grow with
    // every snake ever seen. The search relies on the sort just above.
    for (auto it = keyframeSent.begin(); it != keyframeSent.end();) {
        const auto held = std::lower_bound(sent.snakes.begin(), sent.snakes.end(), it->first,
                                           [](const SentSnake& a, std::uint32_t id) { return a.id < id; });
        const bool inView = held != sent.snakes.end() && held->id == it->first;
        it = inView ? std::next(it) : keyframeSent.erase(it);
    }

    // Pellets: removals by their place among the baseline's, then arrivals.
    pellets.clear();
    pellets.reserve(view.pellets.size());
    for (std::size_t i = 0; i < view.pellets.size(); ++i)
        pellets.emplace_back(view.pellets[i].id, static_cast<std::uint32_t>(i));
    // Pairs sort by id, then by place, so of several pellets with one id the first in the view is
    // kept.
    std::sort(pellets.begin(), pellets.end());
    pellets.erase(std::unique(pellets.begin(), pellets.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  pellets.end());
    std::vector<std::uint32_t> removed;
    std::vector<const PelletView*> arriving;
    sent.pellets.reserve(std::min(pellets.size(), F::kMaxPellets));
    auto pellet = pellets.begin();
    // The same walk as for the snakes, except that kept pellets cost no bytes: only the places of
    // the missing ones are written.
    for (std::size_t index = 0; index < base.pellets.size(); ++index) {
        const std::uint32_t id = base.pellets[index];
        while (pellet != pellets.end() && pellet->first < id)
            arriving.push_back(&view.pellets[pellet++->second]);
        if (pellet != pellets.end() && pellet->first == id) {
            sent.pellets.push_back(id);
            ++pellet;
        } else {
            removed.push_back(static_cast<std::uint32_t>(index));
        }
    }
    for (; pellet != pellets.end(); ++pellet) arriving.push_back(&view.pellets[pellet->second]);
    out.writeVarU32(static_cast<std::uint32_t>(removed.size()));
    std::uint32_t previousIndex = 0;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        // Places strictly ascend, so each is written as the number of kept pellets skipped since
        // the last removal: 2, 3, 7 become 2, 0, 3.
        out.writeVarU32(i == 0 ? removed[i] : removed[i] - previousIndex - 1);
        previousIndex = removed[i];
    }
    const std::size_t kept = sent.pellets.size();
    // Cannot wrap: the kept pellets come from a baseline that was itself held to kMaxPellets.
    const std::size_t room = F::kMaxPellets - kept;
    std::vector<const PelletView*> sentArrivals;
    for (const PelletView* p : arriving) {
        const GridPoint at = F::quantize(p->position);
        // A pellet this far outside the area is not the view's (it cannot be written).
        if (at.x - sent.area[0] < -F::kPelletBias || at.y - sent.area[1] < -F::kPelletBias) continue;
        // The arrivals are not written yet, so each is counted as 16 bytes. Those left over are
        // missing from the record and arrive again in a later snapshot.
        if (sentArrivals.size() >= room || out.size() + sentArrivals.size() * 16 >= kEnteringBudgetBytes)
            break;
        sentArrivals.push_back(p);
    }
    out.writeVarU32(static_cast<std::uint32_t>(sentArrivals.size()));
    previousId = 0;
    for (const PelletView* p : sentArrivals) {
        out.writeVarU32(p->id - previousId);
        previousId = p->id;
        const GridPoint at = F::quantize(p->position);
        // The bias lets a pellet slightly left of or above the area be written unsigned; the check
        // above has removed those for which the sum would be negative.
        out.writeVarU32(static_cast<std::uint32_t>(at.x - sent.area[0] + F::kPelletBias));
        out.writeVarU32(static_cast<std::uint32_t>(at.y - sent.area[1] + F::kPelletBias));
        out.writeU8(p->color.r);
        out.writeU8(p->color.g);
        out.writeU8(p->color.b);
        out.writeU8(p->kind);
        out.writeVarU32(static_cast<std::uint32_t>(std::max(0, F::quantize(p->scale, F::kScaleSteps))));
        sent.pellets.push_back(p->id);
    }
    // The kept pellets and the arrivals are each by id already.
    std::inplace_merge(sent.pellets.begin(), sent.pellets.begin() + static_cast<std::ptrdiff_t>(kept),
                       sent.pellets.end());
    return out.take();
}

void SnakesSnapshotEncoder::State::knownSnake(ByteWriter& out, const SnakeView& snake,
                                              const SentSnake& before, const SentSnapshot& base,
                                              std::uint32_t step, SentSnapshot& sent) {
    // Starts from the old record so that the id carries over, and the head positions too when no
    // step has passed.
    SentSnake now = before;
    now.mass = F::quantizeMass(snake.mass);
    now.radius = std::max(0, F::quantize(snake.radius, F::kRadiusSteps));
    now.segments = segmentsOf(snake);
    now.boosting = snake.boosting;
    now.identity = identityOf(snake);

    const std::uint32_t advance = step - base.step;
    // The path must cover every step since the baseline. With 64 positions kept, an advance of 64
    // can still be sent as steps, while 65 starts the path afresh and brings a whole body with it.
    const bool restart = advance > pathSize(snake) || advance > kHeadPathSteps;
    // A snake back in view against a baseline that still holds it counts
    // its period from now.
    const std::uint32_t lastKeyframe =
        keyframeSent.try_emplace(snake.id, step - keyframeStagger(snake.id)).first->second;
    // A periodic keyframe that finds no room stays due and is tried again at the next snapshot.
    const bool keyframeDue = step - lastKeyframe >= kKeyframeSteps && out.size() < kEnteringBudgetBytes;
    const bool keyframe = restart || keyframeDue;

    std::uint8_t flags = 0;
    if (now.mass != before.mass) flags |= F::kMassChanged;
    if (now.radius != before.radius) flags |= F::kRadiusChanged;
    if (now.segments != before.segments) flags |= F::kSegmentsChanged;
    // Carries the state itself, unlike the flags around it, which tell that a value has changed
    // and follows.
    if (now.boosting) flags |= F::kBoosting;
    if (now.identity != before.identity) flags |= F::kIdentityChanged;
    if (keyframe) flags |= F::kKeyframe;
    if (restart) flags |= F::kPathRestarts;
    out.writeU8(flags);
    if ((flags & F::kMassChanged) != 0) out.writeVarI64(now.mass - before.mass);
    if ((flags & F::kRadiusChanged) != 0) out.writeVarI32(now.radius - before.radius);
    // Both counts are promoted to int first, so a shrinking snake gives a plain negative
    // difference.
    if ((flags & F::kSegmentsChanged) != 0) out.writeVarI32(now.segments - before.segments);
    if ((flags & F::kIdentityChanged) != 0) {
        out.writeU8(snake.person ? F::kPerson : 0);
        writeIdentity(out, snake);
    }
    if (restart) {
        const std::vector<GridPoint> fresh = freshPathOf(snake);
        F::writeFreshPath(out, fresh);
        restartPath(now, fresh);
    } else if (advance > 0) {
        const std::vector<GridPoint> steps = pathTail(snake, advance);
        // No count is written: there is one point per step, and the step difference opens the
        // body.
        F::writeSteps(out, before.last, before.previous, before.hasPrevious, steps);
        // After a single step the baseline's head becomes the previous point, so the next guess
        // still has two points to go by.
        restartPath(now, steps.size() >= 2 ? steps : std::vector<GridPoint>{before.last, steps.back()});
    }
    if (keyframe) {
        // Must come after the path, which sets `now.last`, the point the body is written from.
        writeBodyOf(out, now.last, snake);
        // A path restart counts as a keyframe as well and begins a new period.
        keyframeSent[snake.id] = step;
    }
    sent.snakes.push_back(now);
}

// Writes a snake the baseline does not hold, with every value whole. Its id is written by the
// caller beforehand.
void SnakesSnapshotEncoder::State::enteringSnake(ByteWriter& out, const SnakeView& snake, std::uint32_t step,
                                                 SentSnapshot& sent) {
    SentSnake now;
    now.id = snake.id;
    now.mass = F::quantizeMass(snake.mass);
    now.radius = std::max(0, F::quantize(snake.radius, F::kRadiusSteps));
    now.segments = segmentsOf(snake);
    now.boosting = snake.boosting;
    now.identity = identityOf(snake);

    out.writeU8(static_cast<std::uint8_t>((snake.boosting ? F::kEnteringBoosting : 0) |
                                          (snake.person ? F::kPerson : 0)));
    writeIdentity(out, snake);
    out.writeVarU64(static_cast<std::uint64_t>(now.mass));
    out.writeVarU32(static_cast<std::uint32_t>(now.radius));
    out.writeVarU32(now.segments);
    const std::vector<GridPoint> fresh = freshPathOf(snake);
    F::writeFreshPath(out, fresh);
    restartPath(now, fresh);
    writeBodyOf(out, now.last, snake);
    // Shortens only the first period: a stagger of 100 makes the first keyframe due after 200
    // steps instead of 300. At step 20 the stored value wraps to 4294967216, yet the unsigned
    // difference still comes out as 100.
    keyframeSent[snake.id] = step - keyframeStagger(snake.id);
    sent.snakes.push_back(now);
}

}  // namespace online
