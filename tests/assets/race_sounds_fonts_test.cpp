// The sounds and fonts the build puts in the package: the formats the game's audio and text
// code expect, levels that do not startle, and a tune that loops without a click.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path PACKAGE = TGP_ASSET_DIR;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
    }
    return v;
}

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

// Walks the RIFF chunks; nothing but fmt and data matters to the mixer.
std::optional<Wav> readWav(const fs::path& path) {
    const std::string s = readAll(path);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
        return std::nullopt;
    }
    Wav wav;
    for (std::size_t at = 12; at + 8 <= s.size();) {
        const std::string id = s.substr(at, 4);
        const std::uint32_t size = le(s, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > s.size()) {
            return std::nullopt;
        }
        if (id == "fmt ") {
            wav.format = static_cast<int>(le(s, body, 2));
            wav.channels = static_cast<int>(le(s, body + 2, 2));
            wav.rate = static_cast<int>(le(s, body + 4, 4));
            wav.bits = static_cast<int>(le(s, body + 14, 2));
        } else if (id == "data") {
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(le(s, body + i, 2)));
            }
        }
        at = body + size + (size & 1);
    }
    return wav;
}

constexpr int MINUS_6_DBFS = 16422; // 32767 × 10^(−6/20)
constexpr int NEAR_ZERO = 330;      // 1 % of full scale: below what the ear hears as a click

struct SoundCase {
    const char* name;
    double shortest, longest; // seconds
};

const SoundCase SOUNDS[] = {
    {"Navbuttons_mono", 0.02, 0.3},       {"Yes_button_mono", 0.2, 1.5},
    {"Wrongsticker_02", 0.2, 1.0},        {"ChallengeComplete_15_mono", 1.0, 4.0},
    {"Background 1_03_mono", 15.0, 30.0},
};

TEST(RaceSounds, EveryWavIsMono44kHz16BitQuietAndStartsAndEndsAtRest) {
    for (const auto& c : SOUNDS) {
        SCOPED_TRACE(c.name);
        const auto wav = readWav(PACKAGE / "audio" / (std::string(c.name) + ".wav"));
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->format, 1); // PCM
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->rate, 44100);
        EXPECT_EQ(wav->bits, 16);
        ASSERT_FALSE(wav->samples.empty());
        EXPECT_GE(wav->seconds(), c.shortest);
        EXPECT_LE(wav->seconds(), c.longest);
        int peak = 0;
        for (std::int16_t v : wav->samples) {
            peak = std::max(peak, std::abs(int(v)));
        }
        EXPECT_LE(peak, MINUS_6_DBFS);
        EXPECT_GT(peak, MINUS_6_DBFS / 8) << "too quiet to hear over the tune";
        EXPECT_LE(std::abs(int(wav->samples.front())), NEAR_ZERO);
        EXPECT_LE(std::abs(int(wav->samples.back())), NEAR_ZERO);
    }
}

// Root mean square in dB of full scale, after a 400 Hz high-pass when asked: a phone's
// small speaker gives next to nothing below that. Two Butterworth sections, 24 dB an octave.
double rmsDb(const Wav& wav, bool phoneSpeaker) {
    std::vector<double> x(wav.samples.begin(), wav.samples.end());
    if (phoneSpeaker) {
        const double w = 2 * std::numbers::pi * 400 / wav.rate;
        for (const double q : {0.5412, 1.3066}) {
            const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
            const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
            const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double& v : x) {
                const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
            }
        }
    }
    double sum = 0;
    for (const double v : x) {
        sum += (v / 32768) * (v / 32768);
    }
    return 10 * std::log10(sum / static_cast<double>(x.size()));
}

// A wrong answer must be heard on a phone, yet stay no louder than a right one anywhere.
TEST(RaceSounds, TheWrongAnswerIsHeardOnAPhoneAsWellAsTheRightOne) {
    const auto right = readWav(PACKAGE / "audio" / "Yes_button_mono.wav");
    const auto wrong = readWav(PACKAGE / "audio" / "Wrongsticker_02.wav");
    ASSERT_TRUE(right.has_value());
    ASSERT_TRUE(wrong.has_value());
    EXPECT_NEAR(rmsDb(*wrong, true), rmsDb(*right, true), 6);
    EXPECT_LE(rmsDb(*wrong, false), rmsDb(*right, false) + 3) << "louder than the chime";
}

// Played end to start, the seam must look like any other step of the wave: no jump, and the
// wave going the same way on both sides of it.
TEST(RaceSounds, TheTuneLoopsWithoutAClick) {
    const auto wav = readWav(PACKAGE / "audio" / "Background 1_03_mono.wav");
    ASSERT_TRUE(wav.has_value());
    const auto& s = wav->samples;
    ASSERT_GT(s.size(), 4u);
    const int seam = int(s.front()) - int(s.back());
    const int before = int(s[s.size() - 1]) - int(s[s.size() - 2]);
    const int after = int(s[1]) - int(s[0]);
    EXPECT_LE(std::abs(seam), NEAR_ZERO);
    EXPECT_GE(seam * before, 0) << "the wave turns back at the seam";
    EXPECT_GE(seam * after, 0) << "the wave turns back at the seam";
}

// Each under the name of the face it holds: faces.json maps the screens' names to the files.
TEST(RaceFonts, EveryFaceTheScreensNameIsInThePackageWithItsLicences) {
    const fs::path dir = PACKAGE / "fonts";
    const nlohmann::json faces = nlohmann::json::parse(readAll(dir / "faces.json"));
    const std::pair<const char*, const char*> expected[] = {
        {"Futura-Medium", "LeagueSpartan-Medium.otf"},
        {"Futura-CondensedExtraBold", "GrandPrixNarrow.otf"},
        {"Helvetica", "NimbusSans-Regular.otf"},
        {"Helvetica-Bold", "NimbusSans-Bold.otf"},
        {"DigitaldreamFatNarrow", "DSEG7Classic-Bold.ttf"},
    };
    for (const auto& [name, file] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(faces.contains(name));
        EXPECT_EQ(faces[name], file);
        EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".otf")));
        const std::string data = readAll(dir / file);
        ASSERT_GE(data.size(), 4u);
        const std::string tag = data.substr(0, 4);
        EXPECT_TRUE(tag == "OTTO" || tag == std::string("\0\1\0\0", 4)) << "not an OpenType font";
    }
    for (const char* package : {"fonts-league-spartan", "fonts-urw-base35", "fonts-dseg"}) {
        EXPECT_TRUE(fs::is_regular_file(dir / (std::string(package) + ".LICENSE.txt"))) << package;
    }
}

} // namespace
