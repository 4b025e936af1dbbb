// Stand-ins for the transport, the message codec and the snapshot decoder
// while this branch is built without them: each is a weak definition that
// says online play is missing, so that the program links and `--join` fails
// with one clear line. The real definitions replace them where they are
// linked; this file goes once they are.

#include "engine/net/NetHost.h"
#include "framework/online/MessageCodec.h"
#include "framework/online/Protocol.h"
#include "snakes/online/SnakesSnapshotDecoder.h"

namespace {
constexpr const char* kMissing = "online play is not part of this build";
}  // namespace

namespace eng::net {

[[gnu::weak]] std::unique_ptr<NetHost> createClientHost(const HostLimits& /*limits*/, std::string& error) {
    error = kMissing;
    return nullptr;
}

}  // namespace eng::net

namespace online {

[[gnu::weak]] const char* reasonText(Reason /*reason*/) { return kMissing; }

[[gnu::weak]] std::vector<std::uint8_t> MessageCodec::encode(const ClientMessage& /*message*/) { return {}; }

[[gnu::weak]] bool MessageCodec::decode(std::span<const std::uint8_t> /*packet*/, ServerMessage& /*out*/,
                                        std::string& error) {
    error = kMissing;
    return false;
}

struct SnakesSnapshotDecoder::State {
    SnakesClientState state;
};

[[gnu::weak]] SnakesSnapshotDecoder::SnakesSnapshotDecoder() : m_state(std::make_unique<State>()) {}
[[gnu::weak]] SnakesSnapshotDecoder::~SnakesSnapshotDecoder() = default;

[[gnu::weak]] bool SnakesSnapshotDecoder::apply(std::span<const std::uint8_t> /*packet*/,
                                                std::string& error) {
    error = kMissing;
    return false;
}

[[gnu::weak]] const SnakesClientState& SnakesSnapshotDecoder::state() const { return m_state->state; }

[[gnu::weak]] int SnakesSnapshotDecoder::takeCompleted() { return 0; }

}  // namespace online
