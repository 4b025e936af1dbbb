#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace desktop {

/// A screenshot file: named after the moment it was taken, in a folder that
/// is created when missing, never written over an existing file.
class Screenshot {
public:
    /// "arena-YYYYMMDD-HHMMSS.png" for the local time `when`, or with "-2",
    /// "-3", ... before ".png" as `suffix` counts up from 2 (1: none).
    [[nodiscard]] static std::string fileName(const std::tm& when, int suffix = 1);

    struct Outcome {
        bool saved = false;
        /// The file written, or why nothing was.
        std::string pathOrReason;
    };

    /// Writes `width` x `height` RGBA pixels (rows from the top) as a PNG into
    /// `folder`, under the first name for `when` that no file has yet.
    [[nodiscard]] static Outcome save(const std::string& folder, const std::tm& when, int width, int height,
                                      const std::vector<std::uint8_t>& rgba);

    /// The line the host prints on standard error for `outcome`.
    [[nodiscard]] static std::string report(const Outcome& outcome);
};

}  // namespace desktop
