/*
 * Builds objects from JSON scenes and templates, and clones existing objects, inside a scene whose
 * live flag is off. Objects and components are created first, while their fields are queued as
 * jobs; the jobs then run, when paths to later objects can be resolved, and validation follows.
 * Problems gather in a LoadReport, and a fatal one makes the build return null. A finished
 * template or clone is moved into its target scene and only then refreshed, while a whole scene
 * waits for ActivateScene. Jobs point into the parsed documents, which must therefore outlive
 * them.
 */
#include "engine/runtime/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"

namespace eng {

// Lists the first kMaxListed problems and only counts the rest. A fatal problem beyond that cap
// still sets omittedFatal, so ok() gives the right answer however many warnings came before it.
void LoadReport::Add(LoadProblem problem) {
    if (problems.size() < kMaxListed) {
        problems.push_back(std::move(problem));
        return;
    }
    ++omitted;
    omittedFatal = omittedFatal || problem.fatal;
}

bool LoadReport::ok() const {
    return !omittedFatal &&
           std::none_of(problems.begin(), problems.end(), [](const LoadProblem& p) { return p.fatal; });
}

std::string LoadReport::Summary() const {
    std::string s;
    for (const LoadProblem& p : problems) {
        if (!s.empty()) s += "\n";
        s += (p.fatal ? "error: " : "warning: ") + p.Text();
    }
    if (omitted > 0) {
        if (!s.empty()) s += "\n";
        // The closing line takes the severity of what was dropped: three omitted problems with one
        // fatal among them read "error: ... and 3 more problems".
        s += std::string(omittedFatal ? "error: " : "warning: ") + "... and " + std::to_string(omitted) +
             " more problem" + (omitted == 1 ? "" : "s");
    }
    return s;
}

namespace {

/// Deepest bracket nesting of a JSON text, ignoring brackets inside strings.
int JsonDepth(const std::string& text) {
    // This runs on raw text before parsing, so the text may be malformed; a surplus closing
    // bracket just takes depth below zero. The text {"a": [1, "]["]} gives 2, because the brackets
    // inside the string are not counted.
    int depth = 0, maxDepth = 0;
    bool inString = false, escape = false;
    for (char ch : text) {
        if (inString) {
            // A backslash hides exactly one character. An escaped quote therefore does not end the
            // string, while a quote after an escaped backslash does.
            if (escape) escape = false;
            else if (ch == '\\') escape = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '{' || ch == '[') maxDepth = std::max(maxDepth, ++depth);
        else if (ch == '}' || ch == ']') --depth;
    }
    return maxDepth;
}

std::string LineCol(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Keyed by the path as a document writes it, before AssetPath resolves it. Entries stay until
// ClearTemplateCache, so a changed file is not noticed before then.
std::map<std::string, std::shared_ptr<const Json>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<const Json>> cache;
    return cache;
}

// The paths known to one document. Each expanded template gets a scope of its own, so the same
// path can mean different objects in a template and in the scene around it.
struct Scope {
    std::map<std::string, GameObject*> paths;  // document path -> object
};

// One postponed read of a JSON object into a component. The pointers are borrowed: fields points
// into a parsed document and scope into the builder. A component can have several jobs, its own
// entry and then its overrides, and their order decides which value stays.
struct Job {
    Component* component;
    const Json* fields;
    Scope* scope;
    std::string where;
};

// Resolves paths from the nearest place outwards: the document's own scope, then the staging
// scene, then the running scene if that is allowed. A match in the document itself therefore wins
// over an object of the same path elsewhere.
class BuildContext final : public FieldContext {
public:
    BuildContext(LoadReport& r) : report(r) {}
    LoadReport& report;
    std::string where;
    Scope* scope = nullptr;
    Scene* staging = nullptr;  // the document being built
    bool resolveLive = true;   // false for scene files: they replace the running scene

