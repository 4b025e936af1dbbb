/*
 * Checks text against the wire's rules and shortens text to fit them. The two checks stop at the
 * first sequence that breaks a rule, while the two cutters repair the text with toValid first and
 * then copy whole sequences. All four advance by the length sequenceAt reports, so no character is
 * ever split.
 */
#include "framework/online/TextRules.h"

#include "engine/core/Utf8.h"
#include "framework/online/Protocol.h"

namespace online {

namespace {

/// The code point of a well-formed sequence of `length` bytes at `text`.
char32_t codePointAt(std::string_view text, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (length == 1) return lead;
    char32_t code = lead & (0x7Fu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    return code;
}

/// C0, DEL and C1: characters that move the cursor or ring a bell rather than
/// show a glyph, which a name drawn over a snake must not hold.
bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

bool TextRules::isWellFormed(std::string_view text) {
    while (!text.empty()) {
        const eng::Utf8::Sequence sequence = eng::Utf8::sequenceAt(text);
        if (!sequence.wellFormed) return false;
        text.remove_prefix(sequence.length);
    }
    return true;
}

bool TextRules::isNickname(std::string_view text) {
    std::size_t codePoints = 0;
    while (!text.empty()) {
        const eng::Utf8::Sequence sequence = eng::Utf8::sequenceAt(text);
        // The order matters: codePointAt reads `length` bytes unchecked, so the sequence must be
        // known to be well formed first.
        if (!sequence.wellFormed || isControl(codePointAt(text, sequence.length))) return false;
        if (++codePoints > kMaxNicknameCodePoints) return false;
        text.remove_prefix(sequence.length);
    }
    // Empty text passes, as the loop never runs.
    return true;
}

std::string TextRules::cutText(std::string_view text, std::size_t maxBytes) {
    const std::string valid = eng::Utf8::toValid(text);
    std::string_view rest = valid;
    std::size_t kept = 0;
    while (!rest.empty()) {
        const std::size_t length = eng::Utf8::sequenceAt(rest).length;
        // With maxBytes 4 and sequences of 1, 2 and 2 bytes, kept goes 1, 3 and stops, as 5 is too
        // many; 3 bytes are returned.
        if (kept + length > maxBytes) break;
        kept += length;
        rest.remove_prefix(length);
    }
    return valid.substr(0, kept);
}

std::string TextRules::cutNickname(std::string_view text) {
    const std::string valid = eng::Utf8::toValid(text);
    std::string_view rest = valid;
    std::string out;
    std::size_t codePoints = 0;
    while (!rest.empty() && codePoints < kMaxNicknameCodePoints) {
        const std::size_t length = eng::Utf8::sequenceAt(rest).length;
        if (!isControl(codePointAt(rest, length))) {
            // With the present limits the count ends the loop first: 24 code points of at most 4
            // bytes are 96 bytes, under 128.
            if (out.size() + length > kMaxTextBytes) break;
            out.append(rest.substr(0, length));
            // Characters left out do not use up the count.
            ++codePoints;
        }
        rest.remove_prefix(length);
    }
    return out;
}

}  // namespace online
