#pragma once
// Animation: the clip player. It owns a set of named clips and plays one (or cross-fades between a
// few), writing their pose to the object's transform and its descendants.
//
// Playback rules:
//  - Play(name) plays that clip alone: every other clip stops at once (there is a single layer, so
//    "stop the others on the same layer" means all of them). A clip that is already playing is not
//    rewound, so calling Play every frame is harmless; its weight snaps to 1.
//  - CrossFade(name, fade) fades the clip in and every other playing clip out over `fade` s (linear
//    weights at 1/fade per second) and stops the others when they reach 0. A clip already playing
//    keeps its time, so cross-fading to it every frame neither restarts it nor stalls the fade.
//  - A non-looping clip that reaches its end holds its last pose and keeps playing: its
//    normalizedTime grows past 1 (a check such as "> 0.9" cannot be skipped by a long frame), and
//    Play does not rewind it. Stop it (or Rewind it) to play it from the start again.
//  - Stop() / Stop(name) end playback and rewind; the pose stays where it was.
//  - Time is scaled game time (Time::deltaTime), advanced and sampled in Update; the pose is
//    written at once. While the component is disabled nothing is sampled and time stands still.
//  - Where several clips animate one property their weights are normalised; properties no playing
//    clip animates are left as they are.
//  - Copies (Instantiate) carry the clips named by the asset fields; clips added in code are not
//    copied.
//  - Culling: with animateWhenOffScreen false (cullingType "BasedOnRenderers") and a visibility
//    query installed by the renderer that reports the object invisible, time and events advance
//    but the pose is not written.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationPose.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Component.h"

namespace eng {

enum class EAnimationCulling { AlwaysAnimate, BasedOnRenderers };

/// Playback state of one clip of an Animation.
struct AnimationState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float time = 0.0f;     ///< s since the start, unbounded (wrapped or clamped when sampled)
    float speed = 1.0f;    ///< playback rate; negative plays backwards
    float weight = 0.0f;   ///< blend weight
    bool enabled = false;  ///< playing

    float length() const { return clip ? clip->length : 0.0f; }
    bool loop() const { return clip && clip->loop; }
    /// time / length: 0 at the start, 1 at the end of the first cycle, growing on.
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    void SetNormalizedTime(float n) { time = n * length(); }

private:
    friend class Animation;
    float fadeTarget = 1.0f;
    float fadeRate = 0.0f;  // weight per s; 0: not fading
    bool stopWhenFaded = false;
    bool fresh = true;  // events at the start time still due
};

class Animation : public Behaviour {
    ENG_COMPONENT(Animation)
public:
    // -- fields --
    std::vector<Asset<AnimationClip>> clips;
    Asset<AnimationClip> clip;        ///< the default clip
    bool playAutomatically = true;    ///< plays the default clip at start (if nothing plays yet)
    bool animateWhenOffScreen = true;
    EAnimationCulling cullingType = EAnimationCulling::AlwaysAnimate;

    void Describe(Schema& s) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    /// Adds a clip (under its own name, or `name`); replaces a state of that name.
    AnimationState* AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name = {});
    void RemoveClip(const std::string& name);
    bool HasClip(const std::string& name) const;
    /// The state of a clip, or null when there is no clip of that name. The pointer stays valid
    /// until that clip is removed or replaced.
    AnimationState* State(const std::string& name);
    const AnimationState* State(const std::string& name) const;
    int GetClipCount() const { return static_cast<int>(mStates.size()); }
    AnimationState* StateAt(int i) { return i >= 0 && i < GetClipCount() ? mStates[static_cast<size_t>(i)].get() : nullptr; }

    /// Name of the default clip ("" for none).
    std::string defaultClipName() const;
    /// Makes a clip of this component the default (false when there is none of that name).
    bool SetDefaultClip(const std::string& name);

    /// Plays the default clip; false when there is none.
    bool Play();
    /// Plays a clip alone (see the rules above); false when there is no clip of that name.
    bool Play(const std::string& name);
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    /// Back to the start without changing whether the clip plays.
    void Rewind(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;
    /// Samples the playing clips now and writes the pose (also while disabled).
    void Sample();

    /// Set by the renderer: false when no renderer of the object is seen by a camera.
    static std::function<bool(const GameObject&)>& VisibilityQuery();

private:
    std::vector<std::unique_ptr<AnimationState>> mStates;
    std::shared_ptr<const AnimationClip> mDefault;
    AnimationRig mRig;
    bool mRigAttached = false;
    std::vector<std::string> mWarned;
    AnimPose mPose;
    std::vector<AnimPose> mScratch;

    // Bindable forms of the operations (an empty name means the default clip / every clip).
    void PlayMessage(std::string name);
    void StopMessage(std::string name);
    void CrossFadeMessage(std::string name);

    void EnsureRig();
    void SyncFieldClips();
    bool Culled() const;
    void WarnMissing(const std::string& name);
    void StopState(AnimationState& s);
};

}  // namespace eng

ENG_ENUM_NAMES(eng::EAnimationCulling, {"AlwaysAnimate", eng::EAnimationCulling::AlwaysAnimate},
               {"BasedOnRenderers", eng::EAnimationCulling::BasedOnRenderers});
