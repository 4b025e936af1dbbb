/*
 * Decodes PNG bytes on a fixed set of worker threads that share one mutex-guarded queue. decode()
 * queues a packaged task and returns its future, which is filled when a worker runs the task.
 */
#include "engine/render/DecodePool.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {
constexpr std::size_t kMostThreads = 8;
}  // namespace

DecodePool::DecodePool(std::size_t threads) {
    const std::size_t count = std::max<std::size_t>(threads, 1);
    m_threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i) m_threads.emplace_back([this] { work(); });
}

DecodePool::~DecodePool() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that no worker can test the flag, miss the change and then sleep
        // through the notify.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

std::future<std::optional<Image>> DecodePool::decode(std::vector<unsigned char> encoded) {
    std::packaged_task<std::optional<Image>()> task(
        [bytes = std::move(encoded)] { return decodePng(bytes); });
    // Taken before the task is moved into the queue.
    std::future<std::optional<Image>> result = task.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return result;
}

std::size_t DecodePool::defaultThreads() {
    const std::size_t cores = std::thread::hardware_concurrency();
    // An unknown core count is reported as 0, and 0 - 1 would wrap; 16 cores give 15, clamped to
    // 8.
    return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, kMostThreads);
}

void DecodePool::work() {
    for (;;) {
        std::packaged_task<std::optional<Image>()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping still decodes what is queued: a texture may be waiting for it.
            if (m_queue.empty()) return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs unlocked, so workers decode in parallel.
        task();
    }
}

}  // namespace eng
