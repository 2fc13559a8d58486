// The automation script's "aimAt" step: turns the view controller so that the aim ray from the view
// camera meets a figure's head or body collider.
//
//   { "aimAt": "Mission2/Target1", "part": "head" }      an object by path
//   { "aimAt": { "tag": "Enemy" }, "part": "body" }      the first active object with the tag (its root)
//
// Its companion "screenPoint" turns nothing: it logs where that collider's centre is on the screen
// seen through the view camera, in screen pixels with the origin top left (as touches and
// screenshots are given), so a driver that plays with real touches can steer the view there:
//
//   { "screenPoint": { "tag": "Enemy" }, "part": "head" }
//   -> "screenPoint: Target/Head x 612.4 y 301.9 ahead true"
//
// The yaw and pitch (current and targets) are set and written to the look pivot at once, so a shot
// in the next step already aims there; recoil is cleared (FPSController::FaceTowards). The step fails when the object,
// its collider of that part or the view controller is missing, or when the view limits keep the
// camera from facing the point. Something else in the way (glass, another figure) is logged, not
// failed: the shot still goes where the player would aim.
#include <cmath>
#include <string>
#include <vector>

#include "engine/automation/Script.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "game/bullet/TargetParts.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/WeaponLiterals.h"

namespace {

using namespace WeaponLiterals;
using eng::Vector3;

constexpr float kAimToleranceDeg = 0.05f;

eng::GameObject* FindTarget(eng::Engine& engine, const nlohmann::json& what, std::string& label) {
    if (what.is_string()) {
        label = what.get<std::string>();
        return engine.FindByPath(label);
    }
    if (what.is_object() && what.contains("tag") && what["tag"].is_string()) {
        label = "tag " + what["tag"].get<std::string>();
        eng::GameObject* g = eng::GameObject::FindWithTag(what["tag"].get<std::string>());
        return g ? g->root() : nullptr;
    }
    label = what.dump();
    return nullptr;
}

/// What both steps work on: the figure's part and the view controller with its camera.
struct AimSubject {
    std::string label;
    eng::GameObject* target = nullptr;
    eng::Collider* collider = nullptr;
    FPSController* view = nullptr;
    eng::Camera* cam = nullptr;
};

bool Resolve(const nlohmann::json& step, const char* kind, eng::ScriptRunner& runner, AimSubject& s,
             std::string& error) {
    eng::Engine& engine = runner.engine();
    s.target = FindTarget(engine, step[kind], s.label);
    if (!s.target) {
        error = "no object " + s.label;
        return false;
    }
    const std::string part = step.value("part", "body");
    if (part != "head" && part != "body") {
        error = "a part is \"head\" or \"body\", not \"" + part + "\"";
        return false;
    }
    s.collider = targets::PartCollider(*s.target, part == "head");
    if (!s.collider) {
        error = "object " + s.label + " has no " + part + " collider";
        return false;
    }
    s.view = dynamic_cast<FPSController*>(eng::FindComponentByType(engine, FPSController::kTypeName));
    s.cam = s.view ? s.view->ViewCamera() : nullptr;
    if (!s.cam) {
        error = s.view ? "the view controller has no view camera" : "no FPSController in the scene";
        return false;
    }
    return true;
}

bool AimAt(const nlohmann::json& step, eng::ScriptRunner& runner, std::string& error) {
    AimSubject s;
    if (!Resolve(step, AimAtStep, runner, s, error)) return false;
    const float offDegrees = s.view->FaceTowards(s.collider->bounds().center());
    if (offDegrees > kAimToleranceDeg) {
        error = "the view limits keep the camera from facing " + s.label + " (" + eng::ToString(offDegrees) +
                " degrees off)";
        return false;
    }

    eng::RaycastHit hit;
    const eng::Transform& ct = s.cam->transform();
    eng::Physics::Raycast(ct.position(), ct.forward(), hit);
    if (!hit.collider || hit.collider->gameObject().root() != s.target->root())
        eng::Debug::LogWarning("aimAt: the aim ray meets " +
                               (hit.collider ? hit.collider->gameObject().Path() : std::string("nothing")) +
                               " before " + s.collider->gameObject().Path());
    eng::Debug::Log("aimAt: " + s.collider->gameObject().Path() + " yaw " + eng::ToString(s.view->rotationX) +
                    " pitch " + eng::ToString(s.view->rotationY));
    return true;
}

bool ScreenPoint(const nlohmann::json& step, eng::ScriptRunner& runner, std::string& error) {
    AimSubject s;
    if (!Resolve(step, ScreenPointStep, runner, s, error)) return false;
    const Vector3 p = s.cam->WorldToScreenPoint(s.collider->bounds().center());
    const float topLeftY = static_cast<float>(eng::Screen::height()) - p.y;
    eng::Debug::Log("screenPoint: " + s.collider->gameObject().Path() + " x " + eng::ToString(p.x) + " y " +
                    eng::ToString(topLeftY) + " ahead " + (p.z > 0.0f ? "true" : "false"));
    return true;
}

const bool kRegistered = [] {
    eng::ScriptRunner::RegisterStep(AimAtStep, AimAt);
    eng::ScriptRunner::RegisterStep(ScreenPointStep, ScreenPoint);
    return true;
}();

}  // namespace
