#pragma once
// Decoded sound data: interleaved PCM samples in memory, as 16-bit integers or 32-bit floats.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

enum class ESampleFormat { Int16, Float32 };

class AudioClip {
public:
    /// Builds a clip from interleaved samples. Returns null (and logs one warning) when the rate is
    /// not positive, the channel count is not 1 or 2, or the sample count is not a whole number of
    /// frames.
    static std::shared_ptr<AudioClip> FromInt16(std::string name, int sampleRate, int channels,
                                                std::vector<std::int16_t> samples);
    static std::shared_ptr<AudioClip> FromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples);

    const std::string& Name() const { return mName; }
    int SampleRate() const { return mSampleRate; }
    int Channels() const { return mChannels; }
    ESampleFormat Format() const { return mFormat; }
    /// Sample frames (one sample per channel each).
    std::size_t FrameCount() const { return mFrames; }
    /// Length in seconds at pitch 1.
    double Length() const { return mSampleRate > 0 ? double(mFrames) / double(mSampleRate) : 0.0; }

    /// Interleaved samples; only the span that matches Format() is non-empty.
    std::span<const std::int16_t> Int16Samples() const { return mInt16; }
    std::span<const float> FloatSamples() const { return mFloat; }

    /// Unique for the process lifetime (never reused, unlike an address); mixers key caches on it.
    std::uint64_t Id() const { return mId; }

private:
    AudioClip(std::string name, int sampleRate, int channels, ESampleFormat format, std::size_t frames);

    std::string mName;
    int mSampleRate = 0;
    int mChannels = 0;
    ESampleFormat mFormat = ESampleFormat::Int16;
    std::size_t mFrames = 0;
    std::vector<std::int16_t> mInt16;
    std::vector<float> mFloat;
    std::uint64_t mId = 0;
};

/// Parses a RIFF/WAVE image: PCM 8 or 16 bit, or IEEE float 32 bit, mono or stereo (plain or
/// extensible fmt chunk). 8-bit data is widened to 16 bit. On failure returns null and, when `error`
/// is given, stores what is wrong; never reads outside `bytes`.
std::shared_ptr<AudioClip> ParseWav(std::span<const std::uint8_t> bytes, std::string name,
                                    std::string* error = nullptr);

/// Loads a WAV file; the clip is named after the file's stem ("sounds/shot.wav" -> "shot").
/// On failure returns null and logs one warning naming the file and the fault.
std::shared_ptr<AudioClip> LoadWav(const std::string& path);

}  // namespace eng
