/*
 * Turns the text of a sound recipe into one channel of samples. parseRecipe reads the text line by
 * line into a list of voices, where each setting or run of notes goes to the voice declared last.
 * renderRecipe then adds every sounding of every voice into one buffer through renderVoice, with a
 * single noise generator running through them all. The finished mix is freed of its constant
 * offset and levelled; a loop gets its tail folded onto its beginning first, while an effect gets
 * short fades last.
 */
#include "tools/wavsynth/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

namespace tools {
namespace {

// Rises smoothly from 0 at t = 0 through 0.5 at t = 0.5 to 1 at t = 1, and is held at 0 and 1
// outside that range. It is flat at both ends, so envelopes join without a kink.
double raisedCosine(double t) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(t, 0.0, 1.0)); }

// A small fixed generator: the same recipe always gives the same file.
struct Lcg {
    std::uint32_t state = 0x2545F491u;
    // Gives a value from -1 up to but not including 1. The unsigned arithmetic wraps by design,
    // and the low 8 bits are dropped because they are the least random ones in such a generator.
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }
};

// "C4", "F#3", "Bb2": a MIDI note number, or -1.
int noteNumber(const std::string& name) {
    // Indexed by letter from A, but counted in semitones above C, because octave numbers change at
    // C.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must be left for the octave, so "C#" and "A10" are refused.
    if (at >= name.size() || name.size() - at > 1 || name[at] < '0' || name[at] > '9') return -1;
    // A4 gives 12 * 5 + 9 = 69 and C4 gives 60. The lowest valid name, "Cb0", gives 11, so -1
    // cannot be mistaken for a note.
    return 12 * (name[at] - '0' + 1) + semitone;
}

// Reads the default length, then chords joined with '+', each with an optional ":length", and '-'
// for a rest. "0.5 C4+E4:2 - G4" puts C4 and E4 at beat 0 for 2 beats, rests half a beat and
// starts G4 at beat 2.5. The position lives in the voice, so a further notes line carries on where
// the last one stopped.
bool parseNotes(std::istringstream& words, Voice& voice, std::string& error) {
    std::string word;
    if (!(words >> word)) {
        error = "notes needs a length in beats";
        return false;
    }
    char* end = nullptr;
    const double beats = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it cannot use, so both a word without a number and one
    // with trailing text are caught.
    if (end == word.c_str() || *end != '\0' || beats <= 0) {
        error = "not a length in beats: " + word;
        return false;
    }
    while (words >> word) {
        double length = beats;
        std::string chord = word;
        if (auto colon = word.find(':'); colon != std::string::npos) {
            chord = word.substr(0, colon);
            const std::string count = word.substr(colon + 1);
            length = std::strtod(count.c_str(), &end);
            if (count.empty() || *end != '\0' || length <= 0) {
                error = "not a length in beats: " + word;
                return false;
            }
        }
        if (chord != "-") {
            std::istringstream names(chord);
            std::string name;
            while (std::getline(names, name, '+')) {
                // An empty name, as in "C4++E4", also gives 0 and is refused.
                const double freq = noteFrequency(name);
                if (freq <= 0) {
                    error = "not a note: " + name;
                    return false;
                }
                voice.notes.push_back(Note{voice.nextBeat, length, freq});
            }
        }
        // Moves on once per word, so the notes of a chord share their start and a rest only takes
        // up time.
        voice.nextBeat += length;
    }
    return true;
}

}  // namespace

// Equal temperament with A4, number 69, at 440 Hz; C4 comes out at about 261.6 Hz. An unreadable
// name gives 0, which parseNotes takes as the error.
double noteFrequency(const std::string& name) {
    const int number = noteNumber(name);
    return number < 0 ? 0.0 : 440.0 * std::pow(2.0, (number - 69) / 12.0);
}

