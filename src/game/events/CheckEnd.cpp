/*
 * Fails the mission when an enemy or the bomber reaches this object. Trigger and collision
 * contacts both lead to EscapeCheck, which lets the first matching contact through and latches
 * touchbody. In the helicopter mission the play view is then shut down, the helicopter is started
 * and the fail panel follows after a delay; in other missions the panel is requested at once. The
 * latch is static, so all instances share it.
 */
#include "game/events/CheckEnd.h"

#include "game/events/EventLiterals.h"
#include "game/mission/GamePlayManager.h"
#include "game/mission/MissionLiterals.h"
#include "game/mission/MissionPeers.h"
#include "game/weapon/Gun.h"

ENG_REGISTER(CheckEnd);

bool CheckEnd::touchbody = false;

ENG_STATIC_RESET([] { CheckEnd::touchbody = false; });

namespace {
// The mission set-up clears the flag through this binding; the fail panel reads it.
const bool kTouchbodyBound = (mission::BindRunFlag(MissionLiterals::TargetEscapedFlag, &CheckEnd::touchbody), true);

// An empty or expired reference is ignored, so the panels may be unassigned.
void Hide(const eng::Ref<eng::GameObject>& go) {
    if (eng::GameObject* g = go.Get()) g->SetActive(false);
}
}  // namespace

void CheckEnd::Describe(eng::Schema& s) {
    s.Field("enemies2", enemies2);
    s.Static("touchbody", touchbody);
    s.Method("levelindexsixfun", &CheckEnd::levelindexsixfun);
    s.Method("ShowMissionFailpanel", &CheckEnd::ShowMissionFailpanel);
}

// The static outlives a scene, so a latch left set by an earlier run would block every later
// escape.
void CheckEnd::Start() { touchbody = false; }

void CheckEnd::OnTriggerEnter(eng::Collider& other) { EscapeCheck(other); }

void CheckEnd::OnCollisionEnter(const eng::Collision& collision) {
    if (collision.collider) EscapeCheck(*collision.collider);
}

void CheckEnd::EscapeCheck(eng::Collider& other) {
    if (touchbody) return;
    // The tag is read from the top of the hierarchy, so a collider on a child part counts for the
    // whole character.
    const eng::GameObject* root = other.gameObject().root();
    if (!root->CompareTag(EventLiterals::EnemyTag) && !root->CompareTag(EventLiterals::BomberTag)) return;
    // Set before the branch, so the fail panel already sees the escape and further contacts cannot
    // start a second sequence.
    touchbody = true;
    if (GamePlayManager::levelIndex == EventLiterals::HelicopterEscapeMission) {
        levelindexsixfun();
    } else if (GamePlayManager* manager = GamePlayManager::Static.Get()) {
        manager->ShowMissionFailpanel();
    }
}

void CheckEnd::levelindexsixfun() {
    if (GamePlayManager* manager = GamePlayManager::Static.Get()) {
        Hide(manager->gameplayPanel);
        if (Gun* gun = mission::CurrentGun()) gun->gameObject().SetActive(false);
        Hide(manager->gamePlayGO);
    }
    // The lookup sees only active objects, so switching them off while iterating is safe.
    for (eng::GameObject* enemy : eng::GameObject::FindGameObjectsWithTag(EventLiterals::EnemyTag)) enemy->SetActive(false);

    enemies2 = eng::GameObject::FindWithTag(EventLiterals::BomberTag);
    if (eng::GameObject* bomber = enemies2.Get()) {
        // Only the shooting component is switched off; the bomber itself stays active, unlike the
        // enemies above.
        if (eng::Component* shooter = mission::ShooterOn(*bomber)) shooter->SetEnabled(false);
    } else {
        eng::Debug::LogWarning(gameObject().Path() + ": CheckEnd: no active object tagged \"Bomber\" to stop");
    }

    eng::GameObject* heli = eng::GameObject::FindWithTag(EventLiterals::HeliTag);
    // Looked up by type name, so this file needs no header for that component.
    eng::Component* fly = heli ? heli->GetComponentByName(EventLiterals::HeliFlyType) : nullptr;
    if (fly) fly->SetEnabled(true);
    else eng::Debug::LogWarning(gameObject().Path() + ": CheckEnd: no active \"Heli\" with a HeliFly to start");

    // The text equals the method name registered in Describe; keep the two the same when renaming.
    Invoke("ShowMissionFailpanel", kEscapeFailDelay);
}

void CheckEnd::ShowMissionFailpanel() {
    // The manager is fetched again because the delayed call may run after it is gone.
    if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->ShowMissionFailpanel();
}
