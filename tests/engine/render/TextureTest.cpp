/*
 * Checks that a texture made from a PNG file knows its size at once but gets its pixels later, on
 * first use or from workers decoding ahead. The fixture writes one small image and keeps both its
 * file bytes and its decoded pixels. Tests then compare textures with those pixels, or damage a
 * copy of the bytes to see whether the fault is found when the texture is made or when its pixels
 * are first wanted. The decode-ahead switch is shared by all textures, so the fixture turns it off
 * after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

using Bytes = std::vector<unsigned char>;

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// vector, not an error.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// caller opens it. An existing file is replaced, which lets one name serve several cases.
void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The caller must make sure that four bytes are there from `at` on.
std::uint32_t bigEndian(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

/// Where the chunk of `type` starts (its length field).
std::size_t chunkAt(const Bytes& b, const std::string& type) {
    // The first chunk follows the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum, so the next one starts at length + 12.
    for (std::size_t at = 8; at + 12 <= b.size(); at += bigEndian(b, at) + 12) {
        if (std::string(b.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                        b.begin() + static_cast<std::ptrdiff_t>(at) + 8) == type)
            return at;
    }
    // Throwing fails the test at once, where a made-up offset would let it damage the wrong bytes.
    throw std::runtime_error("no " + type + " chunk");
}

/// Writes a chunk's checksum anew over its type and data, bit by bit.
void resealChunk(Bytes& b, std::size_t at) {
    const std::uint32_t length = bigEndian(b, at);
    std::uint32_t c = 0xFFFFFFFFU;
    // The range is the type and the data; the length field before them is not part of a PNG
    // checksum.
    for (std::size_t i = at + 4; i < at + 8 + length; ++i) {
        c ^= b[i];
        // One step of the reflected CRC-32: the lowest bit leaves, and if it was set the
        // polynomial is mixed in.
        for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFU;
    // Stored with the highest byte first: k = 0 shifts by 24, k = 3 by 0.
    for (int k = 0; k < 4; ++k)
        b[at + 8 + length + static_cast<std::size_t>(k)] = static_cast<unsigned char>(c >> (24 - 8 * k));
}

class TextureTest : public testing::Test {
protected:
    void SetUp() override {
        // With x up to 4 and y up to 2 each channel fits a byte, and the pixels differ enough to
        // show a swapped row or column.
        dir.writeImage("page.png", 5, 3, [](int x, int y) {
            return RGBA8{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 80), 9,
                         static_cast<std::uint8_t>(255 - x * y * 10)};
        });
        good = readBytes(dir.path("page.png"));
        // Decoded by readPng directly, so the textures are compared with a result that did not
        // pass through Texture.
        expected = readPng(dir.path("page.png"))->pixels;
    }
    // The switch is static and would otherwise carry over into the next test.
    void TearDown() override { Texture::setDecodeAhead(false); }

    test::ResourceDir dir;
    Bytes good;
    std::vector<std::uint8_t> expected;
};

TEST_F(TextureTest, AnImageFileIsSizedAtOnceAndDecodedOnFirstUseOrAheadAlike) {
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoding ahead" : "decoding on first use");
        Texture::setDecodeAhead(ahead);
        RefPtr<Texture> texture = Texture::createWithImageFile("page.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 5);
        EXPECT_EQ(texture->getPixelsHigh(), 3);
        // Expected when decoding ahead too: a worker's result does not show here until the pixels
        // are asked for.
        EXPECT_FALSE(texture->hasPixels());
        const std::uint64_t version = texture->getVersion();
        // From the formula in SetUp: 4 * 50 = 200, 2 * 80 = 160 and 255 - 4 * 2 * 10 = 175.
        EXPECT_EQ(texture->getPixel(4, 2), (RGBA8{200, 160, 9, 175}));
        EXPECT_TRUE(texture->hasPixels());
        EXPECT_EQ(texture->getPixels(), expected);
        // To a back end the pixels were always these: nothing to upload again.
        EXPECT_EQ(texture->getVersion(), version);
    }
}

TEST_F(TextureTest, TexturesMadeWhileDecodingAheadKeepTheirPixelsAfterItIsTurnedOff) {
    // More images than workers, so that some are still queued when the workers stop.
    Texture::setDecodeAhead(true);
    std::vector<RefPtr<Texture>> textures;
    for (int i = 0; i < 40; ++i) textures.emplace_back(Texture::createWithImageFile("page.png"));
    Texture::setDecodeAhead(false);
    for (const RefPtr<Texture>& texture : textures) {
        ASSERT_NE(texture, nullptr);
        // An image whose decoding was still queued at the switch must give the same pixels as one
        // already finished.
        EXPECT_EQ(texture->getPixels(), expected);
    }
}

TEST_F(TextureTest, PixelsReplacedBeforeTheFileWasDecodedStay) {
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoding ahead" : "decoding on first use");
        Texture::setDecodeAhead(ahead);
        RefPtr<Texture> texture = Texture::createWithImageFile("page.png");
        ASSERT_NE(texture, nullptr);
        const std::vector<std::uint8_t> white(4, 0xFF);
        // The new content is a single RGBA pixel, 4 bytes against the file's 60, so a late decode
        // that overwrote it would show in the size alone.
        ASSERT_TRUE(texture->updatePixels(1, 1, white));
        EXPECT_EQ(texture->getPixels(), white);
    }
}

TEST_F(TextureTest, AFileCutShortOrDamagedIsRefusedWhenTheTextureIsMade) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::size_t header = chunkAt(good, "IHDR");
    const std::size_t data = chunkAt(good, "IDAT");
    const std::size_t end = chunkAt(good, "IEND");
    Bytes dataFlipped = good;
    // Chunk data starts at +8, so this is the third data byte. The checksum is left as it was and
    // no longer matches.
    dataFlipped[data + 10] ^= 0x10;
    Bytes headerFlipped = good;
    // Lowest byte of the width: 5 becomes 4, still a plausible size, so the checksum is what gives
    // it away.
    headerFlipped[header + 11] ^= 0x01;
    Bytes noEnd(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(end));
    // Keeps the length, the type and four data bytes, so the chunk promises more than the file
    // holds.
    Bytes cutInData(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(data + 12));
    Bytes noData = good;
    noData.erase(noData.begin() + static_cast<std::ptrdiff_t>(data),
                 noData.begin() + static_cast<std::ptrdiff_t>(end));
    Bytes noSignature = good;
    noSignature[1] = 'Q';
    Bytes zeroWidth = good;
    zeroWidth[header + 8] = zeroWidth[header + 9] = zeroWidth[header + 10] = zeroWidth[header + 11] = 0;
    // With a matching checksum the zero width is the one thing left to object to.
    resealChunk(zeroWidth, header);
    const Case cases[] = {
        {"a bit flipped in the image data", dataFlipped},
        {"a bit flipped in the header", headerFlipped},
        {"no end chunk", noEnd},
        {"cut inside the image data", cutInData},
        {"no image data", noData},
        {"no signature", noSignature},
        {"a width of 0", zeroWidth},
        {"empty", {}},
    };
    // The undamaged file must pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(inspectPng(good).has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(inspectPng(c.bytes).has_value());
        writeBytes(dir.path("bad.png"), c.bytes);
        EXPECT_EQ(Texture::createWithImageFile("bad.png"), nullptr);
    }
}

TEST_F(TextureTest, CompressedDataThatCannotBeDecodedIsReportedOnFirstUseAndDrawsNothing) {
    Bytes bad = good;
    const std::size_t data = chunkAt(bad, "IDAT");
    // The length field stays, and the new checksum matches the ruined data. The chunks therefore
    // look sound and the texture is made; the fault appears on decompression.
    for (std::size_t i = data + 8; i < data + 8 + bigEndian(bad, data); ++i) bad[i] = 0xFF;
    resealChunk(bad, data);
    writeBytes(dir.path("unreadable.png"), bad);
    // The order matters: the message comes once per run, so the first round expects it and the
    // second expects silence.
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoding ahead" : "decoding on first use");
        Texture::setDecodeAhead(ahead);
        testing::internal::CaptureStderr();
        RefPtr<Texture> texture = Texture::createWithImageFile("unreadable.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        testing::internal::CaptureStderr();
        // The size from the header still holds: 5 * 3 pixels of 4 bytes, all transparent black.
        EXPECT_EQ(texture->getPixels(), std::vector<std::uint8_t>(5 * 3 * 4, 0));
        EXPECT_EQ(texture->getPixel(0, 0), (RGBA8{0, 0, 0, 0}));
        const std::string err = testing::internal::GetCapturedStderr();
        // Said once in the whole run, like every missing resource.
        if (!ahead) {
            // One line, although the pixels were asked for twice above.
            EXPECT_NE(err.find("unreadable.png"), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

}  // namespace
}  // namespace eng
