// What a client receives from a server: a run of packets (each as a 2-byte
// little-endian length and its bytes), read the way the client reads them,
// the snapshots among them applied in turn to the client's room state until
// one is refused (the client would then leave the server).
//
// Promises checked on every input:
// - a packet is either a whole message or refused with one line;
// - the state after each packet keeps the bounds the client draws by: its
//   sequence never goes back, at most the snakes and pellets a state holds,
//   every snake's head path without gaps and ending at the state's step, its
//   names well-formed text, its body within the longest a snake may be.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "framework/online/MessageCodec.h"
#include "framework/online/TextRules.h"
#include "fuzz/FuzzSupport.h"
#include "snakes/online/SnakesSnapshotDecoder.h"
#include "snakes/online/SnapshotFormat.h"

namespace {

using namespace online;

void checkState(const SnakesClientState& state) {
    fuzz::check(state.snakes.size() <= SnapshotFormat::kMaxSnakes, "at most the snakes a state holds");
    fuzz::check(state.pellets.size() <= SnapshotFormat::kMaxPellets, "at most the pellets a state holds");
    for (const auto& [id, snake] : state.snakes) {
        fuzz::check(snake.id == id, "a snake under its own id");
        fuzz::check(!snake.path.empty(), "a snake with a head path");
        fuzz::check(snake.path.back().step == state.step, "a head path up to the state's step");
        for (std::size_t i = 1; i < snake.path.size(); ++i)
            fuzz::check(snake.path[i].step == snake.path[i - 1].step + 1, "a head path without gaps");
        fuzz::check(snake.keyframe.size() <= SnapshotFormat::kMaxBodySegments, "a body within its bound");
        fuzz::check(snake.segmentCount <= SnapshotFormat::kMaxBodySegments,
                    "a segment count within its bound");
        fuzz::check(TextRules::isNickname(snake.name), "a snake's name as a nickname");
        fuzz::check(fuzz::isValidUtf8(snake.skinKey), "a skin key of well-formed UTF-8");
        fuzz::check(snake.mass >= 0.0 && snake.radius >= 0.0f, "no negative mass or radius");
    }
    for (const auto& [id, pellet] : state.pellets) fuzz::check(pellet.id == id, "a pellet under its own id");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SnakesSnapshotDecoder decoder;
    std::uint32_t sequence = 0;
    std::size_t at = 0;
    while (size - at >= 2) {
        const std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        const std::uint8_t* packet = data + at + 2;
        at += 2 + length;

        ServerMessage message;
        std::string error;
        if (!MessageCodec::decode({packet, length}, message, error)) {
            fuzz::check(!error.empty() && error.find('\n') == std::string::npos, "a refusal of one line");
            continue;
        }
        const auto* snapshot = std::get_if<SnapshotPacket>(&message);
        if (snapshot == nullptr) continue;
        if (!decoder.apply(snapshot->bytes, error)) {
            fuzz::check(!error.empty() && error.find('\n') == std::string::npos, "a refusal of one line");
            break;
        }
        fuzz::check(decoder.state().sequence >= sequence, "the shown snapshot never goes back");
        sequence = decoder.state().sequence;
        checkState(decoder.state());
        (void)decoder.takeCompleted();
    }
    return 0;
}
