/*
 * Synthesises tones and noise by adding samples into a float buffer. Both kinds of sound hand mix
 * a function that computes one sample, and mix decides where it lands. That function is called
 * once per sample in rising order, because oscillator phase and filter state carry over between
 * calls. Sums are not clipped while mixing, so normalise belongs after the last add, and
 * startOnZeroCrossing comes after that for a loop.
 */
#include "synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

// The decay runs from t = 0, alongside the attack, so with both set the envelope peaks below 1. An
// attack of 0 starts at full level.
double level(const Envelope& env, double t, double length) {
    double a = env.attack > 0 ? std::min(1.0, t / env.attack) : 1.0;
    a = a * a * (3 - 2 * a); // smoothstep: no corner at the start either
    if (env.decay > 0) {
        a *= std::exp(-t / env.decay);
    }
    const double untilEnd = length - t;
    if (env.release > 0 && untilEnd < env.release) {
        // Half a cosine from 1 down to 0, passing 0.5 midway through the release. The max guards
        // against a last sample rounded to just past the end.
        a *= 0.5 - 0.5 * std::cos(std::numbers::pi * std::max(0.0, untilEnd) / env.release);
    }
    return a;
}

// Mixes n samples from start on; fn(i) gives the i-th sample of the sound.
template <typename Fn> void mix(Buffer& buffer, double start, std::size_t n, Fn fn) {
    // Start must not be negative, since the sample index is unsigned.
    const auto first = static_cast<std::size_t>(std::lround(start * SAMPLE_RATE));
    std::vector<float>& s = buffer.samples;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = first + i;
        if (at >= s.size()) {
            if (!buffer.loops) {
                s.resize(at + 1, 0.0f);
            } else {
                // In a loop of 100 samples, position 105 lands on 5; a sound longer than the loop
                // wraps repeatedly.
                at %= s.size();
            }
        }
        s[at] += static_cast<float>(fn(i));
    }
}

std::size_t sampleCount(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * SAMPLE_RATE));
}

} // namespace

Buffer silence(double seconds, bool loops) {
    return Buffer{std::vector<float>(sampleCount(seconds), 0.0f), loops};
}

void add(Buffer& buffer, double start, const Tone& tone) {
    double phase = 0;
    mix(buffer, start, sampleCount(tone.length), [&](std::size_t i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        double f = tone.freq;
        if (tone.glideFrom > 0) {
            // Starts at glideFrom and closes in exponentially: from 2200 to 1500 Hz with a
            // glideTime of 0.004, about 1757 Hz is reached after 4 ms.
            f += (tone.glideFrom - tone.freq) * std::exp(-t / tone.glideTime);
        }
        if (tone.vibratoDepth > 0) {
            f *= 1 + tone.vibratoDepth * std::sin(TWO_PI * tone.vibratoRate * t);
        }
        double v = 0;
        for (const Partial& p : tone.partials) {
            // A partial at or above half the sample rate would fold back as a false lower pitch.
            // The test is made per sample because f moves.
            if (f * p.ratio < SAMPLE_RATE / 2.0) {
                const double fade = p.decay > 0 ? std::exp(-t / p.decay) : 1.0;
                // The phase is never wrapped at a full turn: with a ratio such as 3.01, wrapping
                // would make the partial jump.
                v += p.gain * fade * std::sin(phase * p.ratio);
            }
        }
        // Summing the steps keeps the wave continuous while the frequency changes, which computing
        // the phase from f * t would not.
        phase += TWO_PI * f / SAMPLE_RATE;
        return tone.gain * level(tone.env, t, tone.length) * v;
    });
}

void add(Buffer& buffer, double start, const Noise& noise) {
    std::uint32_t state = noise.seed;
    double low = 0, lowBefore = 0, high = 0;
    mix(buffer, start, sampleCount(noise.length), [&](std::size_t i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits give 0 to 2^24 - 1, scaled here to -1 up to just under 1.
        const double white = static_cast<double>(state >> 8) / double(1u << 23) - 1.0;
        low += noise.lowpass * (white - low);
        // A one-pole high-pass: what the low-pass of the low-passed signal leaves over.
        high = (1 - noise.highpass) * (high + low - lowBefore);
        lowBefore = low;
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        return noise.gain * level(noise.env, t, noise.length) * (noise.highpass > 0 ? high : low);
    });
}

double midiToHz(double note) {
    // Note 69 is 440 Hz and twelve notes double it, so 81 is 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12);
}

void normalise(Buffer& buffer, double peakDb) {
    float peak = 0;
    for (float v : buffer.samples) {
        peak = std::max(peak, std::abs(v));
    }
    if (peak == 0) {
        // Silence has no peak to scale and would divide by zero.
        return;
    }
    // At -12 dB the target peak is about 0.251, so a mix peaking at 2 is scaled by about 0.126.
    // Quiet buffers are raised in the same way.
    const auto scale = static_cast<float>(std::pow(10.0, peakDb / 20) / peak);
    for (float& v : buffer.samples) {
        v *= scale;
    }
}

void startOnZeroCrossing(Buffer& buffer) {
    std::vector<float>& s = buffer.samples;
    const auto n = static_cast<std::ptrdiff_t>(s.size());
    auto at = [&](std::ptrdiff_t i, std::ptrdiff_t offset) {
        // Adding n keeps the index from going negative: i = 0 with offset -2 reads the second-last
        // sample.
        return s[static_cast<std::size_t>((i + offset + n) % n)];
    };
    // Within the first few milliseconds, the crossing that rises steadily through zero in
    // the smallest step; the loop is circular, so turning it changes nothing that is heard.
    const std::ptrdiff_t search = std::min<std::ptrdiff_t>(n, SAMPLE_RATE / 20);
    // Without a suitable crossing this stays 0 and the buffer is not turned, though its first
    // sample is still set to zero.
    std::ptrdiff_t best = 0;
    // No step between samples in [-1, 1] exceeds 2.
    float bestStep = 2;
    for (std::ptrdiff_t i = 0; i < search; ++i) {
        const bool rising =
            at(i, -2) < at(i, -1) && at(i, -1) < 0 && at(i, 0) >= 0 && at(i, 0) < at(i, 1);
        if (rising && at(i, 0) - at(i, -1) < bestStep) {
            bestStep = at(i, 0) - at(i, -1);
            best = i;
        }
    }
    std::rotate(s.begin(), s.begin() + best, s.end());
    s.front() = 0; // exactly on the crossing; the sample before it stays on the slope
}

} // namespace soundgen
