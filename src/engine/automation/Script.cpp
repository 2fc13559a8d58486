/*
 * Plays a JSON list of steps against a live engine, to drive a game and check its state. LoadFile
 * and LoadText fill mSteps, and Run hands them one by one to RunStep, stopping at the first
 * failure. RunStep works out a step's kind, then feeds input, changes state or compares something,
 * and moves time only through Advance, which runs whole frames of mDt on the driver. Kinds added
 * with RegisterStep live in one map shared by all runners and are looked up after the built-in
 * ones.
 */
#include "engine/automation/Script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

using nlohmann::json;

// The map is a function-local static, built on first use, so a RegisterStep call made during
// static initialisation of another source file finds it ready.
std::map<std::string, ScriptStepHandler>& ScriptRunner::Extra() {
    static std::map<std::string, ScriptStepHandler> m;
    return m;
}

// Registering a key again replaces its earlier handler.
void ScriptRunner::RegisterStep(const std::string& key, ScriptStepHandler handler) { Extra()[key] = std::move(handler); }

ScriptRunner::ScriptRunner(FrameDriver& driver, double dt) : mDriver(driver), mDt(dt) {}

bool ScriptRunner::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open the script \"" + path + "\"";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), error);
}

bool ScriptRunner::LoadText(const std::string& text, std::string& error) {
    LoadReport report;
    auto doc = SceneBuilder::ParseText(text, "script", report);
    if (!doc) {
        error = report.Summary();
        return false;
    }
    if (!doc->is_object() || !doc->contains("steps") || !(*doc)["steps"].is_array()) {
        error = "a script needs a \"steps\" list";
        return false;
    }
    // Reached only when the whole document is acceptable, so a failed load leaves the earlier
    // steps in place.
    mSteps = (*doc)["steps"];
    return true;
}

void ScriptRunner::Advance(long long frames) {
    for (long long i = 0; i < frames; ++i) mDriver.Frame(mDt);
}

EScriptEnd ScriptRunner::Run(std::string& failure) {
    for (size_t i = 0; i < mSteps.size(); ++i) {
        // The "?" is what the failure message shows when the step is not an object and so has no
        // kind to name.
        std::string kind = "?", error;
        // Load failures are noticed by comparing this count before and after the step, so a load
        // started by game code during a "wait" or a "tap" is caught just like one from a "load"
        // step.
        const uint64_t failedLoads = engine().failedLoadCount();
        const bool ok = RunStep(mSteps[i], kind, error);
        const std::string step = "step " + std::to_string(i) + " (" + kind + "): ";
        // A scene that fails to load ends the run as a load failure, whatever the step reported.
        if (engine().failedLoadCount() != failedLoads) {
            failure = step + "scene load failed: " + engine().lastLoadError();
            return EScriptEnd::LoadFailed;
        }
        if (!ok) {
            failure = step + error;
            return EScriptEnd::StepFailed;
        }
    }
    return EScriptEnd::Passed;
}

// Searches in two passes: active objects first, then every object of the active scene and the
// persistent scene, inactive ones included. An active match therefore wins over an inactive one
// that comes earlier in its scene. The type must equal TypeName() exactly, and the result is null
// when neither pass finds it.
Component* FindComponentByType(Engine& engine, const std::string& type) {
    Component* found = nullptr;
    auto match = [&](GameObject* g) {
        for (auto& c : g->components())
            if (type == c->TypeName()) {
                found = c.get();
                // False ends the ForEachActive walk at the first match. The second pass ignores
                // this result and relies on its own check of `found`, so that a later object
                // cannot replace the first match.
                return false;
            }
        return true;
    };
    engine.ForEachActive(match);
    if (found) return found;
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
        s->ForEach([&](GameObject* g) {
            if (!found) match(g);
        });
        if (found) return found;
    }
    return nullptr;
}

static bool PrefMatches(const json& want, std::string& error) {
    const std::string key = want.value("key", "");
    if (key.empty()) {
        error = "expectPref needs a \"key\"";
        return false;
    }
    auto stored = PlayerPrefs::Store().Get(key);
    // "absent" is settled before the value checks, so an "int", "float" or "text" given beside it
    // is not looked at.
    if (want.value("absent", false)) {
        if (stored) error = "key \"" + key + "\" is present";
        return !stored;
    }
    if (!stored) {
        error = "key \"" + key + "\" is absent";
        return false;
    }
    if (want.contains("int")) {
        // The stored type must match as well as the value: a pref stored as the float 3 does not
        // satisfy "int": 3. With none of the three value keys given, it is enough that the pref
        // exists.
        if (!std::holds_alternative<int32_t>(*stored) || std::get<int32_t>(*stored) != want["int"].get<int>()) {
            error = "key \"" + key + "\" does not hold the int " + want["int"].dump();
            return false;
        }
    } else if (want.contains("float")) {
        if (!std::holds_alternative<float>(*stored) ||
            std::fabs(std::get<float>(*stored) - want["float"].get<float>()) > 1e-4f) {
            error = "key \"" + key + "\" does not hold the float " + want["float"].dump();
            return false;
        }
    } else if (want.contains("text")) {
        if (!std::holds_alternative<std::string>(*stored) || std::get<std::string>(*stored) != want["text"].get<std::string>()) {
            error = "key \"" + key + "\" does not hold the text " + want["text"].dump();
            return false;
        }
    }
    return true;
}

