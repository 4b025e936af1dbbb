#include "snakes/online/SnapshotFormat.h"

#include <cmath>

namespace online {

namespace {

/// Quantized coordinates stay well inside 32 bits, so that differences of
/// two and predictions from three never overflow.
constexpr double kCoordinateLimit = 1 << 28;
constexpr std::int32_t kNibbleEscape = -8;
/// Steps of one prediction a decoded coordinate may land at: wider is refused.
constexpr std::int64_t kGridLimit = std::int64_t{1} << 29;

/// A guess in 64 bits: three grid positions combined leave 32.
struct Guess {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

Guess predict(GridPoint last, GridPoint previous, bool hasPrevious) {
    if (!hasPrevious) return {last.x, last.y};
    return {2 * std::int64_t{last.x} - previous.x, 2 * std::int64_t{last.y} - previous.y};
}

bool inGrid(std::int64_t value) { return value > -kGridLimit && value < kGridLimit; }

/// One point as its difference from a guess: a byte of two 4-bit fields
/// (`d + 8` for d in -7 .. 7, 0 for "written out after"), then the
/// differences that did not fit, x's first.
void writeDifference(ByteWriter& out, GridPoint point, Guess guess) {
    const std::int64_t dx = point.x - guess.x;
    const std::int64_t dy = point.y - guess.y;
    const bool shortX = dx > kNibbleEscape && dx <= 7;
    const bool shortY = dy > kNibbleEscape && dy <= 7;
    const auto nibble = [](bool isShort, std::int64_t d) {
        return static_cast<std::uint8_t>((isShort ? d : kNibbleEscape) - kNibbleEscape);
    };
    out.writeU8(static_cast<std::uint8_t>((nibble(shortX, dx) << 4) | nibble(shortY, dy)));
    if (!shortX) out.writeVarI64(dx);
    if (!shortY) out.writeVarI64(dy);
}

/// The point a difference from `guess` gives, failing the reader when it
/// leaves the grid.
GridPoint readDifference(ByteReader& in, Guess guess) {
    const std::uint8_t packed = in.readU8();
    std::int64_t dx = (packed >> 4) + kNibbleEscape;
    std::int64_t dy = (packed & 0x0F) + kNibbleEscape;
    if (dx == kNibbleEscape) dx = in.readVarI64();
    if (dy == kNibbleEscape) dy = in.readVarI64();
    // Each part within the grid first, so that the sums cannot overflow.
    if (!inGrid(dx / 4) || !inGrid(dy / 4) || !inGrid(guess.x + dx) || !inGrid(guess.y + dy)) {
        in.fail("a position is out of range");
        return {};
    }
    return {static_cast<std::int32_t>(guess.x + dx), static_cast<std::int32_t>(guess.y + dy)};
}

/// A body segment's guess: the head for the first, the segment before for
/// the second, the straight continuation for the third, and from the fourth
/// on the continuation that keeps turning as the two before turned (which a
/// body laid along a steadily curving path does).
Guess bodyGuess(const std::vector<GridPoint>& body, std::size_t i, GridPoint head) {
    if (i == 0) return {head.x, head.y};
    const GridPoint a = body[i - 1];
    if (i == 1) return {a.x, a.y};
    const GridPoint b = body[i - 2];
    if (i == 2) return {2 * std::int64_t{a.x} - b.x, 2 * std::int64_t{a.y} - b.y};
    const GridPoint c = body[i - 3];
    return {3 * std::int64_t{a.x} - 3 * std::int64_t{b.x} + c.x,
            3 * std::int64_t{a.y} - 3 * std::int64_t{b.y} + c.y};
}

}  // namespace

std::int32_t SnapshotFormat::quantize(float value, float steps) {
    const double scaled = std::round(static_cast<double>(value) * static_cast<double>(steps));
    if (!(scaled > -kCoordinateLimit))
        return scaled != scaled ? 0 : static_cast<std::int32_t>(-kCoordinateLimit);
    if (scaled > kCoordinateLimit) return static_cast<std::int32_t>(kCoordinateLimit);
    return static_cast<std::int32_t>(scaled);
}

GridPoint SnapshotFormat::quantize(eng::Point2 point) {
    return {quantize(point.x, kPositionSteps), quantize(point.y, kPositionSteps)};
}

eng::Point2 SnapshotFormat::toPoint(GridPoint point) {
    return {static_cast<float>(point.x) / kPositionSteps, static_cast<float>(point.y) / kPositionSteps};
}

std::int64_t SnapshotFormat::quantizeMass(double mass) {
    const double scaled = std::round(mass * kMassSteps);
    if (!(scaled > 0.0)) return 0;
    return scaled > 1e15 ? std::int64_t{1'000'000'000'000'000} : static_cast<std::int64_t>(scaled);
}

void SnapshotFormat::writeSteps(ByteWriter& out, GridPoint last, GridPoint previous, bool hasPrevious,
                                const std::vector<GridPoint>& points) {
    for (const GridPoint point : points) {
        writeDifference(out, point, predict(last, previous, hasPrevious));
        previous = last;
        last = point;
        hasPrevious = true;
    }
}

void SnapshotFormat::readSteps(ByteReader& in, GridPoint last, GridPoint previous, bool hasPrevious,
                               std::size_t count, std::vector<GridPoint>& points) {
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        const GridPoint point = readDifference(in, predict(last, previous, hasPrevious));
        if (!in.ok()) return;
        points.push_back(point);
        previous = last;
        last = point;
        hasPrevious = true;
    }
}

void SnapshotFormat::writeFreshPath(ByteWriter& out, const std::vector<GridPoint>& points) {
    out.writeVarU32(static_cast<std::uint32_t>(points.size()));
    if (points.empty()) return;
    out.writeVarI32(points.front().x);
    out.writeVarI32(points.front().y);
    writeSteps(out, points.front(), points.front(), false, {points.begin() + 1, points.end()});
}

void SnapshotFormat::readFreshPath(ByteReader& in, std::vector<GridPoint>& points) {
    // A point takes two bytes at least (its first whole, the rest one each).
    const std::size_t count = in.readCount(kFreshPathSteps, 1, "head steps");
    if (in.ok() && count == 0) in.fail("a snake without a head path");
    if (!in.ok()) return;
    const std::int32_t x = in.readVarI32();
    const std::int32_t y = in.readVarI32();
    if (in.ok() && (!inGrid(x) || !inGrid(y))) in.fail("a position is out of range");
    if (!in.ok()) return;
    const GridPoint first{x, y};
    points.push_back(first);
    readSteps(in, first, first, false, count - 1, points);
}

void SnapshotFormat::writeBody(ByteWriter& out, GridPoint head, const std::vector<GridPoint>& body) {
    out.writeVarU32(static_cast<std::uint32_t>(body.size()));
    for (std::size_t i = 0; i < body.size(); ++i) writeDifference(out, body[i], bodyGuess(body, i, head));
}

void SnapshotFormat::readBody(ByteReader& in, GridPoint head, std::vector<GridPoint>& body) {
    const std::size_t count = in.readCount(kMaxBodySegments, 1, "body segments");
    body.reserve(count);
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        const GridPoint point = readDifference(in, bodyGuess(body, i, head));
        if (in.ok()) body.push_back(point);
    }
}

}  // namespace online
