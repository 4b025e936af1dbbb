#pragma once

// A sound recipe: a few enveloped voices (additive tones or filtered noise) mixed
// into one short mono effect. The text form, one statement per line, '#' comments:
//
//   length 0.12            total seconds
//   gain 0.8               peak level of the mix, 0..1
//   voice sine|noise       starts a voice; the lines below it set it up
//     freq 880 1320        start and end frequency in Hz (exponential glide)
//     harmonics 1 0.3      weights of partials 1, 2, 3 ... (sine voices)
//     amp 1                level of this voice
//     start 0              seconds from the beginning
//     end 0.12             seconds from the beginning
//     attack 0.004         raised-cosine rise
//     decay 0.05           exponential time constant after the attack (0: hold)
//     release 0.02         raised-cosine fall to silence at the end
//     vibrato 6 0.02       rate in Hz and depth as a fraction of the frequency
//     lowpass 2000         one-pole low-pass in Hz (noise voices)
//     highpass 300         one-pole high-pass in Hz (noise voices)

#include <string>
#include <vector>

namespace tools {

struct Voice {
    enum class Kind { Sine, Noise };
    Kind kind = Kind::Sine;
    double freqStart = 440;
    double freqEnd = 440;
    std::vector<double> harmonics{1.0};
    double amp = 1;
    double start = 0;
    double end = -1;  // the recipe's length
    double attack = 0.003;
    double decay = 0;
    double release = 0.01;
    double vibratoRate = 0;
    double vibratoDepth = 0;
    double lowpass = 0;
    double highpass = 0;
};

struct SoundRecipe {
    double length = 0.2;
    double gain = 0.8;
    std::vector<Voice> voices;
};

// Nothing on a malformed line; `error` then names the line.
[[nodiscard]] bool parseRecipe(const std::string& text, SoundRecipe& out, std::string& error);

// Mono samples in [-1, 1] at `rate`, starting and ending in silence.
std::vector<double> renderRecipe(const SoundRecipe& recipe, int rate);

}  // namespace tools
