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

    /// The folder chosen, and the one-line reason it cannot serve when it cannot.
    struct Found {
        std::string folder;
        std::optional<std::string> problem;
    };

    /// The folders tried, in order, each ending with '/': only the one named by
    /// ARENA_RESOURCE_DIR when it is set and not empty; else the installed folder
    /// beside `executable` (skipped when `executable` is empty), then `built`.
    [[nodiscard]] static std::vector<std::string> candidates(const Environment& environment,
                                                             const std::string& executable,
                                                             const std::string& built);

    /// The first candidate that is a folder, with problemWith() of it; when none
    /// is, the last one, with a problem naming every folder looked in.
    [[nodiscard]] static Found find(const Environment& environment, const std::string& executable,
                                    const std::string& built);

    /// Where an installed `executable` (PREFIX/bin/arena) keeps its resources:
    /// PREFIX/share/arena/resources/.
    [[nodiscard]] static std::string installedBeside(const std::string& executable);

    /// The path of the program running now (from /proc/self/exe); empty when unknown.
    [[nodiscard]] static std::string runningExecutable();

    /// One line for the help text: the folder this run would read, or why none serves.
    [[nodiscard]] static std::string describe(const Found& found);

    /// The sprite atlases the game and the demo load.
    [[nodiscard]] static const std::vector<std::string>& atlasNames();

    /// Nothing when `folder` holds at least one of the atlases; otherwise the
    /// one-line reason, naming the folder.
    [[nodiscard]] static std::optional<std::string> problemWith(const std::string& folder);
};

}  // namespace desktop
