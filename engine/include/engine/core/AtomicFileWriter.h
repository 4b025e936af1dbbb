#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

/// Replaces whole files so that readers, and a process killed mid-write, see
/// either the old or the new content. The temporary file it writes first has
/// a name nobody can guess (from the system's random source, never the seeded
/// game sources, so scripted runs stay byte-identical) and is created fresh,
/// without following links, readable by the owner only: a link or file
/// planted beside the target can neither receive the text nor redirect it.
///
/// Safe to call from several threads at once.
class AtomicFileWriter {
public:
    AtomicFileWriter() = delete;

    /// Writes the bytes to a new temporary file in the directory of `path`,
    /// syncs it, renames it over `path` and syncs the directory. False when
    /// any step failed; `errno` then tells why and `path` is as it was.
    [[nodiscard]] static bool write(const char* bytes, std::size_t size, const std::string& path);

    /// Makes `path` a second name of the file `existing` (a hard link made
    /// under a temporary name, then renamed over `path`): a copy that costs no
    /// writing, safe because our files are only ever replaced, never changed
    /// in place. False when the file system has no hard links, or any step
    /// failed; `path` is then as it was. Both must be in one directory.
    [[nodiscard]] static bool linkOver(const std::string& existing, const std::string& path);

    /// Whether `fileName` (no directory) is a temporary of ours: one that
    /// `write` makes, or one that earlier versions of the program made.
    [[nodiscard]] static bool isTemporaryName(std::string_view fileName);

    /// Removes the temporaries that writes cut short by a crash left directly
    /// in `directory`, and nothing else. Only call it while no write into that
    /// directory can be in flight (the host does it under its data-directory
    /// lock, before the game starts). Returns how many it removed.
    static int removeStaleTemporaries(const std::string& directory);
};

}  // namespace eng
