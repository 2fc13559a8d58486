// The OpenAL backend: choosing the mixer for a run (device or null fallback) and the device mixer
// itself, on OpenAL's output-less driver.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/Mixer.h"
#include "engine/backends/null/NullMixer.h"
#include "engine/backends/openal/AudioMixerFactory.h"
#include "engine/backends/openal/OpenALMixer.h"
#include "engine/runtime/Log.h"
#include "tests/support/AudioClips.h"

namespace eng {
namespace {

// The device tests run on OpenAL's output-less driver: no speakers, no hardware needed. It must be
// chosen before the library first initialises, hence at static-initialisation time.
[[maybe_unused]] const bool kNullAudioDriver = [] {
    // The final 1 overwrites a value already set in the environment, so a developer's own driver
    // choice cannot send these tests to real hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

using longshot::test::kNoTurn;
using longshot::test::SilentClip;
using longshot::test::Voice;

// ---- Choosing the mixer ----

TEST(AudioMixerFactory, NoDeviceGivesOneLineAndAWorkingNullMixer) {
    LogCapture log;
    // False asks for a device and the name matches none, which forces the fallback. The capture is
    // already in place, so the line logged during creation is seen.
    auto mixer = CreateAudioMixer(false, "longshot-no-such-device");
    ASSERT_NE(mixer, nullptr);
    auto* null = dynamic_cast<NullMixer*>(mixer.get());
    ASSERT_NE(null, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("no audio device, sound is off"), std::string::npos) << log.Lines()[0].text;

    // Half a second of sound at pitch 0.5 lasts 1.0 s. The null mixer has to keep that time
    // itself: after 0.5 s the voice still plays, after 1.0 s it is over.
    const VoiceId v = mixer->Play(SilentClip("shot", 0.5), Voice(1.0f, 0.5f));
    mixer->Update(0.5);
    EXPECT_TRUE(mixer->IsPlaying(v));
    mixer->Update(0.5);
    EXPECT_FALSE(mixer->IsPlaying(v));
    EXPECT_EQ(null->Plays().size(), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioMixerFactory, HeadlessIsSilentlyNull) {
    LogCapture log;
    auto mixer = CreateAudioMixer(true);
    EXPECT_NE(dynamic_cast<NullMixer*>(mixer.get()), nullptr);
    // Headless asks for silence, so unlike the fallback above it has nothing to report.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AudioMixerFactory, DeviceGivesTheDeviceMixerWithoutALine) {
    LogCapture log;
    auto mixer = CreateAudioMixer(false);
    // A null mixer here means that no device could be opened on this machine, in which case there
    // is no device mixer to check.
    if (dynamic_cast<NullMixer*>(mixer.get())) GTEST_SKIP() << "OpenAL's null driver is not available";
    EXPECT_NE(dynamic_cast<OpenALMixer*>(mixer.get()), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

// ---- Device mixer, on OpenAL's output-less driver ----

class OpenALMixerTest : public testing::Test {
protected:
    // A skip raised here also skips the test body, which is why the tests use the mixer without
    // checking it for null.
    void SetUp() override {
        std::string why;
        mixer = OpenALMixer::Create(nullptr, &why);
        if (!mixer) GTEST_SKIP() << "no OpenAL device: " << why;
    }
    float SourceF(VoiceId v, ALenum what) {
        // OpenAL calls act on the current context, so each reader selects this mixer's own first.
        // The -1 start value cannot be mistaken for a real gain, pitch or distance if the query
        // fails.
        mixer->MakeCurrent();
        ALfloat value = -1.0f;
        alGetSourcef(mixer->SourceOf(v), what, &value);
        return value;
    }
    int SourceI(VoiceId v, ALenum what) {
        mixer->MakeCurrent();
        ALint value = -1;
        alGetSourcei(mixer->SourceOf(v), what, &value);
        return value;
    }
    // The result is in OpenAL's coordinates, with z opposite to the engine's.
    glm::vec3 SourcePosition(VoiceId v) {
        mixer->MakeCurrent();
        glm::vec3 p(0.0f);
        alGetSource3f(mixer->SourceOf(v), AL_POSITION, &p.x, &p.y, &p.z);
        return p;
    }
    float ListenerGain() {
        mixer->MakeCurrent();
        ALfloat g = -1.0f;
        alGetListenerf(AL_GAIN, &g);
        return g;
    }
    std::unique_ptr<OpenALMixer> mixer;
};

TEST_F(OpenALMixerTest, PlayConfiguresASourceAndCachesOneBufferPerClip) {
    auto shot = SilentClip("shot", 1.0);
    // 2000 interleaved samples in two channels make 1000 frames, one second at 1000 Hz.
    auto music = AudioClip::FromFloat("music", 1000, 2, std::vector<float>(2000, 0.25f));
    const VoiceId a = mixer->Play(shot, Voice(2.0f, 0.5f));
    const VoiceId b = mixer->Play(shot, Voice(0.4f));
    const VoiceId c = mixer->Play(music, Voice(1.0f, 1.0f, true));
    // Both plays of the shot share one buffer, so three voices need three sources but two buffers.
    EXPECT_EQ(mixer->BufferCount(), 2);
    EXPECT_EQ(mixer->SourceCount(), 3);
    EXPECT_EQ(SourceI(a, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_FLOAT_EQ(SourceF(a, AL_GAIN), 2.0f);  // the device clamps after attenuation
    // The cap applies after distance attenuation. A volume of 2 halved by distance still plays at
    // 1, while cutting it to 1 beforehand would leave 0.5.
    EXPECT_FLOAT_EQ(SourceF(a, AL_MAX_GAIN), 1.0f);
    EXPECT_FLOAT_EQ(SourceF(a, AL_PITCH), 0.5f);
    EXPECT_EQ(SourceI(a, AL_BUFFER), SourceI(b, AL_BUFFER));
    EXPECT_EQ(SourceI(a, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SourceI(c, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceI(a, AL_SOURCE_RELATIVE), AL_TRUE);  // not spatial: at the listener

    // Changes to a playing voice reach its source at once, with no Update in between.
    mixer->SetVolume(b, 0.9f);
    mixer->SetPitch(b, 0.7f);
    EXPECT_FLOAT_EQ(SourceF(b, AL_GAIN), 0.9f);
    EXPECT_FLOAT_EQ(SourceF(b, AL_PITCH), 0.7f);
}

TEST_F(OpenALMixerTest, SpatialVoicesUseRightHandedPositionsAndMonoData) {
    auto stereo = AudioClip::FromInt16("engine", 1000, 2, std::vector<std::int16_t>(2000, 100));
    VoiceParams p = Voice();
    p.spatial = true;
    p.position = glm::vec3(1.0f, 2.0f, 3.0f);
    p.minDistance = 2.0f;
    p.maxDistance = 40.0f;
    const VoiceId v = mixer->Play(stereo, p);
    EXPECT_EQ(SourceI(v, AL_SOURCE_RELATIVE), AL_FALSE);
    // The engine's forward is +z and OpenAL's is -z, so z changes sign on the way in: 3 becomes
    // -3.
    EXPECT_EQ(SourcePosition(v), glm::vec3(1.0f, 2.0f, -3.0f));
    EXPECT_FLOAT_EQ(SourceF(v, AL_REFERENCE_DISTANCE), 2.0f);
    EXPECT_FLOAT_EQ(SourceF(v, AL_MAX_DISTANCE), 40.0f);
    ALint channels = 0;
    // OpenAL positions mono buffers only, so a stereo clip needs a mono version here. The inner
    // SourceI call runs first and makes the context current for this query.
    alGetBufferi(ALuint(SourceI(v, AL_BUFFER)), AL_CHANNELS, &channels);
    EXPECT_EQ(channels, 1);
    // Moving a voice must flip z just as Play does, or the sound would jump to the other side.
    mixer->SetPosition(v, glm::vec3(-4.0f, 0.0f, 7.0f));
    EXPECT_EQ(SourcePosition(v), glm::vec3(-4.0f, 0.0f, -7.0f));

    const VoiceId flat = mixer->Play(stereo, Voice());  // the same clip unpositioned keeps stereo
    alGetBufferi(ALuint(SourceI(flat, AL_BUFFER)), AL_CHANNELS, &channels);
    EXPECT_EQ(channels, 2);
    // One clip now owns two buffers, mono and stereo, so the cache cannot be keyed by clip alone.
    EXPECT_EQ(mixer->BufferCount(), 2);
}

TEST_F(OpenALMixerTest, ListenerAndMasterVolumeDriveTheListenerGain) {
    EXPECT_FLOAT_EQ(ListenerGain(), 0.0f);  // no listener yet
    const glm::quat yaw = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    mixer->SetListener(true, glm::vec3(1.0f, 2.0f, 3.0f), yaw);
    EXPECT_FLOAT_EQ(ListenerGain(), 1.0f);
    // The gain is the master volume while a listener exists and 0 otherwise, so both setters have
    // to recompute it.
    mixer->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(ListenerGain(), 0.5f);
    mixer->SetListener(false, glm::vec3(0.0f), kNoTurn);
    EXPECT_FLOAT_EQ(ListenerGain(), 0.0f);
    mixer->SetListener(true, glm::vec3(1.0f, 2.0f, 3.0f), yaw);
    mixer->SetMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(ListenerGain(), 0.0f);

    mixer->MakeCurrent();
    glm::vec3 pos(0.0f);
    alGetListener3f(AL_POSITION, &pos.x, &pos.y, &pos.z);
    EXPECT_EQ(pos, glm::vec3(1.0f, 2.0f, -3.0f));
    // OpenAL returns the forward vector in elements 0 to 2 and up in 3 to 5, so o[4] is the y of
    // up.
    ALfloat o[6] = {};
    alGetListenerfv(AL_ORIENTATION, o);
    // The 30 degree yaw turns +z into about (0.5, 0, 0.866). With z flipped, OpenAL should hold
    // 0.5 and -0.866.
    const glm::vec3 forward = yaw * glm::vec3(0, 0, 1);  // engine forward is +z
    EXPECT_NEAR(o[0], forward.x, 1e-6f);
    EXPECT_NEAR(o[2], -forward.z, 1e-6f);
    EXPECT_NEAR(o[4], 1.0f, 1e-6f);  // up stays up
}

TEST_F(OpenALMixerTest, VoicesEndByArithmeticAndFreeTheirSources) {
    auto clip = SilentClip("shot", 0.2);
    const VoiceId slow = mixer->Play(clip, Voice(1.0f, 0.5f));
    const VoiceId stopped = mixer->Play(clip, Voice());
    EXPECT_EQ(mixer->BusySourceCount(), 2);
    mixer->Stop(stopped);
    EXPECT_FALSE(mixer->IsPlaying(stopped));
    EXPECT_EQ(mixer->BusySourceCount(), 1);  // a stop frees at once

    // 0.2 s at pitch 0.5 lasts 0.4 s: at 0.399 the voice still runs, and one more millisecond ends
    // it.
    mixer->Update(0.399);
    EXPECT_TRUE(mixer->IsPlaying(slow));
    mixer->Update(0.001);
    EXPECT_FALSE(mixer->IsPlaying(slow));
    // An ended voice gives up its source number at once, though the source itself may stay busy
    // until its tail has drained.
    EXPECT_EQ(mixer->SourceOf(slow), 0u);
    mixer->Update(OpenALMixer::kDrainGrace);  // the tail has drained (or its grace is over)
    EXPECT_EQ(mixer->BusySourceCount(), 0);

    // Freed sources are reused; the buffer goes once the clip and its voices are gone.
    const VoiceId again = mixer->Play(clip, Voice());
    // The count stays at 2 because the new voice takes a freed source instead of creating a third.
    EXPECT_EQ(mixer->SourceCount(), 2);
    mixer->Stop(again);
    // This drops the test's own reference. The mixer notices that the clip is gone in the next
    // Update, so the buffer count is read after it.
    clip.reset();
    mixer->Update(0.01);
    EXPECT_EQ(mixer->BufferCount(), 0);
}

TEST_F(OpenALMixerTest, VoicesBeyondThePoolRunSilentlyWithOneWarning) {
    LogCapture log;
    auto loop = SilentClip("loop", 1.0);
    std::vector<VoiceId> voices;
    // The voices loop so that none ends and frees a source while the pool is being overfilled by
    // three.
    for (int i = 0; i < OpenALMixer::kMaxSources + 3; ++i) voices.push_back(mixer->Play(loop, Voice(1.0f, 1.0f, true)));
    EXPECT_EQ(mixer->SourceCount(), OpenALMixer::kMaxSources);
    for (VoiceId v : voices) EXPECT_TRUE(mixer->IsPlaying(v));
    EXPECT_EQ(mixer->SourceOf(voices.back()), 0u);
    // Three voices found no source, yet the warning appears once.
    EXPECT_EQ(log.Count(ELogLevel::Warning), 1);
    // Stopping a voice that holds a source returns it to the pool, so the next Play is audible
    // again.
    mixer->Stop(voices.front());
    EXPECT_NE(mixer->SourceOf(mixer->Play(loop, Voice())), 0u);
}

// Two mixers alive at once each keep to their own context.
TEST_F(OpenALMixerTest, SecondMixerDoesNotDisturbTheFirst) {
    auto other = OpenALMixer::Create();
    if (!other) GTEST_SKIP() << "the driver allows one device only";
    other->SetMasterVolume(0.25f);
    mixer->SetListener(true, glm::vec3(0.0f), kNoTurn);
    // A volume set on the wrong context would show here as 0.25.
    EXPECT_FLOAT_EQ(ListenerGain(), 1.0f);
    other.reset();
    // Destroying the other mixer may leave no context current, so Play has to select its own
    // again.
    const VoiceId v = mixer->Play(SilentClip("shot", 1.0), Voice(0.6f));
    EXPECT_FLOAT_EQ(SourceF(v, AL_GAIN), 0.6f);
}

}  // namespace
}  // namespace eng
