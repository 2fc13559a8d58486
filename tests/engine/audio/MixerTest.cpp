// The null mixer: voice timing, layering, master volume and the listener.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/Mixer.h"
#include "engine/backends/null/NullMixer.h"
#include "engine/runtime/Log.h"
#include "tests/support/AudioClips.h"

namespace eng {
namespace {

using longshot::test::kNoTurn;
using longshot::test::SilentClip;
using longshot::test::Voice;

// Null mixer whose records are stamped by a clock the test moves, as the engine's game time would.
class NullMixerTest : public testing::Test {
protected:
    NullMixerTest() {
        mixer.SetTimeSource([this] { return now; });
        mixer.SetListener(true, glm::vec3(0.0f), kNoTurn);
    }
    void Step(double dt) {
        now += dt;
        mixer.Update(dt);
    }
    NullMixer mixer;
    double now = 0.0;
};

struct DurationCase {
    double length;
    float pitch;
    double step;
    int steps;           // the voice ends at exactly this step
    float recordedPitch;
};

TEST_F(NullMixerTest, VoiceEndsWhenLengthOverPitchHasPassed) {
    const DurationCase cases[] = {
        {0.5, 1.0f, 1.0 / 60.0, 30, 1.0f},
        {0.5, 0.5f, 1.0 / 60.0, 60, 0.5f},  // slow motion: twice as long
        {1.0, 2.0f, 1.0 / 60.0, 30, 2.0f},
        {0.3, 0.7f, 0.01, 43, 0.7f},        // 0.4286 s
        {0.1, 1.0f, 0.001, 100, 1.0f},      // a hundred small steps summed in floating point
        {0.02, 0.0f, 0.5, 4, audio::kMinPitch},  // pitch 0 would never end; it is clamped
        {0.5, 100.0f, 0.01, 5, audio::kMaxPitch},  // 0.05 s
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " s at pitch " << c.pitch);
        mixer.ClearRecords();
        const VoiceId v = mixer.Play(SilentClip("shot", c.length), Voice(1.0f, c.pitch));
        ASSERT_TRUE(mixer.IsPlaying(v));
        EXPECT_NEAR(mixer.Voice(v)->remaining, c.length / c.recordedPitch, 1e-6);
        ASSERT_EQ(mixer.Plays().size(), 1u);
        EXPECT_FLOAT_EQ(mixer.Plays()[0].pitch, c.recordedPitch);
        for (int i = 1; i < c.steps; ++i) {
            Step(c.step);
            ASSERT_TRUE(mixer.IsPlaying(v)) << "ended early at step " << i;
        }
        Step(c.step);
        EXPECT_FALSE(mixer.IsPlaying(v));
        EXPECT_EQ(mixer.PlayingCount(), 0);
    }
}

TEST_F(NullMixerTest, PitchChangeMidwayMovesTheEnd) {
    const VoiceId v = mixer.Play(SilentClip("music", 1.0), Voice());
    Step(0.5);
    mixer.SetPitch(v, 0.5f);  // the remaining half of the clip now takes 1 s
    EXPECT_NEAR(mixer.Voice(v)->remaining, 1.0, 1e-9);
    Step(0.999);
    EXPECT_TRUE(mixer.IsPlaying(v));
    Step(0.001);
    EXPECT_FALSE(mixer.IsPlaying(v));
    ASSERT_EQ(mixer.Changes().size(), 1u);
    EXPECT_EQ(mixer.Changes()[0].what, EVoiceChange::Pitch);
    EXPECT_FLOAT_EQ(mixer.Changes()[0].value, 0.5f);
    EXPECT_DOUBLE_EQ(mixer.Changes()[0].time, 0.5);
}

TEST_F(NullMixerTest, LoopPlaysUntilStopped) {
    const VoiceId v = mixer.Play(SilentClip("music", 0.25), Voice(0.3f, 1.0f, true));
    for (int i = 0; i < 1000; ++i) Step(0.1);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_LT(mixer.Voice(v)->clipTime, 0.25);
    EXPECT_TRUE(std::isinf(mixer.Voice(v)->remaining));
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    mixer.Stop(v);  // a second stop is a no-op
    ASSERT_EQ(mixer.Changes().size(), 1u);
    EXPECT_EQ(mixer.Changes()[0].what, EVoiceChange::Stop);
    EXPECT_TRUE(mixer.Plays()[0].loop);
}

// Several one-shots of the same clip play over one another; each ends on its own schedule.
TEST_F(NullMixerTest, VoicesLayer) {
    auto click = SilentClip("click", 0.5);
    const VoiceId a = mixer.Play(click, Voice(2.0f));
    Step(0.2);
    const VoiceId b = mixer.Play(click, Voice(0.5f));
    Step(0.2);
    const VoiceId c = mixer.Play(click, Voice(1.0f, 0.5f));
    EXPECT_EQ(mixer.PlayingCount(), 3);
    Step(0.1);  // t = 0.5: the first has ended
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_TRUE(mixer.IsPlaying(c));
    Step(0.2);  // t = 0.7
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_TRUE(mixer.IsPlaying(c));
    Step(0.7);  // t = 1.4 = 0.4 + 0.5 / 0.5
    EXPECT_FALSE(mixer.IsPlaying(c));

    ASSERT_EQ(mixer.Plays().size(), 3u);
    const double starts[] = {0.0, 0.2, 0.4};
    const float volumes[] = {2.0f, 0.5f, 1.0f};  // a factor above 1 is kept
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mixer.Plays()[i].clip, "click");
        EXPECT_NEAR(mixer.Plays()[i].startTime, starts[i], 1e-12);
        EXPECT_FLOAT_EQ(mixer.Plays()[i].volume, volumes[i]);
    }
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
}

