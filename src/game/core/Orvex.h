#pragma once
// Orvex: the base of every screen (main menu, level selection, settings, quit panels, loading, the
// armory tabs, the back-button handler, the menu-tween holder...). While a screen is active it is
// subscribed to OrvexButton::buttonDown, so every button press reaches its OnButtonClick with the
// pressed button's object name; a screen compares that name by exact equality with the names it
// knows. Screens that override OnEnable / OnDisable call the base version first.
//
// The operations below are offered to every screen (sound requests, ad and leaderboard requests,
// scene loads); controls bound in a scene may call them.
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/core/OrvexEvents.h"

class Orvex : public eng::Behaviour {
    ENG_COMPONENT(Orvex)
public:
    // -- statics shared by all screens (nothing in this game reads them but isVideoADDAvailable) --
    static bool GameRestart;            ///< starts false
    static float PlayerHealth;
    static bool Reverse;
    static int BounsCoins;
    static int waitTimeForGameEndUI;    ///< starts 2
    static eng::Ref<eng::Transform> PlayerTrans;
    static int coinCount;
    static float distance;
    static float JumpCount;
    static float StuntPlayTime;
    static bool isVideoADDAvailable;    ///< starts false; set by whoever answers CheckIfVideoAvailable

    static int CoinCount() { return coinCount; }
    static void SetCoinCount(int v) { coinCount = v; }
    static float DistanceCount() { return distance; }
    static void SetDistanceCount(float v) { distance = v; }
    static float jumpCount() { return JumpCount; }
    static void SetJumpCount(float v) { JumpCount = v; }
    static float stuntPlayTime() { return StuntPlayTime; }
    static void SetStuntPlayTime(float v) { StuntPlayTime = v; }

    /// The object's transform and rigid body, looked up on first use.
    eng::Transform* thisTrans();
    eng::Rigidbody* rigidBody();

    void Describe(eng::Schema& s) override;
    /// Subscribes OnButtonClick to the buttons' press event.
    void OnEnable() override;
    /// Unsubscribes it.
    void OnDisable() override;
    /// A button was pressed; `sender` is its object name. The base does nothing.
    virtual void OnButtonClick(const OrvexSender& sender, const OrvexEventArgs& args) {}

    void PlayerSingleShotSound(const std::string& clipName);
    void PlayLoopSpound(const std::string& clipName);
    void StopLoopSpound(const std::string& clipName);
    /// Asks whoever listens to CheckIfVideoAvailable; false when nobody answers.
    bool IsVideoAdAvailable();
    void showADD();
    void ShowVideoReWard();
    /// Starts loading the named scene (or the scene with that build index) asynchronously.
    void LoadScene(const std::string& sceneName);
    void LoadScene(int sceneNumber);
    void SubmitScoreToLeaderBoard(int score);
    void ShowLeaderBoard();

    /// Returns the statics to their process-start values.
    static void ResetStatics();

private:
    eng::Ref<eng::Transform> thisTrans_P;
    eng::Ref<eng::Rigidbody> rigidBody_P;
    /// The bindable form of LoadScene: a text names the scene, a number is a build index.
    void LoadSceneBound(const eng::Json& scene);
};
