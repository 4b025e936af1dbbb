#include "engine/core/Misuse.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace eng {

void reportMisuse(const char* what) {
#ifndef NDEBUG
    std::fprintf(stderr, "engine misuse: %s\n", what);
    std::abort();
#else
    // Once per kind: a misuse in a frame loop must not flood the output.
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.emplace(what).second) std::fprintf(stderr, "engine misuse (ignored): %s\n", what);
#endif
}

}  // namespace eng