TEST_F(NullMixerTest, MasterVolumeZeroMutesWithoutStopping) {
    const VoiceId v = mixer.Play(SilentClip("coin", 1.0), Voice(0.8f));
    EXPECT_FLOAT_EQ(mixer.OutputGain(v), 0.8f);
    mixer.SetMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(mixer.OutputGain(v), 0.0f);
    Step(0.9);
    EXPECT_TRUE(mixer.IsPlaying(v));
    const VoiceId w = mixer.Play(SilentClip("coin", 1.0), Voice());
    EXPECT_TRUE(mixer.IsPlaying(w));  // plays started while muted run too
    Step(0.1);
    EXPECT_FALSE(mixer.IsPlaying(v));  // and end on time
    mixer.SetMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(mixer.OutputGain(w), 1.0f);
    mixer.SetMasterVolume(-3.0f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 0.0f);
    mixer.SetMasterVolume(5.0f);
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 1.0f);
}

TEST_F(NullMixerTest, WithoutListenerNothingIsHeardButVoicesRunOnTime) {
    mixer.SetListener(false, glm::vec3(0.0f), kNoTurn);
    const VoiceId v = mixer.Play(SilentClip("heli", 0.5), Voice());
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_FLOAT_EQ(mixer.OutputGain(v), 0.0f);
    Step(0.25);
    mixer.SetListener(true, glm::vec3(0.0f), kNoTurn);
    EXPECT_FLOAT_EQ(mixer.OutputGain(v), 1.0f);
    Step(0.25);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST_F(NullMixerTest, VolumeChangesApplyToPlayingVoicesAndAreRecorded) {
    const VoiceId v = mixer.Play(SilentClip("coin", 1.0), Voice(1.0f));
    now = 0.3;
    mixer.SetVolume(v, 0.3f);
    EXPECT_FLOAT_EQ(mixer.OutputGain(v), 0.3f);
    EXPECT_FLOAT_EQ(mixer.Voice(v)->params.volume, 0.3f);
    mixer.SetVolume(v, 0.3f);  // unchanged: not a new record
    mixer.SetVolume(v, 2.5f);  // above 1 is kept, the output clamps
    EXPECT_FLOAT_EQ(mixer.Voice(v)->params.volume, 2.5f);
    EXPECT_FLOAT_EQ(mixer.OutputGain(v), 1.0f);
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer.OutputGain(v), 0.5f);

    ASSERT_EQ(mixer.Changes().size(), 2u);
    EXPECT_EQ(mixer.Changes()[0].voice, v);
    EXPECT_EQ(mixer.Changes()[0].clip, "coin");
    EXPECT_EQ(mixer.Changes()[0].what, EVoiceChange::Volume);
    EXPECT_FLOAT_EQ(mixer.Changes()[0].value, 0.3f);
    EXPECT_DOUBLE_EQ(mixer.Changes()[0].time, 0.3);
    EXPECT_FLOAT_EQ(mixer.Changes()[1].value, 2.5f);
    EXPECT_FLOAT_EQ(mixer.Plays()[0].volume, 1.0f);  // the play keeps its starting volume

    // An ended voice's id stays dead: changes are ignored, not recorded, never reach a newer voice.
    mixer.Stop(v);
    const VoiceId w = mixer.Play(SilentClip("coin", 1.0), Voice(0.7f));
    const auto before = mixer.Changes().size();
    mixer.SetVolume(v, 0.1f);
    mixer.SetPitch(v, 0.6f);
    mixer.SetPosition(v, glm::vec3(1.0f));
    EXPECT_EQ(mixer.Changes().size(), before);
    EXPECT_FLOAT_EQ(mixer.Voice(w)->params.volume, 0.7f);
    EXPECT_FALSE(mixer.Voice(v).has_value());
}

