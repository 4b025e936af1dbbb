// A packet as a server receives it from a client, read the way the server
// reads every packet before it knows anything of its sender.
//
// Promises checked on every input:
// - a packet is either a whole message or refused with one line;
// - what was read keeps the bounds the server relies on: texts well-formed
//   UTF-8 of at most the text limit, nicknames of at most their code points
//   without control characters, at most the inputs a packet may repeat, each
//   newer than the one before;
// - what was read writes back to a packet that reads as the same message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "framework/online/MessageCodec.h"
#include "framework/online/TextRules.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace online;

void checkText(const std::string& text) {
    fuzz::check(text.size() <= kMaxTextBytes, "a text within the limit");
    fuzz::check(fuzz::isValidUtf8(text), "a text of well-formed UTF-8");
}

void checkName(const std::string& name) {
    checkText(name);
    fuzz::check(TextRules::isNickname(name), "a nickname of few code points and no control characters");
}

void checkMessage(const Hello& hello) {
    checkText(hello.programVersion);
    checkText(hello.mode);
    checkName(hello.nickname);
    checkText(hello.skinKey);
    checkText(hello.colorKey);
    fuzz::check(hello.viewWidth >= 0.0f && hello.viewHeight >= 0.0f, "a view of no negative size");
}
void checkMessage(const Play& play) {
    checkName(play.nickname);
    checkText(play.skinKey);
    checkText(play.colorKey);
}
void checkMessage(const Input& input) {
    fuzz::check(input.frames.size() <= kInputsPerPacket, "at most the inputs a packet repeats");
    for (std::size_t i = 1; i < input.frames.size(); ++i)
        fuzz::check(input.frames[i].sequence > input.frames[i - 1].sequence, "inputs oldest first");
}
void checkMessage(const View& view) {
    fuzz::check(view.viewWidth >= 0.0f && view.viewHeight >= 0.0f, "a view of no negative size");
}
void checkMessage(const Leave&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ClientMessage message;
    std::string error;
    if (!MessageCodec::decode({data, size}, message, error)) {
        fuzz::check(!error.empty() && error.find('\n') == std::string::npos, "a refusal of one line");
        return 0;
    }
    std::visit([](const auto& value) { checkMessage(value); }, message);

    const auto again = MessageCodec::encode(message);
    fuzz::check(again.size() <= kMaxPacketBytes, "a packet within the limit");
    ClientMessage reread;
    fuzz::check(MessageCodec::decode(again, reread, error), "a message written back reads again");
    fuzz::check(MessageCodec::encode(reread) == again, "a message written back reads as the same");
    return 0;
}
