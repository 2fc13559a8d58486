#pragma once
// Scene and template files.
//
// A scene file:  { "name": "GamePlay", "objects": [ OBJECT, ... ] }
// A template:    { "template": OBJECT }            (one root)
// OBJECT:        { "name": "Player", "tag": "Player", "layer": 0, "active": true,
//                  "transform": { "position": [x,y,z], "rotation": [pitch,yaw,roll], "scale": [x,y,z] },
//                  "components": [ { "type": "Camera", "enabled": true, "fieldOfView": 60 }, ... ],
//                  "children": [ OBJECT, ... ] }
//   or an instance of a template, with its own name/transform/active and field overrides:
//                { "instance": "templates/Figure.json", "name": "Target1", "transform": {...},
//                  "overrides": [ { "path": "Bip001/Head", "component": "Hit_Head", "fields": {...} } ],
//                  "components": [ extra components on the instance root ], "children": [...] }
// A reference field names an object by its path from the document's roots ("Canvas/Panel/Text");
// inside a template, paths start at the template's root ("Figure/Bip001"). Assets are paths
// relative to the assets folder.
//
// Loading is two-phase: every object and component is created, then fields are set and references
// resolved, and only then (when the whole document is sound) are the objects handed to the scene and
// their creation callbacks run in document order. Problems name file, object path, component and
// field; unknown keys and mistyped values are warnings that keep the default; malformed JSON,
// excessive nesting, size or object count, unknown component types, unresolvable references,
// numbers outside a field's bounds and the in-memory handle form {"$h": ...} fail the load.
// Messages quote at most a short excerpt of a bad value.
// After the fields, every component's OnValidate runs in document order (before any creation
// callback): it may derive values from the settings, warn about bad ones and leave notes about
// what it computed, which --check-scene prints.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

namespace eng {

struct LoadProblem {
    std::string where;   ///< file: object path: component: field
    std::string message;
    bool fatal = false;
    std::string Text() const { return where + ": " + message; }
};

struct LoadReport {
    /// Problems kept word for word; past this many only their number is kept, so a file with a
    /// million bad values cannot fill the memory or the log.
    static constexpr size_t kMaxListed = 100;

    std::vector<LoadProblem> problems;
    size_t omitted = 0;          ///< problems past kMaxListed
    bool omittedFatal = false;   ///< whether one of them was fatal
    void Add(LoadProblem problem);
    /// Remarks of the validation step (values it prepared); never fatal, not in Summary; at most
    /// kMaxListed are kept.
    std::vector<LoadProblem> notes;
    bool ok() const;
    std::string Summary() const;  ///< every listed problem, one per line, then the number omitted
};

class SceneBuilder {
public:
    static constexpr size_t kMaxFileBytes = 32u * 1024u * 1024u;
    static constexpr int kMaxJsonDepth = 96;
    static constexpr int kMaxObjectDepth = 48;
    static constexpr int kMaxTemplateNesting = 8;
    /// Objects and components one document may create, templates expanded (the game's largest
    /// scene has about 4,000 of each).
    static constexpr size_t kMaxObjects = 65536;
    static constexpr size_t kMaxComponents = 131072;
    /// Bounds of a transform in a file: positions in m, scales, Euler angles in degrees.
    static constexpr double kMaxCoordinate = 1.0e6;
    static constexpr double kMaxScale = 1.0e4;
    static constexpr double kMaxAngle = 1.0e6;

    /// Parses a file with the size and depth limits; null on failure (problem in report).
    static std::shared_ptr<const Json> ParseFile(const std::string& path, LoadReport& report);
    static std::shared_ptr<const Json> ParseText(const std::string& text, const std::string& label, LoadReport& report);

    /// Builds a whole scene (objects not yet activated); null when a fatal problem was found.
    static std::unique_ptr<Scene> BuildScene(const Json& doc, const std::string& label, const std::string& assetRoot,
                                             LoadReport& report);
    /// Runs the creation callbacks of a built scene's objects in document order.
    static void ActivateScene(Scene& scene);

    /// Creates the objects of a template file under `parent` (or at the root) of `scene` and
    /// activates them; null on failure (logged).
    static GameObject* InstantiateTemplate(const std::string& path, Scene& scene, GameObject* parent,
                                           const Vector3* position, const Quaternion* rotation);
    /// Copies a live object's hierarchy, remapping references inside the copy. A given world
    /// position and rotation are set before the copy's creation callbacks run.
    static GameObject* CloneObject(GameObject* original, Scene& scene, GameObject* parent,
                                   const Vector3* position = nullptr, const Quaternion* rotation = nullptr);

    /// Validates a scene or template file: every problem in the report.
    static LoadReport CheckFile(const std::string& path, const std::string& assetRoot);

    /// Cached template documents (a template is parsed once per run).
    static std::shared_ptr<const Json> LoadTemplate(const std::string& path, LoadReport& report);
    static void ClearTemplateCache();
    /// True the first time (since the cache was cleared) that an optional template is found missing.
    static bool FirstMissing(const std::string& path);

    struct Detail;
};

}  // namespace eng
