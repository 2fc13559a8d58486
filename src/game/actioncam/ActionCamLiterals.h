#pragma once
// Literals and numbers of the kill camera and the scene action camera, in one place.
//
// Matched literals: the kill camera's tag "myActionCam", its clip "actionCamAnim", the type name
// "AS_Bullet" (enabled on launch, reached by name), the scene names "Level1", "Level4", "Level6"
// and the object name "AS_ActionCamera".
namespace ActionCamLiterals {

inline constexpr const char* KillCamTag = "myActionCam";
inline constexpr const char* KillCamClip = "actionCamAnim";
inline constexpr const char* BulletType = "AS_Bullet";
inline constexpr const char* ActionCameraObject = "AS_ActionCamera";
inline constexpr const char* SceneLevel1 = "Level1";
inline constexpr const char* SceneLevel4 = "Level4";
inline constexpr const char* SceneLevel6 = "Level6";

// Kill camera steps: time scales, physics steps (s of game time) and maximum frame steps (s).
inline constexpr float SwitchTimeScale = 0.01f;
inline constexpr float LaunchTimeScale = 0.05f;
inline constexpr float ApproachTimeScale = 0.07f;
inline constexpr float RecoverTimeScale = 0.7f;
inline constexpr float NormalTimeScale = 1.0f;
inline constexpr float SlowPhysicsStep = 0.001f;
inline constexpr float NormalPhysicsStep = 0.03f;
inline constexpr float SwitchMaximumFrameStep = 0.33333f;
inline constexpr float RestoreMaximumFrameStep = 0.44444f;

// Delays of the scheduled steps, s of game time.
inline constexpr float BulletShowDelay = 0.01f;
inline constexpr float LaunchDelay = 0.03f;
inline constexpr float RecoverDelay = 0.03f;
inline constexpr float SettleDelay = 1.0f;
inline constexpr float RestoreDelay = 2.0f;

inline constexpr float CreepSpeed = 100.0f;        ///< units per s of game time while creeping
inline constexpr float UnmeasuredDistance = 50.0f;  ///< distance before the enemy is measured
inline constexpr float ApproachDistance = 4.0f;     ///< camera detaches at this distance or closer
inline constexpr float ClipSpeedDistance = 30.0f;   ///< clip speed = this / distance

inline constexpr float AcDelay = 0.1f;  ///< s before the presets are bound in Level1 / Level4

}  // namespace ActionCamLiterals
