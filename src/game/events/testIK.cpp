/*
 * Turns a hit on the rider into the crash: bikerDeath makes the swap and reports the kill through
 * GamePlayManager::Static, then frezzePos locks the bike's body after kFreezeDelay. Each reference
 * is tested before use, so an unassigned one skips its own step and the kill is still reported.
 */
#include "game/events/testIK.h"

#include "game/mission/GamePlayManager.h"

ENG_REGISTER(testIK);

eng::Ref<testIK> testIK::Static;

ENG_STATIC_RESET([] { testIK::Static.Reset(); });

void testIK::Describe(eng::Schema& s) {
    s.Field("ragDoll", ragDoll);
    s.Field("thisMan", thisMan);
    s.Field("sp", sp);
    s.Field("bikeRigidbody", bikeRigidbody);
    s.Field("bikeGO", bikeGO);
    s.Static("Static", Static);
    s.Method("bikerDeath", &testIK::bikerDeath);
    s.Method("frezzePos", &testIK::frezzePos);
}

void testIK::Awake() { Static = this; }

void testIK::bikerDeath() {
    if (eng::BoxCollider* box = bikeGO.Get()) box->SetEnabled(true);
    if (eng::SplineFollower* follower = sp.Get()) follower->ChangeSpeed(0.0f);
    if (eng::GameObject* rider = thisMan.Get()) rider->SetActive(false);
    if (eng::GameObject* ragdoll = ragDoll.Get()) ragdoll->SetActive(true);
    if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->enemyDeathCounter();
    // Until this call runs, the body keeps whatever constraints it had.
    Invoke("frezzePos", kFreezeDelay);
}

void testIK::frezzePos() {
    if (eng::Rigidbody* body = bikeRigidbody.Get()) body->constraints = eng::RigidbodyConstraints::FreezeAll;
}
