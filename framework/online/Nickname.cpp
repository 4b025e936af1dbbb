/*
 * Trims a requested nickname and walks it one UTF-8 sequence at a time, returning the trimmed text
 * or nothing. decode checks nothing itself, so each sequence has to be found well formed before it
 * is decoded and tested as a control character.
 */
#include "framework/online/Nickname.h"

#include <cstdint>

#include "engine/core/Utf8.h"
#include "framework/online/Protocol.h"

namespace online {

namespace {

/// The code point of a well-formed sequence.
std::uint32_t decode(std::string_view sequence) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(sequence[i]));
    };
    // Payload bits are joined six at a time: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
    switch (sequence.size()) {
        case 1:
            return byte(0);
        case 2:
            return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        case 3:
            return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        default:
            return ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
                   (byte(3) & 0x3Fu);
    }
}

bool isControl(std::uint32_t codePoint) {
    // The line and paragraph separators lie outside the control ranges but break lines too.
    return codePoint < 0x20u || (codePoint >= 0x7Fu && codePoint <= 0x9Fu) || codePoint == 0x2028u ||
           codePoint == 0x2029u;
}

}  // namespace

std::optional<std::string> acceptNickname(std::string_view text, std::string_view fallback) {
    const std::size_t first = text.find_first_not_of(' ');
    // The fallback is returned without being checked.
    if (first == std::string_view::npos) return std::string(fallback);
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::size_t codePoints = 0;
    for (std::size_t at = 0; at < text.size();) {
        const eng::Utf8::Sequence sequence = eng::Utf8::sequenceAt(text.substr(at));
        if (!sequence.wellFormed) return std::nullopt;
        if (isControl(decode(text.substr(at, sequence.length)))) return std::nullopt;
        at += sequence.length;
        // The 24th code point passes and a 25th refuses the name.
        if (++codePoints > kMaxNicknameCodePoints) return std::nullopt;
    }
    return std::string(text);
}

}  // namespace online
