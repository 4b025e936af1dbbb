#include "engine/core/AtomicFileWriter.h"

#include <fcntl.h>
#include <stdlib.h>  // arc4random_buf (glibc 2.36+)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

// "<target>.tmp-<16 hex digits>": the target's name first, so a leftover
// shows which file it was meant to become.
constexpr std::string_view kTemporaryMark = ".tmp-";
// Has to stay even, since each random byte yields two digits. isTemporaryName demands exactly this
// many, so after a change it would no longer recognise leftovers with the old length.
constexpr std::size_t kRandomDigits = 16;
// Earlier versions named temporaries "<target>.tmp.<pid>.<counter>".
constexpr std::string_view kLegacyTemporaryMark = ".tmp.";
// 64 random bits collide with an existing name practically never; the retries
// only cover names an attacker planted by luck.
constexpr int kNameAttempts = 8;

std::string randomDigits() {
    unsigned char bytes[kRandomDigits / 2];
    ::arc4random_buf(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    digits.reserve(kRandomDigits);
    for (unsigned char byte : bytes) {
        // High half first: byte 0xa7 becomes "a7".
        digits.push_back(kHex[byte >> 4]);
        digits.push_back(kHex[byte & 0x0f]);
    }
    return digits;
}

// write() may accept fewer bytes than asked, so the loop advances by what was taken until nothing
// is left. A call interrupted by a signal is repeated; any other error returns false with errno
// still set.
bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void syncDirectoryOf(const std::string& path) {
    std::string directory = std::filesystem::path(path).parent_path().string();
    // A bare file name such as "save.json" has no parent part, and its directory is the current
    // one.
    if (directory.empty()) directory = ".";
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Best effort: the rename is already visible; this only makes it durable.
    (void)::fsync(fd);
    ::close(fd);
}

// all_of is true for an empty range, so emptiness is refused separately; otherwise "x.tmp..5"
// would pass as a legacy name with an empty pid.
bool allOf(std::string_view text, bool (*accept)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool AtomicFileWriter::write(const char* bytes, std::size_t size, const std::string& path) {
    // A trailing slash names a directory, which cannot be the target of a file write.
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = path + std::string(kTemporaryMark) + randomDigits();
        // O_EXCL makes the open fail when anything already has this name, even a dangling link.
        // Only that case, EEXIST, is worth another name; other errors end the write.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The sync has to come before the rename, or a power loss could leave the new name on a file
    // whose data never reached the disk.
    bool ok = writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    // Saved at once because the close and unlink below may overwrite errno.
    int error = ok ? 0 : errno;
    // close can report a delayed write error, so it too can fail the write, but it does not
    // replace an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

bool AtomicFileWriter::linkOver(const std::string& existing, const std::string& path) {
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    // Already one file under both names (a backup whose save then failed):
    // the rename below would succeed doing nothing and leave the temporary.
    struct stat from {};
    struct stat to {};
    if (::stat(existing.c_str(), &from) == 0 && ::lstat(path.c_str(), &to) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino) {
        return true;
    }
    std::string temporary;
    bool linked = false;
    for (int attempt = 0; attempt < kNameAttempts && !linked; ++attempt) {
        temporary = path + std::string(kTemporaryMark) + randomDigits();
        // link() never follows a link at the new name: it fails if anything is there.
        linked = ::link(existing.c_str(), temporary.c_str()) == 0;
        if (!linked && errno != EEXIST) return false;
    }
    if (!linked) return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    // Should `path` have become a name of the file since the check above.
    struct stat left {};
    if (::lstat(temporary.c_str(), &left) == 0 && left.st_ino == from.st_ino && left.st_dev == from.st_dev) {
        ::unlink(temporary.c_str());
    }
    return true;
}

bool AtomicFileWriter::isTemporaryName(std::string_view fileName) {
    // rfind finds the last mark, so a target whose own name contains ".tmp-" still works. The mark
    // must not be at the start, since a temporary begins with its target's name.
    if (std::size_t mark = fileName.rfind(kTemporaryMark); mark != std::string_view::npos && mark > 0) {
        std::string_view digits = fileName.substr(mark + kTemporaryMark.size());
        if (digits.size() == kRandomDigits && allOf(digits, isLowerHex)) return true;
    }
    if (std::size_t mark = fileName.rfind(kLegacyTemporaryMark); mark != std::string_view::npos && mark > 0) {
        std::string_view rest = fileName.substr(mark + kLegacyTemporaryMark.size());
        std::size_t dot = rest.find('.');
        // "save.tmp.123.4" splits into "123" and "4" and matches; "save.tmp.123.4.5" leaves "4.5"
        // after the first dot and does not.
        if (dot != std::string_view::npos && allOf(rest.substr(0, dot), isDigit) &&
            allOf(rest.substr(dot + 1), isDigit)) {
            return true;
        }
    }
    return false;
}

int AtomicFileWriter::removeStaleTemporaries(const std::string& directory) {
    int removed = 0;
    std::error_code error;
    // The error_code forms do not throw for file system errors: a directory that cannot be opened
    // gives 0, and a failed step ends the loop with the count so far.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name)) continue;
        // A directory of that name is not one of ours; a link is removed as a
        // link, never followed.
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == std::filesystem::file_type::directory) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace eng
