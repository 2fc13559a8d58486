/*
 * Turns WAV data into AudioClip objects holding either 16-bit or float samples. LoadWav reads a
 * whole file and hands the bytes to ParseWav, which finds the fmt and data chunks, has ParseFormat
 * check the format, converts the samples and passes them to FromInt16 or FromFloat. Those two can
 * also be called directly with samples, so they check the shape themselves. Failure at any stage
 * gives a null clip: ParseWav reports the reason through its error argument, while LoadWav and the
 * two factories log it.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/runtime/Log.h"

namespace eng {
namespace {

// Larger files are refused rather than read into memory whole.
constexpr std::uintmax_t kMaxWavBytes = 256u * 1024u * 1024u;
// This bound also lets the rate be converted to int in ParseWav without overflow.
constexpr std::uint32_t kMaxSampleRate = 768000;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Atomic, so clips created on different threads still get distinct ids. Counting starts at 1.
std::atomic<std::uint64_t> gNextClipId{1};

// Assembles a little-endian value byte by byte, so neither the host's byte order nor alignment
// matters: 0x34 0x12 reads as 0x1234. Nothing is bounds-checked here; callers must first make sure
// the bytes exist.
std::uint16_t ReadU16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift, because a byte of 0x80 or more moved up 24 bits would not
// fit a signed int.
std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// Compares exactly four bytes, case and trailing spaces included, as in "fmt ". The caller
// guarantees that four bytes are present.
bool TagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Unprintable bytes become '?' so that a binary file cannot put control characters into the log.
std::string TagText(std::span<const std::uint8_t> b, std::size_t at) {
    std::string s;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = char(b[at + i]);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

// The channel test comes before the modulo, which rules out a division by zero. Five samples in
// stereo are refused, while zero samples pass and make a clip of no frames.
bool ValidShape(const std::string& name, int sampleRate, int channels, std::size_t samples) {
    std::string why;
    if (sampleRate <= 0) why = "sample rate " + std::to_string(sampleRate) + " is not positive";
    else if (channels != 1 && channels != 2) why = std::to_string(channels) + " channels (mono or stereo only)";
    else if (samples % std::size_t(channels) != 0) why = "sample count is not a whole number of frames";
    if (why.empty()) return true;
    Debug::LogWarning("audio: clip '" + name + "' rejected: " + why);
    return false;
}

struct WavFormat {
    std::uint16_t code = 0;  // kFormatPcm or kFormatFloat after resolving the extensible form
    int channels = 0;
    std::uint32_t sampleRate = 0;
    int bits = 0;
};

// Reads the fmt chunk body; returns an error text or nothing.
std::optional<std::string> ParseFormat(std::span<const std::uint8_t> body, WavFormat& out) {
    // The 16 bytes cover every field read below. Bytes 8 to 13, the byte rate and block size, are
    // ignored, since ParseWav works out the frame size from channels and bits.
    if (body.size() < 16) return "fmt chunk is too short (" + std::to_string(body.size()) + " bytes)";
    std::uint16_t code = ReadU16(body, 0);
    out.channels = ReadU16(body, 2);
    out.sampleRate = ReadU32(body, 4);
    out.bits = ReadU16(body, 14);
    if (code == kFormatExtensible) {
        // cbSize, valid bits and channel mask precede the sub-format GUID, whose first two bytes
        // carry the plain format code.
        if (body.size() < 40) return std::string("extensible fmt chunk is too short (") +
                                     std::to_string(body.size()) + " bytes)";
        // The sub-format starts at 24: 16 basic bytes, then 2 for cbSize, 2 for valid bits and 4
        // for the channel mask.
        code = ReadU16(body, 24);
    }
    out.code = code;
    if (out.channels != 1 && out.channels != 2)
        return "unsupported channel count " + std::to_string(out.channels) + " (mono or stereo only)";
    if (out.sampleRate == 0 || out.sampleRate > kMaxSampleRate)
        return "unsupported sample rate " + std::to_string(out.sampleRate);
    // Code and bit depth must match as a pair, so 24-bit PCM and 64-bit float are both refused.
    // The sample loops in ParseWav handle just these three layouts.
    const bool pcm = code == kFormatPcm && (out.bits == 8 || out.bits == 16);
    const bool flt = code == kFormatFloat && out.bits == 32;
    if (!pcm && !flt)
        return "unsupported sample format (code " + std::to_string(code) + ", " + std::to_string(out.bits) +
               " bits; PCM 8/16-bit or float 32-bit only)";
    return std::nullopt;
}

}  // namespace

// Leaves the sample storage empty; the factory that calls it moves the samples in afterwards, into
// the vector that matches the format.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, ESampleFormat format, std::size_t frames)
    : mName(std::move(name)),
      mSampleRate(sampleRate),
      mChannels(channels),
      mFormat(format),
      mFrames(frames),
      mId(gNextClipId.fetch_add(1)) {}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, int sampleRate, int channels,
                                                std::vector<std::int16_t> samples) {
    if (!ValidShape(name, sampleRate, channels, samples.size())) return nullptr;
    // Channels are known to be 1 or 2 here and to divide the count evenly: 88200 stereo samples
    // make 44100 frames.
    const std::size_t frames = samples.size() / std::size_t(channels);
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), sampleRate, channels, ESampleFormat::Int16, frames));
    clip->mInt16 = std::move(samples);
    return clip;
}

// Finite samples are kept as they are, even outside -1 to 1; only NaN and infinities are replaced,
// by silence.
std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples) {
    if (!ValidShape(name, sampleRate, channels, samples.size())) return nullptr;
    // A NaN or infinity would poison the whole mix downstream.
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
    const std::size_t frames = samples.size() / std::size_t(channels);
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), sampleRate, channels, ESampleFormat::Float32, frames));
    clip->mFloat = std::move(samples);
    return clip;
}

// The error text is optional and is written only when parsing itself fails. The bytes are viewed,
// not copied, until the samples are converted, so they must stay valid during the call.
std::shared_ptr<AudioClip> ParseWav(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Must come first, as the tag checks read up to byte 11 without testing the size.
    if (bytes.size() < 12) return fail("file is too short for a RIFF header (" + std::to_string(bytes.size()) + " bytes)");
    if (!TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE"))
        return fail("not a RIFF/WAVE file (starts with '" + TagText(bytes, 0) + "', form '" + TagText(bytes, 8) + "')");

    // The RIFF size field is often wrong in the wild, so chunks are bounded by the real size only.
    std::optional<std::span<const std::uint8_t>> fmtBody;
    std::optional<std::span<const std::uint8_t>> dataBody;
    std::size_t pos = 12;
    // pos never exceeds the size, so the subtraction cannot wrap around. Eight bytes are a chunk's
    // tag and length; fewer than that at the end are ignored.
    while (bytes.size() - pos >= 8) {
        const std::uint32_t size = ReadU32(bytes, pos + 4);
        const std::size_t body = pos + 8;
        const std::size_t remain = bytes.size() - body;
        const bool isFmt = TagIs(bytes, pos, "fmt ");
        const bool isData = TagIs(bytes, pos, "data");
        // Tested before subspan, which requires the range to lie inside the file.
        if (size > remain) {
            if (isFmt) return fail("fmt chunk is truncated");
            if (isData)
                return fail("data chunk declares " + std::to_string(size) + " bytes but only " +
                            std::to_string(remain) + " remain in the file");
            // A damaged trailing chunk does not matter once the sound itself is complete.
            if (fmtBody && dataBody) break;
            return fail("chunk '" + TagText(bytes, pos) + "' runs past the end of the file");
        }
        // The first chunk of each kind wins and later duplicates are skipped. Decoding waits until
        // the loop is over, so fmt and data may come in either order.
        if (isFmt && !fmtBody) fmtBody = bytes.subspan(body, size);
        if (isData && !dataBody) dataBody = bytes.subspan(body, size);
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        const std::size_t next = body + std::size_t(size) + (size & 1u);
        if (next >= bytes.size()) break;
        pos = next;
    }
    if (!fmtBody) return fail("no fmt chunk");
    if (!dataBody) return fail("no data chunk");

    WavFormat fmt;
    if (auto why = ParseFormat(*fmtBody, fmt)) return fail(*why);

    // Never zero, because ParseFormat lets through only 1 or 2 channels and 8, 16 or 32 bits.
    // Stereo 16-bit gives 4 bytes, so 1003 bytes of data hold 250 frames and 3 bytes are dropped.
    const std::size_t frameBytes = std::size_t(fmt.channels) * std::size_t(fmt.bits / 8);
    const std::size_t frames = dataBody->size() / frameBytes;  // a trailing partial frame is dropped
    if (frames == 0) return fail("data chunk holds no complete sample frame");
    const std::size_t count = frames * std::size_t(fmt.channels);
    const std::span<const std::uint8_t> data = *dataBody;
    const int rate = int(fmt.sampleRate);

    if (fmt.code == kFormatFloat) {
        std::vector<float> samples(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The bit pattern is read as an integer and copied into the float, which avoids an
            // unaligned or wrongly typed read of the byte buffer.
            const std::uint32_t bits = ReadU32(data, i * 4);
            std::memcpy(&samples[i], &bits, sizeof(float));
        }
        return AudioClip::FromFloat(std::move(name), rate, fmt.channels, std::move(samples));
    }
    std::vector<std::int16_t> samples(count);
    // Widened to the 16-bit range: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    if (fmt.bits == 8) {
        // 8-bit WAV is unsigned with 128 as silence.
        for (std::size_t i = 0; i < count; ++i) samples[i] = std::int16_t((int(data[i]) - 128) * 256);
    } else {
        // The cast reinterprets the upper half of the unsigned range as negative, so 0xFFFF
        // becomes -1.
        for (std::size_t i = 0; i < count; ++i) samples[i] = std::int16_t(ReadU16(data, i * 2));
    }
    return AudioClip::FromInt16(std::move(name), rate, fmt.channels, std::move(samples));
}

std::shared_ptr<AudioClip> LoadWav(const std::string& path) {
    namespace fs = std::filesystem;
    auto warn = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Debug::LogWarning("audio: cannot load '" + path + "': " + why);
        return nullptr;
    };
    // With an error code the filesystem calls report failure through it instead of throwing, so a
    // bad path ends in a warning and a null clip.
    std::error_code ec;
    const fs::path p(path);
    if (!fs::is_regular_file(p, ec)) return warn(fs::exists(p, ec) ? "not a regular file" : "file not found");
    const std::uintmax_t size = fs::file_size(p, ec);
    if (ec) return warn("cannot read the file size (" + ec.message() + ")");
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxWavBytes) return warn("file is too large (" + std::to_string(size) + " bytes)");

    std::ifstream in(p, std::ios::binary);
    if (!in) return warn("cannot open the file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // Catches a file that became shorter after its size was taken. An empty file skips the read,
    // passes here with 0 bytes and is turned down by ParseWav as too short.
    if (!in || std::uintmax_t(in.gcount()) != size) return warn("read failed");

    std::string why;
    // The clip is named after the file without folder or extension: "sounds/hit.wav" becomes
    // "hit".
    auto clip = ParseWav(bytes, p.stem().string(), &why);
    if (!clip) return warn(why);
    return clip;
}

}  // namespace eng
