#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "framework/online/ByteReader.h"
#include "framework/online/ByteWriter.h"
#include "framework/online/Protocol.h"

namespace online {

/// A position in whole steps of 1/kPositionSteps unit: what both ends of the
/// snapshots compute with, so that a prediction made from decoded positions
/// is the encoder's prediction to the bit.
struct GridPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const GridPoint&) const = default;
};

/// The layout the Snakes snapshot encoder writes and its decoder reads
/// (docs/protocol.md), with the bounds both hold to.
class SnapshotFormat {
public:
    SnapshotFormat() = delete;

    /// Positions in eighths of a unit: decoded within 1/16 of the server's.
    static constexpr float kPositionSteps = 8.0f;
    static constexpr double kMassSteps = 16.0;
    static constexpr float kRadiusSteps = 64.0f;
    static constexpr float kScaleSteps = 64.0f;

    /// Type, sequence, baseline distance and part numbers at their longest.
    static constexpr std::size_t kMaxHeaderBytes = 1 + 5 + 5 + 1 + 1;
    static constexpr std::size_t kPartBytes = kMaxPacketBytes - kMaxHeaderBytes;
    static constexpr std::size_t kMaxParts = 255;
    /// Snakes and pellets a client's state holds at most.
    static constexpr std::size_t kMaxSnakes = 256;
    static constexpr std::size_t kMaxPellets = 4096;
    static constexpr std::size_t kMaxBodySegments = 2000;
    /// Head steps sent with a snake that enters (or whose path starts again).
    static constexpr std::size_t kFreshPathSteps = 8;
    /// A pellet's position is written from this far left of and below the
    /// area's corner (in steps), so that it is a small unsigned number.
    static constexpr std::int32_t kPelletBias = 64;
    /// Snapshots each end keeps to encode against and to resolve baselines.
    static constexpr std::size_t kKeptSnapshots = 32;

    // Header flags.
    static constexpr std::uint8_t kFollowedChanged = 0x01;
    static constexpr std::uint8_t kAppliedChanged = 0x02;
    static constexpr std::uint8_t kAreaChanged = 0x04;

    // A known snake's flags.
    static constexpr std::uint8_t kRemoved = 0x01;
    static constexpr std::uint8_t kMassChanged = 0x02;
    static constexpr std::uint8_t kRadiusChanged = 0x04;
    static constexpr std::uint8_t kSegmentsChanged = 0x08;
    static constexpr std::uint8_t kBoosting = 0x10;
    static constexpr std::uint8_t kIdentityChanged = 0x20;
    static constexpr std::uint8_t kKeyframe = 0x40;
    static constexpr std::uint8_t kPathRestarts = 0x80;

    // An entering snake's flags (and an identity's).
    static constexpr std::uint8_t kEnteringBoosting = 0x01;
    static constexpr std::uint8_t kPerson = 0x02;

    [[nodiscard]] static std::int32_t quantize(float value, float steps);
    [[nodiscard]] static GridPoint quantize(eng::Point2 point);
    [[nodiscard]] static eng::Point2 toPoint(GridPoint point);
    [[nodiscard]] static std::int64_t quantizeMass(double mass);

    /// Head positions after `last`, each as its difference from the
    /// prediction that the head keeps its last step's velocity (`last -
    /// previous`; none when `hasPrevious` is false): one byte of two 4-bit
    /// differences while turning gently, a longer form for either axis
    /// otherwise.
    static void writeSteps(ByteWriter& out, GridPoint last, GridPoint previous, bool hasPrevious,
                           const std::vector<GridPoint>& points);
    /// Reads `count` points written by writeSteps, appending them to `points`.
    static void readSteps(ByteReader& in, GridPoint last, GridPoint previous, bool hasPrevious,
                          std::size_t count, std::vector<GridPoint>& points);
    /// A head path that starts afresh: its count, the first point whole, the
    /// rest as steps.
    static void writeFreshPath(ByteWriter& out, const std::vector<GridPoint>& points);
    static void readFreshPath(ByteReader& in, std::vector<GridPoint>& points);
    /// A whole body: its count, the head segment against the head, then each
    /// segment against the straight continuation of the two before it.
    static void writeBody(ByteWriter& out, GridPoint head, const std::vector<GridPoint>& body);
    static void readBody(ByteReader& in, GridPoint head, std::vector<GridPoint>& body);
};

}  // namespace online
