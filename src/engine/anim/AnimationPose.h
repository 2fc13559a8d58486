#pragma once
// The sampling code the clip player and the state machine share: a rig binds clip tracks to the
// transforms under an animated object, a pose holds sampled local values for the rig's slots, and
// poses are mixed, blended and written back to the transforms.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/runtime/GameObject.h"

namespace eng {

/// Which properties of a slot a pose or a clip sets.
enum EPoseBits : uint8_t { kPosePosition = 1, kPoseRotation = 2, kPoseActive = 4 };

struct PoseEntry {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool active = true;
    uint8_t has = 0;  ///< EPoseBits
};
using AnimPose = std::vector<PoseEntry>;

/// The transforms one animated object drives, addressed by their path below it.
class AnimationRig {
public:
    struct Slot {
        std::string path;
        Ref<Transform> target;
        Vector3 restPosition{0, 0, 0};
        Quaternion restRotation{1, 0, 0, 0};
        bool restActive = true;
        uint8_t animated = 0;  ///< union of the bits that the bound clips set
    };

    /// Starts over on `root`: slots and bindings are dropped.
    void Attach(GameObject* root);
    GameObject* root() const { return mRoot.Get(); }

    /// Slot of each track of `clip` (-1 where the path names no object). Resolved once per clip;
    /// the first resolution logs one warning listing the missing paths. The rest pose of a new slot
    /// is the target's local pose at that moment.
    const std::vector<int>& Bind(const std::shared_ptr<const AnimationClip>& clip);

    size_t size() const { return mSlots.size(); }
    const Slot& slot(size_t i) const { return mSlots[i]; }

    /// Sets, in `pose`, every property that `clip` animates, sampled at clip time `t`. Slots outside
    /// `mask` (when given: a slot is inside when its path is a mask entry or lies below one) are
    /// left alone.
    void Sample(const AnimationClip& clip, const std::vector<int>& binding, float t, AnimPose& pose,
                const std::vector<std::string>* mask = nullptr) const;
    /// The rest values of every property some bound clip animates.
    void RestPose(AnimPose& out) const;
    /// Writes the properties a pose sets to the targets (targets that are gone are skipped).
    void Apply(const AnimPose& pose) const;

    static bool InMask(const std::string& path, const std::vector<std::string>& mask);

private:
    Ref<GameObject> mRoot;
    std::vector<Slot> mSlots;
    std::map<std::string, int> mByPath;
    struct Binding {
        std::shared_ptr<const AnimationClip> clip;  // keeps the key (its address) unique
        std::vector<int> slots;
    };
    std::map<const AnimationClip*, Binding> mBindings;
};

/// Weighted average of several poses, property by property over the poses that set it (the weights
/// of those poses are normalised). Rotations are averaged on a common hemisphere and renormalised;
/// the active flag follows the heaviest pose.
class PoseMixer {
public:
    void Begin(size_t slots);
    void Add(const AnimPose& pose, float weight);
    void End(AnimPose& out) const;

private:
    struct Acc {
        Vector3 position{0, 0, 0};
        float positionWeight = 0;
        glm::vec4 rotation{0, 0, 0, 0};
        float rotationWeight = 0;
        bool active = true;
        float activeWeight = 0;
    };
    std::vector<Acc> mAcc;
};

/// Calls each event's operation (with its argument) on every component of `target` that has it, in
/// event order. An event that no component receives logs one warning per method name, remembered
/// in `warned`. Receivers may stop the player or destroy objects; the events are copied first.
void SendClipEvents(GameObject& target, const std::vector<const ClipEvent*>& events, std::vector<std::string>& warned);

/// `base` moves toward `over` by `w` (0..1) for every property `over` sets; properties `base` lacks
/// are taken from `over` as they are.
void BlendPose(AnimPose& base, const AnimPose& over, float w);

}  // namespace eng
