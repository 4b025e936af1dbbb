/*
 * Turns arbitrary bytes into well-formed UTF-8. `toValid` walks the text, copies each well-formed
 * sequence and writes one `kReplacement` for each broken one. It advances by the length
 * `sequenceAt` reports, which is at least 1, so the loop ends.
 */
#include "engine/core/Utf8.h"

namespace eng {

// `text` must not be empty, since the lead byte is read unchecked.
Utf8::Sequence Utf8::sequenceAt(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        // ED A0 and above would encode the surrogates, U+D800 to U+DFFF.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    std::size_t taken = 1;
    while (taken < length && taken < text.size()) {
        const unsigned char next = byte(taken);
        // Only the second byte has the narrowed range.
        const unsigned char min = taken == 1 ? low : 0x80;
        const unsigned char max = taken == 1 ? high : 0xBF;
        // The offending byte is not counted: E2 82 41 gives {2, false}, and 41 is then read as a
        // new lead.
        if (next < min || next > max) break;
        ++taken;
    }
    return {taken, taken == length};
}

std::string Utf8::toValid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        const Sequence sequence = sequenceAt(text.substr(i));
        if (sequence.wellFormed) {
            out.append(text.substr(i, sequence.length));
        } else {
            out.append(kReplacement);
        }
        i += sequence.length;
    }
    return out;
}

}  // namespace eng