    GameObject* ResolvePath(const std::string& path) override {
        if (scope) {
            auto it = scope->paths.find(path);
            if (it != scope->paths.end()) return it->second;
        }
        // A template inside a scene may name any object of that scene by its scene path.
        if (staging)
            if (GameObject* g = staging->FindByPath(path)) return g;
        // Templates instantiated at run time may name objects of the running scene. A scene file
        // never does: the running scene is torn down when it loads, so such a reference would
        // hide a broken path and read as null right after the switch.
        if (!resolveLive) return nullptr;
        Engine* e = Engine::Current();
        return e ? e->FindByPath(path) : nullptr;
    }
    void Problem(const std::string& message, bool fatal) override {
        std::string field;
        // Nested fields are joined with dots, so a stack of "a" and "b" is reported as "a.b".
        for (auto& f : fieldStack) field += (field.empty() ? "" : ".") + f;
        report.Add({where + (field.empty() ? "" : ": " + field), message, fatal});
    }
};

}  // namespace

// Being nested in SceneBuilder, this code shares the friendship that Scene grants it and can reach
// private members such as Adopt and mLive.
struct SceneBuilder::Detail {
// Builds one document into the staging scene. Build must come first, since it creates the objects
// and fills the job list; RunJobs then reads the fields and Validate checks the result, both while
// the builder and its documents are still alive.
class Builder {
public:
    Builder(LoadReport& r, Scene& s) : report(r), staging(s) {}
    LoadReport& report;
    Scene& staging;
    // Held through pointers, so the Scope addresses stored in jobs stay good when this vector
    // grows.
    std::vector<std::unique_ptr<Scope>> scopes;
    std::vector<Job> jobs;
    std::vector<std::shared_ptr<const Json>> docs;  // keeps template documents alive for the jobs
    // The templates being expanded at this moment, outermost first. Its contents reveal a template
    // inside itself, and its size is the nesting depth.
    std::vector<std::string> templateStack;
    bool resolveLive = true;  // see BuildContext

    Scope* NewScope() {
        scopes.push_back(std::make_unique<Scope>());
        return scopes.back().get();
    }

    std::string document;   // the file being built (named when a limit is passed)
    size_t objects = 0;     // created so far, against the loader's limits
    size_t components = 0;
    bool overLimit = false;

    void Fatal(const std::string& where, const std::string& msg) { report.Add({where, msg, true}); }
    void Warn(const std::string& where, const std::string& msg) { report.Add({where, msg, false}); }

    /// Counts what a document creates; false (with one fatal problem) once it passes the limits.
    bool Budget(size_t newObjects, size_t newComponents, const std::string& where) {
        // Once the limit is passed, later calls fail without a message, which keeps the report to
        // a single limit problem.
        if (overLimit) return false;
        objects += newObjects;
        components += newComponents;
        // The new counts are added before the comparison, so a document with exactly kMaxObjects
        // objects is still accepted.
        if (objects <= SceneBuilder::kMaxObjects && components <= SceneBuilder::kMaxComponents) return true;
        overLimit = true;
        Fatal(document.empty() ? where : document, "the document creates more than " +
                         std::to_string(objects > SceneBuilder::kMaxObjects ? SceneBuilder::kMaxObjects
                                                                            : SceneBuilder::kMaxComponents) +
                         (objects > SceneBuilder::kMaxObjects ? " objects" : " components") +
                         " (templates expanded), the loader's limit");
        return false;
    }

    void ReadTransform(const Json& t, GameObject* go, const std::string& where) {
        if (!t.is_object()) {
            Warn(where + ": transform", "expected an object, got " + JsonTypeName(t) + "; the default is kept");
            return;
        }
        BuildContext ctx(report);
        ctx.where = where + ": transform";
        Transform& tr = go->transform();
        static constexpr FieldRule kPosition = InRange(-SceneBuilder::kMaxCoordinate, SceneBuilder::kMaxCoordinate);
        static constexpr FieldRule kRotation = InRange(-SceneBuilder::kMaxAngle, SceneBuilder::kMaxAngle);
        static constexpr FieldRule kScale = InRange(-SceneBuilder::kMaxScale, SceneBuilder::kMaxScale);
        for (auto it = t.begin(); it != t.end(); ++it) {
            ctx.fieldStack = {it.key()};
            if (it.key() == "position") {
                Vector3 p = tr.localPosition();
                // p starts as the current position, so when the range check refuses the value, the
                // call below sets the same position again.
                if (WithinRule(*it, kPosition, ctx)) Codec<Vector3>::Read(*it, p, ctx);
                tr.SetLocalPosition(p);
            } else if (it.key() == "rotation") {
                Quaternion q = tr.localRotation();
                if (WithinRule(*it, kRotation, ctx)) Codec<Quaternion>::Read(*it, q, ctx);
                tr.SetLocalRotation(q);
            } else if (it.key() == "scale") {
                Vector3 s = tr.localScale();
                if (WithinRule(*it, kScale, ctx)) Codec<Vector3>::Read(*it, s, ctx);
                tr.SetLocalScale(s);
            } else {
                // The message already quotes the key; with the stack left filled it would appear a
                // second time as the field name.
                ctx.fieldStack.clear();
                ctx.Problem("unknown key \"" + TextExcerpt(it.key()) + "\"", false);
            }
        }
    }

