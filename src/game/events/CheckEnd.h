#pragma once
// CheckEnd: the end zone of a mission, a trigger volume (layer 2) at the place a target escapes to.
//
// When a collider touches it, the object at the top of that collider's hierarchy counts when it is
// tagged "Enemy" or "Bomber" (figures carry the tag on their root; their body parts are tagged
// for the hit dispatch and do not count by themselves). The first such touch of a mission run sets
// the static `touchbody` (the fail panel then reads "Target Escape" and the scope overlay stays
// hidden) and fails the mission at once; in mission 14 it runs the helicopter escape instead
// (levelindexsixfun), which fails the mission 2.5 s later. Later touches do nothing.
//
// Collaborators: GamePlayManager (Static, levelIndex, the HUD roots, ShowMissionFailpanel), the
// rifles (MissionPeers CurrentGun), the shooter of the "Bomber" and HeliFly on the "Heli", both
// reached by type name. Every mission set-up clears `touchbody` through its run-flag binding.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

class CheckEnd : public eng::Behaviour {
    ENG_COMPONENT(CheckEnd)
public:
    /// A target reached an end zone in this mission run.
    static bool touchbody;

    eng::Ref<eng::GameObject> enemies2;  ///< the "Bomber" stopped by the mission 14 escape (run-time)

    static constexpr float kEscapeFailDelay = 2.5f;  ///< s of game time from the escape to the fail panel

    void Describe(eng::Schema& s) override;
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    /// The helicopter escape of mission 14: HUD and rifle hidden, every "Enemy" switched off, the
    /// Bomber's shooter stopped, the helicopter climbing, and the fail panel 2.5 s later.
    void levelindexsixfun();
    /// Fails the mission (the reason reads "Target Escape" while touchbody is set).
    void ShowMissionFailpanel();

private:
    void EscapeCheck(eng::Collider& other);
};
