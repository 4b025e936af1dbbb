/*
 * Keeps one process-wide shared pointer to the host's services behind a mutex; current hands out a
 * copy, which keeps its instance alive across a later setCurrent.
 */
#include "engine/bridge/HostServices.h"

#include <mutex>
#include <utility>

namespace eng {

namespace {

std::mutex& servicesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HostServices>& servicesSlot() {
    static std::shared_ptr<HostServices> slot;
    return slot;
}

}  // namespace

void HostServices::setCurrent(std::shared_ptr<HostServices> services) {
    // Declared outside the locked block so it outlives the lock: a destructor that called current
    // under it would deadlock.
    std::shared_ptr<HostServices> old;
    {
        std::lock_guard lock(servicesMutex());
        old = std::exchange(servicesSlot(), std::move(services));
    }
    // `old` may be destroyed here, outside the lock.
}

std::shared_ptr<HostServices> HostServices::current() {
    std::lock_guard lock(servicesMutex());
    return servicesSlot();
}

}  // namespace eng