    // Touches only what the JSON names. That matters for instances, where it runs a second time on
    // the template's root: a tag or layer from the template stays unless the instance gives its
    // own.
    void ReadHeader(const Json& o, GameObject* go, const std::string& where) {
        if (auto it = o.find("tag"); it != o.end()) {
            if (it->is_string()) go->SetTag(it->get<std::string>());
            else Warn(where + ": tag", "expected text, got " + JsonTypeName(*it) + "; the default is kept");
        }
        if (auto it = o.find("layer"); it != o.end()) {
            long long layer = 0;
            if (it->is_number_integer() && JsonInteger(*it, 0, 31, layer)) go->SetLayer(static_cast<int>(layer));
            else Warn(where + ": layer", "expected a layer number 0 to 31, got " + JsonExcerpt(*it) + "; the default is kept");
        }
        if (auto it = o.find("active"); it != o.end()) {
            // Sets the bare flag. RefreshActive is called on the root once the build is over, not
            // here for each object.
            if (it->is_boolean()) go->mActiveSelf = it->get<bool>();
            else Warn(where + ": active", "expected true or false, got " + JsonExcerpt(*it) + "; the default is kept");
        }
        if (auto it = o.find("transform"); it != o.end()) ReadTransform(*it, go, where);
    }

    // Creates the components in list order but does not read their fields yet, because a field may
    // name an object that is built later. A bad entry is reported and skipped, and the entries
    // after it are still handled.
    void AddComponents(const Json& list, GameObject* go, Scope* scope, const std::string& where) {
        if (!list.is_array()) {
            Fatal(where + ": components", "expected a list of components, got " + JsonTypeName(list));
            return;
        }
        for (const Json& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                Fatal(where + ": components", "each component needs a \"type\" name");
                continue;
            }
            const std::string type = cj["type"].get<std::string>();
            auto comp = ComponentRegistry::Create(type);
            if (!comp) {
                Fatal(where + ": " + TextExcerpt(type), "unknown component type \"" + TextExcerpt(type) + "\"");
                continue;
            }
            if (!Budget(0, 1, where)) return;
            if (auto it = cj.find("enabled"); it != cj.end()) {
                if (it->is_boolean()) comp->mEnabled = it->get<bool>();
                else Warn(where + ": " + type + ": enabled", "expected true or false; the default is kept");
            }
            // Taken before ownership moves to the object, because the job below needs the pointer.
            Component* raw = comp.get();
            go->AddComponentInternal(std::move(comp));
            // cj refers into the parsed document, so its address outlives this loop. The whole
            // component entry is queued, which is why RunJobs has to accept "type" and "enabled"
            // as known keys.
            jobs.push_back({raw, &cj, scope, where + ": " + type});
        }
    }

    // emplace keeps an existing entry, so when siblings share a name, their path means the one
    // registered first.
    void Register(Scope* scope, const std::string& docPath, GameObject* go) { scope->paths.emplace(docPath, go); }

    /// Registers every object of a template's subtree under the instance's path in the outer scope.
    void RegisterSubtree(Scope* scope, const std::string& prefix, GameObject* go) {
        // For an instance at "Room/Lamp" whose template has a child "Bulb", this adds "Room/Lamp"
        // and "Room/Lamp/Bulb", so the outer document can refer to objects inside the template.
        Register(scope, prefix, go);
        for (GameObject* c : go->children()) RegisterSubtree(scope, prefix + "/" + c->name(), c);
    }

    // Creates one object and then, by recursion, its children. prefix is the parent's path, empty
    // for a root, and parent is null for a root. A null result means that this entry was refused
    // with a fatal problem or that the budget is spent.
    GameObject* Build(const Json& o, GameObject* parent, Scope* scope, const std::string& prefix, const std::string& file,
                      int depth) {
        const std::string where0 = file + ": " + (prefix.empty() ? std::string("(root)") : prefix);
        if (!o.is_object()) {
            Fatal(where0, "an object must be a JSON object, got " + JsonTypeName(o));
            return nullptr;
        }
        if (depth > SceneBuilder::kMaxObjectDepth) {
            Fatal(where0, "objects are nested deeper than " + std::to_string(SceneBuilder::kMaxObjectDepth) + " levels");
            return nullptr;
        }
        std::string name = "GameObject";
        if (auto it = o.find("name"); it != o.end()) {
            if (it->is_string()) name = it->get<std::string>();
            else Warn(where0 + ": name", "expected text; the default is kept");
        }
        // Paths use '/' between names, so an object called "a/b" could not be found by path; it
        // becomes "a_b".
        if (name.find('/') != std::string::npos) {
            Warn(where0 + ": name", "an object name cannot contain '/'; it is replaced by '_'");
            std::replace(name.begin(), name.end(), '/', '_');
        }

        // Leaves before the budget is charged, because the template's root is counted when
        // BuildInstance comes back here to build it.
        if (auto inst = o.find("instance"); inst != o.end()) return BuildInstance(o, *inst, parent, scope, prefix, file, depth);
        if (!Budget(1, 0, where0)) return nullptr;

        const std::string docPath = prefix.empty() ? name : prefix + "/" + name;
        const std::string where = file + ": " + docPath;
        GameObject* go = staging.Adopt(std::make_unique<GameObject>(name), parent);
        ReadHeader(o, go, where);
        Register(scope, docPath, go);
        static const std::vector<std::string> kKeys = {"name", "tag", "layer", "active", "transform", "components", "children"};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find(kKeys.begin(), kKeys.end(), it.key()) == kKeys.end())
                Warn(where, "unknown key \"" + TextExcerpt(it.key()) + "\"");
        // Components are queued before the children are built, so a parent's jobs come ahead of
        // those of its children.
        if (auto it = o.find("components"); it != o.end()) AddComponents(*it, go, scope, where);
        if (auto it = o.find("children"); it != o.end()) {
            if (!it->is_array()) Fatal(where + ": children", "expected a list of objects");
            else
                for (const Json& c : *it)
                    if (!overLimit) Build(c, go, scope, docPath, file, depth + 1);
        }
        return go;
    }

