#pragma once
// Picks the mixer for a run: the device mixer when there is a device, else the null mixer.
#include <memory>
#include <string>

#include "engine/audio/Mixer.h"

namespace eng {

/// Headless runs get the null mixer without opening a device and without a log line. Otherwise the
/// default device is opened; when that fails the null mixer is returned and exactly one line says
/// that sound is off.
std::unique_ptr<IAudioMixer> CreateAudioMixer(bool headless);
/// As above with a named device (empty: the default one).
std::unique_ptr<IAudioMixer> CreateAudioMixer(bool headless, const std::string& deviceName);

}  // namespace eng
