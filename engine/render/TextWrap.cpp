/*
 * Turns UTF-8 bytes into code points and cuts code points into lines. Callers decode first, then
 * hand the result to the line breaker with a function that measures a candidate line, so no font
 * is known here. Neither step keeps state between calls.
 */
#include "engine/render/TextWrap.h"

namespace eng {

std::u32string TextWrap::decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80           ? 0
                                  : (lead >> 5) == 0x6  ? 1
                                  : (lead >> 4) == 0xE  ? 2
                                  : (lead >> 3) == 0x1E ? 3
                                                        : 4;
        // The mask keeps the payload bits of the lead byte: C3 A9 gives 0x03, then (0x03 << 6) |
        // 0x29 = 0xE9.
        char32_t code = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
        bool valid = extra < 4 && i + extra < text.size();
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(valid ? code : U'\uFFFD');
        // A bad sequence advances by one byte only, so a valid character right after a broken lead
        // is still read.
        i += valid ? extra + 1 : 1;
    }
    return out;
}

std::vector<std::u32string> TextWrap::lines(const std::u32string& text, float limit, const LineWidth& width,
                                            LastSpace lastSpace) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // With `<=`, an empty text or one ending in '\n' still yields a last empty line, so the result
    // is never empty.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string paragraph = text.substr(start, end - start);
        start = end + 1;
        if (limit <= 0.0f) {
            lines.push_back(std::move(paragraph));
            continue;
        }
        if (lastSpace == LastSpace::Dropped && !paragraph.empty() && paragraph.back() == U' ')
            paragraph.pop_back();
        // Every word, the empty ones between spaces in a row and after a last
        // space included, joins the line if it fits and starts the next if not.
        std::u32string line;
        std::size_t i = 0;
        while (i <= paragraph.size()) {
            std::size_t wordEnd = paragraph.find(U' ', i);
            if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
            std::u32string word = paragraph.substr(i, wordEnd - i);
            i = wordEnd + 1;
            if (line.empty()) {
                line = std::move(word);
                continue;
            }
            std::u32string candidate = line;
            candidate += U' ';
            candidate += word;
            // The whole candidate is measured, not a sum of words. At 10 pixels a character and a
            // limit of 50, "ab cd ef" gives "ab cd" and "ef".
            if (static_cast<float>(width(candidate)) > limit) {
                lines.push_back(std::move(line));
                line = std::move(word);
            } else {
                line = std::move(candidate);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace eng