// Builds a local recipe and assigns it to `out` only at the very end, so a failed parse leaves
// `out` untouched. Errors found in a line carry its number, counted from 1.
bool parseRecipe(const std::string& text, SoundRecipe& out, std::string& error) {
    SoundRecipe recipe;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A comment starts with '#' at the start of a line or after a blank, so
        // that sharps ("F#4") are notes.
        for (std::size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1)) {
            // In "notes 1 F#4 # lead" the first '#' follows an F and stays, while the second
            // follows a blank and cuts the rest of the line.
            if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
                line.erase(hash);
                break;
            }
        }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) {
            continue;
        }
        // Handled ahead of the general reading of values, which would refuse note names as not
        // being numbers.
        if (key == "notes") {
            if (recipe.voices.empty()) {
                error = "line " + std::to_string(number) + ": notes before any voice";
                return false;
            }
            if (!parseNotes(words, recipe.voices.back(), error)) {
                error = "line " + std::to_string(number) + ": " + error;
                return false;
            }
            continue;
        }
        std::vector<double> values;
        std::string word;
        std::string kindName;
        while (words >> word) {
            char* end = nullptr;
            double v = std::strtod(word.c_str(), &end);
            if (end == word.c_str() || *end != '\0') {
                // A voice line may hold one word that is not a number, its kind; anywhere else
                // such a word is an error.
                if (key == "voice" && kindName.empty()) {
                    kindName = word;
                    continue;
                }
                error = "line " + std::to_string(number) + ": not a number: " + word;
                return false;
            }
            values.push_back(v);
        }
        // Checks only the least number of values. Statements that use fewer than they are given
        // ignore the rest.
        auto need = [&](std::size_t n) {
            if (values.size() < n) {
                error = "line " + std::to_string(number) + ": " + key + " needs " + std::to_string(n) +
                        " value(s)";
                return false;
            }
            return true;
        };
        if (key == "length") {
            if (!need(1)) return false;
            recipe.length = values[0];
        } else if (key == "gain") {
            if (!need(1)) return false;
            recipe.gain = values[0];
        } else if (key == "loop") {
            recipe.loop = true;
        } else if (key == "tempo") {
            if (!need(1)) return false;
            // renderRecipe divides by the tempo to get the seconds per beat.
            if (values[0] <= 0) {
                error = "line " + std::to_string(number) + ": tempo must be positive";
                return false;
            }
            recipe.tempo = values[0];
        } else if (key == "voice") {
            Voice v;
            if (kindName == "sine") {
                v.kind = Voice::Kind::Sine;
            } else if (kindName == "noise") {
                v.kind = Voice::Kind::Noise;
            } else {
                error = "line " + std::to_string(number) + ": voice is sine or noise";
                return false;
            }
            recipe.voices.push_back(v);
        } else {
            // What is left are settings of a voice, and they change the one declared last.
            if (recipe.voices.empty()) {
                error = "line " + std::to_string(number) + ": " + key + " before any voice";
                return false;
            }
            Voice& v = recipe.voices.back();
            if (key == "freq") {
                if (!need(1)) return false;
                v.freqStart = values[0];
                // A single value holds the pitch; a second one makes it glide there.
                v.freqEnd = values.size() > 1 ? values[1] : values[0];
            } else if (key == "harmonics") {
                if (!need(1)) return false;
                // All values count here: the first is the strength of the fundamental, the second
                // that of twice its frequency, and so on.
                v.harmonics = values;
            } else if (key == "amp") {
                if (!need(1)) return false;
                v.amp = values[0];
            } else if (key == "start") {
                if (!need(1)) return false;
                v.start = values[0];
            } else if (key == "end") {
                if (!need(1)) return false;
                v.end = values[0];
            } else if (key == "attack") {
                if (!need(1)) return false;
                v.attack = values[0];
            } else if (key == "decay") {
                if (!need(1)) return false;
                v.decay = values[0];
            } else if (key == "release") {
                if (!need(1)) return false;
                v.release = values[0];
            } else if (key == "vibrato") {
                if (!need(2)) return false;
                v.vibratoRate = values[0];
                v.vibratoDepth = values[1];
            } else if (key == "lowpass") {
                if (!need(1)) return false;
                v.lowpass = values[0];
            } else if (key == "highpass") {
                if (!need(1)) return false;
                v.highpass = values[0];
            } else {
                error = "line " + std::to_string(number) + ": unknown statement " + key;
                return false;
            }
        }
    }
    // Tested after the last line, so the length may stand anywhere in the recipe.
    if (recipe.length <= 0 || recipe.voices.empty()) {
        error = "a recipe needs a positive length and at least one voice";
        return false;
    }
    out = recipe;
    return true;
}