// Shared by "print" and "expectField": finds the component by type, reads one field and returns it
// both as printable text and as JSON. The type and field names are filled in before anything can
// fail, and `error` is set whenever the result is false.
static bool FieldText(Engine& engine, const json& want, std::string& type, std::string& field, std::string& text,
                      json& value, std::string& error) {
    type = want.value("component", "");
    field = want.value("field", "");
    Component* c = FindComponentByType(engine, type);
    if (!c) {
        error = "no component " + type + " in the scene";
        return false;
    }
    std::optional<FieldReading> reading = ReadField(*c, field);
    if (!reading) {
        error = type + " has no field " + field;
        return false;
    }
    text = std::move(reading->text);
    value = std::move(reading->value);
    return true;
}

bool ScriptRunner::RunStep(const json& step, std::string& kind, std::string& error) {
    if (!step.is_object() || step.empty()) {
        error = "a step must be an object with one kind";
        return false;
    }
    Engine& engine = mDriver.engine();
    // The first key is only a starting guess. A registered kind found among the keys replaces it,
    // and so does the key and action pair below.
    kind = step.begin().key();
    // Keys come sorted, so a step's modifiers ("part") may come before its kind ("screenPoint").
    for (const auto& item : step.items())
        if (Extra().count(item.key())) {
            kind = item.key();
            break;
        }
    // "action" sorts before "key", so the first key alone would give the kind "action", which no
    // branch below handles.
    if (step.contains("key") && step.contains("action")) kind = "key";
    try {
        if (kind == "wait") {
            const double s = step["wait"].get<double>();
            // Rounds to the nearest whole frame: 0.5 s at a step of 0.25 s runs 2 frames, while a
            // wait shorter than half a step runs none.
            Advance(static_cast<long long>(std::llround(s / mDt)));
            return true;
        }
        if (kind == "waitFrames") {
            Advance(step["waitFrames"].get<long long>());
            return true;
        }
        if (kind == "load") {
            engine.RequestSceneLoad(step["load"].get<std::string>());
            // Gives the request a frame to be carried out before the scene name is compared. If
            // the load itself fails, Run reports that in place of the error set here.
            Advance(1);
            if (engine.activeScene().name() != step["load"].get<std::string>()) {
                error = "scene \"" + step["load"].get<std::string>() + "\" did not load";
                return false;
            }
            return true;
        }
        if (kind == "setPref") {
            const json& p = step["setPref"];
            const std::string key = p.at("key").get<std::string>();
            // The first of "int", "float" and "text" that is present decides the stored type, and
            // the others are ignored.
            if (p.contains("int")) PlayerPrefs::SetInt(key, p["int"].get<int>());
            else if (p.contains("float")) PlayerPrefs::SetFloat(key, p["float"].get<float>());
            else if (p.contains("text")) PlayerPrefs::SetString(key, p["text"].get<std::string>());
            else {
                error = "setPref needs \"int\", \"float\" or \"text\"";
                return false;
            }
            return true;
        }
        if (kind == "erasePrefs") {
            PlayerPrefs::DeleteAll();
            return true;
        }
        if (kind == "key") {
            const std::string name = step["key"].get<std::string>();
            const KeyCode k = KeyCodeFromName(name);
            if (k == KeyCode::None) {
                error = "unknown key \"" + name + "\"";
                return false;
            }
            const std::string action = step["action"].get<std::string>();
            // "down" leaves the key held across later steps until an "up" releases it.
            if (action == "down") Input::Device().KeyDown(k);
            else if (action == "up") Input::Device().KeyUp(k);
            else if (action == "tap") {
                Input::Device().KeyDown(k);
                // The press needs a frame of its own before the release. With the shared Advance
                // below, a tap takes two frames, and "down" or "up" takes one.
                Advance(1);
                Input::Device().KeyUp(k);
            } else {
                error = "a key action is \"down\", \"up\" or \"tap\"";
                return false;
            }
            Advance(1);
            return true;
        }
        if (kind == "touch") {
            const json& t = step["touch"];
            const int id = t.value("id", 0);
            // at() throws when a key is missing, and the catch at the end turns that into a
            // "malformed step" failure; value() falls back to its default instead.
            const float x = t.at("x").get<float>(), y = t.at("y").get<float>();
            const std::string phase = t.at("phase").get<std::string>();
            if (phase == "down") Input::Device().TouchDown(id, x, y);
            else if (phase == "move") Input::Device().TouchMove(id, x, y);
            else if (phase == "up") Input::Device().TouchUp(id, x, y);
            else {
                error = "a touch phase is \"down\", \"move\" or \"up\"";
                return false;
            }
            Advance(1);
            return true;
        }
        if (kind == "drag") {
            const json& d = step["drag"];
            const float fx = d.at("from")[0].get<float>(), fy = d.at("from")[1].get<float>();
            const float tx = d.at("to")[0].get<float>(), ty = d.at("to")[1].get<float>();
            const int id = d.value("id", 0);
            // At least one move is made, even for a drag of 0 seconds, so the finger still gets to
            // the end point.
            const long long frames = std::max<long long>(1, std::llround(d.value("seconds", 0.5) / mDt));
            Input::Device().TouchDown(id, fx, fy);
            Advance(1);
            for (long long i = 1; i <= frames; ++i) {
                // Runs from 1/frames up to exactly 1, so the last move lands on the target. A drag
                // from x 0 to x 100 over 0.5 s, at a step of 0.25 s, moves to 50 and then 100;
                // with the frames after the touch and the release it takes 4 frames.
                const float k = static_cast<float>(i) / static_cast<float>(frames);
                Input::Device().TouchMove(id, fx + (tx - fx) * k, fy + (ty - fy) * k);
                Advance(1);
            }
            Input::Device().TouchUp(id, tx, ty);
            Advance(1);
            return true;
        }
        if (kind == "call") {
            const json& c = step["call"];
            const std::string type = c.at("component").get<std::string>();
            const std::string method = c.at("method").get<std::string>();
            Component* comp = nullptr;
            // With "object" the search stays on that one object. Without it, FindComponentByType
            // looks through the scenes and may return a component on an inactive object.
            if (c.contains("object")) {
                GameObject* go = engine.FindByPath(c["object"].get<std::string>());
                if (!go) {
                    error = "no object \"" + c["object"].get<std::string>() + "\"";
                    return false;
                }
                for (auto& x : go->components())
                    if (type == x->TypeName()) comp = x.get();
            } else {
                comp = FindComponentByType(engine, type);
            }
            if (!comp) {
                error = "no component " + type;
                return false;
            }
            // A missing "arg" is passed on as a JSON null. No frame runs after the call, so
            // effects that need one call for a "waitFrames" step next.
            if (!comp->CallMethod(method, c.value("arg", json()))) {
                error = type + " has no operation " + method;
                return false;
            }
            return true;
        }
        if (kind == "tap") return Tap(step["tap"].get<std::string>(), error);
        if (kind == "screenshot") {
            if (!step["screenshot"].is_string()) {
                error = "screenshot needs a file name";
                return false;
            }
            ScreenCapture::CaptureScreenshot(step["screenshot"].get<std::string>(), step.value("scale", 1));
            Advance(1);
            return true;
        }
        if (kind == "expectLog" || kind == "expectNoLog") {
            const std::string text = step[kind].get<std::string>();
            const bool found = mLog.Contains(text);
            if (kind == "expectLog" && !found) error = "no log line contains \"" + text + "\"";
            if (kind == "expectNoLog" && found) error = "a log line contains \"" + text + "\"";
            // Run passes in a fresh, empty error for each step, so in this and the later checks an
            // error that is still empty means the check held.
            return error.empty();
        }
        if (kind == "expectPref") return PrefMatches(step["expectPref"], error);
        if (kind == "expectActive") {
            const json& e = step["expectActive"];
            const std::string path = e.at("object").get<std::string>();
            GameObject* go = engine.FindByPath(path);
            if (!go) {
                error = "no object \"" + path + "\"";
                return false;
            }
            const bool want = e.at("value").get<bool>();
            if (go->activeInHierarchy() != want)
                error = "object \"" + path + "\" is " + (go->activeInHierarchy() ? "active" : "inactive");
            return error.empty();
        }
        if (kind == "expectText") {
            const json& e = step["expectText"];
            const std::string path = e.at("object").get<std::string>();
            GameObject* go = engine.FindByPath(path);
            // A missing object and an object without a Text both end up as null here; the message
            // below tells them apart by looking at `go`.
            Component* text = go ? go->GetComponentByName("Text") : nullptr;
            if (!text) {
                error = go ? "object \"" + path + "\" has no Text" : "no object \"" + path + "\"";
                return false;
            }
            const std::string want = e.at("equals").get<std::string>();
            if (text->PrintValue() != want) error = "text is \"" + text->PrintValue() + "\", not \"" + want + "\"";
            return error.empty();
        }
        if (kind == "expectTimeScale") {
            const float want = step["expectTimeScale"].get<float>();
            if (std::fabs(Time::timeScale() - want) > 1e-4f)
                error = "time scale is " + ToString(Time::timeScale());
            return error.empty();
        }
        if (kind == "print") {
            std::string type, field, text;
            json value;
            if (!FieldText(engine, step["print"], type, field, text, value, error)) return false;
            Debug::Log("script: " + type + "." + field + " = " + text);
            return true;
        }
        if (kind == "expectField") {
            std::string type, field, text;
            json value;
            if (!FieldText(engine, step["expectField"], type, field, text, value, error)) return false;
            const json& want = step["expectField"].at("equals");
            bool ok;
            // Numbers are compared with a tolerance, so 0.3 matches a field that reads 0.30001. A
            // wanted string may match either the printed text or a string value, which lets a
            // script check a field of another type by its printed form. Anything else, such as a
            // bool or a list, must be equal as JSON.
            if (want.is_number() && value.is_number()) ok = std::fabs(want.get<double>() - value.get<double>()) <= 1e-4;
            else if (want.is_string()) ok = text == want.get<std::string>() || (value.is_string() && value == want);
            else ok = value == want;
            if (!ok) error = type + "." + field + " is " + text + ", not " + want.dump();
            return ok;
        }
        // Looked up last, so a registered kind with the name of a built-in one does not replace
        // it. The handler gets the whole step, modifiers included, and its exceptions end in the
        // catch below.
        auto it = Extra().find(kind);
        if (it != Extra().end()) return it->second(step, *this, error);
        error = "unknown step kind \"" + kind + "\"";
        return false;
    } catch (const std::exception& e) {
        // Covers missing keys and values of the wrong type. Frames already run and input already
        // sent by the step are not undone.
        error = std::string("malformed step: ") + e.what();
        return false;
    }
}

