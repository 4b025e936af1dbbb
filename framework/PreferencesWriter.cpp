/*
 * Flushes the settings store and reports only the first failure of a run, which a flag kept
 * between calls marks.
 */
#include "framework/PreferencesWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"

namespace {

// Main thread only, like every change of a setting.
bool g_failing = false;

}  // namespace

bool PreferencesWriter::flush() {
    // Cleared first, so that a value found after the flush was not left over from earlier.
    errno = 0;
    const bool written = eng::UserDefault::getInstance()->flush();
    // Copied at once, as later library calls may change errno.
    const int error = errno;
    if (!written && !g_failing) {
        const std::string path =
            eng::FileUtils::getInstance()->getWritablePath() + eng::UserDefault::kFileName;
        const std::string reason =
            error != 0 ? " (" + std::string(std::strerror(error)) + ")" : std::string();
        std::fprintf(
            stderr,
            "arena: the settings could not be saved to '%s'%s; they stay in memory, and the next change "
            "tries again\n",
            path.c_str(), reason.c_str());
    }
    // A success ends the run, so the next failure is reported again.
    g_failing = !written;
    return written;
}
