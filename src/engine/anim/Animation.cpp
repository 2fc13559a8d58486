/*
 * Advances the clip states of one object, blends the poses of those that play and writes the
 * result through the rig. Awake fills the states from the asset fields and Start may begin the
 * default clip; after that Play, CrossFade and Stop only change times, weights and flags. Update
 * does the work of a frame: it moves time, collects events, steps the fades, samples, and sends
 * the events last. The rig is attached on first need, so clips can be added before Awake has run.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace eng {

ENG_REGISTER(Animation);

void Animation::Describe(Schema& s) {
    s.Field("clips", clips);
    s.Field("clip", clip);
    s.Field("playAutomatically", playAutomatically);
    s.Field("animateWhenOffScreen", animateWhenOffScreen);
    s.Field("cullingType", cullingType);
    s.Method("Play", &Animation::PlayMessage);
    s.Method("Stop", &Animation::StopMessage);
    s.Method("CrossFade", &Animation::CrossFadeMessage);
    s.Method("Sample", &Animation::Sample);
}

// One query shared by every Animation, built on first use so that it can be set at any point of
// start-up. It is empty until then, and Culled allows for that.
std::function<bool(const GameObject&)>& Animation::VisibilityQuery() {
    static std::function<bool(const GameObject&)> query;
    return query;
}

void Animation::EnsureRig() {
    if (mRigAttached) return;
    mRig.Attach(&gameObject());
    mRigAttached = true;
}

void Animation::SyncFieldClips() {
    // Clips are compared by pointer, so one named in both fields gets a single state.
    auto known = [this](const AnimationClip* c) {
        return std::any_of(mStates.begin(), mStates.end(), [c](const auto& s) { return s->clip.get() == c; });
    };
    for (const Asset<AnimationClip>& a : clips)
        if (a.ptr && !known(a.ptr.get())) AddClip(a.ptr);
    if (clip.ptr) {
        if (!known(clip.ptr.get())) AddClip(clip.ptr);
        mDefault = clip.ptr;
    }
}

void Animation::Awake() {
    EnsureRig();
    SyncFieldClips();
}

void Animation::Start() {
    if (playAutomatically && !isPlaying() && mDefault) Play();
}

AnimationState* Animation::AddClip(std::shared_ptr<const AnimationClip> c, const std::string& name) {
    if (!c) return nullptr;
    EnsureRig();
    const std::string n = name.empty() ? c->name : name;
    mRig.Bind(c);
    for (auto& s : mStates)
        if (s->name == n) {
            // Must be decided before the reset below clears s->clip. The state is overwritten in
            // place, so a replaced clip that was playing stops and its speed is back at 1.
            if (s->clip == mDefault) mDefault = c;
            *s = AnimationState{};
            s->name = n;
            s->clip = std::move(c);
            return s.get();
        }
    auto s = std::make_unique<AnimationState>();
    s->name = n;
    s->clip = std::move(c);
    mStates.push_back(std::move(s));
    return mStates.back().get();
}

void Animation::RemoveClip(const std::string& name) {
    auto it = std::find_if(mStates.begin(), mStates.end(), [&](const auto& s) { return s->name == name; });
    if (it == mStates.end()) return;
    if ((*it)->clip == mDefault) mDefault = nullptr;
    mStates.erase(it);
}

bool Animation::HasClip(const std::string& name) const { return State(name) != nullptr; }

AnimationState* Animation::State(const std::string& name) {
    for (auto& s : mStates)
        if (s->name == name) return s.get();
    return nullptr;
}

const AnimationState* Animation::State(const std::string& name) const {
    for (const auto& s : mStates)
        if (s->name == name) return s.get();
    return nullptr;
}

// Looks for the state by clip, not by name: a clip called "open" that was added as "door" is
// reported as "door", the name Play can find.
std::string Animation::defaultClipName() const {
    for (const auto& s : mStates)
        if (s->clip == mDefault) return s->name;
    return mDefault ? mDefault->name : std::string();
}

bool Animation::SetDefaultClip(const std::string& name) {
    AnimationState* s = State(name);
    if (!s) {
        WarnMissing(name);
        return false;
    }
    mDefault = s->clip;
    return true;
}

void Animation::WarnMissing(const std::string& name) {
    if (std::find(mWarned.begin(), mWarned.end(), name) != mWarned.end()) return;
    mWarned.push_back(name);
    Debug::LogWarning("Animation on \"" + gameObject().Path() + "\": no clip named \"" + name + "\"");
}

// Speed is left as it was. Setting fresh makes events at time 0 due again on the next start.
void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0.0f;
    s.weight = 0.0f;
    s.fadeRate = 0.0f;
    s.fadeTarget = 1.0f;
    s.stopWhenFaded = false;
    s.fresh = true;
}

bool Animation::Play() {
    const std::string n = defaultClipName();
    if (n.empty()) {
        // An empty string in mWarned marks this warning as given, so calling Play every frame logs
        // it once.
        if (std::find(mWarned.begin(), mWarned.end(), std::string()) == mWarned.end()) {
            mWarned.emplace_back();
            Debug::LogWarning("Animation on \"" + gameObject().Path() + "\": Play without a default clip");
        }
        return false;
    }
    return Play(n);
}

bool Animation::Play(const std::string& name) {
    AnimationState* target = State(name);
    if (!target) {
        WarnMissing(name);
        return false;
    }
    for (auto& s : mStates)
        if (s.get() != target) StopState(*s);
    // Only a stopped clip is reset; one already playing, even if it was fading out, keeps its
    // time.
    if (!target->enabled) {
        StopState(*target);
        target->enabled = true;
    }
    target->weight = 1.0f;
    target->fadeRate = 0.0f;
    target->fadeTarget = 1.0f;
    target->stopWhenFaded = false;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
    // The negated test also sends a NaN length to Play, so the division below sees neither zero
    // nor NaN.
    if (!(fadeLength > 0.0f)) {
        Play(name);
        return;
    }
    AnimationState* target = State(name);
    if (!target) {
        WarnMissing(name);
        return;
    }
    const float rate = 1.0f / fadeLength;
    if (!target->enabled) {
        StopState(*target);
        target->enabled = true;
    }
    target->fadeTarget = 1.0f;
    // With a fade of 0.5 s the rate is 2 per second: from weight 0 the target needs 0.5 s, from
    // 0.4 only 0.3 s. At full weight there is nothing to fade.
    target->fadeRate = target->weight < 1.0f ? rate : 0.0f;
    target->stopWhenFaded = false;
    for (auto& s : mStates) {
        if (s.get() == target || !s->enabled) continue;
        s->fadeTarget = 0.0f;
        s->fadeRate = rate;
        s->stopWhenFaded = true;
    }
}

void Animation::Stop() {
    for (auto& s : mStates) StopState(*s);
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = State(name)) StopState(*s);
    else WarnMissing(name);
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = State(name)) {
        s->time = 0.0f;
        s->fresh = true;
    } else {
        WarnMissing(name);
    }
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = State(name);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(mStates.begin(), mStates.end(), [](const auto& s) { return s->enabled; });
}

void Animation::PlayMessage(std::string name) {
    if (name.empty()) Play();
    else Play(name);
}

void Animation::StopMessage(std::string name) {
    if (name.empty()) Stop();
    else Stop(name);
}

void Animation::CrossFadeMessage(std::string name) { CrossFade(name); }

bool Animation::Culled() const {
    const bool culls = !animateWhenOffScreen || cullingType == EAnimationCulling::BasedOnRenderers;
    if (!culls) return false;
    const auto& query = VisibilityQuery();
    // Without a query nothing is known about visibility, so the object counts as visible.
    return query && !query(gameObject());
}

void Animation::Update() {
    EnsureRig();
    const float dt = Time::deltaTime();
    std::vector<const ClipEvent*> events;
    for (auto& sp : mStates) {
        AnimationState& s = *sp;
        if (!s.enabled || !s.clip) continue;
        const float prev = s.time;
        s.time += dt * s.speed;
        // Events are collected only when time moves forward; at a speed of 0 or below there are
        // none and fresh stays set.
        if (s.time > prev) {
            CollectClipEvents(*s.clip, s.clip->loop, prev, s.time, s.fresh, events);
            s.fresh = false;
        }
        if (s.fadeRate > 0.0f) {
            s.weight = math::MoveTowards(s.weight, s.fadeTarget, s.fadeRate * dt);
            // The exact comparison relies on MoveTowards landing on the target instead of passing
            // it.
            if (s.weight == s.fadeTarget) {
                s.fadeRate = 0.0f;
                if (s.fadeTarget <= 0.0f && s.stopWhenFaded) StopState(s);
            }
        }
    }
    if (!Culled()) Sample();
    // Sent after the loop, so a handler that adds or removes clips does not change mStates while
    // it is walked.
    if (!events.empty()) SendClipEvents(gameObject(), events, mWarned);
}

void Animation::Sample() {
    EnsureRig();
    PoseMixer mixer;
    mixer.Begin(mRig.size());
    size_t used = 0;
    for (auto& sp : mStates) {
        const AnimationState& s = *sp;
        if (!s.enabled || !s.clip || !(s.weight > 0.0f)) continue;
        // Scratch poses are kept between calls and reused, one for each clip that counts.
        if (mScratch.size() <= used) mScratch.emplace_back();
        AnimPose& p = mScratch[used++];
        p.assign(mRig.size(), PoseEntry{});
        mRig.Sample(*s.clip, mRig.Bind(s.clip), s.clip->WrapTime(s.time), p);
        mixer.Add(p, s.weight);
    }
    // With nothing to blend the object is left alone, which is why the last pose stays after Stop.
    if (used == 0) return;
    mixer.End(mPose);
    mRig.Apply(mPose);
}

}  // namespace eng