    // Expands a template where an object would stand, then lays the instance's own keys over it.
    // The steps depend on their order: the template is built in its own scope, the root is
    // renamed, its subtree is registered in the outer scope, and overrides are queued after the
    // template's jobs.
    GameObject* BuildInstance(const Json& o, const Json& instanceJ, GameObject* parent, Scope* scope,
                              const std::string& prefix, const std::string& file, int depth) {
        const std::string where0 = file + ": " + (prefix.empty() ? std::string("(root)") : prefix);
        if (!instanceJ.is_string()) {
            Fatal(where0 + ": instance", "expected a template path");
            return nullptr;
        }
        const std::string tpath = instanceJ.get<std::string>();
        // Finds indirect loops as well: if A holds B and B holds A, the stack is {A, B} when A is
        // asked for again. Two instances side by side are fine, since each is popped after its
        // build.
        if (std::find(templateStack.begin(), templateStack.end(), tpath) != templateStack.end()) {
            Fatal(where0, "template \"" + TextExcerpt(tpath) + "\" contains an instance of itself");
            return nullptr;
        }
        if (static_cast<int>(templateStack.size()) >= SceneBuilder::kMaxTemplateNesting) {
            Fatal(where0, "templates are nested deeper than " + std::to_string(SceneBuilder::kMaxTemplateNesting) + " levels");
            return nullptr;
        }
        auto doc = SceneBuilder::LoadTemplate(tpath, report);
        if (!doc) {
            Fatal(where0, "template \"" + TextExcerpt(tpath) + "\" could not be loaded");
            return nullptr;
        }
        // The queued jobs point into this document. Holding a share of it here keeps them good
        // even if the template cache is cleared before they run.
        docs.push_back(doc);
        templateStack.push_back(tpath);
        Scope* tscope = NewScope();
        // The empty prefix makes paths in the template start at its own root, and tpath makes
        // problems name the template file. depth is passed on, so levels inside templates count
        // towards the same limit as those outside.
        GameObject* root = Build((*doc)["template"], parent, tscope, "", tpath, depth);
        templateStack.pop_back();
        if (!root) return nullptr;

        // The new name must be in place before docPath is formed and the subtree registered. The
        // template's own scope keeps the old name, so paths written in the template still resolve.
        if (auto it = o.find("name"); it != o.end() && it->is_string()) root->SetName(it->get<std::string>());
        const std::string docPath = prefix.empty() ? root->name() : prefix + "/" + root->name();
        const std::string where = file + ": " + docPath;
        ReadHeader(o, root, where);
        RegisterSubtree(scope, docPath, root);
        static const std::vector<std::string> kKeys = {"name", "tag", "layer", "active", "transform", "components",
                                                       "children", "instance", "overrides"};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find(kKeys.begin(), kKeys.end(), it.key()) == kKeys.end())
                Warn(where, "unknown key \"" + TextExcerpt(it.key()) + "\"");
        if (auto it = o.find("overrides"); it != o.end()) {
            if (!it->is_array()) {
                Fatal(where + ": overrides", "expected a list");
            } else {
                for (const Json& ov : *it) {
                    if (!ov.is_object() || !ov.contains("component") || !ov["component"].is_string() ||
                        !ov.contains("fields") || !ov["fields"].is_object()) {
                        Fatal(where + ": overrides", "each override needs \"component\" and \"fields\" (and an optional \"path\")");
                        continue;
                    }
                    std::string path;
                    if (auto p = ov.find("path"); p != ov.end()) {
                        if (!p->is_string()) {
                            Fatal(where + ": overrides: path", "expected an object path inside the instance, got " +
                                                                   JsonExcerpt(*p));
                            continue;
                        }
                        path = p->get<std::string>();
                    }
                    // The path starts below the instance's root and leaves out the root's own
                    // name; without a path, the root itself is the target.
                    GameObject* target = path.empty() ? root : root->FindByPath(path);
                    if (!target) {
                        Fatal(where + ": overrides", "no object \"" + TextExcerpt(path) + "\" in the instance");
                        continue;
                    }
                    const std::string type = ov["component"].get<std::string>();
                    Component* c = nullptr;
                    // The first component of the type is taken, so when an object has two of a
                    // type, an override reaches the first.
                    for (auto& comp : target->components())
                        if (type == comp->TypeName()) {
                            c = comp.get();
                            break;
                        }
                    if (!c) {
                        Fatal(where + ": overrides", "object \"" + target->Path() + "\" has no component " + TextExcerpt(type));
                        continue;
                    }
                    if (auto en = ov.find("enabled"); en != ov.end()) {
                        if (en->is_boolean()) c->mEnabled = en->get<bool>();
                        else Warn(where + ": overrides: enabled", "expected true or false; the default is kept");
                    }
                    // Comes after the template's own job for this component, so the fields given
                    // here are read later and replace the earlier values. The job uses the outer
                    // scope, because the paths in an override are written from the overriding
                    // document's point of view.
                    jobs.push_back({c, &ov["fields"], scope, file + ": " + docPath + (path.empty() ? "" : "/" + path) + ": " + type});
                }
            }
        }
        if (auto it = o.find("components"); it != o.end()) AddComponents(*it, root, scope, where);
        // Children that the instance adds go below the template's root, next to the template's
        // own, and belong to the outer document's scope.
        if (auto it = o.find("children"); it != o.end()) {
            if (!it->is_array()) Fatal(where + ": children", "expected a list of objects");
            else
                for (const Json& c : *it)
                    if (!overLimit) Build(c, root, scope, docPath, file, depth + 1);
        }
        return root;
    }

    /// Each component's OnValidate, once, in document order, after every field is read.
    void Validate() {
        struct Context final : ValidationContext {
            LoadReport* report = nullptr;
            std::string where;
            std::vector<const Json*> fields;
            // A field counts as written when either the component's own entry or one of its
            // overrides contains it.
            bool Wrote(const std::string& field) const override {
                return std::any_of(fields.begin(), fields.end(), [&](const Json* j) { return j->contains(field); });
            }
            void Note(const std::string& m) override {
                if (report->notes.size() < LoadReport::kMaxListed) report->notes.push_back({where, m, false});
            }
            void Warn(const std::string& m) override { report->Add({where, m, false}); }
        };
        // The map is sorted by address, which says nothing about the document, so the order of
        // first appearance is kept separately.
        std::vector<Component*> order;
        std::map<Component*, Context> contexts;
        for (const Job& j : jobs) {
            // A component with overrides turns up more than once. The first job gives it its place
            // in the order, and later ones add their fields to the same context.
            auto [it, added] = contexts.try_emplace(j.component);
            if (added) {
                order.push_back(j.component);
                it->second.report = &report;
            }
            // The last job names the place that set the component up last (an instance's overrides).
            it->second.where = j.where;
            it->second.fields.push_back(j.fields);
        }
        for (Component* c : order) c->OnValidate(contexts[c]);
    }

    void RunJobs() {
        BuildContext ctx(report);
        ctx.staging = &staging;
        ctx.resolveLive = resolveLive;
        for (const Job& j : jobs) {
            ctx.where = j.where;
            ctx.scope = j.scope;
            // One context serves all jobs, and a job that ended in an exception may have left
            // entries on the stack.
            ctx.fieldStack.clear();
            ctx.rule = nullptr;
            ReadSchema rs(*j.fields, ctx);
            // A value no codec foresaw (an asset file of a shape its loader did not check) fails
            // this load with the place named; it never reaches the caller as an exception.
            try {
                Visit(*j.component, rs);
            } catch (const std::exception& e) {
                ctx.Problem(std::string("cannot be read: ") + e.what(), true);
                // The unknown-key check is skipped here: an interrupted visit has not asked for
                // all its fields, so valid keys would be listed as unknown.
                continue;
            }
            for (const std::string& k : rs.UnknownKeys({"type", "enabled"}))
                report.Add({j.where, "unknown key \"" + TextExcerpt(k) + "\"", false});
        }
    }
};

