/*
 * Checks the "# name value" lines that describe a replay at the head of its script. Two tables
 * feed text to parseReplayHeader: one expects a header with given values, the other expects no
 * header but a line number and a message. The last test goes the other way, writing a header out
 * as text and parsing it again. The same text must also pass the script parser, since header and
 * commands share one file.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/replay/ReplayHeader.h"
#include "platform/desktop/runner/Script.h"

namespace {

using desktop::parseReplayHeader;
using desktop::ReplayHeader;

const std::string kGood = "# seed 42\n# size 540x960\n# mode cells\n# version 0.11.0\n";

TEST(ReplayHeaderTest, GoodHeadersGiveTheirValues) {
    struct Case {
        const char* label;
        std::string text;
        std::uint32_t seed;
        int width;
        int height;
        std::string mode;
        std::string version;
        // Empty when the text has no such line; the clock and the frame count are optional, unlike
        // the four names above.
        std::optional<double> clock;
        std::optional<std::uint64_t> frames;
    };
    // The second case takes the largest 32-bit seed and shows that spaces and tabs around the
    // words do not matter, nor does a missing space after the "#". In the third, a count of 0 is a
    // value and differs from no count at all.
    const Case cases[] = {
        {"the four names", kGood + "3 key back\n", 42, 540, 960, "cells", "0.11.0", {}, {}},
        {"clock and frames, CR LF ends, free comments and blanks",
         "# an arena replay\r\n\r\n#seed 4294967295\r\n  #  size\t960x540  \r\n# mode snakes\r\n"
         "# version 1.2.3-rc1\r\n# clock 1767225600\r\n0 down 0 0.5 0.5\r\n# frames 120\r\n",
         4294967295u, 960, 540, "snakes", "1.2.3-rc1", 1767225600.0, 120},
        {"frames among the leading lines", "# frames 0\n" + kGood, 42, 540, 960, "cells", "0.11.0", {}, 0},
        {"a fractional clock", kGood + "# clock 12.5\n", 42, 540, 960, "cells", "0.11.0", 12.5, {}},
        // After the first command only "frames" means something: the rest is free text.
        {"reserved names later are free text",
         kGood + "1 key back\n# seed of doubt\n# mode x\n# frames 9\n",
         42,
         540,
         960,
         "cells",
         "0.11.0",
         {},
         9},
    };
    for (const Case& c : cases) {
        const desktop::ReplayHeaderParse parsed = parseReplayHeader(c.text);
        // Stops the test here on a failed parse, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.header) << c.label << ": " << parsed.error;
        const ReplayHeader& h = *parsed.header;
        EXPECT_EQ(h.seed, c.seed) << c.label;
        EXPECT_EQ(h.width, c.width) << c.label;
        EXPECT_EQ(h.height, c.height) << c.label;
        EXPECT_EQ(h.mode, c.mode) << c.label;
        EXPECT_EQ(h.version, c.version) << c.label;
        EXPECT_EQ(h.clock, c.clock) << c.label;
        EXPECT_EQ(h.frames, c.frames) << c.label;
        // A header is a comment to the script parser.
        EXPECT_TRUE(desktop::parseScript(c.text).commands) << c.label;
    }
}

TEST(ReplayHeaderTest, BadHeadersNameTheLineAndTheFault) {
    struct Case {
        std::string text;
        // Counted from 1; 0 means that the fault belongs to no single line, as when a name is
        // missing from the whole text.
        int line;
        std::string mentions;
    };
    const Case cases[] = {
        {"", 0, "no '# seed S' line"},
        {"# size 540x960\n# mode cells\n# version 1\n", 0, "no '# seed S' line"},
        {"# seed 1\n# mode cells\n# version 1\n", 0, "no '# size WxH' line"},
        {"# seed 1\n# size 540x960\n# version 1\n", 0, "no '# mode M' line"},
        {"# seed 1\n# size 540x960\n# mode cells\n", 0, "no '# version V' line"},
        // Named after the first command: too late for a header.
        {"# seed 1\n# size 540x960\n# mode cells\n0 key back\n# version 1\n", 0, "no '# version V' line"},
        {kGood + "# seed 2\n", 5, "a second '# seed' line"},
        {"# seed -1\n", 1, "# seed: '-1' is not a number"},
        {"# seed 4294967296\n", 1, "'4294967296'"},
        {"# seed\n", 1, "'# seed' needs one value"},
        {"# seed 1 2\n", 1, "'# seed' needs one value"},
        {"# size 540\n", 1, "# size: '540' is not WxH"},
        {"# size 0x960\n", 1, "'0x960'"},
        {"# mode tanks\n", 1, "# mode: 'tanks' is not snakes or cells"},
        {"# version\n", 1, "'# version' needs one value"},
        {"# clock -5\n", 1, "# clock: '-5' is not a number of seconds"},
        {"# clock soon\n", 1, "'soon'"},
        {"# clock inf\n", 1, "'inf'"},
        {kGood + "0 key back\n# frames ten\n", 6, "# frames: 'ten' is not a frame count"},
        {kGood + "# frames 1\n0 key back\n# frames 2\n", 7, "a second '# frames' line"},
    };
    for (const Case& c : cases) {
        const desktop::ReplayHeaderParse parsed = parseReplayHeader(c.text);
        EXPECT_FALSE(parsed.header) << c.text;
        EXPECT_EQ(parsed.line, c.line) << c.text;
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << parsed.error;
        // The message has to stay on one line, even though it quotes parts of the text.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

TEST(ReplayHeaderTest, WrittenLinesReadBackAsTheHeader) {
    ReplayHeader header;
    // Above 2147483647, so a seed that went through a signed 32-bit integer would not come back
    // the same.
    header.seed = 3141592653u;
    header.width = 1280;
    header.height = 720;
    header.mode = "snakes";
    header.version = "0.11.0";
    // A double, yet a whole number must be written with all its digits, without a fraction or an
    // exponent.
    header.clock = 1798100492.0;
    // The frame count is written by a separate call and comes after the commands, since it is
    // known only when a session ends.
    const std::string text = header.leadingLines() + "0 key back\n" + ReplayHeader::framesLine(77);
    EXPECT_EQ(text,
              "# seed 3141592653\n# size 1280x720\n# mode snakes\n# version 0.11.0\n# clock 1798100492\n"
              "0 key back\n# frames 77\n");
    const desktop::ReplayHeaderParse parsed = parseReplayHeader(text);
    ASSERT_TRUE(parsed.header) << parsed.error;
    // Set only now, after the text was made, so that the comparison below covers the count that
    // framesLine wrote.
    header.frames = 77;
    EXPECT_EQ(parsed.header->seed, header.seed);
    EXPECT_EQ(parsed.header->width, header.width);
    EXPECT_EQ(parsed.header->height, header.height);
    EXPECT_EQ(parsed.header->mode, header.mode);
    EXPECT_EQ(parsed.header->version, header.version);
    EXPECT_EQ(parsed.header->clock, header.clock);
    EXPECT_EQ(parsed.header->frames, header.frames);
}

}  // namespace
