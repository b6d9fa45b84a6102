#pragma once
// A small additive synthesiser: tones made of partials under an envelope, filtered noise,
// mixed into a mono buffer of floats in [-1, 1]. Nothing random: noise comes from a seeded
// generator, so every build writes the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int SAMPLE_RATE = 44100;

struct Buffer {
    std::vector<float> samples;
    // A looping buffer wraps whatever sounds past its end round to its start, so the
    // tail of the last bar rings on into the first when the loop comes round.
    bool loops = false;
};

Buffer silence(double seconds, bool loops = false);

// Rise from nothing over attack, die away with time constant decay (0: no decay), and fade
// to nothing over the last release seconds of the tone: no step anywhere, so no click.
struct Envelope {
    double attack = 0.005;
    double decay = 0;
    double release = 0.02;
};

struct Partial {
    double ratio = 1; // of the fundamental
    double gain = 1;
    double decay = 0; // its own extra time constant (0: none); upper partials die first
};

struct Tone {
    double freq = 440;
    double length = 0.25; // seconds, release included
    double gain = 1;
    Envelope env;
    std::vector<Partial> partials = {{}};
    double glideFrom = 0; // a start frequency that settles towards freq (0: steady pitch)
    double glideTime = 0.05;
    double vibratoRate = 0;  // Hz
    double vibratoDepth = 0; // fraction of freq
};

struct Noise {
    double length = 0.05;
    double gain = 1;
    Envelope env;
    double lowpass = 1;  // one-pole coefficients in (0, 1]; 1 lets everything through
    double highpass = 0; // 0 keeps the lows
    std::uint32_t seed = 1;
};

void add(Buffer& buffer, double start, const Tone& tone);
void add(Buffer& buffer, double start, const Noise& noise);

double midiToHz(double note);

// Scales the buffer so that its loudest sample lies at peakDb dB below full scale.
void normalise(Buffer& buffer, double peakDb);

// Turns a looping buffer so that it starts on a rising zero crossing near its beginning:
// its first sample is then at zero and its last just below, on the same slope.
void startOnZeroCrossing(Buffer& buffer);

} // namespace soundgen