struct DistanceCase {
    float distance;
    float volume;
    float gain;
};

TEST_F(NullMixerTest, SpatialVoicesFadeWithDistance) {
    const DistanceCase cases[] = {
        {0.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f},  {2.0f, 1.0f, 1.0f},  // full volume within min distance
        {4.0f, 1.0f, 0.5f},  {4.0f, 0.5f, 0.25f}, {8.0f, 3.0f, 0.75f},
        {10.0f, 1.0f, 0.2f}, {50.0f, 1.0f, 0.2f},                      // held from max distance on
        {1.0f, 4.0f, 1.0f},                                            // clamped at the output
    };
    const glm::vec3 listener(5.0f, 1.0f, -2.0f);
    mixer.SetListener(true, listener, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " volume " << c.volume);
        VoiceParams p = Voice(c.volume);
        p.spatial = true;
        p.minDistance = 2.0f;
        p.maxDistance = 10.0f;
        p.position = listener + glm::vec3(0.0f, 0.0f, c.distance);
        const VoiceId v = mixer.Play(SilentClip("zoom", 1.0), p);
        EXPECT_NEAR(mixer.OutputGain(v), c.gain, 1e-6f);
        mixer.Stop(v);
    }
    // Moving the voice or the listener changes what is heard; non-spatial voices ignore distance.
    VoiceParams p = Voice();
    p.spatial = true;
    p.minDistance = 1.0f;
    p.maxDistance = 100.0f;
    p.position = glm::vec3(0.0f);
    const VoiceId spatial = mixer.Play(SilentClip("zoom", 1.0), p);
    p.spatial = false;
    const VoiceId flat = mixer.Play(SilentClip("zoom", 1.0), p);
    mixer.SetListener(true, glm::vec3(0.0f), kNoTurn);
    EXPECT_FLOAT_EQ(mixer.OutputGain(spatial), 1.0f);
    mixer.SetPosition(spatial, glm::vec3(4.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(mixer.OutputGain(spatial), 0.25f);
    mixer.SetListener(true, glm::vec3(4.0f, 0.0f, 20.0f), kNoTurn);
    EXPECT_FLOAT_EQ(mixer.OutputGain(spatial), 0.05f);
    EXPECT_FLOAT_EQ(mixer.OutputGain(flat), 1.0f);
    EXPECT_EQ(mixer.Changes().back().what, EVoiceChange::Position);
}

TEST_F(NullMixerTest, NullAndEmptyClips) {
    EXPECT_EQ(mixer.Play(nullptr, Voice()), kNoVoice);
    EXPECT_TRUE(mixer.Plays().empty());
    EXPECT_FALSE(mixer.IsPlaying(kNoVoice));
    // A clip without frames is asked for (and recorded) but has nothing to play, looping or not.
    const VoiceId once = mixer.Play(SilentClip("empty", 0.0), Voice());
    const VoiceId loop = mixer.Play(SilentClip("empty", 0.0), Voice(1.0f, 1.0f, true));
    EXPECT_NE(once, kNoVoice);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_FALSE(mixer.IsPlaying(loop));
    EXPECT_EQ(mixer.Plays().size(), 2u);
}

TEST_F(NullMixerTest, OwnClockStampsRecordsWhenNoTimeSourceIsSet) {
    NullMixer own;
    own.Update(1.5);
    own.Update(-1.0);  // ignored
    own.Play(SilentClip("shot", 0.1), Voice());
    ASSERT_EQ(own.Plays().size(), 1u);
    EXPECT_DOUBLE_EQ(own.Plays()[0].startTime, 1.5);
    EXPECT_FALSE(own.HasListener());
}

}  // namespace
}  // namespace eng
