/*
 * Shrinks a screenshot to one averaged pixel per block, then compares two such reductions and
 * words the result for a test failure. Both sides have to go through the same reduction first,
 * since the comparison works on block means and not on raw shots. Images are flat row-major byte
 * arrays with four bytes per pixel, so offsets are (y * width + x) * 4. Alpha is neither averaged
 * nor compared.
 */
#include "golden/ShotThumbnail.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace golden {

namespace {

// `at` is the byte offset of the pixel's first channel, not a pixel number; the caller keeps at +
// 2 within the array.
std::string colour(const eng::Image& image, std::size_t at) {
    return "rgb(" + std::to_string(image.pixels[at]) + "," + std::to_string(image.pixels[at + 1]) + "," +
           std::to_string(image.pixels[at + 2]) + ")";
}

}  // namespace

eng::Image ShotThumbnail::of(const eng::Image& shot) {
    eng::Image thumbnail;
    // Rounds up so that a partial block at the right or bottom edge gets its own entry: a width of
    // 25 gives (25 + 9) / 10 = 3, a width of 20 gives 2.
    thumbnail.width = (shot.width + kBlock - 1) / kBlock;
    thumbnail.height = (shot.height + kBlock - 1) / kBlock;
    // The fill supplies the opaque alpha, because the loop below writes just the three colour
    // channels.
    thumbnail.pixels.assign(static_cast<std::size_t>(thumbnail.width) * thumbnail.height * 4, 255);
    for (int by = 0; by < thumbnail.height; ++by) {
        for (int bx = 0; bx < thumbnail.width; ++bx) {
            unsigned sums[3] = {0, 0, 0};
            unsigned count = 0;
            // The minimum cuts edge blocks off at the shot's border. As the sizes were rounded up,
            // a block still covers at least one pixel, so `count` is not zero at the division.
            for (int y = by * kBlock; y < std::min(shot.height, (by + 1) * kBlock); ++y) {
                for (int x = bx * kBlock; x < std::min(shot.width, (bx + 1) * kBlock); ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 4;
                    for (int c = 0; c < 3; ++c) sums[c] += shot.pixels[at + c];
                    ++count;
                }
            }
            const std::size_t at = (static_cast<std::size_t>(by) * thumbnail.width + bx) * 4;
            // Adding half the count rounds to nearest instead of down: a sum of 12550 over 100
            // pixels gives 12600 / 100 = 126.
            for (int c = 0; c < 3; ++c)
                thumbnail.pixels[at + c] = static_cast<std::uint8_t>((sums[c] + count / 2) / count);
        }
    }
    return thumbnail;
}

std::optional<std::string> ShotThumbnail::firstDifference(const eng::Image& golden,
                                                          const eng::Image& actual) {
    // Sizes are compared first because the loop reads both images at the same offset, which is
    // valid only for equal dimensions.
    if (golden.width != actual.width || golden.height != actual.height) {
        return "its thumbnail is " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
               " blocks, the golden one " + std::to_string(golden.width) + " x " +
               std::to_string(golden.height);
    }
    std::optional<std::string> first;
    int differing = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * actual.width + x) * 4;
            bool alike = true;
            for (int c = 0; c < 3; ++c) {
                // The bytes are widened to int so the difference can go negative; 100 against 106
                // is alike, 100 against 107 is not.
                alike =
                    alike && std::abs(int{actual.pixels[at + c]} - int{golden.pixels[at + c]}) <= kTolerance;
            }
            if (alike) continue;
            ++differing;
            // Later differences are still counted, but the message keeps describing the first one
            // in row order.
            if (first) continue;
            first = "the block of pixels x " + std::to_string(x * kBlock) + "-" +
                    std::to_string((x + 1) * kBlock - 1) + ", y " + std::to_string(y * kBlock) + "-" +
                    std::to_string((y + 1) * kBlock - 1) + " (from the top left) averages " +
                    colour(actual, at) + ", the golden shot " + colour(golden, at);
        }
    }
    if (first && differing > 1) *first += " (" + std::to_string(differing - 1) + " more blocks differ)";
    return first;
}

}  // namespace golden
