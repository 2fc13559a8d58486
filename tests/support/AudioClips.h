#pragma once
// Clips and voice settings for the mixer tests (null and device mixers alike).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace longshot::test {

/// A silent clip; rate 1000 Hz makes lengths exact in milliseconds.
inline std::shared_ptr<eng::AudioClip> SilentClip(const std::string& name, double seconds, int channels = 1) {
    const auto frames = std::size_t(std::lround(seconds * 1000.0));
    return eng::AudioClip::FromInt16(name, 1000, channels,
                                     std::vector<std::int16_t>(frames * std::size_t(channels), 0));
}

inline eng::VoiceParams Voice(float volume = 1.0f, float pitch = 1.0f, bool loop = false) {
    eng::VoiceParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.loop = loop;
    return p;
}

inline const glm::quat kNoTurn(glm::vec3(0.0f));

}  // namespace longshot::test
