#pragma once

#include <optional>
#include <string>

#include "engine/render/Png.h"

namespace golden {

/// A shot reduced to the mean colour of each square block of pixels. Shots
/// are drawn by whatever OpenGL the machine offers (Mesa's llvmpipe here),
/// whose edges and filtering may differ by a shade from one driver, version
/// or processor to the next; block means with a tolerance still see a moved,
/// missing or recoloured piece of art without failing on such shades.
class ShotThumbnail {
public:
    ShotThumbnail() = delete;

    /// Pixels per block side: a 540 x 960 shot becomes 54 x 96.
    static constexpr int kBlock = 10;
    /// The most a block's mean may differ in one channel (0-255) and still count as alike.
    static constexpr int kTolerance = 6;

    /// The block means of `shot` (an opaque RGBA image of the same block layout).
    [[nodiscard]] static eng::Image of(const eng::Image& shot);

    /// Nothing when `actual` (a thumbnail) matches `golden` within the
    /// tolerance; else where the first block that does not lies in the shot,
    /// with both colours, and how many blocks differ.
    [[nodiscard]] static std::optional<std::string> firstDifference(const eng::Image& golden,
                                                                    const eng::Image& actual);
};

}  // namespace golden
