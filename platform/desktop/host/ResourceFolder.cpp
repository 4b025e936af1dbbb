/*
 * Settles which folder the game's built resources are read from, and words the reason when none
 * serves. find() walks the list made by candidates(), stops at the first entry that is a directory
 * and lets problemWith() judge its contents, so a folder without atlases is reported, not passed
 * over for the next one. No state is kept between calls. The file system is asked through error
 * codes, so a query that fails counts as "not there" instead of throwing.
 */
#include "platform/desktop/host/ResourceFolder.h"

#include <filesystem>
#include <system_error>

// The build compiles in the install layout (bin and data folders of
// GNUInstallDirs); this is its default.
#ifndef ARENA_INSTALLED_RESOURCES
#define ARENA_INSTALLED_RESOURCES "../share/arena/resources"
#endif

namespace desktop {

namespace {

std::string withSlash(std::string folder) {
    // The empty test comes first because back() on an empty string is undefined. "/data" becomes
    // "/data/", and "/data/" stays as it is.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string hint() {
    return " (build the resources, or set " + std::string(ResourceFolder::kVariable) + " to their folder)";
}

}  // namespace

std::vector<std::string> ResourceFolder::candidates(const Environment& environment,
                                                    const std::string& executable, const std::string& built) {
    // Calling an empty std::function throws, so a missing `environment` is taken as the variable
    // being unset.
    const char* named = environment ? environment(kVariable) : nullptr;
    if (named && named[0]) return {withSlash(named)};
    // The installed copy comes first: an installed program must not read a
    // build tree that happens to be left at the path compiled into it.
    std::vector<std::string> folders;
    if (!executable.empty()) folders.push_back(installedBeside(executable));
    folders.push_back(withSlash(built));
    return folders;
}

ResourceFolder::Found ResourceFolder::find(const Environment& environment, const std::string& executable,
                                           const std::string& built) {
    const std::vector<std::string> folders = candidates(environment, executable, built);
    std::error_code error;
    for (const std::string& folder : folders) {
        if (std::filesystem::is_directory(folder, error)) return {folder, problemWith(folder)};
    }
    std::string where;
    for (const std::string& folder : folders) where += (where.empty() ? "'" : " or '") + folder + "'";
    // back() is valid here because candidates() returns at least one folder on both of its paths.
    return {folders.back(), "no resource folder at " + where + hint()};
}

std::string ResourceFolder::installedBeside(const std::string& executable) {
    const std::filesystem::path bin = std::filesystem::path(executable).parent_path();
    // With the default path, /opt/bin/arena gives /opt/bin/../share/arena/resources, which is
    // folded to /opt/share/arena/resources/ as text, without asking the file system. An absolute
    // path compiled in would replace `bin` altogether.
    return withSlash((bin / ARENA_INSTALLED_RESOURCES).lexically_normal().string());
}

std::string ResourceFolder::runningExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string ResourceFolder::describe(const Found& found) {
    return "resources: " + (found.problem ? *found.problem : "'" + found.folder + "'") + "\n";
}

const std::vector<std::string>& ResourceFolder::atlasNames() {
    static const std::vector<std::string> names{"tp_ui.plist", "tp_snakes.plist", "tp_cells.plist",
                                                "tp_skin_icons.plist"};
    return names;
}

std::optional<std::string> ResourceFolder::problemWith(const std::string& folder) {
    std::error_code error;
    const std::string where = "'" + folder + "'";
    if (!std::filesystem::is_directory(folder, error)) {
        return "no resource folder at " + where + hint();
    }
    for (const std::string& atlas : atlasNames()) {
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / atlas, error))
            return std::nullopt;
    }
    std::string names;
    for (const std::string& atlas : atlasNames()) names += (names.empty() ? "" : ", ") + atlas;
    return "no game resources in " + where + ": none of " + names + hint();
}

}  // namespace desktop
