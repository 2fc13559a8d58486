#pragma once
// Texts the mission run matches or shows exactly: scene names, tags, animator triggers, the reason
// lines of the fail panel, the countdown pattern, log lines, and the type, field and operation
// names of the components it reaches by name. The spelling is part of the game's content (scene
// files, animator graphs, automation scripts grep the log), typos included: never "fix" one.
namespace MissionLiterals {

// --- Scenes ----------------------------------------------------------------------------------------
inline constexpr const char* MainMenuScene = "MainMenu";

// --- Tags ------------------------------------------------------------------------------------------
inline constexpr const char* BomberTag = "Bomber";
inline constexpr const char* EnemyTargetTag = "EnemyTarget";

// --- Animator triggers -----------------------------------------------------------------------------
inline constexpr const char* RunTrigger = "run";
inline constexpr const char* WalkTrigger = "walk";

// --- Fail reasons (missionFailReasonText) ----------------------------------------------------------
inline constexpr const char* ReasonTimeOver = "Time Over";
inline constexpr const char* ReasonMissionFail = "Mission Fail";
inline constexpr const char* ReasonYouDead = "You Dead Try Again";
inline constexpr const char* ReasonTargetEscape = "Target Escape";
inline constexpr const char* ReasonCivilianKilled = "Civilain Killed";
inline constexpr const char* ReasonPresidentKilled = "President Killed";

// --- Displays --------------------------------------------------------------------------------------
inline constexpr const char* CountdownPattern = "{0:00}:{1:00}";

// --- Log lines (a value follows the ones that end without a space where noted) ---------------------
inline constexpr const char* LogPromotion = "promotion function call";
inline constexpr const char* LogLevelDetailLength = "LevelDetail Length";        ///< + number of missions
inline constexpr const char* LogCurrentCompleteLevel = "Current Complete Level";  ///< + completeVal
inline constexpr const char* LogGameScoreTotal = "gameScore total : ";           ///< + gameScore
inline constexpr const char* LogLastLevelComplete = "Last Level Complete";
inline constexpr const char* LogOverAllScore = "OverAll Score : ";               ///< + coin balance
inline constexpr const char* LogAssignGamePlayMusic = "Error !  assign gamePlayMusic ";

// --- Components of other layers, reached by their registered names ---------------------------------
inline constexpr const char* HitBodyType = "Hit_Body";
inline constexpr const char* AIshootingType = "AIshooting";
inline constexpr const char* CheckEndType = "CheckEnd";

inline constexpr const char* IsEnemyDeadField = "isEnemyDead";          ///< bool field of Hit_Body
inline constexpr const char* DeathAnimOperation = "deathAnim";          ///< operation of Hit_Body
inline constexpr const char* CivilianKilledFlag = "civiliankillsound";  ///< static bool of Hit_Body
inline constexpr const char* TargetEscapedFlag = "touchbody";           ///< static bool of CheckEnd

}  // namespace MissionLiterals
