/*
 * Turns each envelope into one line of JSON and appends it to the open file. The first failed
 * write or flush sets a flag that stops later writes until open() is called again.
 */
#include "platform/desktop/host/HostLog.h"

#include "engine/automation/JsonWriter.h"

namespace desktop {

HostLog::~HostLog() { close(); }

bool HostLog::open(const std::string& path) {
    close();
    m_writeFailed = false;
    m_file = std::fopen(path.c_str(), "ab");
    return m_file != nullptr;
}

void HostLog::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void HostLog::write(Direction direction, const std::string& envelope, std::uint64_t frame) {
    if (!m_file || m_writeFailed) return;
    std::string line = formatLine(direction, envelope, frame);
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fflush(m_file) != 0) {
        m_writeFailed = true;
    }
}

std::string HostLog::formatLine(Direction direction, const std::string& envelope, std::uint64_t frame) {
    std::string line = R"({"dir":")";
    line += direction == Direction::Out ? "out" : "in";
    line += R"(","envelope":)";
    // The envelope goes in as a JSON string, not as a nested object: {"a":1} is logged as
    // "{\"a\":1}".
    eng::JsonWriter::appendString(line, envelope);
    line += R"(,"frame":)";
    line += std::to_string(frame);
    line += "}\n";
    return line;
}

}  // namespace desktop
