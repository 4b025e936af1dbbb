#pragma once

#include <string>

/// Where a file is kept. Values outside 0-4 behave like `Writable`.
enum class FileLocation : int {
    Writable = 0,
    Resources = 1,
    WritableAlt = 2,
    Cache = 3,
    NoBackup = 4,
};

/// The files of the five locations: a name to its path, whole-file reads,
/// the host's safe write, deletes. The resources are read-only.
///
/// The cache and not-backed-up directories and the safe write are the host's
/// (`eng::HostServices`); with no host registered the two directories are the
/// engine's writable directory and every write fails. Callable from the
/// save-writer thread.
class FileStore {
public:
    FileStore() = delete;

    /// "" for a resource that the engine's search paths do not find.
    [[nodiscard]] static std::string path(const std::string& name, FileLocation location);
    /// The whole file; "" when missing or unreadable.
    [[nodiscard]] static std::string read(const std::string& name, FileLocation location);
    /// The host's answer; false for `Resources` (nothing written). What the
    /// host's write leaves in errno is left there.
    [[nodiscard]] static bool write(const std::string& text, const std::string& name, FileLocation location);
    /// Nothing for `Resources`.
    static void remove(const std::string& name, FileLocation location);
};