namespace {

// One sounding of a voice: from `start` to `end` seconds, gliding from
// `freqStart` to `freqEnd`, added into `mix` (which is long enough).
void renderVoice(const Voice& v, double start, double end, double freqStart, double freqEnd, int rate,
                 std::vector<double>& mix, Lcg& noise) {
    const double nyquist = rate * 0.5;
    const auto first = static_cast<std::size_t>(std::lround(start * rate));
    const auto last = std::min(mix.size(), static_cast<std::size_t>(std::lround(end * rate)));
    // Besides skipping an empty sounding, this keeps `span` above zero for the division in the
    // glide.
    if (first >= last) {
        return;
    }
    // Measured after the cut to the buffer's end, so a sounding that is cut short still completes
    // its release there.
    const double span = static_cast<double>(last - first) / rate;
    std::vector<double> phase(v.harmonics.size(), 0.0);
    double low = 0, highIn = 0, highOut = 0;
    // Coefficients of one-pole filters. With no lowpass the value 1 makes `low` follow the input
    // exactly, so the noise passes unchanged.
    const double lowAlpha = v.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * v.lowpass / rate) : 1;
    const double highAlpha = v.highpass > 0 ? 1 / (1 + 2 * std::numbers::pi * v.highpass / rate) : 0;
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / rate;
        double env = v.attack > 0 ? raisedCosine(t / v.attack) : 1.0;
        // Decay is a time constant: each further `decay` seconds after the attack leave about 37%
        // of the level.
        if (v.decay > 0 && t > v.attack) {
            env *= std::exp(-(t - v.attack) / v.decay);
        }
        // The fade is placed backwards from the end: with a span of 1 s and a release of 0.2 s it
        // begins at 0.8 s and is at half level at 0.9 s.
        if (v.release > 0) {
            env *= raisedCosine((span - t) / v.release);
        }
        double sample = 0;
        if (v.kind == Voice::Kind::Sine) {
            // Exponential glide, then vibrato; the phase is integrated so glides never jump.
            double f = freqStart * std::pow(freqEnd / freqStart, t / span);
            // The depth is a fraction of the frequency, so 0.01 swings the pitch by 1% either way.
            if (v.vibratoRate > 0) {
                f *= 1 + v.vibratoDepth * std::sin(2 * std::numbers::pi * v.vibratoRate * t);
            }
            for (std::size_t h = 0; h < v.harmonics.size(); ++h) {
                const double fh = f * static_cast<double>(h + 1);
                phase[h] += 2 * std::numbers::pi * fh / rate;
                // Overtones near or above half the sample rate would fold back as false tones, so
                // they are left out; at a rate of 44100 the limit is 19845 Hz. The phase above
                // still advances, so an overtone that glides back into range continues in step.
                if (fh < nyquist * 0.9) {
                    sample += v.harmonics[h] * std::sin(phase[h]);
                }
            }
        } else {
            double x = noise.next();
            // The lowpass comes first and the highpass works on its result, so both together leave
            // a band.
            low += lowAlpha * (x - low);
            x = low;
            if (v.highpass > 0) {
                highOut = highAlpha * (highOut + x - highIn);
                highIn = x;
                x = highOut;
            }
            sample = x;
        }
        mix[i] += v.amp * env * sample;
    }
}

}  // namespace

