/*
 * Turns the packets of a snapshot back into the state a client shows. `apply` hands each packet to
 * `gather`, which files its part under the snapshot's sequence; once every part is there,
 * `applyWhole` joins them and `readBody` applies the result to a copy of an earlier state.
 * Snapshots are differences, so the baseline they name must still be in `kept`, or be the empty
 * state. Reading errors collect in the `ByteReader`, and a copy that fails to read is dropped,
 * which leaves the shown state as it was.
 */
#include "snakes/online/SnakesSnapshotDecoder.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "framework/online/ByteReader.h"
#include "snakes/online/SnapshotFormat.h"

namespace online {

namespace {

using F = SnapshotFormat;

/// Snapshots gathered at once: parts of older ones still missing when these
/// many newer ones are under way are not coming.
constexpr std::size_t kPendingSnapshots = 4;
/// Head steps a known snake keeps: the drawing's delay and more.
constexpr std::size_t kKeptPathSteps = 180;
// Below 2^53, so a mass counted in these steps converts to a double without losing any.
constexpr std::int64_t kMaxMassSteps = 1'000'000'000'000'000;
constexpr std::uint32_t kMaxRadiusSteps = 1u << 28;
// Below 2^24, so a float holds each step count exactly before the division.
constexpr std::uint32_t kMaxScaleSteps = 1u << 16;

// One snapshot being gathered. `parts` is indexed by part number and an empty slot means "not here
// yet", so `received` counts the filled slots.
struct Pending {
    std::uint32_t sequence = 0;
    std::uint32_t baseline = 0;
    std::size_t partCount = 0;
    std::size_t received = 0;
    std::vector<std::vector<std::uint8_t>> parts;
};

// States hold world units, while the differences sent count grid steps, so a stored point goes
// back to the grid before a difference is added to it.
GridPoint gridOf(eng::Point2 point) { return F::quantize(point); }

/// Reads a grid coordinate relative to `base`, failing outside the grid.
std::int32_t readCoordinate(ByteReader& in, std::int32_t base) {
    // Summed in 64 bits, so that a large difference is caught by the range check and does not
    // wrap. Two positions within the range lie less than 2^30 apart, so a signed 32-bit difference
    // reaches from any of them to any other.
    const std::int64_t value = std::int64_t{base} + in.readVarI32();
    if (value <= -(std::int64_t{1} << 29) || value >= (std::int64_t{1} << 29)) {
        in.fail("a position is out of range");
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

// Pellet offsets are sent unsigned, shifted by `kPelletBias`, so that a pellet can lie a little
// below `base`: a number equal to the bias means `base` itself, and 0 means `kPelletBias` steps
// below it.
std::int32_t readPelletCoordinate(ByteReader& in, std::int32_t base) {
    const std::int64_t value = std::int64_t{base} - F::kPelletBias + in.readVarU32();
    if (value <= -(std::int64_t{1} << 29) || value >= (std::int64_t{1} << 29)) {
        in.fail("a pellet's position is out of range");
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

// Ids in a list are sent as the gaps between them: 5, 9, 12 arrive as 5, 4, 3. A gap of 0 after
// the first would repeat an id, so a list that passes is strictly ascending. After a failure the
// number returned means nothing; callers look at `in.ok()`.
std::uint32_t readNextId(ByteReader& in, bool first, std::uint32_t previous, const char* what) {
    const std::uint32_t delta = in.readVarU32();
    if (!first && delta == 0) in.fail(std::string(what) + " are not in order");
    const std::uint64_t id = std::uint64_t{first ? 0u : previous} + delta;
    if (id > 0xFFFFFFFFu) in.fail(std::string(what) + " ids are out of range");
    return static_cast<std::uint32_t>(id);
}

// The layout shared by entering snakes and known ones whose identity changed. The flags byte
// holding `kPerson` comes before it and is read by the caller.
void readIdentity(ByteReader& in, KnownSnake& snake) {
    snake.name = in.readNickname();
    snake.skinKey = in.readText(kMaxTextBytes);
    snake.color.r = in.readU8();
    snake.color.g = in.readU8();
    snake.color.b = in.readU8();
}

// The points are one step apart and the last one belongs to `step`: three points at step 100
// become steps 98, 99 and 100.
void setFreshPath(KnownSnake& snake, const std::vector<GridPoint>& points, std::uint32_t step,
                  ByteReader& in) {
    // Step 2 has room for three points (0, 1 and 2); a fourth would make the subtraction below
    // wrap to a huge step.
    if (points.size() > std::size_t{step} + 1) {
        in.fail("a head path starts before the first step");
        return;
    }
    snake.path.clear();
    std::uint32_t at = step + 1 - static_cast<std::uint32_t>(points.size());
    for (const GridPoint point : points) snake.path.push_back({at++, F::toPoint(point)});
}

// The body is read relative to the newest head position, so the snake's path must not be empty and
// must already reach `step`. It goes into a local list first, and a failed read leaves the old
// keyframe in place.
void readKeyframe(ByteReader& in, KnownSnake& snake, std::uint32_t step) {
    std::vector<GridPoint> body;
    F::readBody(in, gridOf(snake.path.back().position), body);
    if (!in.ok()) return;
    snake.keyframe.clear();
    snake.keyframe.reserve(body.size());
    for (const GridPoint point : body) snake.keyframe.push_back(F::toPoint(point));
    snake.keyframeStep = step;
}

// Takes 64 bits so that both a changed count and a fresh one are checked before they are narrowed:
// 3 segments with a change of -5 is refused as -2 and does not wrap to 65534.
std::uint16_t readSegments(ByteReader& in, std::int64_t value) {
    if (value < 0 || value > static_cast<std::int64_t>(F::kMaxBodySegments)) {
        in.fail("a segment count is out of range");
        return 0;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

// What the decoder carries from packet to packet. Sequences in `kept` strictly rise, because
// `gather` ignores any that is not above the newest.
struct SnakesSnapshotDecoder::State {
    /// The newest complete states, oldest first; the last is the state shown.
    std::deque<SnakesClientState> kept;
    // In order of first arrival, not of sequence, so the oldest has to be searched for.
    std::vector<Pending> pending;
    // The baseline of snapshots that name none, and the state shown until the first is whole. It
    // must stay unchanged.
    SnakesClientState empty;
    int completed = 0;

    [[nodiscard]] const SnakesClientState& newest() const { return kept.empty() ? empty : kept.back(); }
    bool gather(std::span<const std::uint8_t> packet, std::string& error);
    bool applyWhole(const Pending& whole, std::string& error);
    static void readBody(ByteReader& in, SnakesClientState& state);
    static void readKnownSnake(ByteReader& in, KnownSnake& snake, std::uint8_t flags, std::uint32_t advance,
                               std::uint32_t step);
    static void readEnteringSnakes(ByteReader& in, SnakesClientState& state);
    static void readPellets(ByteReader& in, SnakesClientState& state, eng::Point2 areaOrigin);
};

SnakesSnapshotDecoder::SnakesSnapshotDecoder() : m_state(std::make_unique<State>()) {}

// Defined here because destroying the `State` needs its full type.
SnakesSnapshotDecoder::~SnakesSnapshotDecoder() = default;

// The reference stays with the state it was taken from: a newer snapshot does not show through it,
// and it dangles once that state drops out of `kept`. Ask again after `apply`.
const SnakesClientState& SnakesSnapshotDecoder::state() const { return m_state->newest(); }

// Counts the snapshots that became the shown state since the last call, then starts again from 0.
int SnakesSnapshotDecoder::takeCompleted() { return std::exchange(m_state->completed, 0); }

// True does not mean that the state changed: late packets, duplicates, parts of an unfinished
// snapshot and snapshots with a baseline no longer kept return true as well. `takeCompleted` tells
// whether there is a new state. False, with `error` set, is for packets or bodies that break the
// format.
bool SnakesSnapshotDecoder::apply(std::span<const std::uint8_t> packet, std::string& error) {
    return m_state->gather(packet, error);
}

bool SnakesSnapshotDecoder::State::gather(std::span<const std::uint8_t> packet, std::string& error) {
    if (packet.size() > kMaxPacketBytes) {
        error = "a snapshot packet over the limit";
        return false;
    }
    ByteReader in(packet);
    if (in.readU8() != static_cast<std::uint8_t>(MessageType::Snapshot)) in.fail("not a snapshot packet");
    const std::uint32_t sequence = in.readVarU32();
    // The baseline as a distance back from `sequence`: 57 with 3 is coded against 54. A distance
    // of 0 stands for no baseline.
    const std::uint32_t back = in.readVarU32();
    const std::size_t part = in.readU8();
    const std::size_t partCount = in.readU8();
    // Sequence 0 is taken: as a baseline it means the empty state.
    if (in.ok() && sequence == 0) in.fail("a snapshot without a sequence");
    // Keeps the subtraction below at 1 or more, so a named baseline can neither wrap nor be
    // mistaken for "none".
    if (in.ok() && back >= sequence) in.fail("a snapshot's baseline is out of range");
    if (in.ok() && (partCount == 0 || part >= partCount)) in.fail("a snapshot part is out of range");
    // An empty part would leave its slot looking unfilled, and each repeat of it would be counted
    // again in `received`.
    if (in.ok() && in.remaining() == 0) in.fail("an empty snapshot part");
    if (!in.ok()) {
        error = "snapshot: " + in.error();
        return false;
    }
    // Older than what is shown: nothing in it is news.
    if (sequence <= newest().sequence) return true;
    const std::uint32_t baseline = back == 0 ? 0 : sequence - back;

    auto it = std::find_if(pending.begin(), pending.end(),
                           [&](const Pending& p) { return p.sequence == sequence; });
    if (it == pending.end()) {
        if (pending.size() == kPendingSnapshots) {
            pending.erase(
                std::min_element(pending.begin(), pending.end(),
                                 [](const Pending& a, const Pending& b) { return a.sequence < b.sequence; }));
        }
        Pending fresh;
        fresh.sequence = sequence;
        fresh.baseline = baseline;
        fresh.partCount = partCount;
        fresh.parts.resize(partCount);
        pending.push_back(std::move(fresh));
        // `push_back` may have moved the storage, which ends the old iterator.
        it = pending.end() - 1;
    } else if (it->baseline != baseline || it->partCount != partCount) {
        error = "snapshot: the parts of snapshot " + std::to_string(sequence) + " disagree";
        return false;
    }
    std::vector<std::uint8_t>& slot = it->parts[part];
    if (!slot.empty()) return true;  // a duplicate
    // Kept as raw bytes: the parts are read only once joined, so a cut may fall in the middle of a
    // value.
    const std::span<const std::uint8_t> chunk = in.readBytes(in.remaining());
    slot.assign(chunk.begin(), chunk.end());
    if (++it->received < it->partCount) return true;

    // Moved out first, because the next line erases the entry `it` points to, along with every
    // older snapshot still being gathered.
    const Pending whole = std::move(*it);
    std::erase_if(pending, [&](const Pending& p) { return p.sequence <= whole.sequence; });
    return applyWhole(whole, error);
}

// Builds the new state beside the kept ones and adds it only when the whole body was read without
// an error.
bool SnakesSnapshotDecoder::State::applyWhole(const Pending& whole, std::string& error) {
    const SnakesClientState* base = &empty;
    if (whole.baseline != 0) {
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const SnakesClientState& s) {
            return s.sequence == whole.baseline;
        });
        // Encoded against a state this end no longer holds (or never made
        // whole): the next snapshots, against a newer acknowledgement, will do.
        if (found == kept.end()) return true;
        base = &*found;
    }
    std::vector<std::uint8_t> body;
    for (const std::vector<std::uint8_t>& part : whole.parts)
        body.insert(body.end(), part.begin(), part.end());

    // A copy, since later snapshots may still be coded against this same baseline.
    SnakesClientState next = *base;
    ByteReader in(body);
    readBody(in, next);
    if (!in.finish()) {
        error = "snapshot " + std::to_string(whole.sequence) + ": " + in.error();
        return false;
    }
    next.sequence = whole.sequence;
    // A body received with a snapshot the baseline does not follow from is
    // still the newest body received.
    for (auto& [id, snake] : next.snakes) {
        // `next` is not in `kept` yet, so `newest()` is still the state before it. If that one has
        // a body from step 90 and the baseline's is from step 60, the one from 90 is carried over.
        // Differences are not coded against keyframes, so this does not disturb later decoding.
        const auto shown = newest().snakes.find(id);
        if (shown != newest().snakes.end() && shown->second.keyframeStep > snake.keyframeStep) {
            snake.keyframe = shown->second.keyframe;
            snake.keyframeStep = shown->second.keyframeStep;
        }
    }
    // From here on this state can be the baseline of a later snapshot, until `kKeptSnapshots`
    // newer ones have pushed it out.
    kept.push_back(std::move(next));
    if (kept.size() > F::kKeptSnapshots) kept.pop_front();
    ++completed;
    return true;
}

// `state` comes in as a copy of the baseline and is changed in place. The order is fixed by the
// format: step, flags and their fields, known snakes, entering snakes, pellets. On a failure it is
// left half changed, for the caller to discard.
void SnakesSnapshotDecoder::State::readBody(ByteReader& in, SnakesClientState& state) {
    const std::uint32_t advance = in.readVarU32();
    const std::uint64_t step = std::uint64_t{state.step} + advance;
    if (step > 0xFFFFFFFFu) in.fail("the step is out of range");
    state.step = static_cast<std::uint32_t>(step);
    const std::uint8_t flags = in.readU8();
    // An unknown bit could stand for a field of unknown length, after which every later byte would
    // be misread.
    if ((flags & ~(F::kFollowedChanged | F::kAppliedChanged | F::kAreaChanged)) != 0)
        in.fail("a snapshot's flags are out of range");
    if ((flags & F::kFollowedChanged) != 0) state.followedId = in.readVarU32();
    if ((flags & F::kAppliedChanged) != 0) state.appliedInput += in.readVarU32();
    if ((flags & F::kAreaChanged) != 0) {
        const std::int32_t x = readCoordinate(in, F::quantize(state.area.origin.x, F::kPositionSteps));
        const std::int32_t y = readCoordinate(in, F::quantize(state.area.origin.y, F::kPositionSteps));
        const std::int32_t w = readCoordinate(in, F::quantize(state.area.size.width, F::kPositionSteps));
        const std::int32_t h = readCoordinate(in, F::quantize(state.area.size.height, F::kPositionSteps));
        const eng::Point2 origin = F::toPoint({x, y});
        const eng::Point2 size = F::toPoint({w, h});
        state.area = eng::Rect(origin.x, origin.y, size.x, size.y);
    }
    if (!in.ok()) return;

    // One flags byte for each known snake, with no id: the snakes are matched purely by the order
    // of `state.snakes`, so the sender must walk the same snakes in the same order.
    for (auto it = state.snakes.begin(); it != state.snakes.end() && in.ok();) {
        const std::uint8_t snakeFlags = in.readU8();
        if ((snakeFlags & F::kRemoved) != 0) {
            if (snakeFlags != F::kRemoved) in.fail("a removed snake with changes");
            // `erase` returns the next snake, so this path must skip the `++it` below.
            it = state.snakes.erase(it);
            continue;
        }
        readKnownSnake(in, it->second, snakeFlags, advance, state.step);
        ++it;
    }
    if (!in.ok()) return;
    // After the removals, which free places under `kMaxSnakes`.
    readEnteringSnakes(in, state);
    if (!in.ok()) return;
    // Pellets are placed relative to the area's origin as updated above, not to the baseline's.
    readPellets(in, state, state.area.origin);
}

// Applies one snake's changes to its baseline values; a field without its flag keeps its value.
// `advance` is the number of steps since the baseline, and so the number of head positions to add.
void SnakesSnapshotDecoder::State::readKnownSnake(ByteReader& in, KnownSnake& snake, std::uint8_t flags,
                                                  std::uint32_t advance, std::uint32_t step) {
    if ((flags & F::kMassChanged) != 0) {
        const std::int64_t change = in.readVarI64();
        // The change is bounded first: the sum of any two 64-bit numbers is not.
        const std::int64_t mass =
            change < -kMaxMassSteps || change > kMaxMassSteps ? -1 : F::quantizeMass(snake.mass) + change;
        // Also catches the -1 that stands for a change out of bounds.
        if (mass < 0 || mass > kMaxMassSteps) in.fail("a mass is out of range");
        snake.mass = static_cast<double>(mass) / F::kMassSteps;
    }
    if ((flags & F::kRadiusChanged) != 0) {
        const std::int64_t radius =
            std::int64_t{F::quantize(snake.radius, F::kRadiusSteps)} + in.readVarI32();
        if (radius < 0 || radius > kMaxRadiusSteps) in.fail("a radius is out of range");
        snake.radius = static_cast<float>(radius) / F::kRadiusSteps;
    }
    if ((flags & F::kSegmentsChanged) != 0)
        snake.segmentCount = readSegments(in, std::int64_t{snake.segmentCount} + in.readVarI32());
    // This bit is the value itself, not a mark of change: when it is clear, the boost is over.
    snake.boosting = (flags & F::kBoosting) != 0;
    if ((flags & F::kIdentityChanged) != 0) {
        const std::uint8_t look = in.readU8();
        if ((look & ~F::kPerson) != 0) in.fail("a snake's look flags are out of range");
        snake.person = (look & F::kPerson) != 0;
        readIdentity(in, snake);
    }
    if (!in.ok()) return;

    std::vector<GridPoint> points;
    if ((flags & F::kPathRestarts) != 0) {
        F::readFreshPath(in, points);
        if (in.ok()) setFreshPath(snake, points, step, in);
    } else if (advance > 0) {
        // Checked before `readSteps`, so that a huge `advance` does not ask for as many points.
        if (advance > kHeadPathSteps) {
            in.fail("a head path longer than a snake keeps");
            return;
        }
        const std::size_t size = snake.path.size();
        const GridPoint last = gridOf(snake.path[size - 1].position);
        // With a single point there is no earlier one: `last` stands in for it, and the `size >=
        // 2` passed below says so.
        const GridPoint previous = size >= 2 ? gridOf(snake.path[size - 2].position) : last;
        F::readSteps(in, last, previous, size >= 2, advance, points);
        // The new points follow on from the last known step: after step 200 they are 201, 202 and
        // so on.
        std::uint32_t at = snake.path.back().step;
        for (const GridPoint point : points) snake.path.push_back({++at, F::toPoint(point)});
    }
    if (!in.ok()) return;
    while (snake.path.size() > kKeptPathSteps) snake.path.pop_front();
    // Last, since the body is read relative to the head position just added.
    if ((flags & F::kKeyframe) != 0) readKeyframe(in, snake, step);
}

// Entering snakes have no baseline, so each brings all its values in full, with a fresh path and a
// body.
void SnakesSnapshotDecoder::State::readEnteringSnakes(ByteReader& in, SnakesClientState& state) {
    // Flags, name, key, colour, mass, radius, segments, path and body: 13 bytes at least.
    const std::size_t count = in.readCount(F::kMaxSnakes - state.snakes.size(), 13, "entering snakes");
    std::uint32_t id = 0;
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        id = readNextId(in, i == 0, id, "entering snakes");
        KnownSnake snake;
        snake.id = id;
        const std::uint8_t flags = in.readU8();
        if ((flags & ~(F::kEnteringBoosting | F::kPerson)) != 0)
            in.fail("an entering snake's flags are out of range");
        snake.boosting = (flags & F::kEnteringBoosting) != 0;
        snake.person = (flags & F::kPerson) != 0;
        readIdentity(in, snake);
        const std::uint64_t mass = in.readVarU64();
        if (mass > static_cast<std::uint64_t>(kMaxMassSteps)) in.fail("a mass is out of range");
        snake.mass = static_cast<double>(mass) / F::kMassSteps;
        snake.radius = static_cast<float>(in.readVarU32Max(kMaxRadiusSteps, "a radius")) / F::kRadiusSteps;
        snake.segmentCount = readSegments(in, in.readVarU32());
        std::vector<GridPoint> points;
        F::readFreshPath(in, points);
        if (in.ok()) setFreshPath(snake, points, state.step, in);
        if (in.ok()) readKeyframe(in, snake, state.step);
        if (!in.ok()) return;
        // Ids within the list strictly ascend, so a clash can only be with a snake that was known
        // and not removed.
        if (!state.snakes.emplace(id, std::move(snake)).second)
            in.fail("a snake enters that is already known");
    }
}

// Removed pellets are named by their place in `state.pellets`, not by id, so both ends must hold
// them in the same order. Arrivals follow in full.
void SnakesSnapshotDecoder::State::readPellets(ByteReader& in, SnakesClientState& state,
                                               eng::Point2 areaOrigin) {
    const std::size_t removals = in.readCount(state.pellets.size(), 1, "pellet removals");
    std::vector<std::size_t> places;
    places.reserve(removals);
    for (std::size_t i = 0; i < removals && in.ok(); ++i) {
        // Each place is sent as the gap after the one before: places 2, 3 and 7 arrive as 2, 0 and
        // 3. They therefore ascend without repeats.
        const std::uint64_t place = (i == 0 ? 0 : places.back() + 1) + std::uint64_t{in.readVarU32()};
        if (place >= state.pellets.size()) {
            in.fail("a removed pellet is not known");
            return;
        }
        places.push_back(static_cast<std::size_t>(place));
    }
    if (!in.ok()) return;
    // Places count the pellets as they stood before any removal, so `at` keeps the old numbering
    // while the list shrinks. For 2, 3 and 7 the iterator moves 2, then 0, then 3: after each
    // `erase` it already stands on the old `place + 1`. One forward pass removes them all.
    auto pellet = state.pellets.begin();
    std::size_t at = 0;
    for (const std::size_t place : places) {
        std::advance(pellet, static_cast<std::ptrdiff_t>(place - at));
        at = place + 1;
        pellet = state.pellets.erase(pellet);
    }

    // Id, position (two numbers), colour (three bytes), kind and scale: 8 bytes at least.
    const std::size_t arrivals = in.readCount(F::kMaxPellets - state.pellets.size(), 8, "entering pellets");
    // Pellet positions are all relative to this one point, not to each other.
    const GridPoint origin = gridOf(areaOrigin);
    std::uint32_t id = 0;
    for (std::size_t i = 0; i < arrivals && in.ok(); ++i) {
        id = readNextId(in, i == 0, id, "entering pellets");
        PelletView view;
        view.id = id;
        const std::int32_t x = readPelletCoordinate(in, origin.x);
        const std::int32_t y = readPelletCoordinate(in, origin.y);
        view.position = F::toPoint({x, y});
        view.color.r = in.readU8();
        view.color.g = in.readU8();
        view.color.b = in.readU8();
        view.kind = in.readU8();
        view.scale =
            static_cast<float>(in.readVarU32Max(kMaxScaleSteps, "a pellet's scale")) / F::kScaleSteps;
        if (!in.ok()) return;
        // As with snakes, the ascending ids leave only a pellet already in the state to clash
        // with.
        if (!state.pellets.emplace(id, view).second) in.fail("a pellet enters that is already known");
    }
}

}  // namespace online
