/*
 * Reads and writes the "# key value" comment lines of a replay script. The parser goes line by
 * line: each known key fills its field once, other comments are skipped, and the first bad line
 * ends the parse with its number. Only after the last line does it check that the required keys
 * were seen. leadingLines and framesLine write the line forms the parser reads, so a key or format
 * changed on one side must change on the other.
 */
#include "platform/desktop/replay/ReplayHeader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/desktop/runner/RunnerOptions.h"

namespace desktop {

namespace {

// '\r' counts as blank because getline leaves it on lines ending in CRLF; otherwise it would stick
// to values and make an empty line look like a command.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !isBlank(text[pos])) ++pos;
        // Trailing blanks bring the loop here with no word, start equal to pos, and must not add
        // an empty one.
        if (pos > start) found.push_back(text.substr(start, pos - start));
    }
    return found;
}

std::optional<double> parseSeconds(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr must reach the end, or "12s"
    // would pass as 12. It also accepts "inf" and "nan", which isfinite refuses.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0) {
        return std::nullopt;
    }
    return value;
}

std::string secondsText(double seconds) {
    char text[64];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, so the clock survives the round trip through parseSeconds exactly.
    auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::string ReplayHeader::tooLong(std::uint64_t frame) {
    return "frame " + std::to_string(frame) + " is past the longest replay, " + std::to_string(kMaxFrames) +
           " frames (24 hours of play)";
}

std::string ReplayHeader::leadingLines() const {
    std::string lines = "# seed " + std::to_string(seed) + "\n# size " + std::to_string(width) + "x" +
                        std::to_string(height) + "\n# mode " + mode + "\n# version " + version + "\n";
    if (clock) lines += "# clock " + secondsText(*clock) + "\n";
    return lines;
}

std::string ReplayHeader::framesLine(std::uint64_t frames) {
    return "# frames " + std::to_string(frames) + "\n";
}

ReplayHeaderParse parseReplayHeader(const std::string& text) {
    ReplayHeader header;
    // These flags are needed because a field's default, such as seed 0, can also be a real value.
    // clock and frames have none: their optionals show whether they were set.
    bool seed = false;
    bool size = false;
    bool mode = false;
    bool version = false;
    bool commandSeen = false;

    std::istringstream stream(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(stream, line)) {
        ++lineNumber;
        auto fail = [&](const std::string& message) {
            return ReplayHeaderParse{std::nullopt, message, lineNumber};
        };
        std::size_t at = 0;
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at == line.size()) continue;
        // Whatever is neither blank nor a comment counts as a command, even if it is not a valid
        // one; this parser does not judge it.
        if (line[at] != '#') {
            commandSeen = true;
            continue;
        }
        const std::vector<std::string> parts = words(line.substr(at + 1));
        if (parts.empty()) continue;
        const std::string& key = parts[0];
        const bool leading =
            key == "seed" || key == "size" || key == "mode" || key == "version" || key == "clock";
        // After the first command a line such as "# seed 7" is skipped, not reported as a second
        // seed, while "# frames" is still read.
        if (key != "frames" && (!leading || commandSeen)) continue;  // free text
        // A comment that starts with a reserved key cannot be free text: "# size 800 x 600" has
        // three values and fails.
        if (parts.size() != 2) return fail("'# " + key + "' needs one value");
        const std::string& value = parts[1];
        auto twice = [&] { return fail("a second '# " + key + "' line"); };

        if (key == "seed") {
            if (seed) return twice();
            // The limit is the largest uint32_t, the range the cast below relies on.
            auto parsed = parseUnsigned(value, std::numeric_limits<std::uint32_t>::max());
            if (!parsed) return fail("# seed: " + quoted(value) + " is not a number from 0 to 4294967295");
            header.seed = static_cast<std::uint32_t>(*parsed);
            seed = true;
        } else if (key == "size") {
            if (size) return twice();
            auto parsed = parseFrameSize(value);
            if (!parsed)
                return fail("# size: " + quoted(value) + " is not WxH with sides from 1 to 16384 pixels");
            header.width = parsed->first;
            header.height = parsed->second;
            size = true;
        } else if (key == "mode") {
            if (mode) return twice();
            if (value != "snakes" && value != "cells")
                return fail("# mode: " + quoted(value) + " is not snakes or cells");
            header.mode = value;
            mode = true;
        } else if (key == "version") {
            if (version) return twice();
            header.version = value;
            version = true;
        } else if (key == "clock") {
            if (header.clock) return twice();
            // A failed parse leaves the optional empty, which the next line reports.
            header.clock = parseSeconds(value);
            if (!header.clock) return fail("# clock: " + quoted(value) + " is not a number of seconds");
        } else {
            if (header.frames) return twice();
            // The limit here is wider than kMaxFrames (24 * 60 * 60 * 60 = 5184000), so that a
            // count such as 6000000 gets the message about length below and not "is not a frame
            // count". Exactly 5184000 is accepted.
            header.frames = parseUnsigned(value, std::numeric_limits<std::uint32_t>::max());
            if (!header.frames) return fail("# frames: " + quoted(value) + " is not a frame count");
            if (*header.frames > ReplayHeader::kMaxFrames)
                return fail("# frames: " + ReplayHeader::tooLong(*header.frames));
        }
    }

    // Only the first missing key is named, in this order: without size and version the message
    // asks for size. Empty text ends here too, asking for the seed.
    for (const auto& [present, wanted] : {std::pair{seed, "# seed S"}, std::pair{size, "# size WxH"},
                                          std::pair{mode, "# mode M"}, std::pair{version, "# version V"}}) {
        if (!present)
            return {std::nullopt, "no '" + std::string(wanted) + "' line before the first command", 0};
    }
    return {header, {}, 0};
}

}  // namespace desktop
