#include "platform/desktop/replay/SignalCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace desktop {

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// Deeper than any data directory of ours; the bound keeps the handler's stack small.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxPath = 4096;
constexpr int kMaxPasses = 4;

char g_directory[kMaxPath];
volatile std::sig_atomic_t g_armed = 0;
bool g_installed = false;
struct sigaction g_previous[kSignals.size()];

/// The records getdents64 fills in.
struct DirectoryEntry {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

/// Removes `name` in `parent` and, for a directory, everything in it, with
/// calls that are safe in a signal handler only.
void removeTree(int parent, const char* name, int depth) {
    if (::unlinkat(parent, name, 0) == 0) return;
    if (depth > kMaxDepth) return;
    const int directory = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0) return;
    alignas(DirectoryEntry) char buffer[2048];
    // Entries removed while the listing is read may make it skip others:
    // read it again until a reading finds nothing left to remove.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool found = false;
        if (::lseek(directory, 0, SEEK_SET) != 0) break;
        long got = 0;
        while ((got = ::syscall(SYS_getdents64, directory, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
                if (!isDotOrDotDot(entry->name)) {
                    found = true;
                    removeTree(directory, entry->name, depth + 1);
                }
                at += entry->length;
            }
        }
        if (!found) break;
    }
    ::close(directory);
    (void)::unlinkat(parent, name, AT_REMOVEDIR);
}

void onSignal(int signal) {
    const int savedErrno = errno;
    if (g_armed) {
        g_armed = 0;
        removeTree(AT_FDCWD, g_directory, 0);
    }
    // Then as the signal would have done without us: the process ends by it
    // (it is delivered again once this handler returns).
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

}  // namespace

bool SignalCleanup::arm(const std::string& directory) {
    if (directory.empty() || directory.size() >= kMaxPath) return false;
    g_armed = 0;
    std::memcpy(g_directory, directory.c_str(), directory.size() + 1);
    if (!g_installed) {
        struct sigaction handler {};
        handler.sa_handler = onSignal;
        ::sigemptyset(&handler.sa_mask);
        for (int signal : kSignals) ::sigaddset(&handler.sa_mask, signal);
        for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &handler, &g_previous[i]);
        g_installed = true;
    }
    g_armed = 1;
    return true;
}

void SignalCleanup::disarm() {
    g_armed = 0;
    if (!g_installed) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

}  // namespace desktop
