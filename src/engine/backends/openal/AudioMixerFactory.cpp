/*
 * Tries the OpenAL device mixer and falls back to the null mixer, so callers get a mixer either
 * way.
 */
#include "engine/backends/openal/AudioMixerFactory.h"

#include "engine/backends/null/NullMixer.h"
#include "engine/backends/openal/OpenALMixer.h"
#include "engine/runtime/Log.h"

namespace eng {

std::unique_ptr<IAudioMixer> CreateAudioMixer(bool headless) { return CreateAudioMixer(headless, std::string()); }

std::unique_ptr<IAudioMixer> CreateAudioMixer(bool headless, const std::string& deviceName) {
    if (headless) return std::make_unique<NullMixer>();
    std::string why;
    // An empty name turns into a null pointer, which is how OpenAL is asked for its default
    // device.
    if (auto mixer = OpenALMixer::Create(deviceName.empty() ? nullptr : deviceName.c_str(), &why)) return mixer;
    Debug::Log("audio: no audio device, sound is off (" + why + ")");
    return std::make_unique<NullMixer>();
}

}  // namespace eng