/// Moves a staged subtree into a live scene under `parent` (or at its root).
static void MoveInto(Scene& staging, GameObject* root, Scene& target, GameObject* parent) {
    // The subtree is listed first and then handed over object by object. The objects stay at the
    // same addresses, so handles and the links inside the subtree remain good; only the root's
    // link to its parent has to be set again.
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        all.push_back(g);
        for (GameObject* c : g->children()) collect(c);
    };
    collect(root);
    // Release does not touch the root list, so without this the staging scene would keep a pointer
    // to an object it no longer owns.
    staging.RemoveRoot(root);
    for (GameObject* g : all) {
        auto owned = staging.Release(g);
        owned->mScene = &target;
        target.mObjects.push_back(std::move(owned));
    }
    root->mParent = parent;
    if (parent) parent->mChildren.push_back(root);
    else target.AddRoot(root);
    root->transform().ParentChanged();
}
static void SetActiveSelf(GameObject* g, bool v) { g->mActiveSelf = v; }
static void AddRaw(GameObject* g, std::unique_ptr<Component> c) { g->AddComponentInternal(std::move(c)); }
static void SetEnabledRaw(Component* c, bool v) { c->mEnabled = v; }
static void SetLive(Scene& s, bool v) { s.mLive = v; }
static void Refresh(GameObject* g) { g->RefreshActive(); }
static GameObject* Adopt(Scene& s, std::unique_ptr<GameObject> g, GameObject* parent) { return s.Adopt(std::move(g), parent); }
};

