// Checks the committed sound assets (written by tools/gen_sounds): every sound the game plays is there,
// is a mono 16-bit PCM RIFF/WAVE file, lasts as long as its kind of sound should, is audible, is
// normalised without clipping or DC offset, and the loops join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Assets.h"

namespace {

namespace fs = std::filesystem;

// Decodes the WAV files under the asset root with a strict parser of its own and measures the
// samples directly. readFile hands raw bytes to parseMonoPcm16, and the PcmWav it returns goes on
// to the duration, level and edge checks. The parser is first tried on byte images from makeWav,
// both valid and damaged. SoundAsset then parses one table entry in SetUp before each test body,
// so the bodies can rely on a decoded file with a non-zero rate. A last test walks the folder
// itself and applies the format and level checks to whatever WAV files it finds.
struct PcmWav {
    std::uint32_t rate = 0;
    std::vector<std::int16_t> samples;
};

// Assembles the value byte by byte, so the result does not depend on the host's byte order. Each
// byte is widened to unsigned before the shift because a byte of 0x80 or more shifted by 24 would
// not fit a signed int. The caller must make sure that at + 3 is inside the buffer.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
// Compares exactly four bytes and needs no terminator in the buffer; the caller guarantees that
// four bytes remain from `at`.
bool tagIs(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Strict reader for the one format the assets use: RIFF/WAVE, PCM, mono, 16 bit. Walks every chunk
// (skipping unknown ones and their pad byte), checks sizes against the file and the fmt fields
// against each other. Returns the decoded file, or nullopt with the reason in `error`.
std::optional<PcmWav> parseMonoPcm16(const std::vector<std::uint8_t>& b, std::string& error) {
    // Stores the reason and yields the empty optional in one expression, so each check below can
    // leave with a single return.
    auto fail = [&](std::string why) {
        error = std::move(why);
        return std::optional<PcmWav>{};
    };
    if (b.size() < 12) return fail("shorter than a RIFF header");
    if (!tagIs(b, 0, "RIFF")) return fail("no RIFF tag");
    if (!tagIs(b, 8, "WAVE")) return fail("no WAVE tag");
    // The RIFF size leaves out the eight bytes of the tag and the size field itself. The sum is
    // done in 64 bits because a size such as 0xFFFFFFFC would wrap to 4 in 32 bits.
    if (std::uint64_t(le32(b, 4)) + 8 != b.size()) return fail("RIFF size does not match the file size");
    bool haveFmt = false;
    std::optional<PcmWav> out;
    std::size_t pos = 12;
    // Reading a chunk header takes eight bytes, so the loop stops when fewer remain, which keeps
    // the tag and size reads in bounds.
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = le32(b, pos + 4);
        const std::size_t body = pos + 8;
        // The loop condition ensures body <= b.size(), so this subtraction cannot go below zero,
        // and no untrusted size is added to a position before it has been checked.
        if (size > b.size() - body) return fail("chunk runs past the end of the file");
        if (tagIs(b, pos, "fmt ")) {
            // Sixteen bytes reach to the end of the bits field at offset 14; a longer fmt chunk is
            // accepted and its extra bytes are skipped.
            if (size < 16) return fail("fmt chunk too small");
            const std::uint16_t format = le16(b, body);
            const std::uint16_t channels = le16(b, body + 2);
            const std::uint32_t rate = le32(b, body + 4);
            const std::uint32_t byteRate = le32(b, body + 8);
            const std::uint16_t blockAlign = le16(b, body + 12);
            const std::uint16_t bits = le16(b, body + 14);
            if (format != 1) return fail("not PCM");
            if (channels != 1) return fail("not mono");
            if (bits != 16) return fail("not 16 bit");
            if (rate == 0) return fail("zero sample rate");
            // One mono 16-bit frame is two bytes, so 44100 Hz must declare 88200 bytes per second.
            if (blockAlign != 2 || byteRate != rate * 2) return fail("block align / byte rate inconsistent");
            haveFmt = true;
            out = PcmWav{rate, {}};
        } else if (tagIs(b, pos, "data")) {
            // The fmt branch is what fills `out`, so this check also guards the dereference below.
            if (!haveFmt) return fail("data before fmt");
            if (size % 2 != 0) return fail("data is not a whole number of samples");
            out->samples.resize(size / 2);
            for (std::size_t i = 0; i < out->samples.size(); ++i)
                out->samples[i] = std::int16_t(le16(b, body + 2 * i));
            // Decoding ends at the first data chunk; chunks after it are not looked at.
            return out;
        }
        // Chunks start on even offsets: a body of 3 bytes is followed by one pad byte that its
        // size does not count, so the next header is at body + 4.
        pos = body + size + (size & 1u);
    }
    return fail(haveFmt ? "no data chunk" : "no fmt chunk");
}

// Opening at the end makes tellg return the length. A file that cannot be opened gives an empty
// vector, which the parser then reports as shorter than a RIFF header.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(f ? std::size_t(f.tellg()) : 0);
    f.seekg(0);
    f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

fs::path soundDir() { return fs::path(eng::AssetRoot()) / "sounds"; }

// ---------------------------------------------------------------------------------------------
// The reader itself: a checker that accepts anything would make every asset test below vacuous.

std::vector<std::uint8_t> makeWav(std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                                  const std::vector<std::int16_t>& samples, bool withListChunk = false) {
    std::vector<std::uint8_t> b;
    auto put = [&](const char* tag) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i]));
    };
    // Writes the low byte first and drops anything above 16 bits; p32 builds on it by sending the
    // low half before the high half.
    auto p16 = [&](std::uint32_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); };
    auto p32 = [&](std::uint32_t v) { p16(v & 0xFFFF); p16(v >> 16); };
    const std::uint32_t rate = 44100;
    const std::uint16_t align = std::uint16_t(channels * bits / 8);
    put("RIFF");
    p32(0);  // patched below
    put("WAVE");
    if (withListChunk) {  // odd-sized chunk: the reader has to honour the pad byte
        put("LIST");
        p32(3);
        // put copies four characters, so the literal's terminating zero serves as the pad byte.
        put("abc");  // three bytes and the pad
    }
    put("fmt ");
    p32(16);
    p16(format);
    p16(channels);
    p32(rate);
    p32(rate * align);
    p16(align);
    p16(bits);
    put("data");
    p32(std::uint32_t(samples.size() * 2));
    for (std::int16_t s : samples) p16(std::uint16_t(s));
    // The total length is known only now, so it is written back over the placeholder at offset 4.
    // Five samples without the LIST chunk make 54 bytes, giving a RIFF size of 46.
    const std::uint32_t riff = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(riff >> (8 * i));
    return b;
}

