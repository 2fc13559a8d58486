#pragma once
// How the mission run reaches the components of the layers built on top of it: the human targets
// (Hit_Body), the hostile shooters (AIshooting), the rifles (Gun, GunHanddle) and the end zone
// (CheckEnd). They call into GamePlayManager directly; the mission run reaches back only through
// this file. The rifles are used through their headers; the targets, shooters and the end zone by
// registered type name and by the fields and operations they list in their Describe:
//
//   Hit_Body    field "isEnemyDead" (bool), operation "deathAnim"
//   AIshooting  the component's enabled flag
//
// Two static flags belong to those components but are cleared by every mission set-up and read by
// the fail panel: Hit_Body's "civiliankillsound" and CheckEnd's "touchbody". Their owners bind
// them once, at static-initialisation time, in their .cpp file:
//
//   static const bool kBound = mission::BindRunFlag(MissionLiterals::CivilianKilledFlag,
//                                                   &Hit_Body::civiliankillsound);
//
// A flag nobody bound reads as false and clearing it does nothing.
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

class Gun;

namespace mission {

// --- Human targets and shooters ----------------------------------------------------------------------
/// Every Hit_Body (enabled or not) on the objects that are active now, in scene order.
std::vector<eng::Component*> ActiveHitBodies();
/// The target's "isEnemyDead"; false when the component does not list it.
bool IsEnemyDead(eng::Component& hitBody);
/// Runs the target's "deathAnim".
void PlayDeathAnim(eng::Component& hitBody);
/// The AIshooting on this object, or null.
eng::Component* ShooterOn(const eng::GameObject& go);
/// Every AIshooting (enabled or not) on the objects that are active now, in scene order.
std::vector<eng::Component*> ActiveShooters();

// --- Rifles --------------------------------------------------------------------------------------------
/// The Gun component on this rifle object, or null.
Gun* GunOn(const eng::GameObject& rifle);
/// The weapon holder's current rifle, or null.
Gun* CurrentGun();
/// The rifles' kill-confirmation flag (a mission-completing shot froze its target).
bool EnemyDeathConform();
void ClearEnemyDeathConform();

// --- Run flags owned by other components -------------------------------------------------------------
/// Binds a named flag to its storage; a later bind of the same name replaces it. Returns the
/// storage bound before (null for none), so a scoped binding can put it back.
bool* BindRunFlag(const std::string& name, bool* flag);
/// The bound storage, or null.
bool* RunFlag(const std::string& name);
/// The flag's value; false when unbound.
bool ReadRunFlag(const std::string& name);
void ClearRunFlag(const std::string& name);

// --- Generic reflection helpers --------------------------------------------------------------------------
/// A bool field of a component by name; `fallback` when it has none.
bool ReadBoolField(eng::Component& c, const std::string& field, bool fallback = false);

}  // namespace mission
