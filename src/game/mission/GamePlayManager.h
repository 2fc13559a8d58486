#pragma once
// GamePlayManager: the single mission manager of the gameplay scene.
//
// When the scene loads it reads the saved mission index ("Level"), switches that mission's objects
// on and off, places the player and starts the mission's set-up timers. The opening fade (UIFader)
// calls GamePlayActive 5 s later: the countdown starts and the rifles and fire controls go live.
// It handles pause (time scale 0), the caution state (the alarm: walkers run, shooters fire), the
// kill count, the score and the two end panels, and the buttons that leave a finished mission.
//
// Other components learn the state of the run from the statics below (they outlive a scene load,
// so every set-up resets the ones it relies on) and report to the manager through Static:
//   enemyDeathCounter()     one call per counted kill
//   Caution()               the alarm (a civilian's death, the hostage scene)
//   delayCaution()          the alarm 1 s later (a stray bullet)
//   ShowMissionFailpanel()  any failure; the first end panel of a run is final
//   HeadShotsCounter / BodyShotCounter   raised by the target hit handling
// The components it reaches back into are listed in MissionPeers.h.
//
// Literals it matches and shows: MissionLiterals.h. Saved keys: SavedKeys.h.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/mission/LevelsAndName.h"

class GamePlayManager : public eng::Behaviour {
    ENG_COMPONENT(GamePlayManager)
public:
    // -- scene configuration --
    std::vector<eng::Ref<eng::GameObject>> gun;   ///< the six rifles; their Gun goes live with gameplay
    std::vector<LevelsAndName> LevelDetail;       ///< the mission table; its length is the mission count
    eng::Ref<eng::GameObject> playerGo;           ///< player rig, placed and shown at set-up
    eng::Ref<eng::GameObject> gamePlayGO;         ///< gameplay root (fire and zoom controls)
    eng::Ref<eng::GameObject> gameplayPanel;      ///< in-mission HUD
    eng::Ref<eng::GameObject> fireZoomCanvas;     ///< fire and zoom controls, hidden while paused
    eng::Ref<eng::GameObject> pausedPanel;
    eng::Ref<eng::GameObject> missionfailedPanel;
    eng::Ref<eng::GameObject> missioncompletePanel;
    eng::Ref<eng::GameObject> NextBtn;
    eng::Ref<eng::GameObject> TryOurMoreGameBtn;
    eng::Ref<eng::GameObject> ScoreValue;
    eng::Ref<eng::GameObject> MoreLevelsText;
    std::vector<eng::Ref<eng::Text>> missionValuesInfoText;  ///< head, body, time bonus, mission bonus, total
    eng::Ref<eng::Text> missionFailReasonText;
    eng::Ref<eng::Text> timeText;                 ///< countdown, "mm:ss"
    eng::Ref<eng::Text> levelDetail;              ///< mission number shown (index + 1)
    eng::Ref<eng::Text> lvlDescriptionText;
    eng::Ref<eng::Image> lvlImgH;
    eng::Ref<eng::GameObject> missionObjective;   ///< hidden by the rifle while zoomed
    eng::Prefab DecayFX;                          ///< hit effect placed at bullet impacts
    eng::Ref<eng::GameObject> gamePlayMusic;      ///< object with the mission music's audio source
    eng::Ref<eng::AudioSource> adSource;          ///< plays the mission-failed sound
    eng::Asset<eng::AudioClip> btnClickSound;
    eng::Asset<eng::AudioClip> missionCompleteSoundClip;
    eng::Asset<eng::AudioClip> missionFailedSoundClip;
    std::string MoreGamesLink;
    std::vector<std::string> GameplayUTMLink;

    // -- run-time values --
    float TotalTimeGiven = 0.0f;  ///< remaining time, s of game time
    std::string timeshow;         ///< last countdown text
    bool timeLow = false;         ///< the low-time blinking runs
    int completeVal = 0;          ///< completed mission's index + 1; 0 before completion
    std::vector<eng::Ref<eng::Component>> HitBodyGo;  ///< every Hit_Body switched on 0.5 s after set-up
    std::vector<eng::Ref<eng::SplineFollower>> objSpline;  ///< per HitBodyGo entry; empty when absent
    std::vector<eng::Ref<eng::Animator>> objSplineAnimatorGo;
    std::vector<eng::Ref<eng::Component>> objAIGo;    ///< AIshooting beside the Hit_Body

    // -- shared run state --
    static eng::Ref<GamePlayManager> Static;
    static int levelIndex;
    static bool gamePlayBool;
    static bool isPaused;
    static bool isMFailed;
    static bool isMCleared;
    static bool CautionBool;
    static bool carVal;
    static int gameScore;
    static int HeadShotsCounter;
    static int BodyShotCounter;
    static int timeBonus;

    static constexpr int kHeadShotPoints = 500;
    static constexpr int kBodyShotPoints = 200;
    static constexpr float kCompletePanelDelay = 3.0f;
    static constexpr float kLevelFiveFailDelay = 2.5f;
    static constexpr float kCautionDelay = 1.0f;
    static constexpr float kMissionSevenFailDelay = 15.0f;
    static constexpr float kGetSplineDelay = 0.5f;
    static constexpr float kMotorcadeDelay = 4.0f;
    static constexpr float kLowTime = 12.0f;      ///< below this the countdown blinks
    static constexpr float kBlinkUntil = 20.0f;   ///< the blinking stops at or above this
    static constexpr float kPanelMusicVolume = 0.3f;
    static constexpr int kGunCount = 6;

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // -- set-up --
    void ValueRest();
    void levelDetailUdate();
    void EnemyActivate();
    void GetSpline();
    void ValueUpdate();
    // -- run --
    void GamePlayActive();
    void pauseFun();
    void Caution();
    void delayCaution();
    void activateCar();
    void clickSound();
    // -- outcome --
    void enemyDeathCounter();
    void ShowMissionCompletepanel();
    void ShowMissionFailpanel();
    void levelindexfivefun();
    // -- buttons --
    void MenuClicked();
    void RestartClicked();
    void NextButtonClicked();
    void TryOurMoreGameButtonClicked();
    void openURL(int index);

    /// The record of the mission being played, or null (empty table).
    const LevelsAndName* CurrentMission() const;

    /// Time bonus for T s left of a limit of L s: Bmin with a tenth of L left, Bmax with all of it,
    /// linear between and beyond (it may be negative), computed in 32-bit float and truncated.
    static int TimeBonusFor(float remaining, int limit, int bonusMin, int bonusMax);
    /// The countdown text "mm:ss" of a remaining time (whole seconds, truncated; 00:00 at or below 0).
    static std::string CountdownText(float remaining);

private:
    void TimeManager();
    void TimerColorChange();
    void valuesMissionCompletetext();
    void ValidateMissionTable() const;
    void HideCurrentGun();
    void SetMusicVolume(float volume);
    void SetFailReason(const char* reason);
    void PlayOwnClip(const eng::Asset<eng::AudioClip>& clip, float volumeScale);
};