TEST(StrictWavReader, ReadsSamplesAndSkipsUnknownChunks) {
    // The two extremes and the small negative value show that the unsigned 16-bit words are turned
    // back into the right signed samples.
    const std::vector<std::int16_t> samples = {0, 1200, -32768, 32767, -5};
    for (bool list : {false, true}) {
        std::string error;
        const auto wav = parseMonoPcm16(makeWav(1, 1, 16, samples, list), error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->rate, 44100u);
        EXPECT_EQ(wav->samples, samples);
    }
}

// Most cases change one thing in a known good file. Comparing the reason as well as the failure
// proves that the intended check fired and not an earlier one.
TEST(StrictWavReader, RejectsMalformedFiles) {
    const std::vector<std::int16_t> samples(64, 100);
    const auto good = makeWav(1, 1, 16, samples);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;  // part of the expected error
    };
    // Edits a copy, so `good` stays intact for the cases that follow.
    auto with = [&](auto edit) {
        auto b = good;
        edit(b);
        return b;
    };
    // Without a LIST chunk the offsets are fixed: byte rate at 28, data tag at 36, data size at
    // 40. The 64 samples take 128 bytes, stored as 0x80. Setting byte 40 to 0x7F gives 127, which
    // is odd but still fits, while 0x40 in byte 41 gives 16512, far past the end.
    const std::vector<Case> cases = {
        {"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10), "shorter"},
        {"truncated data", with([](auto& b) { b.erase(b.end() - 10, b.end()); }), "RIFF size"},
        {"RIFF tag", with([](auto& b) { b[0] = 'X'; }), "RIFF tag"},
        {"WAVE tag", with([](auto& b) { b[8] = 'X'; }), "WAVE tag"},
        {"float format", makeWav(3, 1, 16, samples), "PCM"},
        {"stereo", makeWav(1, 2, 16, samples), "mono"},
        {"8 bit", makeWav(1, 1, 8, samples), "16 bit"},
        {"byte rate", with([](auto& b) { b[28] ^= 0x10; }), "byte rate"},
        {"odd data size", with([](auto& b) { b[40] = 0x7F; }), "whole number"},
        {"data past the end", with([](auto& b) { b[41] = 0x40; }), "past the end"},
        {"no data chunk", with([](auto& b) { std::memcpy(b.data() + 36, "junk", 4); }), "no data"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseMonoPcm16(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// ---------------------------------------------------------------------------------------------
// The assets

enum class Kind { OneShot, Loop };

// The name is the file name without its extension, the kind selects which edge rules apply, and
// both duration limits are inclusive.
struct Expected {
    const char* name;
    Kind kind;
    double minSeconds, maxSeconds;
};

// Each row produces one instance of every SoundAsset test. The name also becomes part of the
// test's name, so it must be unique and use only letters, digits and underscores.
const Expected kSounds[] = {
    {"rifle_shot", Kind::OneShot, 0.8, 2.0},
    {"rifle_shot_suppressed", Kind::OneShot, 0.4, 2.0},
    {"rifle_shot_heavy", Kind::OneShot, 1.0, 3.0},
    {"bolt", Kind::OneShot, 0.5, 1.2},
    {"reload_start", Kind::OneShot, 0.2, 1.5},
    {"reload_end", Kind::OneShot, 0.2, 1.5},
    {"shell_drop", Kind::OneShot, 0.3, 2.0},
    {"bullet_flight", Kind::OneShot, 1.0, 3.0},
    {"impact_concrete", Kind::OneShot, 0.15, 1.5},
    {"impact_metal", Kind::OneShot, 0.15, 1.5},
    {"impact_body", Kind::OneShot, 0.15, 1.0},
    {"death_cry_1", Kind::OneShot, 0.3, 2.0},
    {"death_cry_2", Kind::OneShot, 0.3, 2.0},
    {"death_cry_3", Kind::OneShot, 0.3, 2.0},
    {"enemy_gunfire", Kind::OneShot, 0.5, 3.0},
    {"explosion", Kind::OneShot, 1.5, 6.0},
    {"button_click", Kind::OneShot, 0.02, 0.3},
    {"zoom_click", Kind::OneShot, 0.02, 0.3},
    {"slide_ui", Kind::OneShot, 0.15, 0.6},
    {"coin", Kind::OneShot, 0.2, 1.5},
    {"mission_complete", Kind::OneShot, 1.0, 4.0},
    {"mission_failed", Kind::OneShot, 1.0, 4.0},
    {"alarm", Kind::Loop, 1.0, 4.0},
    {"menu_music", Kind::Loop, 15.0, 30.0},
    {"gameplay_music", Kind::Loop, 15.0, 30.0},
    {"city_ambience", Kind::Loop, 10.0, 30.0},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of a dump of the
// struct's bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name; }

// Level relative to a full scale of 32768: 16384 gives about -6 dB. The lower bound keeps log10
// away from zero, so digital silence becomes a very large negative number instead of minus
// infinity.
double dbfs(double v) { return 20.0 * std::log10(std::max(v, 1e-12) / 32768.0); }

// Works on the half-open range from `from` to `to`. An empty range gives 0 because the divisor is
// held at 1 or more.
double rmsOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double e = 0.0;
    for (std::size_t i = from; i < to; ++i) e += double(s[i]) * s[i];
    return std::sqrt(e / double(std::max<std::size_t>(to - from, 1)));
}

// Level checks every asset must pass, whatever its kind.
void checkLevels(const std::string& name, const PcmWav& wav) {
    const auto& s = wav.samples;
    // Stops this helper before the mean below divides by zero. It ends the helper and not the
    // calling test, and it needs the helper to return void.
    ASSERT_FALSE(s.empty()) << name;
    int peak = 0;
    double sum = 0.0;
    for (std::int16_t v : s) {
        peak = std::max(peak, std::abs(int(v)));
        sum += v;
    }
    EXPECT_GT(dbfs(rmsOf(s, 0, s.size())), -40.0) << name << " is (nearly) silent";
    // The tolerance allows 0 to -2 dBFS, which is a peak between about 26029 and 32768.
    EXPECT_NEAR(dbfs(peak), -1.0, 1.0) << name << " is not normalised to about -1 dBFS";
    // The mean may be off zero by about 65 units of 32768.
    EXPECT_LT(std::abs(sum / double(s.size())), 0.002 * 32768) << name << " has a DC offset";

    // Hard clipping shows as samples pinned at full scale, or (when clipped and then scaled down)
    // as flat tops: runs of identical samples at the peak.
    std::size_t atFullScale = 0, nearPeak = 0, longestFlatTop = 1, run = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int a = std::abs(int(s[i]));
        if (a >= 32767) ++atFullScale;
        if (a >= peak * 98 / 100) ++nearPeak;
        // Equal neighbours count only at 90 % of the peak or louder, so stretches of silence and
        // quiet plateaus are not taken for clipping. With a peak of 29000 that means 26100 and up.
        // Anything else restarts the run at 1.
        run = (i > 0 && s[i] == s[i - 1] && a >= peak * 9 / 10) ? run + 1 : 1;
        longestFlatTop = std::max(longestFlatTop, run);
    }
    EXPECT_LE(atFullScale, s.size() / 10000) << name << " clips at full scale";
    // The limit grows with length, 44 samples for one second at 44100 Hz, and never falls below 4,
    // since a very short click would otherwise be allowed none at all.
    EXPECT_LE(nearPeak, std::max<std::size_t>(s.size() / 1000, 4)) << name << " is squashed against its peak";
    EXPECT_LT(longestFlatTop, 5u) << name << " has flat-topped (clipped) peaks";
}

// A fatal failure in SetUp keeps the test body from running, so a missing or malformed file is
// reported once per test without follow-on errors.
class SoundAsset : public testing::TestWithParam<Expected> {
protected:
    void SetUp() override {
        path = soundDir() / (std::string(GetParam().name) + ".wav");
        ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing; run tools/gen_sounds";
        std::string error;
        auto parsed = parseMonoPcm16(readFile(path), error);
        ASSERT_TRUE(parsed) << path << ": " << error;
        wav = std::move(*parsed);
    }
    // The file is mono, so samples and frames are the same count, and the parser has already
    // refused a rate of zero.
    double seconds() const { return double(wav.samples.size()) / wav.rate; }

    fs::path path;
    PcmWav wav;
};

TEST_P(SoundAsset, FormatDurationAndLevels) {
    const Expected& e = GetParam();
    EXPECT_TRUE(wav.rate == 44100 || wav.rate == 22050) << e.name << " rate " << wav.rate;
    if (e.kind == Kind::OneShot) {
        EXPECT_EQ(wav.rate, 44100u) << "one-shots keep the full rate";
    }
    EXPECT_GE(seconds(), e.minSeconds) << e.name;
    EXPECT_LE(seconds(), e.maxSeconds) << e.name;
    checkLevels(e.name, wav);
}

TEST_P(SoundAsset, EdgesJoinWithoutAClick) {
    const Expected& e = GetParam();
    const auto& s = wav.samples;
    const double fullScale = 32768.0;
    // 441 samples at 44100 Hz, 220 at 22050 Hz.
    const std::size_t tenMs = wav.rate / 100;
    ASSERT_GT(s.size(), 2 * tenMs) << "too short to judge its edges";
    if (e.kind == Kind::OneShot) {
        // Starts from silence and dies away completely instead of being cut off.
        EXPECT_LT(std::abs(s.front()), 0.01 * fullScale) << e.name << " starts with a step";
        EXPECT_LT(std::abs(s.back()), 0.002 * fullScale) << e.name << " ends with a step";
        // The last 10 ms must average below roughly 104 units, so a tail that is still sounding
        // fails even when its final sample happens to be near zero.
        EXPECT_LT(dbfs(rmsOf(s, s.size() - tenMs, s.size())), -50.0) << e.name << " is cut off";
        return;
    }
    // The level checks below take 25 of these 10 ms windows from each end; more than 50 in total
    // keeps the two from overlapping.
    ASSERT_GT(s.size(), 50 * tenMs) << "too short to judge its loop seam";
    // A loop: the last sample must lead into the first like any two neighbours do, both near zero...
    std::vector<double> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(double(s[i]) - s[i - 1]));
    // Puts the 99th percentile step in its place without sorting the rest. A loop of 441000
    // samples has 440999 steps, and the one at index 436589 is taken.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const double p99 = steps[steps.size() * 99 / 100];
    const double seam = std::abs(double(s.front()) - s.back());
    EXPECT_LT(std::abs(s.front()), 0.03 * fullScale) << e.name;
    EXPECT_LT(std::abs(s.back()), 0.03 * fullScale) << e.name;
    EXPECT_LT(seam, 0.03 * fullScale) << e.name << " clicks at the loop point";
    // The fixed limit above is about 983 units; this one is relative, so in a smooth or quiet loop
    // a much smaller jump already fails.
    EXPECT_LE(seam, p99) << e.name << " jumps at the loop point more than within the sound";
    // ...and no fade hides the seam: the level either side matches the body of the loop.
    const double body = dbfs(rmsOf(s, 0, s.size()));
    // The first and last 250 ms may be at most 12 dB below the whole loop, about a quarter of its
    // amplitude.
    EXPECT_GT(dbfs(rmsOf(s, 0, 25 * tenMs)), body - 12.0) << e.name << " fades in";
    EXPECT_GT(dbfs(rmsOf(s, s.size() - 25 * tenMs, s.size())), body - 12.0) << e.name << " fades out";
}

// Compares the engine's own loader with the strict parser's result, so the two must agree on rate
// and frame count for each asset.
TEST_P(SoundAsset, EngineLoaderAcceptsIt) {
    const auto clip = eng::LoadWav(path.string());
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_EQ(clip->SampleRate(), int(wav.rate));
    EXPECT_EQ(clip->Channels(), 1) << "3D sounds need mono data";
    EXPECT_EQ(clip->FrameCount(), wav.samples.size());
}

INSTANTIATE_TEST_SUITE_P(All, SoundAsset, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<Expected>& info) { return std::string(info.param.name); });

// Any other WAV dropped into the folder is held to the same format and level rules, and the whole
// folder stays within its download budget.
TEST(SoundAssetFolder, EveryWavIsValidAndTheFolderFitsTheBudget) {
    const fs::path dir = soundDir();
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::uintmax_t total = 0;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Other file types are skipped before the total is updated, so they do not count towards
        // the budget.
        if (entry.path().extension() != ".wav") continue;
        ++count;
        total += entry.file_size();
        std::string error;
        const auto wav = parseMonoPcm16(readFile(entry.path()), error);
        ASSERT_TRUE(wav) << entry.path() << ": " << error;
        const double seconds = double(wav->samples.size()) / wav->rate;
        EXPECT_GT(seconds, 0.02) << entry.path();
        EXPECT_LT(seconds, 60.0) << entry.path();
        checkLevels(entry.path().filename().string(), *wav);
    }
    // Extra files are welcome, which is why this is a lower bound; the parameterised tests check
    // that each listed name exists.
    EXPECT_GE(count, int(std::size(kSounds)));
    EXPECT_LT(total, 8u * 1024 * 1024) << "sound assets exceed 8 MiB";
}

}  // namespace
