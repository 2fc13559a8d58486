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

#include "app/Script.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Screen.h"
#include "engine/runtime/Runtime.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/WeaponLiterals.h"

namespace {

using namespace WeaponLiterals;
using eng::Vector3;

constexpr float kAimToleranceDeg = 0.05f;

/// A head collider: tagged as one, carrying a head receiver, or on the rig's "Head" bone (the bone
/// itself or any object below it) of the figure.
bool IsHeadCollider(const eng::Collider& c, const eng::GameObject& figure) {
    const eng::GameObject& g = c.gameObject();
    if (g.CompareTag(EnemyHeadTag) || g.CompareTag(BossHeadTag) || g.GetComponentByName(HitHeadType)) return true;
    for (const eng::GameObject* a = &g; a && a != &figure; a = a->parent())
        if (a->name() == HeadBone) return true;
    return false;
}

float Volume(const eng::Collider& c) {
    const Vector3 s = c.bounds().size();
    return s.x * s.y * s.z;
}

/// The head collider, or the largest other collider (the torso) for the body.
eng::Collider* PartCollider(eng::GameObject& figure, bool head) {
    eng::Collider* best = nullptr;
    for (eng::Collider* c : figure.GetComponentsInChildren<eng::Collider>(false)) {
        if (!c->isActiveAndEnabled() || c->isTrigger || IsHeadCollider(*c, figure) != head) continue;
        if (!best || Volume(*c) > Volume(*best)) best = c;
    }
    return best;
}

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

bool AimAt(const nlohmann::json& step, longshot::ScriptRunner& runner, std::string& error) {
    eng::Engine& engine = runner.host().engine();
    std::string label;
    eng::GameObject* target = FindTarget(engine, step[AimAtStep], label);
    if (!target) {
        error = "no object " + label;
        return false;
    }
    const std::string part = step.value("part", "body");
    if (part != "head" && part != "body") {
        error = "a part is \"head\" or \"body\", not \"" + part + "\"";
        return false;
    }
    eng::Collider* collider = PartCollider(*target, part == "head");
    if (!collider) {
        error = "object " + label + " has no " + part + " collider";
        return false;
    }
    auto* view = dynamic_cast<FPSController*>(longshot::FindComponentByType(engine, FPSController::kTypeName));
    eng::Camera* cam = view ? view->ViewCamera() : nullptr;
    if (!cam) {
        error = view ? "the view controller has no view camera" : "no FPSController in the scene";
        return false;
    }

    const float offDegrees = view->FaceTowards(collider->bounds().center());
    if (offDegrees > kAimToleranceDeg) {
        error = "the view limits keep the camera from facing " + label + " (" + eng::ToString(offDegrees) +
                " degrees off)";
        return false;
    }

    eng::RaycastHit hit;
    const eng::Transform& ct = cam->transform();
    eng::Physics::Raycast(ct.position(), ct.forward(), hit);
    if (!hit.collider || hit.collider->gameObject().root() != target->root())
        eng::Debug::LogWarning("aimAt: the aim ray meets " +
                               (hit.collider ? hit.collider->gameObject().Path() : std::string("nothing")) +
                               " before " + collider->gameObject().Path());
    eng::Debug::Log("aimAt: " + collider->gameObject().Path() + " yaw " + eng::ToString(view->rotationX) +
                    " pitch " + eng::ToString(view->rotationY));
    return true;
}

bool ScreenPoint(const nlohmann::json& step, longshot::ScriptRunner& runner, std::string& error) {
    eng::Engine& engine = runner.host().engine();
    std::string label;
    eng::GameObject* target = FindTarget(engine, step[ScreenPointStep], label);
    if (!target) {
        error = "no object " + label;
        return false;
    }
    const std::string part = step.value("part", "body");
    eng::Collider* collider = (part == "head" || part == "body") ? PartCollider(*target, part == "head") : nullptr;
    if (!collider) {
        error = "object " + label + " has no " + part + " collider";
        return false;
    }
    auto* view = dynamic_cast<FPSController*>(longshot::FindComponentByType(engine, FPSController::kTypeName));
    eng::Camera* cam = view ? view->ViewCamera() : nullptr;
    if (!cam) {
        error = view ? "the view controller has no view camera" : "no FPSController in the scene";
        return false;
    }
    const Vector3 p = cam->WorldToScreenPoint(collider->bounds().center());
    const float topLeftY = static_cast<float>(eng::Screen::height()) - p.y;
    eng::Debug::Log("screenPoint: " + collider->gameObject().Path() + " x " + eng::ToString(p.x) + " y " +
                    eng::ToString(topLeftY) + " ahead " + (p.z > 0.0f ? "true" : "false"));
    return true;
}

const bool kRegistered = [] {
    longshot::ScriptRunner::RegisterStep(AimAtStep, AimAt);
    longshot::ScriptRunner::RegisterStep(ScreenPointStep, ScreenPoint);
    return true;
}();

}  // namespace
