// wavsynth: renders a sound recipe (see SoundRecipe.h) to a 44.1 kHz 16-bit mono WAV.
//   wavsynth recipe.sfx out.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/common/CommandLine.h"
#include "tools/wavsynth/SoundRecipe.h"

namespace {

// Used for both the rendering and the header; the two must agree or pitch and duration shift on
// playback.
constexpr int kRate = 44100;

// Writes the low byte first, as WAV requires, whatever the byte order of the host.
void put16(std::ostream& o, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    o.write(b, 2);
}

void put32(std::ostream& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

}  // namespace

// The recipe is parsed and rendered before the output is opened, so a bad recipe leaves an
// existing file alone.
int main(int argc, char** argv) {
    tools::CommandLine cl = tools::CommandLine::parse(argc, argv);
    if (cl.positional.size() != 2) {
        std::fprintf(stderr, "usage: wavsynth recipe.sfx out.wav\n");
        return 2;
    }
    std::ifstream in(cl.positional[0]);
    if (!in) {
        std::fprintf(stderr, "wavsynth: cannot read %s\n", cl.positional[0].c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    tools::SoundRecipe recipe;
    std::string error;
    if (!tools::parseRecipe(text.str(), recipe, error)) {
        std::fprintf(stderr, "wavsynth: %s: %s\n", cl.positional[0].c_str(), error.c_str());
        return 1;
    }
    const std::vector<double> samples = tools::renderRecipe(recipe, kRate);

    std::ofstream out(cl.positional[1], std::ios::binary);
    // Two bytes per mono sample, worked out ahead because the sizes precede the data.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the data
    // chunk's header, then the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    // Triangular dither from a fixed sequence: quiet tails fade out smoothly and the
    // file is the same on every build.
    std::uint32_t state = 0x9E3779B9u;
    auto uniform = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    for (double s : samples) {
        // The difference of two values in [0, 1) stays within one 16-bit step either way and
        // averages zero.
        double dither = uniform() - uniform();
        long v = std::lround(s * 32767.0 + dither);
        // Dither can push a full-scale sample past the range: 32767 + 0.7 rounds to 32768, which
        // would wrap to a negative value in 16 bits.
        v = std::max(-32767L, std::min(32767L, v));
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    // A failed open also shows up here, as the writes after it do nothing.
    if (!out) {
        std::fprintf(stderr, "wavsynth: cannot write %s\n", cl.positional[1].c_str());
        return 1;
    }
    return 0;
}
