#include "engine/core/NotificationCenter.h"

#include <algorithm>
#include <utility>

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback) {
    if (!callback) return;
    m_observers.push_back(Observer{target, name, std::move(callback), false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& observer : m_observers) {
        if (observer.target == target && observer.name == name) observer.removed = true;
    }
    compactIfIdle();
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (Observer& observer : m_observers) {
        if (observer.target == target) observer.removed = true;
    }
    compactIfIdle();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Registrations made by the callbacks land behind `count` and wait for the
    // next post. Entries are only marked while posting, never erased, so the
    // indices stay valid even when a callback posts again.
    const std::size_t count = m_observers.size();
    ++m_postDepth;
    for (std::size_t i = 0; i < count; ++i) {
        if (m_observers[i].removed || m_observers[i].name != name) continue;
        // A copy: the callback may add observers and so move the stored one.
        Callback callback = m_observers[i].callback;
        callback(object);
    }
    --m_postDepth;
    compactIfIdle();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(), [&](const Observer& observer) {
        return !observer.removed && observer.target == target && observer.name == name;
    });
}

std::size_t NotificationCenter::observerCount() const {
    return static_cast<std::size_t>(std::count_if(
        m_observers.begin(), m_observers.end(), [](const Observer& observer) { return !observer.removed; }));
}

void NotificationCenter::reset() {
    for (Observer& observer : m_observers) observer.removed = true;
    compactIfIdle();
}

void NotificationCenter::compactIfIdle() {
    if (m_postDepth > 0) return;
    // Destroying a callback can destroy what it captured, and that destructor
    // may well unregister itself here: let it run only once the list is whole.
    std::vector<Observer> dropped;
    auto kept = std::stable_partition(m_observers.begin(), m_observers.end(),
                                      [](const Observer& observer) { return !observer.removed; });
    dropped.assign(std::make_move_iterator(kept), std::make_move_iterator(m_observers.end()));
    m_observers.erase(kept, m_observers.end());
}

}  // namespace eng
