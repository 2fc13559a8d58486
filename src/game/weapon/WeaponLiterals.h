#pragma once
// Texts the rifles, the view controller and the touch controls match or show exactly: object
// names, tags, clip names, saved-key texts, the help text, screenshot file name parts, and the type,
// field and operation names of components of other layers reached by their registered names. The
// spelling is part of the game's content (scene files, templates, automation scripts), typos
// included: never "fix" one.
#include <array>

namespace WeaponLiterals {

// --- Object names -------------------------------------------------------------------------------------
inline constexpr const char* MusicObject = "BG";                ///< its audio source is unmuted at a shot
inline constexpr const char* EventCameraObject = "EventCamera"; ///< renders once more after the scope
inline constexpr const char* KillCameraObject = "Camera";       ///< while it exists the zoom dial hides

/// Rifle object names by weapon index (the armory's catalogue order).
inline constexpr std::array<const char*, 6> RifleNames = {
    "AssaultRifle01", "AssaultRifle04", "AssaultRifle06", "AssaultRifle08", "AssaultRifle09", "AssaultRifle10"};

// --- Tags ---------------------------------------------------------------------------------------------
inline constexpr const char* EnemyHeadTag = "EnemyHead";
inline constexpr const char* EnemyTag = "Enemy";
inline constexpr const char* BossHeadTag = "BossHead";
inline constexpr const char* BossBodyTag = "BossBody";
inline constexpr const char* GroundTag = "Ground";
inline constexpr const char* CivilianTag = "Civilian";
inline constexpr const char* ActionCamTag = "myActionCam";
inline constexpr const char* GunTag = "gun";
inline constexpr const char* PlayerTag = "Player";
inline constexpr const char* MainCameraTag = "MainCamera";

// --- Rifle clip names (defaults of the pose fields) -------------------------------------------------------
inline constexpr const char* IdleClip = "Idle";
inline constexpr const char* ShootClip = "Shoot";
inline constexpr const char* ReloadClip = "Reload";
inline constexpr const char* BoltClip = "Bolt";

// --- Help overlay -----------------------------------------------------------------------------------------
inline constexpr const char* HowToText =
    "\n  How to play\n\n   - Shoot :Left Mouse\n   - Zoom :Right Mouse\n   - Zoom Scale:Scroll Mouse\n"
    "   - Keep Breath :Hold Left Shift\n   - Switch Guns :Q \n   - Change Bullet Action :F \n     ";
inline constexpr const char* RandomPresets = "Random Presets";
inline constexpr const char* PresetPrefix = "Preset ";  ///< + preset index

// --- Screenshots ------------------------------------------------------------------------------------------
inline constexpr const char* ScreenShotPart = "_ScreenShot-";
inline constexpr const char* HighScreenShotPart = "_HIGH_ScreenShot-";
inline constexpr const char* SizeSeparator = "X";
inline constexpr const char* PngSuffix = ".png";
inline constexpr int HighScreenShotScale = 5;

// --- Components of other layers, reached by their registered names -----------------------------------------
inline constexpr const char* HitBodyType = "Hit_Body";
inline constexpr const char* TotalHitField = "totalHit";             ///< int field of Hit_Body
inline constexpr const char* ActionCamType = "myActionCam";
inline constexpr const char* ActionCamEnemyField = "enemy";          ///< object field of myActionCam
inline constexpr const char* ActionCameraType = "AS_ActionCamera";
inline constexpr const char* PresetIndexField = "PresetIndex";       ///< int field of AS_ActionCamera
inline constexpr const char* ActionPresetsField = "ActionPresets";   ///< list field of AS_ActionCamera
inline constexpr const char* TargetEscapedFlag = "touchbody";        ///< CheckEnd's static, via MissionPeers

// --- Script steps -----------------------------------------------------------------------------------------
inline constexpr const char* AimAtStep = "aimAt";
inline constexpr const char* ScreenPointStep = "screenPoint";

}  // namespace WeaponLiterals
