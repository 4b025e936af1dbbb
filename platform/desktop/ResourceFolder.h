#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// Where the desktop host finds the game's built resources (atlases, fonts,
/// sounds, catalogues), and whether they are there at all: without them the
/// game would start on a black screen and look as if it ran.
class ResourceFolder {
public:
    /// Reads an environment variable; null when unset.
    using Environment = std::function<const char*(const char*)>;
    /// The environment variable that points the host at another folder.
    static constexpr const char* kVariable = "ARENA_RESOURCE_DIR";

    /// The folder named by ARENA_RESOURCE_DIR when set and not empty, else
    /// `built` (the folder the build fills); always ends with '/'.
    [[nodiscard]] static std::string locate(const Environment& environment, const std::string& built);

    /// The sprite atlases the game and the demo load.
    [[nodiscard]] static const std::vector<std::string>& atlasNames();

    /// Nothing when `folder` holds at least one of the atlases; otherwise the
    /// one-line reason, naming the folder.
    [[nodiscard]] static std::optional<std::string> problemWith(const std::string& folder);
};

}  // namespace desktop
