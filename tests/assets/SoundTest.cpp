// The four synthesised effects: plain 44.1 kHz 16-bit mono PCM, short, audible,
// never clipping, and silent at both ends so starting and stopping never click.
// The two music loops: quiet, steady, and seamless where the end meets the start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BuiltResources.h"

namespace assets_test {
namespace {

// samples is filled as 16-bit values whatever bits says, so bits has to be checked before the
// samples mean anything.
struct Wav {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t le32(const std::string& s, std::size_t at) {
    // Going through unsigned char stops a byte of 0x80 or more from being sign-extended over the
    // higher bits. The bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller must make sure
    // four bytes remain.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
int le16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

// Walks the RIFF chunks; nothing when the file is not a RIFF WAVE with fmt and data.
std::optional<Wav> readWav(const std::string& bytes) {
    // The length test comes first so the later reads stay in range. The RIFF size leaves out its
    // own 8-byte header: a file of 1044 bytes must state 1036.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
        le32(bytes, 4) + 8 != bytes.size()) {
        return std::nullopt;
    }
    Wav wav;
    bool haveFormat = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = le32(bytes, at + 4);
        // Rejects a chunk that claims more bytes than the file holds, before its contents are read
        // or copied.
        if (at + 8 + size > bytes.size()) {
            return std::nullopt;
        }
        // The size of at least 16 covers the furthest field read here, the two bytes at offset 14
        // of the chunk's contents.
        if (id == "fmt " && size >= 16) {
            wav.format = le16(bytes, at + 8);
            wav.channels = le16(bytes, at + 10);
            wav.rate = static_cast<int>(le32(bytes, at + 12));
            wav.bits = le16(bytes, at + 22);
            haveFormat = true;
        } else if (id == "data") {
            // An odd last byte is dropped: size 7 gives 3 samples and copies 6 bytes. The copy
            // keeps the file's little-endian order, so the values are right only on a
            // little-endian machine.
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), bytes.data() + at + 8, size / 2 * 2);
            haveData = true;
        }
        // Chunks are padded to an even length that their size does not include: size 7 moves on by
        // 8 + 7 + 1 = 16. Unknown chunks are stepped over the same way.
        at += 8 + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        return std::nullopt;
    }
    return wav;
}

class SoundTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SoundTest, IsShortCleanMonoPcm) {
    auto wav = readWav(readText(resourceDir() / GetParam()));
    ASSERT_TRUE(wav) << GetParam() << " is not a readable WAVE file";
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_EQ(wav->bits, 16);
    // With one channel each sample is one frame, so 22050 samples last 0.5 seconds.
    const double seconds = static_cast<double>(wav->samples.size()) / 44100.0;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 1.5);

    int peak = 0;
    double sum = 0;
    for (std::int16_t s : wav->samples) {
        // Widened to int, the lowest sample -32768 gives 32768, which the clipping check below
        // refuses.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        sum += s;
    }
    EXPECT_GT(peak, 32767 * 0.3) << "too quiet to hear at the game's volumes";
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_LT(std::abs(sum / static_cast<double>(wav->samples.size())), 200.0) << "carries a DC offset";

    // The first and last milliseconds stay near silence (dither aside).
    const std::size_t edge = 44;
    // Keeps the indexes below in range; 44 samples are about one millisecond at 44.1 kHz.
    ASSERT_GT(wav->samples.size(), 2 * edge);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(static_cast<int>(wav->samples[i])), 4) << "starts with a click";
        EXPECT_LE(std::abs(static_cast<int>(wav->samples[wav->samples.size() - 1 - i])), 4)
            << "ends with a click";
    }
    int edgePeak = 0;
    // Measures the last 44 samples: with a peak of 20000 they must all stay below 2000.
    for (std::size_t i = 0; i < edge; ++i) {
        edgePeak =
            std::max({edgePeak, std::abs(static_cast<int>(wav->samples[wav->samples.size() - 1 - i]))});
    }
    EXPECT_LT(edgePeak, peak / 10) << "the sound is cut off rather than faded out";
}

// The suffix drops the four characters of ".wav", as a test name may not contain a dot: "eat.wav"
// becomes "eat".
INSTANTIATE_TEST_SUITE_P(GameEffects, SoundTest,
                         ::testing::Values("enemy.wav", "eat.wav", "point.wav", "bounce.wav"),
                         [](const auto& p) { return p.param.substr(0, p.param.size() - 4); });

double rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = samples[(from + i) % samples.size()];
        sum += s * s;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

class MusicTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MusicTest, IsAQuietSteadyLoopWithoutASeam) {
    auto wav = readWav(readText(resourceDir() / GetParam()));
    ASSERT_TRUE(wav) << GetParam() << " is not a readable WAVE file";
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_EQ(wav->bits, 16);
    const std::vector<std::int16_t>& s = wav->samples;
    const std::size_t second = 44100;
    ASSERT_GT(s.size(), 8 * second) << "too short a loop: it would soon tire";
    EXPECT_LT(s.size(), 40 * second);

    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // Music sits under the effects (theirs peak at 0.85 and more): it is heard
    // without covering them.
    EXPECT_LT(peak, 32767 * 0.45) << "too loud to sit under the effects";
    EXPECT_GT(peak, 32767 * 0.1) << "too quiet to hear";

    // Steady: no second much louder than the whole, and no tenth of a second
    // much quieter, the tenths laid round the loop so that one spans the loop
    // point (which a fade out and in, or music that starts from silence, would
    // leave as a hole).
    const double whole = rms(s, 0, s.size());
    for (std::size_t at = 0; at + second <= s.size(); at += second) {
        EXPECT_LT(rms(s, at, second), whole * 1.6) << "a loud bump at second " << at / second;
    }
    const std::size_t tenth = second / 10;
    for (std::size_t at = s.size() - tenth / 2; at < 2 * s.size() - tenth / 2 - tenth; at += tenth) {
        EXPECT_GT(rms(s, at % s.size(), tenth), whole * 0.6)
            << "a quiet hole at " << static_cast<double>(at % s.size()) / second << " s";
    }

    // Seamless: the step from the last sample to the first is no bigger than
    // the steps between neighbours inside the loop.
    std::vector<int> steps;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) steps.push_back(std::abs(s[i + 1] - s[i]));
    std::sort(steps.begin(), steps.end());
    const int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, steps[steps.size() * 99 / 100]) << "the loop clicks where it starts again";
    // Nor does the waveform change its course there: the slope before the seam
    // carries on after it, as it does between any two neighbours.
    const int bend = std::abs((s.front() - s.back()) - (s.back() - s[s.size() - 2]));
    std::vector<int> bends;
    for (std::size_t i = 1; i + 1 < s.size(); ++i)
        bends.push_back(std::abs((s[i + 1] - s[i]) - (s[i] - s[i - 1])));
    std::sort(bends.begin(), bends.end());
    EXPECT_LE(bend, bends[bends.size() * 99 / 100]) << "the waveform kinks at the loop point";
}

INSTANTIATE_TEST_SUITE_P(ModeMusic, MusicTest, ::testing::Values("music_snakes.wav", "music_cells.wav"),
                         [](const auto& p) { return p.param.substr(0, p.param.size() - 4); });

}  // namespace
}  // namespace assets_test
