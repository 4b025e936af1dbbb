#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace desktop {

class HostLog;

/// The host's end of the message bridge: receives the game's envelopes and
/// delivers the host's callbacks into the game, logging both directions.
///
/// While attached it is the bridge's only host sink. Main thread only.
class DesktopBridge {
public:
    using FrameSource = std::function<std::uint64_t()>;
    /// Sees every envelope the game sends, after it has been logged.
    using EnvelopeHandler = std::function<void(const std::string& envelope)>;

    /// `log` may be null (nothing is logged); it must outlive the bridge.
    DesktopBridge(HostLog* log, FrameSource frameSource);
    ~DesktopBridge();
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    void attach();
    void detach();
    void setEnvelopeHandler(EnvelopeHandler handler) { m_handler = std::move(handler); }

    /// Delivers the callback `name` with its parameter object (compact JSON,
    /// "" for none) as the envelope a phone host would send. Returns whether a
    /// handler in the game took it.
    bool deliver(const std::string& name, const std::string& parametersJson);

    /// The envelope text for an incoming callback; `parametersJson` goes in as written.
    [[nodiscard]] static std::string makeEnvelope(const std::string& name, const std::string& parametersJson);

private:
    void receive(const std::string& envelope);

    HostLog* m_log;
    FrameSource m_frameSource;
    EnvelopeHandler m_handler;
    bool m_attached = false;
};

}  // namespace desktop
