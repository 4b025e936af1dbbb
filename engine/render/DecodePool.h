#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/render/Png.h"

namespace eng {

/// A few threads, started together, that decode PNG files' bytes in the
/// order they were handed over. Starting a thread takes locks that loading
/// a shared library holds for milliseconds (the GL driver, while a window
/// opens): a thread per image made each image wait for the driver.
class DecodePool {
public:
    /// Starts `threads` workers (at least one).
    explicit DecodePool(std::size_t threads);
    /// Decodes what was handed over and not yet decoded, then stops.
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    /// The image, once a worker has decoded it; nothing when the bytes are
    /// not a readable PNG.
    [[nodiscard]] std::future<std::optional<Image>> decode(std::vector<unsigned char> encoded);

    /// One fewer than the machine's cores, from 1 to 8.
    [[nodiscard]] static std::size_t defaultThreads();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<std::optional<Image>()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace eng
