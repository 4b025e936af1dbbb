#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace desktop {

/// The runner's record of host messages: one JSON line per envelope,
/// `{"dir":"out"|"in","envelope":"...","frame":N}`, appended to a file.
/// Each line is flushed as written, so a run that dies keeps what it logged.
class HostLog {
public:
    enum class Direction { Out, In };

    HostLog() = default;
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    /// Opens `path` for appending (created if missing). False if it cannot be.
    [[nodiscard]] bool open(const std::string& path);
    [[nodiscard]] bool isOpen() const { return m_file != nullptr; }
    void close();

    /// Does nothing while no file is open.
    void write(Direction direction, const std::string& envelope, std::uint64_t frame);
    /// A line could not be written in full (a full disk, /dev/full): the log
    /// is no longer the record of the run. Later lines are not tried.
    [[nodiscard]] bool writeFailed() const { return m_writeFailed; }

    [[nodiscard]] static std::string formatLine(Direction direction, const std::string& envelope,
                                                std::uint64_t frame);

private:
    std::FILE* m_file = nullptr;
    bool m_writeFailed = false;
};

}  // namespace desktop
