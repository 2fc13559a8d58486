/*
 * Turns calls on a screen into OrvexEvents raises and asynchronous scene loads, so a screen needs
 * no pointer to the code that plays sounds, shows ads or keeps scores. OnEnable and OnDisable
 * bracket the subscription to button presses. The statics are shared by all instances and return
 * to their start values through the registered reset. One of them, isVideoADDAvailable, also
 * serves as the reply slot of the ad query.
 */
#include "game/core/Orvex.h"

#include "game/core/OrvexButton.h"

ENG_REGISTER(Orvex);

bool Orvex::GameRestart = false;
float Orvex::PlayerHealth = 0.0f;
bool Orvex::Reverse = false;
int Orvex::BounsCoins = 0;
int Orvex::waitTimeForGameEndUI = 2;
eng::Ref<eng::Transform> Orvex::PlayerTrans;
int Orvex::coinCount = 0;
float Orvex::distance = 0.0f;
float Orvex::JumpCount = 0.0f;
float Orvex::StuntPlayTime = 0.0f;
bool Orvex::isVideoADDAvailable = false;

// Repeats the initialisers above, so a changed default, such as the 2 of waitTimeForGameEndUI, has
// to be changed in both places.
void Orvex::ResetStatics() {
    GameRestart = false;
    PlayerHealth = 0.0f;
    Reverse = false;
    BounsCoins = 0;
    waitTimeForGameEndUI = 2;
    PlayerTrans.Reset();
    coinCount = 0;
    distance = 0.0f;
    JumpCount = 0.0f;
    StuntPlayTime = 0.0f;
    isVideoADDAvailable = false;
}
ENG_STATIC_RESET(&Orvex::ResetStatics);

void Orvex::Describe(eng::Schema& s) {
    s.Static("GameRestart", GameRestart);
    s.Static("isVideoADDAvailable", isVideoADDAvailable);
    s.Method("PlayerSingleShotSound", &Orvex::PlayerSingleShotSound);
    s.Method("PlayLoopSpound", &Orvex::PlayLoopSpound);
    s.Method("StopLoopSpound", &Orvex::StopLoopSpound);
    s.Method("showADD", &Orvex::showADD);
    s.Method("ShowVideoReWard", &Orvex::ShowVideoReWard);
    s.Method("LoadScene", &Orvex::LoadSceneBound);
    s.Method("SubmitScoreToLeaderBoard", &Orvex::SubmitScoreToLeaderBoard);
    s.Method("ShowLeaderBoard", &Orvex::ShowLeaderBoard);
}

eng::Transform* Orvex::thisTrans() {
    if (!thisTrans_P) thisTrans_P = &transform();
    return thisTrans_P.Get();
}

eng::Rigidbody* Orvex::rigidBody() {
    // While no rigid body is found the reference stays empty, so the next call searches again and
    // picks up one added later.
    if (!rigidBody_P) rigidBody_P = GetComponent<eng::Rigidbody>();
    return rigidBody_P.Get();
}

void Orvex::OnEnable() { OrvexButton::buttonDown.Subscribe<&Orvex::OnButtonClick>(this); }

void Orvex::OnDisable() { OrvexButton::buttonDown.Unsubscribe<&Orvex::OnButtonClick>(this); }

void Orvex::PlayerSingleShotSound(const std::string& clipName) { OrvexEvents::PlaySingleShotSound.Raise(clipName); }

void Orvex::PlayLoopSpound(const std::string& clipName) { OrvexEvents::PlayLoopSound.Raise(clipName); }

void Orvex::StopLoopSpound(const std::string& clipName) { OrvexEvents::StopLoopSound.Raise(clipName); }

bool Orvex::IsVideoAdAvailable() {
    if (OrvexEvents::CheckIfVideoAvailable.HasSubscribers()) {
        // Cleared before the raise so that an old true can't pass for a fresh answer. A listener
        // has to set the flag before Raise returns, because it is read straight afterwards.
        isVideoADDAvailable = false;
        OrvexEvents::CheckIfVideoAvailable.Raise();
    }
    return isVideoADDAvailable;
}

// The object's name goes along as sender, which lets a listener tell which screen asked.
void Orvex::showADD() { OrvexEvents::showAdd.Raise(name()); }

void Orvex::ShowVideoReWard() { OrvexEvents::showVideo.Raise(name()); }

void Orvex::LoadScene(const std::string& sceneName) { eng::SceneManager::LoadSceneAsync(sceneName); }

void Orvex::LoadScene(int sceneNumber) { eng::SceneManager::LoadSceneAsync(sceneNumber); }

void Orvex::LoadSceneBound(const eng::Json& scene) {
    // The JSON type decides: 2 loads build index 2, while "2" loads a scene of that name. A
    // fraction such as 2.5, null or an object only logs the warning.
    if (scene.is_string()) LoadScene(scene.get<std::string>());
    else if (scene.is_number_integer()) LoadScene(scene.get<int>());
    else eng::Debug::LogWarning(name() + ": LoadScene needs a scene name or a build index");
}

void Orvex::SubmitScoreToLeaderBoard(int score) { OrvexEvents::silentScoreSubmit.Raise(score); }

void Orvex::ShowLeaderBoard() { OrvexEvents::displayLeaderBoard.Raise(); }
