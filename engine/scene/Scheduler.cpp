/*
 * Calls registered callbacks once per step: first the per-frame updates in order of priority, then
 * the timers whose delay or interval has run out. Vectors own the entries and fix the order of
 * calls, while hash maps hold raw pointers to them for lookup by target, or by target and key.
 * Removal while a step runs takes the entry out of its map and flags it; the memory stays until
 * compact() runs at the end of the step, so a callback can unschedule itself without freeing what
 * the loop is using. Paused targets keep their entries but are skipped.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Misuse.h"

namespace eng {

// One per-frame callback. A target has at most one live entry; flagged ones may sit beside it
// until compaction.
struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    // Breaks ties between equal priorities: the earlier registration runs first.
    std::uint64_t arrival = 0;
    SchedulerCallback callback;
    bool removed = false;
};

struct Scheduler::Timer {
    const void* target = nullptr;
    std::string key;
    SchedulerCallback callback;
    // Time is kept in double so that sixty steps of a float 1/60 add up to a
    // full second and an interval of 1 s fires on frame 60, not 61.
    double interval = 0.0;
    // Stands in for the interval before the first call only, while useDelay is set.
    double delay = 0.0;
    double elapsed = 0.0;
    unsigned repeat = 0;
    // Calls made so far. `repeat` counts the calls after the first, so a repeat of 2 gives three
    // calls in all.
    unsigned timesRun = 0;
    bool useDelay = false;
    bool removed = false;
};

std::size_t Scheduler::TimerKeyHash::operator()(const TimerKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.target);
    return h ^ (std::hash<std::string>{}(k.key) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Defaulted here because destroying the owned entries needs UpdateEntry and Timer to be complete
// types.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(const void* target, int priority, const SchedulerCallback& callback) {
    if (misused(target == nullptr, "Scheduler::scheduleUpdate: no target") ||
        misused(!callback, "Scheduler::scheduleUpdate: no callback")) {
        return;
    }
    auto found = m_updateByTarget.find(target);
    if (found != m_updateByTarget.end()) {
        UpdateEntry* existing = found->second;
        // With the same priority and no step running, only the callback changes and the entry
        // keeps its place. Otherwise the old entry is dropped and a new one joins at the end, so a
        // callback replaced during a step first runs on the next frame.
        if (!m_updating && existing->priority == priority) {
            existing->callback = callback;
            return;
        }
        unscheduleUpdate(target);
    }
    std::unique_ptr<UpdateEntry> entry;
    if (m_spareUpdates.empty()) {
        entry = std::make_unique<UpdateEntry>();
    } else {
        // Spares have already left m_updates, so reusing one during a step cannot touch an entry
        // the loop still has to visit.
        entry = std::move(m_spareUpdates.back());
        m_spareUpdates.pop_back();
        entry->removed = false;
    }
    entry->target = target;
    entry->priority = priority;
    entry->arrival = m_nextArrival++;
    entry->callback = callback;
    if (m_spareUpdateSlots.empty()) {
        m_updateByTarget[target] = entry.get();
    } else {
        UpdateIndex::node_type slot = std::move(m_spareUpdateSlots.back());
        m_spareUpdateSlots.pop_back();
        slot.key() = target;
        slot.mapped() = entry.get();
        // An insert is refused if the key is present, which is why an existing entry is
        // unscheduled above first.
        m_updateByTarget.insert(std::move(slot));
    }
    // Appending keeps the list sorted unless the last priority is greater: after 0 and 5, adding 5
    // or 7 needs no sort, but adding 3 does.
    if (!m_updates.empty() && (m_updates.back()->priority > priority)) m_updatesUnsorted = true;
    m_updates.push_back(std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto found = m_updateByTarget.find(target);
    if (found == m_updateByTarget.end()) return;
    UpdateEntry* entry = found->second;
    // Extraction invalidates `found`, so the entry pointer is read before it.
    UpdateIndex::node_type slot = m_updateByTarget.extract(found);
    if (m_spareUpdateSlots.size() < kMaxSpares) m_spareUpdateSlots.push_back(std::move(slot));
    entry->removed = true;
    if (m_updating) {
        m_needsCompact = true;
        return;
    }
    for (std::unique_ptr<UpdateEntry>& e : m_updates) {
        if (e.get() == entry) keepSpare(e);
    }
    // keepSpare() leaves a null pointer behind when it takes the entry, and the entry itself when
    // the spares are full; the test covers both.
    std::erase_if(m_updates,
                  [entry](const std::unique_ptr<UpdateEntry>& e) { return !e || e.get() == entry; });
}

void Scheduler::keepSpare(std::unique_ptr<UpdateEntry>& entry) {
    if (m_spareUpdates.size() >= kMaxSpares) return;
    // What the callback holds goes now, as it would with the entry.
    entry->callback = nullptr;
    m_spareUpdates.push_back(std::move(entry));
}

void Scheduler::schedule(const SchedulerCallback& callback, const void* target, const std::string& key,
                         float interval, unsigned repeat, float delay) {
    if (misused(target == nullptr, "Scheduler::schedule: no target") ||
        misused(!callback, "Scheduler::schedule: no callback")) {
        return;
    }
    auto found = m_timerByKey.find(TimerKey{target, key});
    // A key that is already scheduled gets a new interval and nothing else: its callback, delay,
    // repeat count and elapsed time stay.
    if (found != m_timerByKey.end()) {
        found->second->interval = std::max(0.0, static_cast<double>(interval));
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(0.0, static_cast<double>(interval));
    timer->delay = std::max(0.0, static_cast<double>(delay));
    timer->useDelay = timer->delay > 0.0;
    timer->repeat = repeat;
    m_timerByKey[TimerKey{target, key}] = timer.get();
    m_timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto found = m_timerByKey.find(TimerKey{target, key});
    if (found == m_timerByKey.end()) return;
    Timer* timer = found->second;
    // The key is released at once, even during a step, so it can be scheduled again while the
    // flagged timer still waits for compaction.
    m_timerByKey.erase(found);
    timer->removed = true;
    if (m_updating) {
        m_needsCompact = true;
        return;
    }
    std::erase_if(m_timers, [timer](const std::unique_ptr<Timer>& t) { return t.get() == timer; });
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return m_timerByKey.contains(TimerKey{target, key});
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    bool any = false;
    for (auto& timer : m_timers) {
        if (timer->target == target && !timer->removed) {
            m_timerByKey.erase(TimerKey{target, timer->key});
            timer->removed = true;
            any = true;
        }
    }
    if (!any) return;
    if (m_updating) {
        m_needsCompact = true;
    } else {
        std::erase_if(m_timers, [](const std::unique_ptr<Timer>& t) { return t->removed; });
    }
}

void Scheduler::unscheduleAll() {
    for (auto& entry : m_updates) entry->removed = true;
    for (auto& timer : m_timers) timer->removed = true;
    m_updateByTarget.clear();
    m_timerByKey.clear();
    // Pauses are dropped too, so a target scheduled again afterwards runs without resumeTarget().
    m_pausedTargets.clear();
    if (m_updating) {
        m_needsCompact = true;
    } else {
        m_updates.clear();
        m_timers.clear();
    }
}

// A pause belongs to the target, not to its entries: it can be set before anything is scheduled,
// and it outlasts unscheduling.
void Scheduler::pauseTarget(const void* target) {
    if (target != nullptr) m_pausedTargets.insert(target);
}

void Scheduler::resumeTarget(const void* target) { m_pausedTargets.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return m_pausedTargets.contains(target); }

void Scheduler::forgetTarget(const void* target) { m_pausedTargets.erase(target); }

void Scheduler::compact() {
    for (std::unique_ptr<UpdateEntry>& entry : m_updates) {
        if (entry->removed) keepSpare(entry);
    }
    std::erase_if(m_updates, [](const std::unique_ptr<UpdateEntry>& e) { return !e || e->removed; });
    std::erase_if(m_timers, [](const std::unique_ptr<Timer>& t) { return t->removed; });
    m_needsCompact = false;
}

void Scheduler::update(float dt) {
    if (m_updating) return;  // a callback that steps the scheduler again would recurse forever
    // Updates and timers share the scaled time: at a time scale of 0.5, a frame of 0.02 s advances
    // both by 0.01 s.
    const double step = static_cast<double>(dt) * static_cast<double>(m_timeScale);

    if (m_updatesUnsorted) {
        std::stable_sort(m_updates.begin(), m_updates.end(),
                         [](const std::unique_ptr<UpdateEntry>& l, const std::unique_ptr<UpdateEntry>& r) {
                             if (l->priority != r->priority) return l->priority < r->priority;
                             return l->arrival < r->arrival;
                         });
        m_updatesUnsorted = false;
    }

    m_updating = true;
    // Entries added during the step sit beyond these counts and wait for the next frame.
    const std::size_t updateCount = m_updates.size();
    const std::size_t timerCount = m_timers.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        // The plain pointer stays valid if the callback schedules something and the vector
        // reallocates, since only the unique_ptr moves.
        UpdateEntry* entry = m_updates[i].get();
        if (entry->removed || m_pausedTargets.contains(entry->target)) continue;
        // The callback may unschedule itself; the entry stays allocated until compaction.
        entry->callback(static_cast<float>(step));
    }

    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* timer = m_timers[i].get();
        if (timer->removed || m_pausedTargets.contains(timer->target)) continue;
        timer->elapsed += step;
        const double threshold = timer->useDelay ? timer->delay : timer->interval;
        if (timer->elapsed < threshold) continue;

        const double passed = timer->elapsed;
        // Keep the phase: what is left beyond the threshold counts towards the
        // next call, but at most one call is made per frame.
        double left = timer->elapsed - threshold;
        // With an interval of 1 s and 2.5 s elapsed, one call receives 2.5 and 0.5 s is carried
        // over. An interval of 0 carries nothing and fires every frame.
        timer->elapsed = timer->interval > 0.0 ? std::fmod(left, timer->interval) : 0.0;
        timer->useDelay = false;
        ++timer->timesRun;
        // Unscheduling from inside only flags the timer, so its callback stays alive.
        timer->callback(static_cast<float>(passed));
        // The flag is tested again after the callback: if it unscheduled this timer and scheduled
        // the same key anew, the map now points to the new timer, which must not be erased.
        if (!timer->removed && timer->repeat != kRepeatForever && timer->timesRun > timer->repeat) {
            m_timerByKey.erase(TimerKey{timer->target, timer->key});
            timer->removed = true;
            m_needsCompact = true;
        }
    }
    m_updating = false;
    if (m_needsCompact) compact();
}

}  // namespace eng
