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

GridPoint predict(GridPoint last, GridPoint previous, bool hasPrevious) {
    if (!hasPrevious) return last;
    return {2 * last.x - previous.x, 2 * last.y - previous.y};
}

bool inGrid(std::int64_t value) { return value > -kGridLimit && value < kGridLimit; }

/// `base + delta`, failing the reader when the sum leaves the grid.
std::int32_t offset(ByteReader& in, std::int32_t base, std::int32_t delta) {
    const std::int64_t sum = std::int64_t{base} + delta;
    if (!inGrid(sum)) {
        in.fail("a position is out of range");
        return 0;
    }
    return static_cast<std::int32_t>(sum);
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
        const GridPoint guess = predict(last, previous, hasPrevious);
        const std::int32_t dx = point.x - guess.x;
        const std::int32_t dy = point.y - guess.y;
        const bool shortX = dx > kNibbleEscape && dx <= 7;
        const bool shortY = dy > kNibbleEscape && dy <= 7;
        const auto nibble = [](bool isShort, std::int32_t d) {
            return static_cast<std::uint8_t>((isShort ? d : kNibbleEscape) - kNibbleEscape);
        };
        out.writeU8(static_cast<std::uint8_t>((nibble(shortX, dx) << 4) | nibble(shortY, dy)));
        if (!shortX) out.writeVarI32(dx);
        if (!shortY) out.writeVarI32(dy);
        previous = last;
        last = point;
        hasPrevious = true;
    }
}

void SnapshotFormat::readSteps(ByteReader& in, GridPoint last, GridPoint previous, bool hasPrevious,
                               std::size_t count, std::vector<GridPoint>& points) {
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        const GridPoint guess = predict(last, previous, hasPrevious);
        const std::uint8_t packed = in.readU8();
        std::int32_t dx = (packed >> 4) + kNibbleEscape;
        std::int32_t dy = (packed & 0x0F) + kNibbleEscape;
        if (dx == kNibbleEscape) dx = in.readVarI32();
        if (dy == kNibbleEscape) dy = in.readVarI32();
        const GridPoint point{offset(in, guess.x, dx), offset(in, guess.y, dy)};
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
    const GridPoint first{offset(in, 0, in.readVarI32()), offset(in, 0, in.readVarI32())};
    if (!in.ok()) return;
    points.push_back(first);
    readSteps(in, first, first, false, count - 1, points);
}

void SnapshotFormat::writeBody(ByteWriter& out, GridPoint head, const std::vector<GridPoint>& body) {
    out.writeVarU32(static_cast<std::uint32_t>(body.size()));
    GridPoint last = head;
    GridPoint previous = head;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const GridPoint guess = i < 2 ? last : predict(last, previous, true);
        out.writeVarI32(body[i].x - guess.x);
        out.writeVarI32(body[i].y - guess.y);
        previous = last;
        last = body[i];
    }
}

void SnapshotFormat::readBody(ByteReader& in, GridPoint head, std::vector<GridPoint>& body) {
    const std::size_t count = in.readCount(kMaxBodySegments, 2, "body segments");
    body.reserve(count);
    GridPoint last = head;
    GridPoint previous = head;
    for (std::size_t i = 0; i < count && in.ok(); ++i) {
        const GridPoint guess = i < 2 ? last : predict(last, previous, true);
        const std::int32_t dx = in.readVarI32();
        const std::int32_t dy = in.readVarI32();
        const GridPoint point{offset(in, guess.x, dx), offset(in, guess.y, dy)};
        if (!in.ok()) return;
        body.push_back(point);
        previous = last;
        last = point;
    }
}

}  // namespace online
