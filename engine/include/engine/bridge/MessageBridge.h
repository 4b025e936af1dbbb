#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

/// The engine side of the host message bridge.
///
/// Outgoing: the game hands over one envelope text per message
/// (`{"calling_method_name":...,"calling_method_params":...}`); the bridge
/// passes it to the sink the host registered, or drops it when there is none,
/// so the game never waits for the host.
///
/// Incoming: the host delivers a callback name with the parameter object as
/// JSON text. The bridge gives it to the first registered handler whose name
/// matches (groups only organise registrations, they are not consulted when
/// dispatching). The handler runs at once, on the delivering thread, which
/// must be the engine's main thread. Parsing the parameter text is the
/// handler's business: the engine layer does not know the game's JSON library.
class MessageBridge {
public:
    using EnvelopeSink = std::function<void(const std::string& envelope)>;
    using CallbackHandler = std::function<void(const std::string& parametersJson)>;

    static MessageBridge& getInstance();

    /// The host's receiving end; an empty function unregisters it.
    void setHostSink(EnvelopeSink sink);
    [[nodiscard]] bool hasHostSink() const;

    /// Sends an envelope to the host. Returns false when no host listens (the
    /// message is then dropped).
    bool sendToHost(const std::string& envelope);

    /// Registers `handler` under (`group`, `name`). A second registration with
    /// the same group and name replaces the handler but keeps its place in the
    /// dispatch order, so repeated requests do not grow the registry.
    void registerCallback(const std::string& group, const std::string& name, CallbackHandler handler);
    void unregisterCallback(const std::string& group, const std::string& name);
    void unregisterGroup(const std::string& group);
    [[nodiscard]] bool hasCallback(const std::string& name) const;
    [[nodiscard]] std::size_t callbackCount() const;

    /// Host side: delivers the callback `name` with its parameter object as
    /// JSON text ("" when the host sends none). Returns whether a handler ran.
    bool deliverFromHost(const std::string& name, const std::string& parametersJson);

    /// Forgets the sink and every registration (tests, and the host at exit).
    void reset();

private:
    MessageBridge() = default;

    struct Entry {
        std::string group;
        std::string name;
        CallbackHandler handler;
    };

    mutable std::mutex m_mutex;
    EnvelopeSink m_sink;
    std::vector<Entry> m_entries;
};

}  // namespace eng
