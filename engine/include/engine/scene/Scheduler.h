#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/SchedulerTypes.h"

namespace eng {

/// Runs per-frame updates and timed callbacks; owned by the director and
/// stepped once per frame. Targets are opaque, non-owning keys (usually a
/// node): whoever schedules for a target unschedules before it goes away.
///
/// Changes made from inside a step are safe: something scheduled during a step
/// first runs in the next one; something unscheduled during a step is not
/// called again, not even later in the same step.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Per-frame update for `target`, ordered by priority (lower first), then
    /// by when it was scheduled. Scheduling a target again replaces its
    /// callback and priority (and moves it behind its new equals). Here and in
    /// `schedule`, a null target or an empty callback is a caller's fault
    /// (`misused`) and schedules nothing.
    void scheduleUpdate(const void* target, int priority, const SchedulerCallback& callback);
    void unscheduleUpdate(const void* target);

    /// Timed callback keyed by (target, key): first after `delay` (or after one
    /// `interval` when there is no delay), then every `interval` seconds
    /// (0 = every frame), `repeat` + 1 times in all or forever. At most one call
    /// per frame; the callback receives the time since its previous call.
    /// Scheduling an existing key again only changes its interval.
    void schedule(const SchedulerCallback& callback, const void* target, const std::string& key,
                  float interval, unsigned repeat, float delay);
    void unschedule(const std::string& key, const void* target);
    [[nodiscard]] bool isScheduled(const std::string& key, const void* target) const;
    /// How many per-frame updates and timed callbacks are scheduled.
    [[nodiscard]] std::size_t getUpdateCount() const { return m_updateByTarget.size(); }
    [[nodiscard]] std::size_t getTimerCount() const { return m_timerByKey.size(); }
    /// The timed callbacks and the per-frame update of `target`.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    /// A paused target's updates and timers neither run nor advance.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    [[nodiscard]] bool isTargetPaused(const void* target) const;
    /// Forgets the paused state of a target that is going away.
    void forgetTarget(const void* target);

    /// Multiplies every dt handed to callbacks (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    [[nodiscard]] float getTimeScale() const { return m_timeScale; }

    /// One frame: per-frame updates in their order, then timed callbacks in
    /// the order they were first scheduled.
    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    struct TimerKey {
        const void* target;
        std::string key;
        bool operator==(const TimerKey&) const = default;
    };
    struct TimerKeyHash {
        std::size_t operator()(const TimerKey& k) const;
    };

    void compact();

    /// Lets go of a removed entry, keeping it to be used again.
    void keepSpare(std::unique_ptr<UpdateEntry>& entry);

    using UpdateIndex = std::unordered_map<const void*, UpdateEntry*>;
    // Nodes start and stop their updates all the time (a diamond flying in):
    // entries and index slots are kept, up to this many, so that the steady
    // coming and going allocates nothing.
    static constexpr std::size_t kMaxSpares = 1024;

    std::vector<std::unique_ptr<UpdateEntry>> m_updates;
    UpdateIndex m_updateByTarget;
    std::vector<std::unique_ptr<UpdateEntry>> m_spareUpdates;
    std::vector<UpdateIndex::node_type> m_spareUpdateSlots;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::unordered_map<TimerKey, Timer*, TimerKeyHash> m_timerByKey;
    // Nodes leave and join the scene all the time, pausing and resuming
    // themselves: the set's entries come back to a pool of its own, so that
    // once grown it allocates nothing.
    std::pmr::unsynchronized_pool_resource m_pausedPool;
    std::pmr::unordered_set<const void*> m_pausedTargets{&m_pausedPool};
    std::uint64_t m_nextArrival = 0;
    bool m_updating = false;
    bool m_needsCompact = false;
    bool m_updatesUnsorted = false;
    float m_timeScale = 1.0f;
};

}  // namespace eng