using Builder = SceneBuilder::Detail::Builder;

// Returns the parsed document, or null after adding one fatal problem. Size and nesting are
// checked on the text itself, so input over the limits is refused before a document is built from
// it.
std::shared_ptr<const Json> SceneBuilder::ParseText(const std::string& text, const std::string& label, LoadReport& report) {
    if (text.size() > kMaxFileBytes) {
        report.Add({label, "the file is " + std::to_string(text.size()) + " bytes, over the limit of " +
                                              std::to_string(kMaxFileBytes), true});
        return nullptr;
    }
    if (JsonDepth(text) > kMaxJsonDepth) {
        report.Add({label, "JSON is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels", true});
        return nullptr;
    }
    try {
        return std::make_shared<const Json>(Json::parse(text));
    } catch (const Json::parse_error& e) {
        std::string msg = e.what();
        // The library's message starts with its own position, which LineCol reports below, so the
        // text up to the ": " after "column" is cut off. A message of another form is kept whole.
        if (auto col = msg.find("column"); col != std::string::npos)
            if (auto pos = msg.find(": ", col); pos != std::string::npos) msg = msg.substr(pos + 2);
        // The library counts bytes from 1 and LineCol from 0, hence the subtraction; a reported 0
        // stays 0 and does not wrap round.
        report.Add({label, "malformed JSON at " + LineCol(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + TextExcerpt(msg, 200),
                    true});
    } catch (const Json::out_of_range& e) {
        // A number too large for a double ("1e400"); the library names the token, not its place.
        std::string msg = e.what();
        std::string where;
        if (auto q = msg.find('\''); q != std::string::npos) {
            // The message ends with the quoted number, so the length leaves out both quotes: from
            // '1e400' this takes 1e400. The place reported is the first one where that token
            // occurs in the text.
            const std::string token = msg.substr(q + 1, msg.size() - q - 2);
            if (auto at = text.find(token); !token.empty() && at != std::string::npos) where = " at " + LineCol(text, at);
            msg = "the number " + TextExcerpt(token, 40) + " is out of range";
        }
        report.Add({label, "malformed JSON" + where + ": " + msg, true});
    } catch (const std::exception& e) {
        report.Add({label, std::string("cannot read the JSON: ") + TextExcerpt(e.what(), 200), true});
    }
    return nullptr;
}

std::shared_ptr<const Json> SceneBuilder::ParseFile(const std::string& path, LoadReport& report) {
    std::error_code ec;
    // With an error code, a failed query returns false and does not throw, so an unreadable path
    // is reported as no such file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        report.Add({path, "no such file", true});
        return nullptr;
    }
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so an oversized file is not pulled into memory. ParseText checks
    // again, on the bytes that were really read.
    if (ec || size > kMaxFileBytes) {
        report.Add({path, ec ? "cannot read the file size" : "the file is " + std::to_string(size) +
                                                                                  " bytes, over the limit of " +
                                                                                  std::to_string(kMaxFileBytes), true});
        return nullptr;
    }
    // Binary mode keeps the bytes as stored, so the offsets in parse errors match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.Add({path, "cannot open the file", true});
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseText(ss.str(), path, report);
}