// Taps the centre of a UI object with finger 0, going through the input device rather than calling
// the object, so whatever normally receives a touch at that point reacts. It fails if the object
// is missing, inactive, without a RectTransform or not laid out.
bool ScriptRunner::Tap(const std::string& path, std::string& error) {
    GameObject* go = engine().FindByPath(path);
    if (!go) {
        error = "no object \"" + path + "\"";
        return false;
    }
    if (!go->activeInHierarchy()) {
        error = "object \"" + path + "\" is inactive";
        return false;
    }
    auto* rect = go->GetComponent<RectTransform>();
    if (!rect) {
        error = "object \"" + path + "\" has no RectTransform";
        return false;
    }
    // Lay out now, so an object switched on by the previous step is where it will be drawn.
    UISystem* ui = UISystem::Current();
    if (ui) ui->Layout();
    if (!ui || !rect->hasLayout()) {
        error = "object \"" + path + "\" is not on a canvas";
        return false;
    }
    const Rect r = rect->ScreenRect();
    // Touch input takes this y as it is, while the raycast below takes it measured from the
    // opposite edge: on a screen 720 high, y 200 is passed to Raycast as 520.
    const float x = r.x + r.width * 0.5f, y = r.y + r.height * 0.5f;
    // The finger lands wherever the centre is; something drawn on top of it takes the tap, as it
    // would from a player, so say so.
    if (GameObject* hit = ui->Raycast({x, static_cast<float>(Input::screenHeight()) - y})) {
        // A hit on the object itself, on something inside it such as a button's label, or on one
        // of its ancestors counts as related and gives no warning. The first loop climbs from the
        // hit towards the target, the second from the target towards the hit. An unrelated hit
        // only warns, and the tap still goes ahead.
        bool related = false;
        for (GameObject* a = hit; a && !related; a = a->parent()) related = a == go;
        for (GameObject* a = go->parent(); a && !related; a = a->parent()) related = a == hit;
        if (!related) Debug::LogWarning("tap: " + hit->Path() + " lies over " + path);
    }
    Input::Device().TouchDown(0, x, y);
    // Press and release fall in separate frames, and the second Advance lets the game handle the
    // release before the next step runs.
    Advance(1);
    Input::Device().TouchUp(0, x, y);
    Advance(1);
    return true;
}

}  // namespace eng
