// The sound recipes' note lines and loops (tools/wavsynth).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/wavsynth/SoundRecipe.h"

namespace {

// A name that is not a note gives 0 Hz: a letter outside A to G, a missing octave, lower case or a
// two-digit octave. C4 lies nine semitones below A4, so it is 440 x 2^(-9/12) = 261.6256.
TEST(SoundRecipeTest, NoteNamesAreEqualTemperamentFromA440) {
    const struct {
        const char* name;
        double hertz;
    } cases[] = {{"A4", 440.0},     {"A3", 220.0},     {"C4", 261.6256}, {"F#3", 184.9972},
                 {"Bb2", 116.5409}, {"C#6", 1108.731}, {"H2", 0.0},      {"C", 0.0},
                 {"C#", 0.0},       {"c4", 0.0},       {"A10", 0.0},     {"Ab", 0.0}};
    for (const auto& c : cases) EXPECT_NEAR(tools::noteFrequency(c.name), c.hertz, 0.001) << c.name;
}

TEST(SoundRecipeTest, NotesFollowOneAnotherWithTheirLengthsRestsAndChords) {
    tools::SoundRecipe recipe;
    std::string error;
    ASSERT_TRUE(
        tools::parseRecipe("length 4\ntempo 60\nvoice sine\n  notes 1 A4 - C4+E4:2 # a comment\n"
                           "  notes 0.5 F#4\n",
                           recipe, error))
        << error;
    EXPECT_EQ(recipe.tempo, 60.0);
    ASSERT_EQ(recipe.voices.size(), 1u);
    const std::vector<tools::Note>& notes = recipe.voices[0].notes;
    // Stops the test on a wrong count, since the loop below indexes expected by the number of
    // notes parsed.
    ASSERT_EQ(notes.size(), 4u);
    // Beat, length in beats, frequency. A4 fills beat 0 and the rest beat 1; both chord notes
    // start at beat 2, and their :2 overrides the line's length of 1. The second notes line
    // carries on at beat 4 rather than starting again at 0.
    const double expected[][3] = {{0, 1, 440.0}, {2, 2, 261.6256}, {2, 2, 329.6276}, {4, 0.5, 369.9944}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].beat, expected[i][0]) << i;
        EXPECT_EQ(notes[i].beats, expected[i][1]) << i;
        EXPECT_NEAR(notes[i].freq, expected[i][2], 0.001) << i;
    }
}

TEST(SoundRecipeTest, MalformedNoteLinesNameTheirLine) {
    const struct {
        const char* text;
        const char* said;
    } cases[] = {{"length 1\nnotes 1 A4\n", "line 2: notes before any voice"},
                 {"length 1\nvoice sine\nnotes\n", "line 3: notes needs a length in beats"},
                 {"length 1\nvoice sine\nnotes 0 A4\n", "line 3: not a length in beats: 0"},
                 {"length 1\nvoice sine\nnotes 1 A4:x\n", "line 3: not a length in beats: A4:x"},
                 {"length 1\nvoice sine\nnotes 1 Q4\n", "line 3: not a note: Q4"},
                 {"length 1\ntempo 0\nvoice sine\n", "line 2: tempo must be positive"}};
    for (const auto& c : cases) {
        tools::SoundRecipe recipe;
        std::string error;
        EXPECT_FALSE(tools::parseRecipe(c.text, recipe, error)) << c.text;
        EXPECT_EQ(error, c.said) << c.text;
    }
}

/// The loudness of `samples` over [from, from + count).
double rms(const std::vector<double>& samples, std::size_t from, std::size_t count) {
    // Does not wrap round the end: from + count must stay within samples, and count must be above
    // zero.
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(SoundRecipeTest, ALoopHearsItsLastNoteRingOnAtItsStartAndAnEffectDoesNot) {
    // One held note in the second half of a one-second recipe, ringing half a
    // second past the end.
    const std::string voice = "voice sine\n  attack 0.01\n  release 0.01\n  start 0.5\n  notes 1 A4\n";
    constexpr int kRate = 8000;
    for (const bool loop : {true, false}) {
        tools::SoundRecipe recipe;
        std::string error;
        ASSERT_TRUE(tools::parseRecipe(
            std::string("length 1\ngain 0.5\ntempo 60\n") + (loop ? "loop\n" : "") + voice, recipe, error))
            << error;
        const std::vector<double> samples = tools::renderRecipe(recipe, kRate);
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(kRate));
        // Samples 800 to 2800 here and 4800 to 6800 for the tail, clear of the 0.01 s attack and
        // release. The note lasts from 0.5 s to 1.5 s, so in a loop its second half fills the
        // first half second. Each window holds 110 whole periods of 440 Hz, so phase does not
        // affect the comparison.
        const double head = rms(samples, kRate / 10, kRate / 4);
        const double tail = rms(samples, kRate / 2 + kRate / 10, kRate / 4);
        EXPECT_GT(tail, 0.2) << loop;
        if (loop) {
            EXPECT_NEAR(head, tail, tail * 0.05) << "the note past the end is not heard from the start";
            // No fade at the ends: the last sample leads into the first.
            EXPECT_GT(std::abs(samples.back()) + std::abs(samples.front()), 0.01);
            // A 440 Hz sine of amplitude 0.5 moves at most about 0.173 between samples at 8000 Hz;
            // half as much again allows 0.259.
            EXPECT_LT(std::abs(samples.front() - samples.back()),
                      0.5 * 2 * std::numbers::pi * 440.0 / kRate * 1.5);
        } else {
            EXPECT_LT(head, 0.01) << "an effect's note sounds before it starts";
            // The note is still held when the second ends, so this passes only if the rendering
            // itself brings the end down to silence.
            EXPECT_LT(std::abs(samples.back()), 0.001) << "an effect does not end in silence";
        }
    }
}

}  // namespace
