#pragma once
// Texts the bullet, its hit receivers and the target hit handling match exactly: tags, object
// names, scene names, animator triggers, the trace name pattern, and the type, field and operation
// names of components of other layers reached by their registered names. The spelling is part of
// the game's content (scene files, templates, animator graphs), typos included: never "fix" one.
#include <cstdint>

namespace BulletLiterals {

// --- Tags ---------------------------------------------------------------------------------------------
inline constexpr const char* EnemyTag = "Enemy";
inline constexpr const char* EnemyHeadTag = "EnemyHead";
inline constexpr const char* BossHeadTag = "BossHead";
inline constexpr const char* BossBodyTag = "BossBody";
inline constexpr const char* OfficerTag = "Lv6Officer";
inline constexpr const char* BikerTag = "Biker";
inline constexpr const char* CivilianTag = "Civilian";
inline constexpr const char* BulletTag = "Bullet";
inline constexpr const char* GunTag = "gun";
inline constexpr const char* ActionCamTag = "myActionCam";
inline constexpr const char* PlayerTag = "Player";   ///< default entry of IgnoreTag
inline constexpr const char* SceneTag = "scene";     ///< default entry of DestroyerTag

// --- Object and scene names -----------------------------------------------------------------------------
inline constexpr const char* ActionCameraObject = "AS_ActionCamera";
inline constexpr const char* EventCameraObject = "EventCamera";
inline constexpr const char* SkeletonRootChild = "Bip001";  ///< kill camera's look-at target on a head shot
/// In this scene the "Enemy" impact uses the receiver's own effect instead of the bullet's blood.
inline constexpr const char* NoBloodScene = "Level4";
/// Name of a trace copy: LaserPrefix + length + LaserDirection + direction (engine text forms).
inline constexpr const char* LaserPrefix = "laser ";
inline constexpr const char* LaserDirection = " direction ";

// --- Animator triggers -------------------------------------------------------------------------------------
inline constexpr const char* DeathTrigger = "death";
inline constexpr const char* IdleCoverTrigger = "idleCover";

// --- Layers ------------------------------------------------------------------------------------------------
/// The stretch test's mask (hexadecimal D3FFFFEB): every layer except 2 (ignore ray cast), 4, and
/// the bullet-passes layers 26, 27 and 29 (glass, foliage, fences).
inline constexpr int32_t IgnoreWalkThru = -738197525;

// --- Components of other layers, reached by their registered names -----------------------------------------
inline constexpr const char* BikerType = "testIK";
inline constexpr const char* BikerDeathOperation = "bikerDeath";
inline constexpr const char* ShooterType = "AIshooting";

}  // namespace BulletLiterals