std::shared_ptr<const Json> SceneBuilder::LoadTemplate(const std::string& path, LoadReport& report) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto doc = ParseFile(AssetPath(path), report);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("template") || !(*doc)["template"].is_object()) {
        report.Add({path, "a template file needs a \"template\" object", true});
        return nullptr;
    }
    // Stored only after the shape check, so a cached document is known to have a "template"
    // object. Failures are not stored, and the next request tries the file again.
    cache[path] = doc;
    return doc;
}

static std::set<std::string>& MissingTemplates() {
    static std::set<std::string> missing;
    return missing;
}

void SceneBuilder::ClearTemplateCache() {
    TemplateCache().clear();
    MissingTemplates().clear();
}

// insert tells whether the path was new: the first call for a path returns true and later ones
// false, until ClearTemplateCache empties the set.
bool SceneBuilder::FirstMissing(const std::string& path) { return MissingTemplates().insert(path).second; }

// Returns a scene that is not live yet, to be handed to ActivateScene, or null when the report
// holds a fatal problem. An earlier fatal problem in the same report counts too.
std::unique_ptr<Scene> SceneBuilder::BuildScene(const Json& doc, const std::string& label, const std::string& assetRoot,
                                                LoadReport& report) {
    (void)assetRoot;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        report.Add({label, "a scene file needs an \"objects\" list", true});
        return nullptr;
    }
    // Without a "name" key the scene takes the file's name less its extension: "levels/cave.json"
    // gives "cave".
    std::string name = std::filesystem::path(label).stem().string();
    if (auto it = doc.find("name"); it != doc.end() && it->is_string()) name = it->get<std::string>();
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects")
            report.Add({label, "unknown key \"" + TextExcerpt(it.key()) + "\"", false});
    auto scene = std::make_unique<Scene>(name);
    Detail::SetLive(*scene, false);
    try {
        Builder b(report, *scene);
        b.document = label;
        b.resolveLive = false;
        Scope* scope = b.NewScope();
        for (const Json& o : doc["objects"])
            if (!b.overLimit) b.Build(o, nullptr, scope, "", label, 0);
        // Fields are read even after a fatal problem, so one pass reports everything.
        if (!b.overLimit) {
            // Skipped once the limit is passed: the tree is then incomplete, and paths to objects
            // that were not built would add misleading problems.
            b.RunJobs();
            b.Validate();
        }
    } catch (const std::exception& e) {
        report.Add({label, std::string("cannot be built: ") + TextExcerpt(e.what(), 200), true});
    }
    if (!report.ok()) return nullptr;
    return scene;
}

void SceneBuilder::ActivateScene(Scene& scene) {
    // Set before the refresh, so the objects become active in a scene that already counts as live.
    Detail::SetLive(scene, true);
    const std::vector<GameObject*> roots = scene.roots();
    for (GameObject* r : roots) {
        Ref<GameObject> guard(r);
        if (guard) Detail::Refresh(r);
    }
}

GameObject* SceneBuilder::InstantiateTemplate(const std::string& path, Scene& scene, GameObject* parent,
                                              const Vector3* position, const Quaternion* rotation) {
    LoadReport report;
    // A failed build stays in this local scene and is destroyed with it, so the target scene is
    // not touched.
    Scene staging("staging");
    Detail::SetLive(staging, false);
    GameObject* root = nullptr;
    try {
        Builder b(report, staging);
        b.document = path;
        Scope* scope = b.NewScope();
        // Wrapping the path as an instance sends the outermost template through BuildInstance,
        // with the same loading and nesting checks as one named in a document.
        Json inst = Json{{"instance", path}};
        root = b.Build(inst, nullptr, scope, "", path, 0);
        // Unlike BuildScene, this stops after a fatal problem in the first pass, so problems in
        // the fields are not collected then.
        if (report.ok()) {
            b.RunJobs();
            b.Validate();
        }
    } catch (const std::exception& e) {
        report.Add({path, std::string("cannot be built: ") + TextExcerpt(e.what(), 200), true});
    }
    for (const LoadProblem& p : report.problems)
        if (!p.fatal) Debug::LogWarning(p.Text());
    if (report.ok() && report.omitted > 0) Debug::LogWarning(path + ": ... and " + std::to_string(report.omitted) + " more problems");
    if (!report.ok() || !root) {
        Debug::LogError("Instantiate failed:\n" + report.Summary());
        return nullptr;
    }
    Detail::MoveInto(staging, root, scene, parent);
    // Placed after the move, when the final parent is known, and before Refresh, so the object is
    // already in position when it becomes active.
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    Detail::Refresh(root);
    return root;
}

