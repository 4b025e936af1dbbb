/*
 * Carries messages both ways between game and host: sendToHost passes an envelope to the single
 * sink, and deliverFromHost runs the first handler registered under a name. One mutex guards the
 * sink and the entries. Both directions copy the function under the lock and call the copy after
 * releasing it, so a copy already taken can still run after its original was replaced or removed.
 */
#include "engine/bridge/MessageBridge.h"

#include <algorithm>
#include <utility>

namespace eng {

MessageBridge& MessageBridge::getInstance() {
    static MessageBridge bridge;
    return bridge;
}

void MessageBridge::setHostSink(EnvelopeSink sink) {
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

bool MessageBridge::hasHostSink() const {
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_sink);
}

bool MessageBridge::sendToHost(const std::string& envelope) {
    EnvelopeSink sink;
    {
        std::lock_guard lock(m_mutex);
        sink = m_sink;
    }
    // Called outside the lock: the host may answer synchronously through
    // deliverFromHost, or replace its sink while handling the message.
    if (!sink) return false;
    sink(envelope);
    // True means the sink was called; it says nothing about what the host made of the message.
    return true;
}

void MessageBridge::registerCallback(const std::string& group, const std::string& name,
                                     CallbackHandler handler) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& entry) { return entry.group == group && entry.name == name; });
    if (it != m_entries.end()) {
        // Assigning in place keeps the entry's position, which decides who answers. After (a, x)
        // and (b, x), registering (a, x) again still leaves a's handler first for x.
        it->handler = std::move(handler);
        return;
    }
    m_entries.push_back(Entry{group, name, std::move(handler)});
}

void MessageBridge::unregisterCallback(const std::string& group, const std::string& name) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.group == group && entry.name == name; });
}

void MessageBridge::unregisterGroup(const std::string& group) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.group == group; });
}

// Matches on the name alone, as deliverFromHost does, so the group that registered it does not
// matter.
bool MessageBridge::hasCallback(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& entry) { return entry.name == name; });
}

std::size_t MessageBridge::callbackCount() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

bool MessageBridge::deliverFromHost(const std::string& name, const std::string& parametersJson) {
    CallbackHandler handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& entry) { return entry.name == name; });
        if (it == m_entries.end()) return false;
        handler = it->handler;
    }
    // A copy runs outside the lock, so the handler may register or remove
    // callbacks (a request made from inside an answer) without deadlocking.
    if (handler) handler(parametersJson);
    return true;
}

void MessageBridge::reset() {
    std::lock_guard lock(m_mutex);
    m_sink = nullptr;
    m_entries.clear();
}

}  // namespace eng