// Returns exactly `total` samples, whatever the voices' own ends are. The order matters: the tail
// is folded before the offset is removed and the peak measured, so both steps see what will be
// heard.
std::vector<double> renderRecipe(const SoundRecipe& recipe, int rate) {
    const auto total = static_cast<std::size_t>(std::lround(recipe.length * rate));
    const double secondsPerBeat = 60.0 / recipe.tempo;
    // A loop's voices may sound past its end (a last note's release); they are
    // rendered on and then folded onto the beginning. An effect stops at its end.
    double reach = recipe.length;
    if (recipe.loop) {
        for (const Voice& v : recipe.voices) {
            reach = std::max(reach, v.end);
            for (const Note& n : v.notes) {
                reach = std::max(reach, v.start + (n.beat + n.beats) * secondsPerBeat + v.release);
            }
        }
        // Limits the extra part to one more length of the loop, which bounds the buffer.
        reach = std::min(reach, 2 * recipe.length);
    }
    std::vector<double> mix(static_cast<std::size_t>(std::lround(reach * rate)), 0.0);
    mix.resize(std::max(mix.size(), total), 0.0);
    // Shared by all voices, so adding or moving a noise voice also changes the noise of those
    // after it.
    Lcg noise;
    for (const Voice& v : recipe.voices) {
        // Without notes a voice sounds once, with its own frequencies, and a negative end means
        // the recipe's end. With notes, each one brings its own pitch and length.
        if (v.notes.empty()) {
            const double end = v.end < 0 ? recipe.length : std::min(v.end, reach);
            renderVoice(v, v.start, end, v.freqStart, v.freqEnd, rate, mix, noise);
            continue;
        }
        for (const Note& n : v.notes) {
            const double start = v.start + n.beat * secondsPerBeat;
            // The release comes on top of the note's length, so the fade starts only when its
            // beats are over and overlaps the next note.
            const double end = start + n.beats * secondsPerBeat + v.release;
            renderVoice(v, start, end, n.freq, n.freq, rate, mix, noise);
        }
    }
    if (recipe.loop) {
        for (std::size_t i = total; i < mix.size(); ++i) {
            // A 4 s loop whose last note rings until 4.5 s gets that half second added to its
            // first half second, as it would sound on repeating.
            mix[i % total] += mix[i];
        }
    }
    mix.resize(total);

    // Block DC, then level the peak to the recipe's gain. A loop is filtered
    // twice round, keeping the second pass, so that the filter enters the loop
    // in the state it leaves it in.
    double prevIn = 0, prevOut = 0;
    // The cutoff is 20 Hz, low enough to take out the offset while hardly touching audible tones.
    const double dcAlpha = 1 / (1 + 2 * std::numbers::pi * 20.0 / rate);
    const int passes = recipe.loop ? 2 : 1;
    std::vector<double> filtered(total);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < total; ++i) {
            const double out = dcAlpha * (prevOut + mix[i] - prevIn);
            prevIn = mix[i];
            prevOut = out;
            filtered[i] = out;
        }
    }
    mix = std::move(filtered);
    double peak = 0;
    for (double s : mix) {
        peak = std::max(peak, std::abs(s));
    }
    // A silent mix has no peak to scale by and stays silent. Otherwise a peak of 2 with gain 0.5
    // scales everything by 0.25, so the voices' amp values set only their balance, not the final
    // loudness.
    if (peak > 0) {
        for (double& s : mix) {
            s *= recipe.gain / peak;
        }
    }
    // Fades would make a dip at every repeat, and the folded tail already joins end and start.
    if (recipe.loop) {
        return mix;
    }
    // Short fades at both ends, whatever the voices do, so the effect never clicks.
    const auto fadeIn = std::min(total, static_cast<std::size_t>(rate * 0.002));
    // At a rate of 44100 the fades take 88 and 352 samples. In a very short effect both are
    // limited to its length and may overlap.
    const auto fadeOut = std::min(total, static_cast<std::size_t>(rate * 0.008));
    for (std::size_t i = 0; i < fadeIn; ++i) {
        mix[i] *= raisedCosine(static_cast<double>(i) / static_cast<double>(fadeIn));
    }
    for (std::size_t i = 0; i < fadeOut; ++i) {
        // Counts back from the end, so the last sample is exactly 0, as the fade above makes the
        // first one.
        mix[total - 1 - i] *= raisedCosine(static_cast<double>(i) / static_cast<double>(fadeOut));
    }
    return mix;
}

}  // namespace tools
