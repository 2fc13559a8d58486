/*
 * Reads animation clips from JSON, samples their tracks at a given time and finds the events a
 * time step passes. LoadFile parses the file and hands it to FromJson, whose ClipParser reads the
 * tracks first, then settles the length, which may come from the keys, and then checks the events
 * against it. The samplers and the event search rely on what parsing leaves behind: keys and
 * events sorted by time and a length above zero. The loader registered at the end connects asset
 * fields to LoadFile and logs the problems found.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"

namespace eng {
namespace {

// Index of the last key whose time is <= t (keys sorted); -1 before the first key.
template <class K>
int KeyBefore(const std::vector<K>& keys, float t) {
    // upper_bound finds the first key later than t, and the one before it is wanted. With keys at
    // 0, 1 and 2, t = 1 gives 2 - 1 = 1, and t = -0.5 gives 0 - 1 = -1.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Fraction of the way from key i to key i + 1 at time t.
template <class K>
float Fraction(const std::vector<K>& keys, int i, float t) {
    // Key i + 1 must exist; the samplers return early otherwise. Keys at 1 and 3 with t = 1.5 give
    // 0.5 / 2 = 0.25. Without a span between the keys the later one wins.
    const float span = keys[static_cast<size_t>(i) + 1].time - keys[static_cast<size_t>(i)].time;
    return span > 0.0f ? std::clamp((t - keys[static_cast<size_t>(i)].time) / span, 0.0f, 1.0f) : 1.0f;
}

// Builds one clip and records what is wrong on the way. After a warning parsing goes on with what
// is usable; a fatal problem makes Parse return null. The report is held by reference and must
// outlive the parser.
class ClipParser {
public:
    ClipParser(const std::string& label, LoadReport& report) : mLabel(label), mReport(report) {}

    void Warn(const std::string& where, const std::string& msg) { mReport.problems.push_back({Where(where), msg, false}); }
    void Fatal(const std::string& where, const std::string& msg) { mReport.problems.push_back({Where(where), msg, true}); }

    std::shared_ptr<AnimationClip> Parse(const Json& j, const std::string& fallbackName) {
        if (!j.is_object()) {
            Fatal("", "a clip must be a JSON object, got " + JsonTypeName(j));
            return nullptr;
        }
        static const char* const kKeys[] = {"name", "length", "loop", "description", "tracks", "events"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }))
                Warn("", "unknown key \"" + it.key() + "\"");

        auto clip = std::make_shared<AnimationClip>();
        clip->name = fallbackName;
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string() && !it->get<std::string>().empty()) clip->name = it->get<std::string>();
            else Warn("name", "expected a non-empty text; \"" + fallbackName + "\" is used");
        }
        if (auto it = j.find("loop"); it != j.end()) {
            if (it->is_boolean()) clip->loop = it->get<bool>();
            else Warn("loop", "expected true or false; the clip does not loop");
        }
        bool haveLength = false;
        if (auto it = j.find("length"); it != j.end()) {
            if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() > 0.0) {
                clip->length = it->get<float>();
                haveLength = true;
            } else {
                // A length that is present but unusable ends the parse; taking it from the last
                // key is only for clips that give none.
                Fatal("length", "expected a positive number of seconds, got " + it->dump());
                return nullptr;
            }
        }
        if (auto it = j.find("tracks"); it != j.end()) {
            if (!it->is_array()) Warn("tracks", "expected a list of tracks");
            else
                for (size_t i = 0; i < it->size(); ++i) ReadTrack((*it)[i], i, *clip);
        }
        // Each list is sorted by now, so back() is its latest key. Starting at 0 means negative
        // key times never count.
        float lastKey = 0.0f;
        for (const ClipTrack& t : clip->tracks) {
            if (!t.position.empty()) lastKey = std::max(lastKey, t.position.back().time);
            if (!t.rotation.empty()) lastKey = std::max(lastKey, t.rotation.back().time);
            if (!t.active.empty()) lastKey = std::max(lastKey, t.active.back().time);
        }
        if (!haveLength) {
            if (lastKey <= 0.0f) {
                Fatal("length", "no \"length\" and no key after time 0 to take it from");
                return nullptr;
            }
            clip->length = lastKey;
        } else if (lastKey > clip->length + 1e-4f) {
            // Keys past the end are kept, as they still shape the interpolation up to it.
            Warn("tracks", "keys run to " + ToString(lastKey) + " s, past the clip's length of " + ToString(clip->length) + " s");
        }
        if (auto it = j.find("events"); it != j.end()) {
            if (!it->is_array()) Warn("events", "expected a list of events");
            else
                for (size_t i = 0; i < it->size(); ++i) ReadEvent((*it)[i], i, *clip);
        }
        // Stable, so events at the same time keep their file order, which is also the order
        // CollectClipEvents returns them in.
        std::stable_sort(clip->events.begin(), clip->events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
        if (clip->loop) CheckLoopSeams(*clip);
        return clip;
    }

private:
    std::string mLabel;
    LoadReport& mReport;

    std::string Where(const std::string& where) const { return where.empty() ? mLabel : mLabel + ": " + where; }

    static bool ReadNumbers(const Json& key, float* out, size_t count) {
        if (!key.is_array() || key.size() != count) return false;
        for (size_t i = 0; i < count; ++i) {
            if (!key[i].is_number() || !std::isfinite(key[i].get<double>())) return false;
            out[i] = key[i].get<float>();
        }
        return true;
    }

    template <class K>
    void CheckOrder(std::vector<K>& keys, const std::string& where) {
        // The negated test catches equal times as well as falling ones, and the first hit sorts
        // the whole list. Of two keys at 1 s the one later in the file stays second, so KeyBefore
        // picks it from t = 1 on.
        for (size_t i = 1; i < keys.size(); ++i)
            if (!(keys[i].time > keys[i - 1].time)) {
                Warn(where, "key times must increase (key " + std::to_string(i) + " at " + ToString(keys[i].time) +
                                " s); the keys are sorted");
                std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
                return;
            }
    }

    void CheckTime(float t, const std::string& where) {
        if (t < 0.0f) Warn(where, "key time " + ToString(t) + " s is negative");
    }

    // A bad key costs only that key; a missing path or a track without usable keys costs the
    // track. The clip is not touched until the last line, so a skipped track leaves only its
    // warning.
    void ReadTrack(const Json& tj, size_t index, AnimationClip& clip) {
        std::string where = "tracks[" + std::to_string(index) + "]";
        if (!tj.is_object()) {
            Warn(where, "expected a track object; skipped");
            return;
        }
        auto pit = tj.find("path");
        if (pit == tj.end() || !pit->is_string()) {
            Warn(where, "a track needs a \"path\" text (\"\" for the animated object); skipped");
            return;
        }
        ClipTrack track;
        track.path = pit->get<std::string>();
        where += " \"" + track.path + "\"";
        // The first track for a path wins. Only tracks already accepted are searched, so one
        // dropped for having no keys does not block a later one.
        if (clip.FindTrack(track.path)) {
            Warn(where, "a second track for the same path; skipped");
            return;
        }
        for (auto it = tj.begin(); it != tj.end(); ++it)
            if (it.key() != "path" && it.key() != "position" && it.key() != "rotation" && it.key() != "active")
                Warn(where, "unknown key \"" + it.key() + "\"");
        if (auto it = tj.find("position"); it != tj.end()) {
            if (!it->is_array()) Warn(where + ": position", "expected a list of [time, x, y, z] keys");
            else
                for (const Json& k : *it) {
                    float f[4];
                    if (!ReadNumbers(k, f, 4)) {
                        Warn(where + ": position", "a key must be [time, x, y, z], got " + k.dump() + "; skipped");
                        continue;
                    }
                    CheckTime(f[0], where + ": position");
                    track.position.push_back({f[0], {f[1], f[2], f[3]}});
                }
            CheckOrder(track.position, where + ": position");
        }
        if (auto it = tj.find("rotation"); it != tj.end()) {
            std::vector<Vector3> euler;
            if (!it->is_array()) Warn(where + ": rotation", "expected a list of [time, pitch, yaw, roll] keys");
            else
                for (const Json& k : *it) {
                    float f[4];
                    if (!ReadNumbers(k, f, 4)) {
                        Warn(where + ": rotation", "a key must be [time, pitch, yaw, roll] in degrees, got " + k.dump() + "; skipped");
                        continue;
                    }
                    CheckTime(f[0], where + ": rotation");
                    track.rotation.push_back({f[0], math::Euler(f[1], f[2], f[3])});
                    euler.push_back({f[1], f[2], f[3]});
                }
            CheckOrder(track.rotation, where + ": rotation");
            // Slerp takes the shorter arc: a step of half a turn or more cannot mean what it says.
            for (size_t i = 1; i < euler.size() && i < track.rotation.size(); ++i) {
                // The raw angles catch a full turn, such as yaw 0 to 360, where the two
                // quaternions are the same rotation; the angle between the rotations catches turns
                // spread over several axes. For yaw 0 to 200 the difference is 200, and Slerp
                // would turn 160 the other way.
                const Vector3 d = glm::abs(euler[i] - euler[i - 1]);
                const float angle = math::Angle(track.rotation[i - 1].value, track.rotation[i].value);
                if (std::max({d.x, d.y, d.z}) >= 180.0f || angle >= 179.0f) {
                    Warn(where + ": rotation", "keys " + std::to_string(i - 1) + " and " + std::to_string(i) +
                                                   " are half a turn or more apart; the interpolation takes the shorter way");
                    break;
                }
            }
        }
        if (auto it = tj.find("active"); it != tj.end()) {
            if (!it->is_array()) Warn(where + ": active", "expected a list of [time, true|false] keys");
            else
                for (const Json& k : *it) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_boolean()) {
                        Warn(where + ": active", "a key must be [time, true|false], got " + k.dump() + "; skipped");
                        continue;
                    }
                    CheckTime(k[0].get<float>(), where + ": active");
                    track.active.push_back({k[0].get<float>(), k[1].get<bool>()});
                }
            CheckOrder(track.active, where + ": active");
        }
        if (track.position.empty() && track.rotation.empty() && track.active.empty()) {
            Warn(where, "the track has no keys; skipped");
            return;
        }
        clip.tracks.push_back(std::move(track));
    }

    void ReadEvent(const Json& ej, size_t index, AnimationClip& clip) {
        const std::string where = "events[" + std::to_string(index) + "]";
        if (!ej.is_object()) {
            Warn(where, "expected an event object; skipped");
            return;
        }
        for (auto it = ej.begin(); it != ej.end(); ++it)
            if (it.key() != "time" && it.key() != "method" && it.key() != "arg") Warn(where, "unknown key \"" + it.key() + "\"");
        ClipEvent e;
        auto t = ej.find("time");
        auto m = ej.find("method");
        if (t == ej.end() || !t->is_number() || m == ej.end() || !m->is_string() || m->get<std::string>().empty()) {
            Warn(where, "an event needs a \"time\" and a \"method\" name; skipped");
            return;
        }
        e.time = t->get<float>();
        e.method = m->get<std::string>();
        if (auto a = ej.find("arg"); a != ej.end()) e.arg = *a;
        // Needs the final clip length: in a 2 s clip an event at 2.5 s is dropped, while one at 2
        // s is kept.
        if (e.time < 0.0f || e.time > clip.length + 1e-4f) {
            Warn(where, "event time " + ToString(e.time) + " s lies outside the clip (0 to " + ToString(clip.length) + " s); skipped");
            return;
        }
        clip.events.push_back(std::move(e));
    }

    // A looping track must end where it starts, or the pose jumps at every wrap.
    void CheckLoopSeams(const AnimationClip& clip) {
        for (const ClipTrack& t : clip.tracks) {
            const std::string where = "track \"" + t.path + "\"";
            // Sampled at the length itself and not through WrapTime, which would map the end back
            // to 0 and hide the difference. Small gaps, up to 0.001 units or 0.1 degrees, are let
            // through.
            if (!t.position.empty() && glm::length(t.SamplePosition(0.0f) - t.SamplePosition(clip.length)) > 1e-3f)
                Warn(where + ": position", "the clip loops but the position at its end differs from the start");
            if (!t.rotation.empty() && math::Angle(t.SampleRotation(0.0f), t.SampleRotation(clip.length)) > 0.1f)
                Warn(where + ": rotation", "the clip loops but the rotation at its end differs from the start");
            if (!t.active.empty() && t.SampleActive(0.0f) != t.SampleActive(clip.length))
                Warn(where + ": active", "the clip loops but the active flag at its end differs from the start");
        }
    }
};

}  // namespace

// The first value holds before the first key and the last value after the last. With x = 0 at 0 s
// and x = 4 at 2 s, t = 0.5 finds key 0, a fraction of 0.25 and x = 1.
Vector3 ClipTrack::SamplePosition(float t) const {
    if (position.empty()) return {0, 0, 0};
    const int i = KeyBefore(position, t);
    if (i < 0) return position.front().value;
    if (i + 1 >= static_cast<int>(position.size())) return position.back().value;
    return math::Lerp(position[static_cast<size_t>(i)].value, position[static_cast<size_t>(i) + 1].value, Fraction(position, i, t));
}

Quaternion ClipTrack::SampleRotation(float t) const {
    if (rotation.empty()) return math::Identity();
    const int i = KeyBefore(rotation, t);
    if (i < 0) return rotation.front().value;
    if (i + 1 >= static_cast<int>(rotation.size())) return rotation.back().value;
    return math::Slerp(rotation[static_cast<size_t>(i)].value, rotation[static_cast<size_t>(i) + 1].value, Fraction(rotation, i, t));
}

// Flags are not blended: each key holds until the next. With true at 0 s and false at 1 s, t =
// 0.99 is true and t = 1 is false. Without keys the answer is true.
bool ClipTrack::SampleActive(float t) const {
    if (active.empty()) return true;
    const int i = KeyBefore(active, t);
    return i < 0 ? active.front().value : active[static_cast<size_t>(i)].value;
}

float AnimationClip::WrapTime(float time, bool looping) const {
    if (!(length > 0.0f)) return 0.0f;
    if (looping) {
        float r = std::fmod(time, length);
        if (r < 0.0f) r += length;
        // Adding length to a tiny negative remainder can round to length itself, which counts as
        // the start of a cycle.
        return r >= length ? 0.0f : r;
    }
    return std::clamp(time, 0.0f, length);
}

const ClipTrack* AnimationClip::FindTrack(const std::string& path) const {
    for (const ClipTrack& t : tracks)
        if (t.path == path) return &t;
    return nullptr;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& label, LoadReport& report,
                                                       const std::string& fallbackName) {
    return ClipParser(label, report).Parse(j, fallbackName);
}

// A file "anim/door.json" that gives no name of its own yields a clip named "door".
std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& path, LoadReport& report) {
    auto doc = SceneBuilder::ParseFile(AssetPath(path), report);
    if (!doc) return nullptr;
    return FromJson(*doc, path, report, std::filesystem::path(path).stem().string());
}

// A step covers the times after from, up to and including to, so an event on the border of two
// frames is found once. includeFrom adds the start itself; without it the first step would pass
// over an event at time 0.
void CollectClipEvents(const AnimationClip& clip, bool looping, float from, float to, bool includeFrom,
                       std::vector<const ClipEvent*>& out) {
    if (clip.events.empty() || to < from || (to == from && !includeFrom) || !(clip.length > 0.0f)) return;
    const float len = clip.length;
    auto inRange = [&](float t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    if (!looping) {
        from = std::clamp(from, 0.0f, len);
        to = std::clamp(to, 0.0f, len);
        // Once a clip holds at its end both limits clamp to len: a step from 2.5 to 2.6 in a 2 s
        // clip becomes 2 to 2, and the end event is not sent again.
        if (to == from && !includeFrom) return;
        for (const ClipEvent& e : clip.events)
            if (inRange(e.time)) out.push_back(&e);
        return;
    }
    // Walk the cycles the step touches, in time order.
    const double firstCycle = std::floor(static_cast<double>(from) / len);
    // For a 2 s clip and a step from 3.5 to 4.5 the cycles are 1 and 2: an event at 1.8 is found
    // at 2 + 1.8 = 3.8, one at 0.5 at 4 + 0.5 = 4.5.
    const double lastCycle = std::floor(static_cast<double>(to) / len);
    // At most 64 cycles are walked, which bounds the work when the step is huge against the clip.
    // A 1 s step in a 0.01 s clip spans about 100 cycles, and the events of the later ones are
    // dropped.
    for (double c = firstCycle; c <= lastCycle && c < firstCycle + 64.0; c += 1.0)
        for (const ClipEvent& e : clip.events)
            if (inRange(static_cast<float>(c * len) + e.time)) out.push_back(&e);
}

namespace {
// Clips load through the asset system: a field of type Asset<AnimationClip> reads a path.
const bool kClipLoaderRegistered = [] {
    // Problems are logged here because the caller gets only the clip, or null when the report is
    // not ok.
    AssetLoader<AnimationClip>::Get() = [](const std::string& path) -> std::shared_ptr<AnimationClip> {
        LoadReport report;
        auto clip = AnimationClip::LoadFile(path, report);
        for (const LoadProblem& p : report.problems) {
            if (p.fatal) Debug::LogError("animation clip: " + p.Text());
            else Debug::LogWarning("animation clip: " + p.Text());
        }
        return report.ok() ? clip : nullptr;
    };
    // The value matters only in that initialising the constant runs the lambda and so registers
    // the loader.
    return true;
}();
}  // namespace

}  // namespace eng
