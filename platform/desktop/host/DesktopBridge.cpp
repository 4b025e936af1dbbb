/*
 * Carries text both ways between the engine's message bridge and the host. attach() installs a
 * sink that leads to receive(), which logs an outgoing envelope and then hands it to the handler;
 * deliver() logs an incoming callback and passes it to the engine. Both stamp the log with the
 * frame source's number, or 0 without one.
 */
#include "platform/desktop/host/DesktopBridge.h"

#include <utility>

#include "engine/automation/JsonWriter.h"
#include "engine/bridge/MessageBridge.h"
#include "platform/desktop/host/HostLog.h"

namespace desktop {

DesktopBridge::DesktopBridge(HostLog* log, FrameSource frameSource)
    : m_log(log), m_frameSource(std::move(frameSource)) {}

DesktopBridge::~DesktopBridge() { detach(); }

void DesktopBridge::attach() {
    eng::MessageBridge::getInstance().setHostSink([this](const std::string& envelope) { receive(envelope); });
    m_attached = true;
}

void DesktopBridge::detach() {
    // A bridge that was never attached must not clear a sink that somebody else installed.
    if (!m_attached) return;
    eng::MessageBridge::getInstance().setHostSink({});
    m_attached = false;
}

void DesktopBridge::receive(const std::string& envelope) {
    // Logged before the handler runs, so callbacks the handler delivers at once land after their
    // cause.
    if (m_log) m_log->write(HostLog::Direction::Out, envelope, m_frameSource ? m_frameSource() : 0);
    if (m_handler) m_handler(envelope);
}

bool DesktopBridge::deliver(const std::string& name, const std::string& parametersJson) {
    if (m_log) {
        m_log->write(HostLog::Direction::In, makeEnvelope(name, parametersJson),
                     m_frameSource ? m_frameSource() : 0);
    }
    return eng::MessageBridge::getInstance().deliverFromHost(name, parametersJson);
}

std::string DesktopBridge::makeEnvelope(const std::string& name, const std::string& parametersJson) {
    std::string envelope = R"({"calling_method_name":)";
    eng::JsonWriter::appendString(envelope, name);
    if (!parametersJson.empty()) {
        envelope += R"(,"calling_method_params":)";
        envelope += parametersJson;
    }
    envelope += '}';
    return envelope;
}

}  // namespace desktop
