#include "sounds.hpp"

namespace soundgen {

namespace {

// Peaks well under full scale: children play with the volume up.
constexpr double CLICK_PEAK_DB = -16;
constexpr double CHIME_PEAK_DB = -10;
constexpr double BUMP_PEAK_DB = -12;
constexpr double FANFARE_PEAK_DB = -8;

const std::vector<Partial> BELL = {{1, 1}, {2, 0.35, 0.12}, {3.01, 0.15, 0.06}, {4.2, 0.08, 0.03}};
const std::vector<Partial> BRASS = {{1, 1},         {2, 0.6, 0.5},  {3, 0.45, 0.35},
                                    {4, 0.3, 0.25}, {5, 0.18, 0.2}, {6, 0.1, 0.15}};

Buffer navClick() {
    Buffer b = silence(0.06);
    add(b, 0,
        Tone{.freq = 1500,
             .length = 0.035,
             .env = {0.001, 0.008, 0.01},
             .partials = {{1, 1}, {2, 0.2}},
             .glideFrom = 2200,
             .glideTime = 0.004});
    add(b, 0,
        Noise{.length = 0.012,
              .gain = 0.4,
              .env = {0.0005, 0.003, 0.004},
              .lowpass = 0.3,
              .seed = 7});
    normalise(b, CLICK_PEAK_DB);
    return b;
}

Buffer yesChime() {
    Buffer b = silence(0.8);
    const double notes[] = {88, 91, 96}; // E6, G6, C7: up the major chord
    for (int i = 0; i < 3; ++i) {
        add(b, 0.07 * i,
            Tone{.freq = midiToHz(notes[i]),
                 .length = i == 2 ? 0.65 : 0.45,
                 .gain = 1,
                 .env = {0.003, 0.22, 0.12},
                 .partials = BELL});
    }
    normalise(b, CHIME_PEAK_DB);
    return b;
}

// Two soft, round notes falling a fourth: "not quite", never a buzzer. They sit in the
// octave above middle C, with a warm second partial, so a phone's small speaker, which
// gives nothing below about 400 Hz, still plays them about as loud as the right-answer
// chime; a low partial under each keeps them round on a big speaker.
Buffer wrongBump() {
    Buffer b = silence(0.55);
    const std::vector<Partial> round = {{1, 1}, {2, 0.45, 0.1}, {3, 0.12, 0.05}, {0.5, 0.35}};
    add(b, 0,
        Tone{.freq = midiToHz(71),
             .length = 0.22,
             .env = {0.01, 0.14, 0.07},
             .partials = round,
             .glideFrom = midiToHz(73),
             .glideTime = 0.03});
    add(b, 0.17,
        Tone{.freq = midiToHz(66),
             .length = 0.36,
             .gain = 0.95,
             .env = {0.01, 0.17, 0.14},
             .partials = round,
             .glideFrom = midiToHz(68),
             .glideTime = 0.04});
    normalise(b, BUMP_PEAK_DB);
    return b;
}

Buffer fanfare() {
    Buffer b = silence(2.1);
    struct Note {
        double at, note, length;
    };
    // G C E G . E G---: the racetrack's winner's call, over a C major chord.
    const Note call[] = {{0, 67, 0.13},   {0.13, 72, 0.13}, {0.26, 76, 0.13},
                         {0.39, 79, 0.3}, {0.72, 76, 0.14}, {0.86, 79, 1.1}};
    for (const Note& n : call) {
        const bool held = n.length > 0.5;
        add(b, n.at,
            Tone{.freq = midiToHz(n.note),
                 .length = n.length,
                 .gain = 0.8,
                 .env = {0.02, held ? 0.9 : 0, held ? 0.4 : 0.04},
                 .partials = BRASS,
                 .vibratoRate = held ? 5.5 : 0,
                 .vibratoDepth = held ? 0.004 : 0});
    }
    for (double note : {60.0, 64.0, 67.0}) {
        add(b, 0.86,
            Tone{.freq = midiToHz(note),
                 .length = 1.15,
                 .gain = 0.3,
                 .env = {0.04, 0.8, 0.4},
                 .partials = BRASS});
    }
    const double sparkle[] = {84, 88, 91, 96}; // up the chord on the held note
    for (int i = 0; i < 4; ++i) {
        add(b, 0.9 + 0.06 * i,
            Tone{.freq = midiToHz(sparkle[i]),
                 .length = 0.6,
                 .gain = 0.25,
                 .env = {0.002, 0.2, 0.2},
                 .partials = BELL});
    }
    add(b, 0.86,
        Noise{.length = 0.9, .gain = 0.06, .env = {0.01, 0.3, 0.3}, .highpass = 0.6, .seed = 11});
    normalise(b, FANFARE_PEAK_DB);
    return b;
}

} // namespace

const std::vector<Sound>& sounds() {
    static const std::vector<Sound> all = {
        {"Navbuttons_mono", navClick},
        {"Yes_button_mono", yesChime},
        {"Wrongsticker_02", wrongBump},
        {"ChallengeComplete_15_mono", fanfare},
        {"Background 1_03_mono", backgroundTune},
    };
    return all;
}

} // namespace soundgen
