/*
 * Prints a warning once per kind and name, using a mutex-guarded set whose insert result tells a
 * first report from a repeat.
 */
#include "engine/render/MissingResource.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace eng {

void reportMissingResource(const std::string& kind, const std::string& name) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::string>> reported;
    std::lock_guard lock(mutex);
    if (!reported.emplace(kind, name).second) return;
    std::fprintf(stderr, "warning: %s \"%s\" not found or unreadable\n", kind.c_str(), name.c_str());
}

}  // namespace eng