namespace {

// Carries references across while a component is written out and read back. A handle to something
// inside the cloned subtree is swapped for the one of its copy; a handle to something outside is
// passed through, so original and clone share that target.
class CopyContext final : public FieldContext {
public:
    std::map<uint32_t, Handle> remap;  // source slot -> copy
    GameObject* ResolvePath(const std::string& path) override {
        Engine* e = Engine::Current();
        return e ? e->FindByPath(path) : nullptr;
    }
    Handle RemapHandle(Handle h) override {
        auto it = remap.find(h.index);
        if (it != remap.end()) return it->second;
        return h;
    }
    void Problem(const std::string& message, bool) override { Debug::LogWarning("Instantiate: " + message); }
    bool WritesHandles() const override { return true; }
    bool ReadsHandles() const override { return true; }
};

}  // namespace

GameObject* SceneBuilder::CloneObject(GameObject* original, Scene& scene, GameObject* parent,
                                      const Vector3* position, const Quaternion* rotation) {
    Scene staging("staging");
    Detail::SetLive(staging, false);
    CopyContext ctx;
    std::vector<std::pair<Component*, Component*>> pairs;
    // Copies objects and creates components without their fields, filling remap on the way. Fields
    // wait until the whole tree exists, so a reference to a child that is copied later can still
    // be redirected.
    std::function<GameObject*(GameObject*, GameObject*)> copy = [&](GameObject* src, GameObject* dstParent) {
        GameObject* dst = Detail::Adopt(staging, std::make_unique<GameObject>(src->name()), dstParent);
        dst->SetTag(src->tag());
        dst->SetLayer(src->layer());
        Detail::SetActiveSelf(dst, src->activeSelf());
        Transform& st = src->transform();
        Transform& dt = dst->transform();
        // A copy without a parent becomes a root, so the original's world position becomes its
        // local one. An object at local (1, 0, 0) under an unrotated, unscaled parent at (10, 0,
        // 0) is copied to (11, 0, 0).
        if (!dstParent && !parent) {
            dt.SetLocalPosition(st.position());
            dt.SetLocalRotation(st.rotation());
        } else {
            dt.SetLocalPosition(st.localPosition());
            dt.SetLocalRotation(st.localRotation());
        }
        dt.SetLocalScale(st.localScale());
        ctx.remap[src->GetHandle().index] = dst->GetHandle();
        ctx.remap[st.GetHandle().index] = dt.GetHandle();
        for (auto& c : src->components()) {
            // The new object already has its Transform, whose values and handle were dealt with
            // above.
            if (dynamic_cast<Transform*>(c.get())) continue;
            auto nc = ComponentRegistry::Create(c->TypeName());
            if (!nc) {
                Debug::LogError(std::string("Instantiate: component type ") + c->TypeName() + " is not registered; not copied");
                continue;
            }
            Detail::SetEnabledRaw(nc.get(), c->enabled());
            Component* raw = nc.get();
            Detail::AddRaw(dst, std::move(nc));
            ctx.remap[c->GetHandle().index] = raw->GetHandle();
            pairs.emplace_back(c.get(), raw);
        }
        for (GameObject* ch : src->children()) copy(ch, dst);
        return dst;
    };
    GameObject* root = copy(original, nullptr);
    for (auto& [src, dst] : pairs) {
        // Each component is written to JSON and read back into its copy through the same Visit
        // that loading uses, so a field that Visit leaves out is not copied.
        WriteSchema ws(ctx);
        Visit(*src, ws);
        ReadSchema rs(ws.result, ctx);
        Visit(*dst, rs);
    }
    Detail::MoveInto(staging, root, scene, parent);
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    Detail::Refresh(root);
    return root;
}

// Tries a load and returns just the report. A document with a "template" key is built as a
// template in a throwaway scene, and one without it is treated as a scene file.
LoadReport SceneBuilder::CheckFile(const std::string& path, const std::string& assetRoot) {
    LoadReport report;
    auto doc = ParseFile(path, report);
    if (!doc) return report;
    if (doc->is_object() && doc->contains("template")) {
        if (!(*doc)["template"].is_object()) {
            report.Add({path, "a template file needs a \"template\" object", true});
            return report;
        }
        try {
            Scene staging("check");
            Detail::SetLive(staging, false);
            Builder b(report, staging);
            b.document = path;
            Scope* scope = b.NewScope();
            b.Build((*doc)["template"], nullptr, scope, "", path, 0);
            if (report.ok()) {
                b.RunJobs();
                b.Validate();
            }
        } catch (const std::exception& e) {
            report.Add({path, std::string("cannot be built: ") + TextExcerpt(e.what(), 200), true});
        }
        return report;
    }
    // The returned scene is dropped at once and is never activated.
    BuildScene(*doc, path, assetRoot, report);
    return report;
}

}  // namespace eng
