/*
 * Chooses the folder the host reads resources from and explains in one line why a folder is
 * unusable. The atlas list serves both the check and the message, so the two cannot disagree.
 * Choosing a folder does not check it.
 */
#include "platform/desktop/ResourceFolder.h"

#include <filesystem>
#include <system_error>

namespace desktop {

std::string ResourceFolder::locate(const Environment& environment, const std::string& built) {
    const char* named = environment ? environment(kVariable) : nullptr;
    std::string folder = named && named[0] ? std::string(named) : built;
    // The empty test comes first because back() on an empty string is undefined.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

const std::vector<std::string>& ResourceFolder::atlasNames() {
    static const std::vector<std::string> names{"tp_ui.plist", "tp_snakes.plist", "tp_cells.plist",
                                                "tp_skin_icons.plist"};
    return names;
}

std::optional<std::string> ResourceFolder::problemWith(const std::string& folder) {
    // With an error code, a file system failure counts as "not there" instead of throwing.
    std::error_code error;
    const std::string where = "'" + folder + "'";
    const std::string hint = " (build the resources, or set " + std::string(kVariable) + " to their folder)";
    if (!std::filesystem::is_directory(folder, error)) {
        return "no resource folder at " + where + hint;
    }
    for (const std::string& atlas : atlasNames()) {
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / atlas, error)) return std::nullopt;
    }
    std::string names;
    for (const std::string& atlas : atlasNames()) names += (names.empty() ? "" : ", ") + atlas;
    return "no game resources in " + where + ": none of " + names + hint;
}

}  // namespace desktop
