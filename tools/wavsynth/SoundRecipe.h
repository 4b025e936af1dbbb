#pragma once

// A sound recipe: a few enveloped voices (additive tones or filtered noise) mixed
// into one short mono effect, or into a loop of music. The text form, one
// statement per line, '#' comments (at the start of a line or after a blank):
//
//   length 0.12            total seconds
//   gain 0.8               peak level of the mix, 0..1
//   loop                   the end runs on into the start (music): whatever sounds
//                          past the end is heard from the beginning, and neither end
//                          is faded
//   tempo 96               beats a minute, for the notes below (default 120)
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
//     notes 1 C4 E4:2 - G3+D4
//                          the voice played once per note instead of once: notes of
//                          1 beat each (NAME:BEATS for another length), one after the
//                          other from `start`; '-' rests, A+B sounds both. A note
//                          holds its frequency, sounds for its beats and then takes
//                          its `release` to fall silent. More lines go on from there.

#include <string>
#include <vector>

namespace tools {

// One note of a voice's `notes`, in beats from the voice's start.
struct Note {
    double beat = 0;
    double beats = 1;
    double freq = 440;
};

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
    std::vector<Note> notes;
    // Where the next `notes` line goes on, in beats.
    double nextBeat = 0;
};

struct SoundRecipe {
    double length = 0.2;
    double gain = 0.8;
    bool loop = false;
    double tempo = 120;
    std::vector<Voice> voices;
};

// Nothing on a malformed line; `error` then names the line.
[[nodiscard]] bool parseRecipe(const std::string& text, SoundRecipe& out, std::string& error);

// The frequency of a note name ("A4" 440 Hz, "C#3", "Bb2"), equal temperament;
// 0 for anything else.
double noteFrequency(const std::string& name);

// Mono samples in [-1, 1] at `rate`: an effect starts and ends in silence; a
// loop's last sample leads into its first as any sample leads into the next.
std::vector<double> renderRecipe(const SoundRecipe& recipe, int rate);

}  // namespace tools
