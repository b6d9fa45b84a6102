// The looping tune of the home and race selection screens: sixteen bars in C major at 140
// beats a minute, melody on a bell, off-beat chords, a bouncing bass and soft drums.
// 140 bpm gives a beat of exactly 18900 samples, so the loop is a whole number of bars.

#include "sounds.hpp"

#include <cstdint>

namespace soundgen {

namespace {

constexpr double BEAT = 60.0 / 140;
// 9450 samples, still a whole number, so off-beats also fall exactly on a sample.
constexpr double EIGHTH = BEAT / 2;
// PROGRESSION and MELODY are indexed by bar up to this count, so both need that many entries.
constexpr int BARS = 16;
constexpr double BAR = 4 * BEAT;
constexpr double TUNE_PEAK_DB = -12; // under the effects, which play over it

// The stabs are voiced between notes 57 and 67, inverted where needed, so the harmony changes with
// small steps and stays below the tune.
struct Chord {
    int bass;     // root, low octave
    int notes[3]; // the off-beat stab
};

constexpr Chord C = {48, {60, 64, 67}}, G = {43, {59, 62, 67}}, AM = {45, {57, 60, 64}},
                F = {41, {57, 60, 65}}, EM = {40, {59, 64, 67}}, DM = {38, {57, 62, 65}};

// One chord per bar. The closing G leads back to the opening C when the loop comes round.
const Chord PROGRESSION[BARS] = {C, G, AM, F, C, G, F, G, F, G, EM, AM, DM, G, C, G};

// The lengths in a bar add up to eight eighths. Since melody places each bar from its own start, a
// wrong sum would leave a gap or an overlap there without shifting later bars.
struct Note {
    int note; // MIDI number; 0 rests
    int eighths;
};

// One bar to a line; the last bar climbs back to the first.
const std::vector<std::vector<Note>> MELODY = {
    {{76, 2}, {79, 2}, {84, 2}, {79, 2}},
    {{74, 2}, {79, 1}, {81, 1}, {83, 2}, {79, 2}},
    {{81, 2}, {84, 2}, {81, 1}, {79, 1}, {76, 2}},
    {{77, 3}, {76, 1}, {74, 2}, {72, 2}},
    {{76, 2}, {79, 2}, {84, 2}, {79, 2}},
    {{83, 2}, {81, 1}, {79, 1}, {74, 2}, {79, 2}},
    {{81, 2}, {77, 2}, {81, 1}, {84, 1}, {81, 2}},
    {{79, 4}, {0, 2}, {74, 1}, {76, 1}},
    {{77, 2}, {81, 2}, {84, 3}, {81, 1}},
    {{83, 2}, {79, 2}, {74, 2}, {79, 2}},
    {{79, 2}, {76, 2}, {83, 2}, {79, 2}},
    {{81, 3}, {79, 1}, {76, 2}, {72, 2}},
    {{74, 2}, {77, 2}, {81, 2}, {77, 2}},
    {{79, 2}, {83, 2}, {86, 2}, {83, 2}},
    {{84, 4}, {79, 2}, {76, 2}},
    {{74, 2}, {79, 2}, {71, 2}, {74, 2}},
};

// The upper partials have short decays of their own, so a note starts bright and quickly turns
// mellow.
const std::vector<Partial> MALLET = {{1, 1}, {2, 0.3, 0.1}, {4, 0.12, 0.03}};
// Odd partials only, which gives a hollow tone that stands apart from the bell.
const std::vector<Partial> STAB = {{1, 1}, {3, 0.18}, {5, 0.06}};
const std::vector<Partial> BASS = {{1, 1}, {2, 0.35, 0.15}, {3, 0.1, 0.08}};

// Notes last 0.12 s beyond their written value and ring into the next: two eighths sound for about
// 0.55 s. After the last bar this tail wraps to the start of the loop.
void melody(Buffer& b) {
    for (int bar = 0; bar < BARS; ++bar) {
        double at = bar * BAR;
        for (const Note& n : MELODY[bar]) {
            if (n.note != 0) {
                add(b, at,
                    Tone{.freq = midiToHz(n.note),
                         .length = n.eighths * EIGHTH + 0.12,
                         .gain = 0.5,
                         .env = {0.004, 0.35, 0.08},
                         .partials = MALLET});
            }
            // Outside the test, so that a rest takes up its time too.
            at += n.eighths * EIGHTH;
        }
    }
}

void chords(Buffer& b) {
    for (int bar = 0; bar < BARS; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            for (int note : PROGRESSION[bar].notes) {
                // Half a beat late, between the bass notes. The three notes sound together, hence
                // the low gain of each.
                add(b, bar * BAR + beat * BEAT + EIGHTH,
                    Tone{.freq = midiToHz(note),
                         .length = 0.14,
                         .gain = 0.09,
                         .env = {0.006, 0.1, 0.05},
                         .partials = STAB});
            }
        }
    }
}

// The steps are semitones above the chord's root: C at 48 plays 48, 55, 60, 55.
void bass(Buffer& b) {
    const int steps[4] = {0, 7, 12, 7}; // root, fifth, octave, fifth
    for (int bar = 0; bar < BARS; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            add(b, bar * BAR + beat * BEAT,
                Tone{.freq = midiToHz(PROGRESSION[bar].bass + steps[beat]),
                     .length = BEAT * 0.85,
                     .gain = 0.45,
                     .env = {0.006, 0.4, 0.05},
                     .partials = BASS});
        }
    }
}

void drums(Buffer& b) {
    // Raised before each noise hit, so no two share the same noise, yet each run gives the same
    // sequence. Adding or removing a hit changes the noise of those after it.
    std::uint32_t seed = 1;
    for (int bar = 0; bar < BARS; ++bar) {
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double at = bar * BAR + eighth * EIGHTH;
            // Beats one and three: a tone dropping quickly from 130 towards 50 Hz, heard as a drum
            // thump.
            if (eighth % 4 == 0) {
                add(b, at,
                    Tone{.freq = 50,
                         .length = 0.18,
                         .gain = 0.5,
                         .env = {0.002, 0.09, 0.04},
                         .glideFrom = 130,
                         .glideTime = 0.03});
            }
            // Beats two and four: a longer noise burst that answers the thump.
            if (eighth % 4 == 2) {
                add(b, at,
                    Noise{.length = 0.12,
                          .gain = 0.12,
                          .env = {0.002, 0.05, 0.04},
                          .lowpass = 0.5,
                          .highpass = 0.05,
                          .seed = ++seed});
            }
            // A short tick on each eighth, louder on the off-beats (0.05 against 0.03) to give the
            // rhythm its lift.
            add(b, at,
                Noise{.length = 0.04,
                      .gain = eighth % 2 ? 0.05 : 0.03,
                      .env = {0.001, 0.012, 0.01},
                      .highpass = 0.5,
                      .seed = ++seed});
        }
    }
}

} // namespace

// The buffer is 16 * 4 * 18900 = 1209600 samples long, about 27.4 s. It must be marked as looping
// before anything is added, or tails past the end would lengthen it instead of wrapping.
Buffer backgroundTune() {
    Buffer b = silence(BARS * BAR, true);
    melody(b);
    chords(b);
    bass(b);
    drums(b);
    // Levelled once over the full mix, so the gains in the four layers set only their balance with
    // each other.
    normalise(b, TUNE_PEAK_DB);
    startOnZeroCrossing(b);
    return b;
}

} // namespace soundgen
