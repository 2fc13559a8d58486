/*
 * Turns clip tracks into local transform values. A slot index ties the parts together: Bind gives
 * each track the index of its target, Sample fills that entry of a pose, and Apply writes the
 * entry to the same slot's transform. The bits in `has` travel with the values and decide what
 * blending, mixing and Apply touch. A rig needs Attach before Bind, and Sample needs the list from
 * Bind.
 */
#include "engine/anim/AnimationPose.h"

#include <algorithm>

#include "engine/runtime/Log.h"

namespace eng {

void AnimationRig::Attach(GameObject* root) {
    mRoot = root;
    mSlots.clear();
    mByPath.clear();
    mBindings.clear();
}

// The list lives in a map node, so the returned reference stays valid while further clips are
// bound and ends with the next Attach. A null clip gets a shared empty list.
const std::vector<int>& AnimationRig::Bind(const std::shared_ptr<const AnimationClip>& clip) {
    static const std::vector<int> kNone;
    if (!clip) return kNone;
    auto found = mBindings.find(clip.get());
    if (found != mBindings.end()) return found->second.slots;

    Binding b;
    b.clip = clip;
    GameObject* root = mRoot.Get();
    std::vector<std::string> missing;
    for (const ClipTrack& track : clip->tracks) {
        int index = -1;
        if (auto it = mByPath.find(track.path); it != mByPath.end()) {
            index = it->second;
        } else if (GameObject* target = root ? (track.path.empty() ? root : root->FindByPath(track.path)) : nullptr;
                   target && (track.path.empty() || target != root)) {
            Slot s;
            s.path = track.path;
            s.target = &target->transform();
            s.restPosition = target->transform().localPosition();
            s.restRotation = target->transform().localRotation();
            s.restActive = target->activeSelf();
            index = static_cast<int>(mSlots.size());
            mSlots.push_back(std::move(s));
            mByPath.emplace(track.path, index);
        } else {
            missing.push_back(track.path);
        }
        if (index >= 0) {
            Slot& s = mSlots[static_cast<size_t>(index)];
            // The bits add up over clips: one that moves a slot and another that turns it leave 1
            // | 2 = 3, and RestPose then supplies both values.
            if (!track.position.empty()) s.animated |= kPosePosition;
            if (!track.rotation.empty()) s.animated |= kPoseRotation;
            if (!track.active.empty()) s.animated |= kPoseActive;
        }
        // Missing targets add -1 so that entry i keeps matching track i, which Sample relies on.
        b.slots.push_back(index);
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing) list += (list.empty() ? "\"" : ", \"") + m + "\"";
        Debug::LogWarning("animation clip \"" + clip->name + "\" on \"" + (root ? root->Path() : std::string("?")) +
                          "\": no object at " + list + "; " + (missing.size() == 1 ? "that track is" : "those tracks are") +
                          " skipped");
    }
    // Cached even when paths are missing, so the warning does not repeat, and an object that
    // appears at such a path later stays unbound for this clip until the next Attach.
    return mBindings.emplace(clip.get(), std::move(b)).first->second.slots;
}

// An empty mask matches nothing, which is why SampleState passes null for no mask; an empty entry
// matches every path.
bool AnimationRig::InMask(const std::string& path, const std::vector<std::string>& mask) {
    for (const std::string& m : mask) {
        if (m.empty() || path == m) return true;
        // The slash test keeps the match on whole names: "Bip001/Spine" covers
        // "Bip001/Spine/Arm_L" but not "Bip001/Spine1".
        if (path.size() > m.size() && path.compare(0, m.size(), m) == 0 && path[m.size()] == '/') return true;
    }
    return false;
}

void AnimationRig::Sample(const AnimationClip& clip, const std::vector<int>& binding, float t, AnimPose& pose,
                          const std::vector<std::string>* mask) const {
    // The pose only grows here, and entries keep earlier values and bits, so a clip can be laid
    // over a pose that is already filled.
    if (pose.size() < mSlots.size()) pose.resize(mSlots.size());
    const size_t n = std::min(binding.size(), clip.tracks.size());
    for (size_t i = 0; i < n; ++i) {
        const int si = binding[i];
        if (si < 0) continue;
        if (mask && !InMask(mSlots[static_cast<size_t>(si)].path, *mask)) continue;
        const ClipTrack& track = clip.tracks[i];
        PoseEntry& e = pose[static_cast<size_t>(si)];
        if (!track.position.empty()) {
            e.position = track.SamplePosition(t);
            e.has |= kPosePosition;
        }
        if (!track.rotation.empty()) {
            e.rotation = track.SampleRotation(t);
            e.has |= kPoseRotation;
        }
        if (!track.active.empty()) {
            e.active = track.SampleActive(t);
            e.has |= kPoseActive;
        }
    }
}

void AnimationRig::RestPose(AnimPose& out) const {
    // Each entry takes the slot's union of bits, so Apply leaves alone what no bound clip
    // animates.
    out.assign(mSlots.size(), PoseEntry{});
    for (size_t i = 0; i < mSlots.size(); ++i) {
        const Slot& s = mSlots[i];
        out[i] = {s.restPosition, s.restRotation, s.restActive, s.animated};
    }
}

