/*
 * Joins a remote game room and carries traffic both ways between the transport and the game's
 * session. start() opens the connection, beforeStep() drains arrived packets into handle(), which
 * decodes them for the session or the snapshot decoder, and afterStep() encodes what the session
 * wants sent and updates the link figures. m_peer and m_connected are kept apart: the peer exists
 * from the connect attempt on, the connection only from the Connected event. When the link is lost
 * the session is ended with a line of text but stays alive until close().
 */
#include "platform/desktop/online/JoinClient.h"

#include <cstdio>
#include <utility>
#include <variant>

#include "engine/net/NetAddress.h"
#include "engine/scene/Director.h"
#include "framework/online/MessageCodec.h"
#include "framework/online/Protocol.h"
#include "platform/desktop/runner/RunnerOptions.h"
#include "snakes/online/SnakesClientSession.h"
#include "snakes/online/SnakesSnapshotDecoder.h"

namespace desktop {

namespace {

// The fallback line, for when neither the server nor the host factory gives a reason.
constexpr const char* kConnectionLost = "Connection lost";
constexpr double kRateWindowSeconds = 1.0;
/// Packets a step takes in at most, so a flood cannot hold a frame.
constexpr int kMaxEventsPerStep = 256;
/// Messages kept for the room while the connection is made (a Play, a View).
constexpr std::size_t kMaxWaiting = 16;

// The precision comes in through the star in the format: fixed(12.34, 1) gives "12.3". Text longer
// than 31 characters would be cut by snprintf, not overrun the buffer.
std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// The session is made here rather than in start(), so that even an address that cannot be parsed
// has a session to show its error.
JoinClient::JoinClient(std::string address, std::string programVersion, HostFactory factory)
    : m_address(std::move(address)),
      m_programVersion(std::move(programVersion)),
      m_factory(std::move(factory)) {
    // An empty std::function tests false, so leaving the argument out selects the transport's own
    // host.
    if (!m_factory) {
        m_factory = [](const eng::net::HostLimits& limits, std::string& error) {
            return eng::net::createClientHost(limits, error);
        };
    }
    SnakesClientSession::Settings settings;
    settings.address = m_address;
    m_session = std::make_unique<SnakesClientSession>(std::move(settings));
    m_decoder = std::make_unique<online::SnakesSnapshotDecoder>();
}

JoinClient::~JoinClient() { close(); }

// True means only that the attempt is under way; success or failure arrives later as an event in
// beforeStep(). Each failure ends the session with a line of text as well as returning false.
bool JoinClient::start(std::string& error) {
    const auto parsed = parseJoinAddress(m_address, online::kDefaultPort);
    if (!parsed) {
        error = "'" + m_address + "' is not HOST or HOST:PORT";
        m_session->end(error);
        return false;
    }
    eng::net::HostLimits limits;
    limits.maxPeers = 1;
    limits.timeoutMs = kTimeoutMs;
    limits.maxPacketBytes = online::kMaxPacketBytes;
    m_host = m_factory(limits, error);
    if (!m_host) {
        // A factory may fail without filling in the error; the session still needs something to
        // say.
        m_session->end(error.empty() ? std::string(kConnectionLost) : error);
        return false;
    }
    eng::net::NetAddress to;
    to.host = parsed->first;
    to.port = parsed->second;
    m_peer = m_host->connect(to);
    if (m_peer == 0) {
        error = "cannot reach '" + m_address + "'";
        m_session->end(error);
        // Without a host, beforeStep() and send() do nothing, so the steps may go on after a
        // failed start.
        m_host.reset();
        return false;
    }
    return true;
}

void JoinClient::beforeStep() {
    if (!m_host) return;
    eng::net::NetEvent event;
    // The zero timeout takes only what has already arrived, so the loop never waits for the
    // network.
    for (int i = 0; i < kMaxEventsPerStep && m_host && m_host->service(event, 0); ++i) handle(event);
}

void JoinClient::handle(const eng::net::NetEvent& event) {
    switch (event.type) {
        case eng::net::NetEventType::Connected: {
            // From here on afterStep() sends directly instead of adding to m_waiting. Hello is
            // sent ahead of the waiting messages on the same reliable channel.
            m_connected = true;
            online::Hello hello = m_session->makeHello(eng::Director::getInstance()->getVisibleSize());
            hello.programVersion = m_programVersion;
            send(true, online::MessageCodec::encode(online::ClientMessage{std::move(hello)}));
            // What the user did while the connection was made (Play) follows the handshake.
            for (const online::ClientMessage& message : m_waiting)
                send(true, online::MessageCodec::encode(message));
            m_waiting.clear();
            return;
        }
        case eng::net::NetEventType::Disconnected: {
            // A reason of the protocol's (a refusal, a shutdown) says more
            // than the transport's silence.
            const auto reason = static_cast<online::Reason>(event.reason);
            // The transport's own two codes are not protocol reasons, so they must not be looked
            // up with reasonText().
            const bool worded =
                event.reason != eng::net::kReasonTimeout && event.reason != eng::net::kReasonNone;
            // The peer is gone, and a zero id makes send() and close() leave it alone.
            m_peer = 0;
            m_connected = false;
            const char* text = worded ? online::reasonText(reason) : nullptr;
            lose(text && *text ? std::string(text) : std::string(kConnectionLost));
            return;
        }
        case eng::net::NetEventType::Received:
            break;
    }
    online::ServerMessage message;
    std::string error;
    // An unreadable message ends the link instead of being skipped. The server is told Malformed,
    // and m_peer is cleared so that nothing more is sent to it.
    if (!online::MessageCodec::decode(event.data, message, error)) {
        std::fprintf(stderr, "arena: --join: a message from the server could not be read (%s)\n",
                     error.c_str());
        if (m_host && m_peer)
            m_host->disconnectNow(m_peer, static_cast<std::uint32_t>(online::Reason::Malformed));
        m_peer = 0;
        lose(kConnectionLost);
        return;
    }
    if (const auto* snapshot = std::get_if<online::SnapshotPacket>(&message)) {
        if (!m_decoder->apply(snapshot->bytes, error)) {
            std::fprintf(stderr, "arena: --join: a snapshot could not be read (%s)\n", error.c_str());
            if (m_host && m_peer)
                m_host->disconnectNow(m_peer, static_cast<std::uint32_t>(online::Reason::Malformed));
            m_peer = 0;
            lose(kConnectionLost);
            return;
        }
        // A packet can be applied without completing a snapshot, and then the session hears
        // nothing. If one packet completes several, all count towards the rate but the session
        // gets the decoder's state once.
        const int completed = m_decoder->takeCompleted();
        if (completed > 0) {
            m_snapshotsThisStep += completed;
            m_session->snapshot(m_decoder->state());
        }
        return;
    }
    if (const auto* refusal = std::get_if<online::Refusal>(&message)) {
        lose(online::reasonText(refusal->reason));
        return;
    }
    m_session->receive(message);
}

// Clears only the connected flag; callers that know the peer is gone clear m_peer themselves.
void JoinClient::lose(const std::string& line) {
    m_connected = false;
    m_session->end(line);
}

void JoinClient::send(bool reliable, const std::vector<std::uint8_t>& packet) {
    // An empty packet is what an encoder that can produce nothing returns, and it is not worth
    // sending.
    if (!m_host || !m_peer || packet.empty()) return;
    (void)m_host->send(m_peer, reliable ? eng::net::Channel::Reliable : eng::net::Channel::Unreliable,
                       packet);
}

void JoinClient::afterStep(double seconds) {
    for (online::ClientMessage& message : m_session->takeOutgoing()) {
        // Input is superseded by the next one, so it may be lost; every other message must arrive.
        const bool reliable = !std::holds_alternative<online::Input>(message);
        if (m_connected) {
            send(reliable, online::MessageCodec::encode(message));
        } else if (reliable && m_host && m_peer && m_waiting.size() < kMaxWaiting) {
            // Only reliable messages wait for the connection. Input from that time is dropped, and
            // so is anything beyond the sixteenth message.
            m_waiting.push_back(std::move(message));
        }
    }
    if (m_host) m_host->flush();

    Sample sample;
    sample.seconds = seconds;
    // The byte counts are running totals, so a rate needs the difference of two samples; the
    // snapshot count belongs to this step alone and has to be summed.
    sample.bytesIn = m_host ? m_host->totalBytesReceived() : 0;
    sample.bytesOut = m_host ? m_host->totalBytesSent() : 0;
    sample.snapshots = m_snapshotsThisStep;
    m_snapshotsThisStep = 0;
    m_samples.push_back(sample);
    double span = 0.0;
    for (const Sample& s : m_samples) span += s.seconds;
    // The oldest sample is only the baseline, so its own time does not count. With steps of 0.25
    // s, a fifth sample gives 1.25 - 0.25 = 1.0 and the oldest goes, leaving four that span 0.75
    // s. Two are always kept, so a single step longer than the window still yields a rate.
    while (m_samples.size() > 2 && span - m_samples.front().seconds >= kRateWindowSeconds) {
        span -= m_samples.front().seconds;
        m_samples.pop_front();
    }
    // The bytes between the oldest sample kept and the newest, over the time between them.
    const double between = span - m_samples.front().seconds;
    int snapshots = 0;
    // Starts at 1 because the baseline's snapshots came before the time measured.
    for (std::size_t i = 1; i < m_samples.size(); ++i) snapshots += m_samples[i].snapshots;
    // The first sample has nothing to compare with, so the rates keep their former values.
    if (between > 0.0) {
        m_figures.bytesInPerSecond =
            static_cast<double>(sample.bytesIn - m_samples.front().bytesIn) / between;
        m_figures.bytesOutPerSecond =
            static_cast<double>(sample.bytesOut - m_samples.front().bytesOut) / between;
        m_figures.snapshotsPerSecond = static_cast<double>(snapshots) / between;
    }
    m_figures.pingMs = m_host && m_peer ? m_host->stats(m_peer).roundTripMs : 0.0;
    m_session->setLinkFigures({m_figures.pingMs, m_figures.bytesInPerSecond, m_figures.bytesOutPerSecond,
                               m_figures.snapshotsPerSecond});
}

// Runs once, whether called directly or by the destructor. It destroys the session, so start() and
// afterStep() must not follow, and pointers from session() end here.
void JoinClient::close() {
    if (m_closed) return;
    m_closed = true;
    if (m_host && m_peer && m_connected) {
        // leave() comes first so that whatever it queues is picked up by takeOutgoing() below.
        m_session->leave();
        for (online::ClientMessage& message : m_session->takeOutgoing()) {
            if (!std::holds_alternative<online::Input>(message))
                send(true, online::MessageCodec::encode(message));
        }
        m_host->disconnect(m_peer, static_cast<std::uint32_t>(online::Reason::ClientLeft));
        // A moment for the goodbye to leave; the server times the rest out.
        eng::net::NetEvent event;
        // Ends at the first wait that brings no event, at the Disconnected event, or after ten
        // rounds. Other events are discarded, as the session is about to go.
        for (int i = 0; i < 10 && m_host->service(event, 10); ++i) {
            if (event.type == eng::net::NetEventType::Disconnected) break;
        }
    }
    m_peer = 0;
    m_connected = false;
    m_host.reset();
    m_session.reset();
}

// Three lines for reading on screen. Without a session or world, delay and underruns show as 0.
// Bytes are divided by 1024, so 1536 bytes a second reads "1.5 KB/s".
std::string JoinClient::figuresText() const {
    const auto* world = m_session ? m_session->getWorld() : nullptr;
    const double delay = world ? world->interpolationMs() : 0.0;
    const unsigned long long underruns = world ? world->stats().underruns : 0;
    return "ping " + fixed(m_figures.pingMs, 0) + " ms  snap " + fixed(m_figures.snapshotsPerSecond, 0) +
           "/s\ndelay " + fixed(delay, 0) + " ms  underruns " + std::to_string(underruns) + "\nin " +
           fixed(m_figures.bytesInPerSecond / 1024.0, 1) + " KB/s  out " +
           fixed(m_figures.bytesOutPerSecond / 1024.0, 1) + " KB/s";
}

}  // namespace desktop

namespace desktop {

// One line of names and values separated by spaces, with plain bytes instead of KB and one decimal
// for the snapshot rate, so that it can be split by a program.
std::string JoinClient::statsLine() const {
    const auto* world = m_session ? m_session->getWorld() : nullptr;
    const double delay = world ? world->interpolationMs() : 0.0;
    const unsigned long long underruns = world ? world->stats().underruns : 0;
    return "ping_ms " + fixed(m_figures.pingMs, 0) + " snapshot_rate " +
           fixed(m_figures.snapshotsPerSecond, 1) + " interpolation_ms " + fixed(delay, 0) + " underruns " +
           std::to_string(underruns) + " bytes_in_per_s " + fixed(m_figures.bytesInPerSecond, 0) +
           " bytes_out_per_s " + fixed(m_figures.bytesOutPerSecond, 0);
}

}  // namespace desktop
