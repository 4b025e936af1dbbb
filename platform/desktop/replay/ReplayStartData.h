#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

/// The data files a game's start depends on: the save file with its backup
/// (the balance, the skins owned and worn) and the preferences (tutorials
/// seen, settings). A recording keeps a copy of them as they were when its
/// session began; its replay starts from that copy in a data directory of
/// its own, so that replaying a purchase cannot spend the player's diamonds.
class ReplayStartData {
public:
    ReplayStartData() = delete;

    /// The names of those files in the data directory.
    [[nodiscard]] static std::vector<std::string> fileNames();

    /// Copies those of the files that exist in `dataDir` into `folder`,
    /// which is created. False, with the reason in `why`, on a failure.
    [[nodiscard]] static bool keep(const std::filesystem::path& dataDir, const std::filesystem::path& folder,
                                   std::string& why);
    /// Copies the kept files in `folder` into `dataDir`; a missing folder
    /// holds none (a recording written by hand starts from no data).
    [[nodiscard]] static bool restore(const std::filesystem::path& folder,
                                      const std::filesystem::path& dataDir, std::string& why);
};

}  // namespace desktop