void AnimationRig::Apply(const AnimPose& pose) const {
    const size_t n = std::min(pose.size(), mSlots.size());
    for (size_t i = 0; i < n; ++i) {
        const PoseEntry& e = pose[i];
        if (!e.has) continue;
        Transform* t = mSlots[i].target.Get();
        if (!t) continue;
        if (e.has & kPosePosition) t->SetLocalPosition(e.position);
        if (e.has & kPoseRotation) t->SetLocalRotation(e.rotation);
        // Switching activity runs callbacks; only real changes are passed on.
        if ((e.has & kPoseActive) && t->gameObject().activeSelf() != e.active) t->gameObject().SetActive(e.active);
    }
}

void PoseMixer::Begin(size_t slots) { mAcc.assign(slots, Acc{}); }

void PoseMixer::Add(const AnimPose& pose, float weight) {
    // Written this way round so that a NaN weight is dropped along with zero and negative ones.
    if (!(weight > 0.0f)) return;
    const size_t n = std::min(pose.size(), mAcc.size());
    for (size_t i = 0; i < n; ++i) {
        const PoseEntry& e = pose[i];
        Acc& a = mAcc[i];
        if (e.has & kPosePosition) {
            a.position += e.position * weight;
            a.positionWeight += weight;
        }
        if (e.has & kPoseRotation) {
            glm::vec4 q(e.rotation.x, e.rotation.y, e.rotation.z, e.rotation.w);
            // q and -q are the same rotation. Unflipped, (0, 0, 0, 1) and (0, 0, 0, -1) at equal
            // weight would sum to zero.
            if (a.rotationWeight > 0.0f && glm::dot(q, a.rotation) < 0.0f) q = -q;
            a.rotation += q * weight;
            a.rotationWeight += weight;
        }
        // Strictly greater, so the pose added first wins a tie.
        if ((e.has & kPoseActive) && weight > a.activeWeight) {
            a.active = e.active;
            a.activeWeight = weight;
        }
    }
}

void PoseMixer::End(AnimPose& out) const {
    out.assign(mAcc.size(), PoseEntry{});
    for (size_t i = 0; i < mAcc.size(); ++i) {
        const Acc& a = mAcc[i];
        PoseEntry& e = out[i];
        if (a.positionWeight > 0.0f) {
            // Weights need not sum to 1: x = 0 at weight 1 and x = 4 at weight 3 give 12 / 4 = 3.
            e.position = a.position / a.positionWeight;
            e.has |= kPosePosition;
        }
        if (a.rotationWeight > 0.0f && glm::length(a.rotation) > 1e-8f) {
            const glm::vec4 q = glm::normalize(a.rotation);
            e.rotation = Quaternion(q.w, q.x, q.y, q.z);
            e.has |= kPoseRotation;
        }
        if (a.activeWeight > 0.0f) {
            e.active = a.active;
            e.has |= kPoseActive;
        }
    }
}

void BlendPose(AnimPose& base, const AnimPose& over, float w) {
    w = std::clamp(w, 0.0f, 1.0f);
    if (base.size() < over.size()) base.resize(over.size());
    for (size_t i = 0; i < over.size(); ++i) {
        const PoseEntry& o = over[i];
        PoseEntry& b = base[i];
        if (o.has & kPosePosition) b.position = (b.has & kPosePosition) ? math::Lerp(b.position, o.position, w) : o.position;
        if (o.has & kPoseRotation) b.rotation = (b.has & kPoseRotation) ? math::Slerp(b.rotation, o.rotation, w) : o.rotation;
        // A flag cannot be averaged, so it switches at the halfway point: 0.49 keeps the base, 0.5
        // takes `over`.
        if (o.has & kPoseActive) b.active = (b.has & kPoseActive) ? (w >= 0.5f ? o.active : b.active) : o.active;
        b.has |= o.has;
    }
}

void SendClipEvents(GameObject& target, const std::vector<const ClipEvent*>& events, std::vector<std::string>& warned) {
    struct Pending {
        std::string method;
        Json arg;
    };
    std::vector<Pending> todo;
    todo.reserve(events.size());
    for (const ClipEvent* e : events) todo.push_back({e->method, e->arg});
    Ref<GameObject> owner(&target);
    for (const Pending& e : todo) {
        // Looked up again for each event, since the previous one may have destroyed the object;
        // the remaining events are then dropped.
        GameObject* go = owner.Get();
        if (!go) return;
        std::vector<Ref<Component>> receivers;
        for (auto& c : go->components()) receivers.emplace_back(c.get());
        int received = 0;
        for (auto& r : receivers)
            if (Component* c = r.Get())
                if (c->CallMethod(e.method, e.arg)) ++received;
        // The prefix keeps these keys apart from the "param:", "type:" and "state:" keys that
        // Animator puts in the same list.
        if (received == 0 && std::find(warned.begin(), warned.end(), "event:" + e.method) == warned.end()) {
            warned.push_back("event:" + e.method);
            Debug::LogWarning("animation event \"" + e.method + "\" on \"" + go->Path() + "\" has no receiver");
        }
    }
}

}  // namespace eng
