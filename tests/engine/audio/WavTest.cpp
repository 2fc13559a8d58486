// WAV loading: the formats the game ships, and every way a damaged file must fail cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Log.h"

namespace eng {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds WAV images byte by byte in memory and checks what the engine makes of them. The Put
// helpers append little-endian fields to a buffer, and FmtBody, Riff and Wav stack on them to form
// whole files. Tables of valid and bad cases go through a temporary file into LoadWav, with a
// LogCapture alive around the call to count warnings. The truncation and corruption tests skip the
// disk and give their bytes straight to ParseWav, which returns its reason through a string. The
// last test exercises the AudioClip factories directly.
void PutU16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void PutU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// The size field counts the body without its pad byte: a 3-byte body is stored with size 3 but
// takes 12 bytes in all, header and pad included.
void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
    PutTag(b, tag);
    PutU32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

// The defaults describe a plain 16-bit mono PCM file. The cases fill this by position, as in {1,
// 2, 8000, 16, true}, so the order of the fields matters.
struct Fmt {
    std::uint16_t code = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    bool extensible = false;
};

// Gives 16 bytes for the plain form and 40 for the extensible one. Nothing is validated here, so
// the bad cases can ask for zero channels or odd bit depths.
Bytes FmtBody(const Fmt& f) {
    Bytes b;
    // Derived from the other fields so that they agree: 16-bit stereo gives 4 bytes per frame, and
    // at 8000 Hz a byte rate of 32000.
    const std::uint16_t align = std::uint16_t(f.channels * f.bits / 8);
    // 0xFFFE marks the extensible layout; the real format code then moves to the start of the
    // sub-format field.
    PutU16(b, f.extensible ? 0xFFFE : f.code);
    PutU16(b, f.channels);
    PutU32(b, f.rate);
    PutU32(b, f.rate * align);
    PutU16(b, align);
    PutU16(b, f.bits);
    if (f.extensible) {
        // Counts the bytes that follow it: 2 for valid bits, 4 for the mask and 16 for the GUID.
        PutU16(b, 22);                    // cbSize
        PutU16(b, f.bits);                // valid bits
        // 3 is front left plus front right, 4 is front centre.
        PutU32(b, f.channels == 2 ? 3 : 4);  // channel mask
        PutU16(b, f.code);                // sub-format GUID, first two bytes carry the code
        // The rest of the GUID stays zero, and the extensible cases are still expected to decode.
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    return b;
}

// RIFF header (size field filled in) + the given chunks.
Bytes Riff(const Bytes& chunks, const char* form = "WAVE", const char* magic = "RIFF") {
    Bytes b;
    PutTag(b, magic);
    // Counts the form tag and the chunks but not the eight bytes before them.
    PutU32(b, std::uint32_t(4 + chunks.size()));
    PutTag(b, form);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// The fixed order gives fixed offsets, which later cases rely on when they patch bytes: samples
// begin at 44, or at 68 with the extensible fmt chunk.
Bytes Wav(const Fmt& f, const Bytes& data) {
    Bytes chunks;
    PutChunk(chunks, "fmt ", FmtBody(f));
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

Bytes Int16Data(std::initializer_list<std::int16_t> samples) {
    Bytes b;
    for (std::int16_t s : samples) PutU16(b, std::uint16_t(s));
    return b;
}

Bytes FloatData(std::initializer_list<float> samples) {
    Bytes b;
    for (float s : samples) {
        std::uint32_t bits;
        // Copies the bit pattern unchanged, so a NaN reaches the file as it is; 0.5 becomes
        // 0x3F000000.
        std::memcpy(&bits, &s, 4);
        PutU32(b, bits);
    }
    return b;
}

// The name matters beyond the path, since the valid cases expect the clip to be named after the
// file without its extension. The stream closes on return, so the bytes are on disk before the
// loader opens the file.
std::string WriteFile(const std::string& name, const Bytes& bytes) {
    const std::string path = (std::filesystem::path(testing::TempDir()) / (name + ".wav")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// One of the two sample lists is filled, according to `format`; the other stays empty.
struct ValidCase {
    const char* name;
    Bytes file;
    int rate;
    int channels;
    ESampleFormat format;
    std::vector<std::int16_t> int16;  // expected samples when Int16
    std::vector<float> floats;        // expected samples when Float32
};

// Each entry pairs a file image with the samples it must decode to. The 8-bit expectations follow
// (value - 128) * 256: 0 gives -32768, 64 gives -16384 and 255 gives 32512, so the top of the
// 16-bit range is not reached.
std::vector<ValidCase> ValidCases() {
    std::vector<ValidCase> cases;
    // 8-bit is unsigned around 128 and widens to 16 bit.
    cases.push_back({"pcm8_mono", Wav({1, 1, 8000, 8}, Bytes{0, 128, 255, 64}), 8000, 1, ESampleFormat::Int16,
                     {-32768, 0, 32512, -16384}, {}});
    cases.push_back({"pcm8_stereo", Wav({1, 2, 11025, 8}, Bytes{128, 0, 255, 128}), 11025, 2, ESampleFormat::Int16,
                     {0, -32768, 32512, 0}, {}});
    cases.push_back({"pcm16_mono", Wav({1, 1, 22050, 16}, Int16Data({0, 1, -1, 32767, -32768})), 22050, 1,
                     ESampleFormat::Int16, {0, 1, -1, 32767, -32768}, {}});
    cases.push_back({"pcm16_stereo", Wav({1, 2, 44100, 16}, Int16Data({1000, -1000, 32767, -32768})), 44100, 2,
                     ESampleFormat::Int16, {1000, -1000, 32767, -32768}, {}});
    cases.push_back({"float_mono", Wav({3, 1, 48000, 32}, FloatData({0.5f, -0.25f, 1.0f})), 48000, 1,
                     ESampleFormat::Float32, {}, {0.5f, -0.25f, 1.0f}});
    cases.push_back({"float_stereo", Wav({3, 2, 48000, 32}, FloatData({0.1f, -0.1f, 0.2f, -0.2f})), 48000, 2,
                     ESampleFormat::Float32, {}, {0.1f, -0.1f, 0.2f, -0.2f}});
    cases.push_back({"pcm16_extensible", Wav({1, 2, 44100, 16, true}, Int16Data({7, -7})), 44100, 2,
                     ESampleFormat::Int16, {7, -7}, {}});
    cases.push_back({"float_extensible", Wav({3, 1, 44100, 32, true}, FloatData({-0.75f})), 44100, 1,
                     ESampleFormat::Float32, {}, {-0.75f}});
    // Non-finite floats are silenced rather than poisoning the mix.
    cases.push_back({"float_nan", Wav({3, 1, 8000, 32}, FloatData({std::numeric_limits<float>::quiet_NaN(), 0.5f})),
                     8000, 1, ESampleFormat::Float32, {}, {0.0f, 0.5f}});
    {
        // An odd-sized chunk before fmt (with its pad byte) and data placed before fmt.
        Bytes chunks;
        PutChunk(chunks, "LIST", Bytes{1, 2, 3});
        // Placed ahead of fmt, the samples cannot be interpreted when they are met; the loader has
        // to come back to them once the format is known.
        PutChunk(chunks, "data", Int16Data({5, 6}));
        PutChunk(chunks, "fmt ", FmtBody({1, 1, 16000, 16}));
        cases.push_back({"chunks_any_order", Riff(chunks), 16000, 1, ESampleFormat::Int16, {5, 6}, {}});
    }
    // A trailing partial frame is dropped: 6 bytes of 16-bit stereo is one frame.
    cases.push_back({"partial_frame", Wav({1, 2, 8000, 16}, Bytes{1, 0, 2, 0, 3, 0}), 8000, 2, ESampleFormat::Int16,
                     {1, 2}, {}});
    {
        // A damaged chunk after a complete sound does not spoil it.
        Bytes file = Wav({1, 1, 8000, 16}, Int16Data({9}));
        // Only a header is appended: it promises 1000 bytes that do not exist, and the RIFF size
        // still describes the file without it.
        PutTag(file, "junk");
        PutU32(file, 1000);
        cases.push_back({"damaged_trailer", file, 8000, 1, ESampleFormat::Int16, {9}, {}});
    }
    return cases;
}

TEST(WavLoad, ValidFilesDecode) {
    for (const ValidCase& c : ValidCases()) {
        SCOPED_TRACE(c.name);
        // Created before the load so that a warning raised while decoding is counted; a valid file
        // must produce none.
        LogCapture log;
        auto clip = LoadWav(WriteFile(c.name, c.file));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(log.Count(ELogLevel::Warning), 0);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Channels(), c.channels);
        ASSERT_EQ(clip->Format(), c.format);
        // The lists hold interleaved samples, so the frame count is this divided by the channel
        // count: four stereo values are two frames.
        const std::size_t samples = c.format == ESampleFormat::Int16 ? c.int16.size() : c.floats.size();
        EXPECT_EQ(clip->FrameCount(), samples / std::size_t(c.channels));
        EXPECT_DOUBLE_EQ(clip->Length(), double(clip->FrameCount()) / c.rate);
        if (c.format == ESampleFormat::Int16) {
            EXPECT_EQ(std::vector<std::int16_t>(clip->Int16Samples().begin(), clip->Int16Samples().end()), c.int16);
            EXPECT_TRUE(clip->FloatSamples().empty());
        } else {
            // Exact comparison is intended, as float samples must come through unchanged. The NaN
            // case works because its expected value is 0.
            EXPECT_EQ(std::vector<float>(clip->FloatSamples().begin(), clip->FloatSamples().end()), c.floats);
            EXPECT_TRUE(clip->Int16Samples().empty());
        }
    }
}

// `reason` is matched as a substring, so the rest of the message may change freely.
struct BadCase {
    const char* name;
    Bytes file;
    const char* reason;  // text the warning must contain
};

std::vector<BadCase> BadCases() {
    // 52 bytes: RIFF header up to 12, fmt chunk up to 36, data header up to 44, then four samples.
    // The cuts below land at 10 inside the header, at 12 right after it, at 30 inside the fmt
    // body, and one byte before the end, which leaves 7 of the 8 data bytes.
    const Bytes good = Wav({1, 1, 8000, 16}, Int16Data({1, 2, 3, 4}));
    std::vector<BadCase> cases;
    cases.push_back({"empty", Bytes{}, "too short"});
    cases.push_back({"truncated_header", Bytes(good.begin(), good.begin() + 10), "too short"});
    cases.push_back({"header_only", Bytes(good.begin(), good.begin() + 12), "no fmt chunk"});
    cases.push_back({"cut_in_fmt", Bytes(good.begin(), good.begin() + 30), "fmt chunk is truncated"});
    cases.push_back({"cut_in_data", Bytes(good.begin(), good.end() - 1), "data chunk declares 8 bytes but only 7"});
    {
        Bytes f = good;
        // Together with the next byte this declares 65535 bytes of data.
        f[40] = 0xFF;  // data size low byte: far more than the file holds
        f[41] = 0xFF;
        cases.push_back({"data_larger_than_file", f, "data chunk declares"});
    }
    {
        Bytes f = good;
        std::memcpy(f.data(), "RIFX", 4);
        cases.push_back({"wrong_magic", f, "not a RIFF/WAVE file"});
    }
    cases.push_back({"wrong_form", Riff({}, "AVI "), "not a RIFF/WAVE file"});
    {
        Bytes chunks;
        // Two bytes short of the smallest fmt body, so the bits field is absent.
        PutChunk(chunks, "fmt ", Bytes(14, 0));
        PutChunk(chunks, "data", Int16Data({1}));
        cases.push_back({"fmt_too_short", Riff(chunks), "fmt chunk is too short"});
    }
    {
        Bytes chunks;
        PutChunk(chunks, "fmt ", FmtBody({1, 1, 8000, 16}));
        cases.push_back({"no_data", Riff(chunks), "no data chunk"});
    }
    {
        Bytes chunks;
        PutChunk(chunks, "data", Int16Data({1}));
        cases.push_back({"no_fmt", Riff(chunks), "no fmt chunk"});
    }
    {
        Bytes chunks;
        // Written by hand because PutChunk would store the true size; this header declares 500
        // bytes and has no body.
        PutTag(chunks, "LIST");
        PutU32(chunks, 500);
        cases.push_back({"chunk_past_end", Riff(chunks), "chunk 'LIST' runs past the end"});
    }
    {
        Bytes f = Wav({1, 1, 8000, 16, true}, Int16Data({1}));
        // Cut the extensible fmt chunk to 16 bytes of its 40: still a well-formed chunk, too short a body.
        Bytes chunks;
        // Skips the 12-byte RIFF header and the 8-byte chunk header. The 16 bytes kept would be
        // enough for plain PCM, but their code is still 0xFFFE.
        PutChunk(chunks, "fmt ", Bytes(f.begin() + 20, f.begin() + 36));
        PutChunk(chunks, "data", Int16Data({1}));
        cases.push_back({"extensible_too_short", Riff(chunks), "extensible fmt chunk is too short"});
    }
    // The data in the four format cases makes up whole frames, 6 bytes being two 24-bit samples,
    // so the format is the one thing left to object to.
    cases.push_back({"pcm24", Wav({1, 1, 8000, 24}, Bytes(6, 0)), "unsupported sample format"});
    cases.push_back({"float64", Wav({3, 1, 8000, 64}, Bytes(16, 0)), "unsupported sample format"});
    cases.push_back({"float16", Wav({3, 1, 8000, 16}, Bytes(4, 0)), "unsupported sample format"});
    cases.push_back({"alaw", Wav({6, 1, 8000, 8}, Bytes(4, 0)), "unsupported sample format"});
    cases.push_back({"three_channels", Wav({1, 3, 8000, 16}, Bytes(6, 0)), "unsupported channel count 3"});
    cases.push_back({"zero_channels", Wav({1, 0, 8000, 16}, Bytes(6, 0)), "unsupported channel count 0"});
    cases.push_back({"zero_rate", Wav({1, 1, 0, 16}, Bytes(6, 0)), "unsupported sample rate 0"});
    cases.push_back({"empty_data", Wav({1, 1, 8000, 16}, Bytes{}), "no complete sample frame"});
    // A 16-bit stereo frame needs 4 bytes and the chunk declares 3; its pad byte must not be
    // counted as sound.
    cases.push_back({"less_than_a_frame", Wav({1, 2, 8000, 16}, Bytes{1, 2, 3}), "no complete sample frame"});
    return cases;
}

TEST(WavLoad, BadFilesGiveNullAndOneWarningNamingFileAndFault) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(c.name, c.file);
        LogCapture log;
        EXPECT_EQ(LoadWav(path), nullptr);
        // Fatal because the checks below index the first line. Requiring exactly one also catches
        // a fault that is reported twice.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, ELogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
    }
}

TEST(WavLoad, MissingFileAndDirectoryAreReported) {
    LogCapture log;
    const std::string missing = testing::TempDir() + "/no_such_sound.wav";
    EXPECT_EQ(LoadWav(missing), nullptr);
    EXPECT_EQ(LoadWav(testing::TempDir()), nullptr);
    // The lines are then read in call order: the missing file first, the directory second.
    ASSERT_EQ(log.Count(ELogLevel::Warning), 2);
    EXPECT_NE(log.Lines()[0].text.find(missing), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find("file not found"), std::string::npos);
    EXPECT_NE(log.Lines()[1].text.find("not a regular file"), std::string::npos);
}

// The data chunk comes last, so every strict prefix of a file is damaged somewhere; each must be
// refused without reading past the end (the sanitizer build checks the bounds).
TEST(WavLoad, EveryTruncationIsRefused) {
    // 84 bytes, 68 of headers and 16 of samples, so the cuts also pass through the longer fmt
    // body.
    const Bytes extensible = Wav({3, 2, 8000, 32, true}, FloatData({0.1f, 0.2f, 0.3f, 0.4f}));
    const Bytes plain = Wav({1, 1, 8000, 8}, Bytes{1, 2, 3});  // odd data size: pad byte at the end
    for (const Bytes* file : {&extensible, &plain}) {
        const std::size_t cut = file == &plain ? file->size() - 1 : file->size();  // a missing pad is fine
        for (std::size_t n = 0; n < cut; ++n) {
            SCOPED_TRACE(n);
            std::string why;
            // The span ends at n although the vector goes on, so a read past the cut would still
            // find plausible bytes; the refusal has to come from the length.
            EXPECT_EQ(ParseWav(std::span(file->data(), n), "cut", &why), nullptr);
            EXPECT_FALSE(why.empty());
        }
        // The uncut length must decode, which shows that the refusals above came from the cut and
        // not from a badly built file.
        EXPECT_NE(ParseWav(std::span(file->data(), cut), "whole"), nullptr);
    }
}

// Random corruption of sizes and fields either decodes to a consistent clip or fails with a reason.
TEST(WavLoad, CorruptedBytesNeverBreakTheParser) {
    Bytes chunks;
    // An odd-sized chunk in front means that a corrupted size here shifts where all later chunks
    // are looked for.
    PutChunk(chunks, "LIST", Bytes{1, 2, 3, 4, 5});
    PutChunk(chunks, "fmt ", FmtBody({1, 2, 8000, 16, true}));
    PutChunk(chunks, "data", Int16Data({1, 2, 3, 4, 5, 6, 7, 8}));
    const Bytes original = Riff(chunks);
    // A fixed seed gives the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        Bytes f = original;
        const int flips = 1 + int(rng() % 4);
        // A position may be picked twice or receive the value it already had, so some rounds leave
        // the file unchanged; both outcomes below are therefore accepted.
        for (int i = 0; i < flips; ++i) f[rng() % f.size()] = std::uint8_t(rng());
        // About a quarter of the rounds also shorten the file, to anywhere from 0 bytes to one
        // less than its full length.
        if (rng() % 4 == 0) f.resize(rng() % f.size());
        std::string why;
        auto clip = ParseWav(f, "fuzz", &why);
        if (!clip) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        // Channels and frames come from corrupted fields, so the stored samples must match their
        // product for a player to stay in bounds.
        const std::size_t samples = clip->FrameCount() * std::size_t(clip->Channels());
        EXPECT_GT(clip->FrameCount(), 0u);
        EXPECT_TRUE(clip->Channels() == 1 || clip->Channels() == 2);
        EXPECT_EQ(clip->Format() == ESampleFormat::Int16 ? clip->Int16Samples().size() : clip->FloatSamples().size(),
                  samples);
    }
}

TEST(AudioClipTest, FactoriesRejectImpossibleShapes) {
    LogCapture log;
    // The three calls fail for different reasons: a rate of 0, three channels, and three samples
    // that do not divide into stereo frames. Each is expected to log one warning.
    EXPECT_EQ(AudioClip::FromInt16("r", 0, 1, {1, 2}), nullptr);
    EXPECT_EQ(AudioClip::FromInt16("c", 8000, 3, {1, 2, 3}), nullptr);
    EXPECT_EQ(AudioClip::FromFloat("f", 8000, 2, {0.1f, 0.2f, 0.3f}), nullptr);
    EXPECT_EQ(log.Count(ELogLevel::Warning), 3);
    // 500 interleaved samples in two channels are 250 frames, which last 0.25 s at 1000 Hz.
    auto a = AudioClip::FromInt16("a", 1000, 2, std::vector<std::int16_t>(500, 0));
    auto b = AudioClip::FromInt16("a", 1000, 2, std::vector<std::int16_t>(500, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->FrameCount(), 250u);
    EXPECT_DOUBLE_EQ(a->Length(), 0.25);
    // The name and samples are identical, so the id must identify the clip object and not its
    // content.
    EXPECT_NE(a->Id(), b->Id());
}

}  // namespace
}  // namespace eng
