#pragma once
// Animation clips: keyframed local poses of an object and of its descendants, plus timed events.
//
// A clip file (assets/clips/**/*.json):
//   { "name": "walk", "length": 1.0, "loop": true,
//     "description": "free text for the content author (ignored)",
//     "tracks": [
//       { "path": "Bip001",            "position": [[0, 0, 0.93, 0], [0.25, 0, 0.96, 0], ...] },
//       { "path": "Bip001/Pelvis/Thigh_L", "rotation": [[0, -25, 0, 0], [0.5, 20, 0, 0], ...] },
//       { "path": "Body/Magazine",     "active": [[0, true], [0.7, false], [1.0, true]] } ],
//     "events": [ { "time": 0.5, "method": "Footstep", "arg": 1 } ] }
//
// A key is [time, x, y, z]: a local position in units, or a local rotation as Euler degrees
// (x pitch, y yaw, z roll, the engine's order). Positions interpolate linearly, rotations by slerp
// along the shorter arc, so consecutive rotation keys must differ by less than 180 degrees. An
// active key is [time, true|false] and holds until the next key (step). Values are absolute: the
// sampled pose replaces the target's local position / rotation, it is not added to it.
// "path" names the target relative to the animated object: "" is the object itself,
// "Bip001/Spine/Arm_L" a descendant. Keys before the first key time hold the first value, after the
// last key the last value. A looping clip wraps its time into [0, length); a non-looping clip holds
// its end.
// Events call the bindable operation `method` (with the optional argument) on the components of
// the animated object when playback passes their time.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/runtime/Schema.h"

namespace eng {

struct Vector3Key {
    float time = 0.0f;
    Vector3 value{0, 0, 0};
};
struct RotationKey {
    float time = 0.0f;
    Quaternion value{1, 0, 0, 0};
};
struct ActiveKey {
    float time = 0.0f;
    bool value = true;
};

/// Keys for one target transform. Any of the three lists may be empty.
struct ClipTrack {
    std::string path;
    std::vector<Vector3Key> position;
    std::vector<RotationKey> rotation;
    std::vector<ActiveKey> active;

    Vector3 SamplePosition(float t) const;
    Quaternion SampleRotation(float t) const;
    bool SampleActive(float t) const;
};

struct ClipEvent {
    float time = 0.0f;
    std::string method;
    Json arg;  ///< null for none
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  ///< s, > 0
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  ///< sorted by time

    /// Playback time mapped into the clip: wrapped into [0, length) when looping, clamped to
    /// [0, length] else. The overload with `looping` serves players that override the clip's flag.
    float WrapTime(float time) const { return WrapTime(time, loop); }
    float WrapTime(float time, bool looping) const;
    /// The track for a path, or null.
    const ClipTrack* FindTrack(const std::string& path) const;

    /// Builds a clip from its JSON form. Problems (unknown keys, unsorted or out-of-range keys,
    /// ambiguous rotations, ...) go to `report`; a fatal one returns null. `label` names the
    /// source in the problems; `fallbackName` is used when the JSON has no "name".
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, const std::string& label, LoadReport& report,
                                                   const std::string& fallbackName = "clip");
    /// Reads a clip file (path relative to the assets folder, or absolute).
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& path, LoadReport& report);
};

/// Events of `clip` passed when playback moves from `from` to `to` (unbounded playback times, as
/// states keep them). A looping clip yields the events of every cycle crossed (at most 64 cycles per
/// call); a non-looping clip yields each event at most once, as its time is clamped. With
/// `includeFrom` an event exactly at `from` counts too (the first step after a start).
void CollectClipEvents(const AnimationClip& clip, bool looping, float from, float to, bool includeFrom,
                       std::vector<const ClipEvent*>& out);

}  // namespace eng
