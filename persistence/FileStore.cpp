/*
 * Maps a file name and a location to a full path, then reads, writes or removes the file there.
 * Reading and removing go through the engine's file utilities, while writing needs a registered
 * host. Bundled resources are read-only: writes and removals there are refused before any path is
 * built.
 */
#include "persistence/FileStore.h"

#include <memory>

#include "engine/bridge/HostServices.h"
#include "engine/core/FileUtils.h"

namespace {

// A host registered or lost between two calls can change the directory, so the same name may then
// resolve elsewhere.
template <class Query>
std::string hostDirectoryOr(Query query, std::string fallback) {
    std::shared_ptr<eng::HostServices> host = eng::HostServices::current();
    if (!host) return fallback;
    return query(*host);
}

}  // namespace

std::string FileStore::path(const std::string& name, FileLocation location) {
    switch (location) {
        case FileLocation::Resources:
            return eng::FileUtils::getInstance()->fullPathForFilename(name);
        case FileLocation::Cache:
            // Name and directory are joined with nothing between them, so the directory must end
            // with a separator.
            return hostDirectoryOr([](eng::HostServices& host) { return host.getCachePath(); },
                                   eng::FileUtils::getInstance()->getWritablePath()) +
                   name;
        case FileLocation::NoBackup:
            return hostDirectoryOr([](eng::HostServices& host) { return host.getWritablePathNotBackedUp(); },
                                   eng::FileUtils::getInstance()->getWritablePath()) +
                   name;
        // Both locations give the same path, so one name used with either means one file.
        case FileLocation::Writable:
        case FileLocation::WritableAlt:
            break;
    }
    return eng::FileUtils::getInstance()->getWritablePath() + name;
}

std::string FileStore::read(const std::string& name, FileLocation location) {
    const std::string file = path(name, location);
    // An empty path means there is nothing to open. The result is then an empty text, which
    // callers cannot tell from an empty file.
    if (file.empty()) return {};
    return eng::FileUtils::getInstance()->getStringFromFile(file);
}

bool FileStore::write(const std::string& text, const std::string& name, FileLocation location) {
    if (location == FileLocation::Resources) return false;
    const std::string file = path(name, location);
    // Held for the whole write: the host may unregister meanwhile.
    std::shared_ptr<eng::HostServices> host = eng::HostServices::current();
    // Without a host nothing is written and the result is false, even for the engine's own
    // writable directory.
    return host ? host->safeWriteToFile(text, file) : false;
}

// Works without a host, unlike write(), and does not report whether a file was removed.
void FileStore::remove(const std::string& name, FileLocation location) {
    if (location == FileLocation::Resources) return;
    eng::FileUtils::getInstance()->removeFile(path(name, location));
}
