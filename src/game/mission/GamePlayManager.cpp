/*
 * Sets up one mission, runs its countdown and closes it with the win or the fail panel. Awake
 * resets the run state, then picks the mission record that placement, time limit and object
 * switching read. Half a second later GetSpline collects the active figures into lists joined by
 * index, which Caution and ShowMissionFailpanel walk. Nothing counts down until GamePlayActive
 * raises gamePlayBool; from then on Update drives the timer. Kills and timeouts lead to the two
 * panel methods, where isMCleared and isMFailed let the first outcome stand.
 */
#include "game/mission/GamePlayManager.h"

#include <climits>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/core/SavedKeys.h"
#include "game/mission/MissionLiterals.h"
#include "game/mission/MissionPeers.h"
#include "game/mission/MovementAnimator.h"
#include "game/weapon/Gun.h"

ENG_REGISTER(GamePlayManager);

namespace L = MissionLiterals;

eng::Ref<GamePlayManager> GamePlayManager::Static;
int GamePlayManager::levelIndex = 0;
bool GamePlayManager::gamePlayBool = false;
bool GamePlayManager::isPaused = false;
bool GamePlayManager::isMFailed = false;
bool GamePlayManager::isMCleared = false;
bool GamePlayManager::CautionBool = false;
bool GamePlayManager::carVal = true;
int GamePlayManager::gameScore = 0;
int GamePlayManager::HeadShotsCounter = 0;
int GamePlayManager::BodyShotCounter = 0;
int GamePlayManager::timeBonus = 0;

// Repeats the initial values given above, including the true of carVal, so a new static needs its
// value in both places.
ENG_STATIC_RESET([] {
    GamePlayManager::Static.Reset();
    GamePlayManager::levelIndex = 0;
    GamePlayManager::gamePlayBool = false;
    GamePlayManager::isPaused = false;
    GamePlayManager::isMFailed = false;
    GamePlayManager::isMCleared = false;
    GamePlayManager::CautionBool = false;
    GamePlayManager::carVal = true;
    GamePlayManager::gameScore = 0;
    GamePlayManager::HeadShotsCounter = 0;
    GamePlayManager::BodyShotCounter = 0;
    GamePlayManager::timeBonus = 0;
});

namespace {

// An empty reference is skipped, so optional panels and buttons can stay unassigned in the scene.
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.Get()) g->SetActive(on);
}

// The saved value works inverted: 0 lets sounds play, any other number mutes them.
bool SoundsOn() { return eng::PlayerPrefs::GetInt(SavedKeys::Sounds) == 0; }

// The sum is formed in 64 bits and clamped to the int range, so a huge score sticks at the limit
// instead of wrapping negative: INT_MAX plus 500 gives INT_MAX.
int SaturatingAdd(long long a, long long b) {
    const long long sum = a + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

}  // namespace

// Methods queued by text, such as GetSpline or Caution, are entered here under that same spelling,
// so a rename has to change both. TimerColorChange has no entry because it is queued as a lambda.
void GamePlayManager::Describe(eng::Schema& s) {
    s.Field("gun", gun);
    s.Field("LevelDetail", LevelDetail);
    s.Field("playerGo", playerGo);
    s.Field("gamePlayGO", gamePlayGO);
    s.Field("gameplayPanel", gameplayPanel);
    s.Field("fireZoomCanvas", fireZoomCanvas);
    s.Field("pausedPanel", pausedPanel);
    s.Field("missionfailedPanel", missionfailedPanel);
    s.Field("missioncompletePanel", missioncompletePanel);
    s.Field("NextBtn", NextBtn);
    s.Field("TryOurMoreGameBtn", TryOurMoreGameBtn);
    s.Field("ScoreValue", ScoreValue);
    s.Field("MoreLevelsText", MoreLevelsText);
    s.Field("missionValuesInfoText", missionValuesInfoText);
    s.Field("missionFailReasonText", missionFailReasonText);
    s.Field("timeText", timeText);
    s.Field("levelDetail", levelDetail);
    s.Field("lvlDescriptionText", lvlDescriptionText);
    s.Field("lvlImgH", lvlImgH);
    s.Field("missionObjective", missionObjective);
    s.Field("DecayFX", DecayFX);
    s.Field("gamePlayMusic", gamePlayMusic);
    s.Field("adSource", adSource);
    s.Field("btnClickSound", btnClickSound);
    s.Field("missionCompleteSoundClip", missionCompleteSoundClip);
    s.Field("missionFailedSoundClip", missionFailedSoundClip);
    s.Field("MoreGamesLink", MoreGamesLink);
    s.Field("GameplayUTMLink", GameplayUTMLink);
    s.Field("TotalTimeGiven", TotalTimeGiven);
    s.Field("timeshow", timeshow);
    s.Field("timeLow", timeLow);
    s.Field("completeVal", completeVal);
    s.Field("HitBodyGo", HitBodyGo);
    s.Field("objSpline", objSpline);
    s.Field("objSplineAnimatorGo", objSplineAnimatorGo);
    s.Field("objAIGo", objAIGo);

    s.Static("Static", Static);
    s.Static("levelIndex", levelIndex);
    s.Static("gamePlayBool", gamePlayBool);
    s.Static("isPaused", isPaused);
    s.Static("isMFailed", isMFailed);
    s.Static("isMCleared", isMCleared);
    s.Static("CautionBool", CautionBool);
    s.Static("carVal", carVal);
    s.Static("gameScore", gameScore);
    s.Static("HeadShotsCounter", HeadShotsCounter);
    s.Static("BodyShotCounter", BodyShotCounter);
    s.Static("timeBonus", timeBonus);
    s.Static("CurrentEnemyKill", LevelsAndName::CurrentEnemyKill);

    s.Method("ValueRest", &GamePlayManager::ValueRest);
    s.Method("levelDetailUdate", &GamePlayManager::levelDetailUdate);
    s.Method("EnemyActivate", &GamePlayManager::EnemyActivate);
    s.Method("GetSpline", &GamePlayManager::GetSpline);
    s.Method("ValueUpdate", &GamePlayManager::ValueUpdate);
    s.Method("GamePlayActive", &GamePlayManager::GamePlayActive);
    s.Method("pauseFun", &GamePlayManager::pauseFun);
    s.Method("Caution", &GamePlayManager::Caution);
    s.Method("delayCaution", &GamePlayManager::delayCaution);
    s.Method("activateCar", &GamePlayManager::activateCar);
    s.Method("clickSound", &GamePlayManager::clickSound);
    s.Method("enemyDeathCounter", &GamePlayManager::enemyDeathCounter);
    s.Method("ShowMissionCompletepanel", &GamePlayManager::ShowMissionCompletepanel);
    s.Method("ShowMissionFailpanel", &GamePlayManager::ShowMissionFailpanel);
    s.Method("levelindexfivefun", &GamePlayManager::levelindexfivefun);
    s.Method("MenuClicked", &GamePlayManager::MenuClicked);
    s.Method("RestartClicked", &GamePlayManager::RestartClicked);
    s.Method("NextButtonClicked", &GamePlayManager::NextButtonClicked);
    s.Method("TryOurMoreGameButtonClicked", &GamePlayManager::TryOurMoreGameButtonClicked);
    s.Method("openURL", &GamePlayManager::openURL);
}

// =====================================================================================================
// Set-up: runs when the scene loads, before any component of the scene has its first frame.

void GamePlayManager::Awake() {
    // The order matters: ValueRest clears the old run before anything new is queued, and
    // ValueUpdate needs the levelIndex chosen by levelDetailUdate. Because ValueUpdate comes last,
    // an object listed both as an enemy and in gameObjectsToDisable ends up switched off.
    Static = this;
    ValidateMissionTable();
    ValueRest();
    levelDetailUdate();
    ValueUpdate();
    eng::PlayerPrefs::SetFloat(SavedKeys::Sound, 1.0f);
}

void GamePlayManager::Start() {
    gameScore = 0;
    HeadShotsCounter = 0;
    BodyShotCounter = 0;
}

// Only reports content errors; set-up carries on afterwards. An empty table then makes
// CurrentMission return null, which the methods using it test for.
void GamePlayManager::ValidateMissionTable() const {
    if (LevelDetail.empty()) eng::Debug::LogError("Mission table is empty: there is no mission to set up");
    for (size_t i = 0; i < LevelDetail.size(); ++i)
        if (LevelDetail[i].timerInt < 1)
            eng::Debug::LogError("Mission table: mission " + std::to_string(i) + " has timerInt " +
                                 std::to_string(LevelDetail[i].timerInt) + "; the time limit must be at least 1 s");
}

// These statics survive a scene reload. Without the reset, kills from the last attempt would count
// towards this one, and a set isMFailed or isMCleared would block both end panels.
void GamePlayManager::ValueRest() {
    gamePlayBool = false;
    isMFailed = false;
    isMCleared = false;
    isPaused = false;
    CautionBool = false;
    LevelsAndName::CurrentEnemyKill = 0;
    mission::ClearRunFlag(L::CivilianKilledFlag);
    mission::ClearRunFlag(L::TargetEscapedFlag);
}

// The pointer leads into LevelDetail itself, so it must not be kept across a change to that
// vector.
const LevelsAndName* GamePlayManager::CurrentMission() const {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(LevelDetail.size())) return nullptr;
    return &LevelDetail[static_cast<size_t>(levelIndex)];
}

void GamePlayManager::levelDetailUdate() {
    const int count = static_cast<int>(LevelDetail.size());
    int saved = eng::PlayerPrefs::GetInt(SavedKeys::Level);
    // With an empty table there is no mission to fall back on, so the saved index stays untouched
    // and the null record ends set-up below.
    if ((saved < 0 || saved >= count) && count > 0) {
        // Only a damaged store gets here; play the first mission and keep the saved index in step
        // with it, so unlocking and the Next button follow the mission actually played.
        eng::Debug::LogWarning("Saved Level " + std::to_string(saved) + " is outside the mission table (0 to " +
                               std::to_string(count - 1) + "); mission 0 is set up");
        saved = 0;
        eng::PlayerPrefs::SetInt(SavedKeys::Level, saved);
    }
    levelIndex = saved;
    const LevelsAndName* m = CurrentMission();
    if (!m) return;

    if (eng::Text* t = lvlDescriptionText.Get()) t->text = m->lvlDescription;
    if (eng::Text* t = levelDetail.Get()) t->text = std::to_string(levelIndex + 1);
    if (eng::Image* img = lvlImgH.Get()) img->sprite = m->lvlImg;
    // The rig is moved before it is switched on, so whatever starts with it already finds the
    // mission's position. Without a pose it is still shown, where the scene left it.
    if (eng::GameObject* player = playerGo.Get()) {
        if (eng::Transform* pose = m->playerPosition.Get())
            player->transform().SetPositionAndRotation(pose->position(), pose->rotation());
        player->SetActive(true);
    }
    TotalTimeGiven = static_cast<float>(m->timerInt);
    EnemyActivate();
    // These missions raise the alarm by themselves. kCautionDelay (1 s) has to stay longer than
    // kGetSplineDelay (0.5 s): Caution acts once per run and walks the lists GetSpline fills, so
    // an earlier alarm would find them empty.
    if (levelIndex == 6 || levelIndex == 8 || levelIndex == 11 || levelIndex == 13) delayCaution();
    if (levelIndex == 9) {
        carVal = true;
        Invoke("activateCar", kMotorcadeDelay);
    }
}

void GamePlayManager::EnemyActivate() {
    if (const LevelsAndName* m = CurrentMission())
        for (const auto& enemy : m->totalEnemy) Show(enemy, true);
    // The delay puts the collection after ValueUpdate, so figures it switches on or off are
    // counted in their final state.
    Invoke("GetSpline", kGetSplineDelay);
}

// Builds four lists of equal length in which index i means the same figure. Slots start as null
// and stay so where a component is absent, which keeps the indexes aligned. Figures switched on
// after this call are not in the lists, so neither the alarm loop nor the shutdown at failure
// reaches them.
void GamePlayManager::GetSpline() {
    HitBodyGo.clear();
    for (eng::Component* hb : mission::ActiveHitBodies()) HitBodyGo.emplace_back(hb);
    const size_t n = HitBodyGo.size();
    objSpline.assign(n, nullptr);
    objSplineAnimatorGo.assign(n, nullptr);
    objAIGo.assign(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        eng::Component* hb = HitBodyGo[i].Get();
        if (!hb) continue;
        eng::GameObject& go = hb->gameObject();
        auto* animator = go.GetComponent<eng::Animator>();
        auto* follower = go.GetComponent<eng::SplineFollower>();
        // A follower is recorded only beside an Animator, since the alarm starts the movement and
        // the run animation together. A follower without one keeps a null slot and is left alone
        // by that loop.
        if (animator && follower) objSpline[i] = follower;
        if (animator) objSplineAnimatorGo[i] = animator;
        if (eng::Component* shooter = mission::ShooterOn(go)) objAIGo[i] = shooter;
    }
}

void GamePlayManager::ValueUpdate() {
    const LevelsAndName* m = CurrentMission();
    if (!m) return;
    for (const auto& go : m->gameObjectsToEnable) Show(go, true);
    for (const auto& go : m->gameObjectsToDisable) Show(go, false);
}

// =====================================================================================================
// The run

void GamePlayManager::GamePlayActive() {
    // Bounded by both kGunCount and the real length, so a shorter rifle list is accepted and
    // entries past the sixth are ignored.
    for (int i = 0; i < kGunCount && i < static_cast<int>(gun.size()); ++i)
        if (eng::GameObject* rifle = gun[static_cast<size_t>(i)].Get())
            if (eng::Component* g = mission::GunOn(*rifle)) g->SetEnabled(true);
    gamePlayBool = true;
    Show(gameplayPanel, true);
    Show(gamePlayGO, true);
    if (eng::GameObject* music = gamePlayMusic.Get())
        if (auto* src = music->GetComponent<eng::AudioSource>()) src->SetEnabled(true);
}

void GamePlayManager::Update() {
    if (eng::Input::GetKeyDown(eng::KeyCode::R)) Caution();
    // Before GamePlayActive has run, neither pausing nor the countdown is available.
    if (!gamePlayBool) return;
    // Escape is handled before the timer, so the frame that pauses no longer takes time off.
    // isPaused is not part of this test because the same key also resumes.
    if (!isMCleared && !isMFailed && eng::Input::GetKeyDown(eng::KeyCode::Escape)) pauseFun();
    if (!isMCleared && !isMFailed && !isPaused) TimeManager();
}

void GamePlayManager::TimeManager() {
    // Once the remaining time is at or below 0 the block is skipped, and only the text is
    // refreshed.
    if (TotalTimeGiven > 0.0f) {
        TotalTimeGiven -= eng::Time::deltaTime();
        if (TotalTimeGiven >= kLowTime) {
            if (eng::Text* t = timeText.Get()) t->color = eng::Color::White();
        } else if (!timeLow) {
            // timeLow keeps this from queuing a second blink on every later frame. The first
            // change comes at once, then one each second; the name given here is the one
            // TimerColorChange cancels.
            InvokeRepeating([this] { TimerColorChange(); }, 0.0f, 1.0f, "TimerColorChange");
            timeLow = true;
        }
        // The limit is 1 s rather than 0 because the display truncates: with 0.9 s left it already
        // reads 00:00.
        if (TotalTimeGiven < 1.0f) {
            if (levelIndex == 5) {
                levelindexfivefun();
            } else {
                const LevelsAndName* m = CurrentMission();
                // With enough kills the win panel is already queued, so running out of time during
                // its 3 s wait does not fail the mission. The reason is written after the panel
                // call and therefore replaces the one chosen there.
                if (m && LevelsAndName::CurrentEnemyKill < m->TotalNoOfEnemyKill) ShowMissionFailpanel();
                SetFailReason(L::ReasonTimeOver);
            }
        }
    }
    timeshow = CountdownText(TotalTimeGiven);
    if (eng::Text* t = timeText.Get()) t->text = timeshow;
}

// Splits the time into whole minutes and seconds: 125.9 gives 125 / 60 = 2 minutes and a remainder
// of 5.9, cut to 5, so the text is 02:05. The negated test below also turns NaN into 0.
std::string GamePlayManager::CountdownText(float remaining) {
    // Frames overshoot 0 by up to one time step; the display holds at 00:00.
    if (!(remaining > 0.0f)) remaining = 0.0f;
    // Keeps the value within int range, since converting a larger float to int is undefined.
    if (remaining > 2.0e9f) remaining = 2.0e9f;
    const int minutes = static_cast<int>(remaining) / 60;
    const int seconds = static_cast<int>(std::fmod(remaining, 60.0f));
    return eng::text::Format(L::CountdownPattern, {static_cast<double>(minutes), static_cast<double>(seconds)});
}

// Swaps white and red on each tick. The stop limit (20 s) lies above the start limit (12 s), so a
// small rise in the remaining time does not switch the blinking off and on again.
void GamePlayManager::TimerColorChange() {
    if (TotalTimeGiven < kBlinkUntil) {
        if (eng::Text* t = timeText.Get())
            t->color = t->color == eng::Color::White() ? eng::Color::Red() : eng::Color::White();
    } else {
        CancelInvoke("TimerColorChange");
        timeLow = false;
    }
}

// A toggle: the same call pauses and resumes, and the panels follow the new isPaused. Time scale 0
// also holds back the delayed calls that run on game time.
void GamePlayManager::pauseFun() {
    isPaused = !isPaused;
    clickSound();
    eng::Time::SetTimeScale(isPaused ? 0.0f : 1.0f);
    Show(pausedPanel, isPaused);
    Show(fireZoomCanvas, !isPaused);
    Show(gameplayPanel, !isPaused);
    clickSound();
}

void GamePlayManager::clickSound() {
    if (SoundsOn()) PlayOwnClip(btnClickSound, 2.0f);
}

void GamePlayManager::PlayOwnClip(const eng::Asset<eng::AudioClip>& clip, float volumeScale) {
    if (auto* src = GetComponent<eng::AudioSource>()) src->PlayOneShot(clip, volumeScale);
}

// The flag makes the alarm a one-time event per run, so repeated reports do not restart the run
// animations or queue another mission 7 failure.
void GamePlayManager::Caution() {
    if (CautionBool) return;
    CautionBool = true;

    if (levelIndex == 14) {
        if (eng::GameObject* bomber = eng::GameObject::FindWithTag(L::BomberTag))
            if (eng::Component* shooter = mission::ShooterOn(*bomber)) shooter->SetEnabled(true);
    }
    if (levelIndex == 16) {
        for (eng::GameObject* bomber : eng::GameObject::FindGameObjectsWithTag(L::BomberTag)) {
            if (auto* follower = bomber->GetComponent<eng::SplineFollower>()) follower->ChangeSpeed(1.0f);
            if (auto* animator = bomber->GetComponent<eng::Animator>()) animator->SetTrigger(L::RunTrigger);
        }
    }
    // Wakes each living figure with what it has: a walker gets its path, its MovementAnimator and
    // the run trigger, a shooter starts firing, and a figure with both does both. Dead ones are
    // skipped so they do not start moving again.
    for (size_t i = 0; i < HitBodyGo.size(); ++i) {
        eng::Component* hb = HitBodyGo[i].Get();
        if (!hb || mission::IsEnemyDead(*hb)) continue;
        if (eng::SplineFollower* follower = i < objSpline.size() ? objSpline[i].Get() : nullptr) {
            follower->SetEnabled(true);
            if (auto* driver = follower->gameObject().GetComponent<MovementAnimator>()) driver->SetEnabled(true);
            follower->ChangeSpeed(1.0f);
            if (eng::Animator* a = i < objSplineAnimatorGo.size() ? objSplineAnimatorGo[i].Get() : nullptr)
                a->SetTrigger(L::RunTrigger);
        }
        if (eng::Component* shooter = i < objAIGo.size() ? objAIGo[i].Get() : nullptr) shooter->SetEnabled(true);
    }
    // Gives the player 15 s after the alarm. A win within that time needs no cancelling, because
    // the fail panel returns when isMCleared is set.
    if (levelIndex == 7) Invoke("ShowMissionFailpanel", kMissionSevenFailDelay);
}

void GamePlayManager::delayCaution() { Invoke("Caution", kCautionDelay); }

// Works both ways through carVal: true enables the path followers of the mission's enabled
// objects, false disables them and sets their speed to 0. In mission 9 the stop also writes the
// fail reason, but failing the mission takes a separate call.
void GamePlayManager::activateCar() {
    const LevelsAndName* m = CurrentMission();
    if (!m) return;
    for (const auto& ref : m->gameObjectsToEnable) {
        eng::GameObject* vehicle = ref.Get();
        if (!vehicle) continue;
        if (auto* follower = vehicle->GetComponent<eng::SplineFollower>()) {
            follower->SetEnabled(carVal);
            if (!carVal) follower->ChangeSpeed(0.0f);
        }
        if (!carVal && levelIndex == 9) SetFailReason(L::ReasonPresidentKilled);
    }
}

// =====================================================================================================
// Outcome

void GamePlayManager::enemyDeathCounter() {
    ++LevelsAndName::CurrentEnemyKill;
    if (levelIndex == 5 && LevelsAndName::CurrentEnemyKill >= 2)
        for (eng::Component* shooter : mission::ActiveShooters()) shooter->SetEnabled(false);
    const LevelsAndName* m = CurrentMission();
    if (m && LevelsAndName::CurrentEnemyKill >= m->TotalNoOfEnemyKill) Invoke("ShowMissionCompletepanel", kCompletePanelDelay);
}

int GamePlayManager::TimeBonusFor(float remaining, int limit, int bonusMin, int bonusMax) {
    const int tenth = limit / 10;
    const int span = limit - tenth;
    // A limit below 1 s leaves nothing to scale over (a content error reported at load).
    if (span <= 0) return bonusMin;
    const float r = (remaining - static_cast<float>(tenth)) / static_cast<float>(span) *
                        static_cast<float>(static_cast<long long>(bonusMax) - bonusMin) +
                    static_cast<float>(bonusMin);
    if (std::isnan(r)) return bonusMin;
    if (r >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
    if (r <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);  // truncation toward zero
}

void GamePlayManager::ShowMissionCompletepanel() {
    if (isMCleared || isMFailed) return;
    isMCleared = true;
    if (SoundsOn()) PlayOwnClip(missionCompleteSoundClip, 0.5f);

    const int count = static_cast<int>(LevelDetail.size());
    Show(missioncompletePanel, true);
    eng::Debug::Log(L::LogLevelDetailLength + std::to_string(count));
    eng::Debug::Log(L::LogCurrentCompleteLevel + std::to_string(completeVal));

    Show(gameplayPanel, false);
    HideCurrentGun();
    SetMusicVolume(kPanelMusicVolume);

    const LevelsAndName* m = CurrentMission();
    timeBonus = m ? TimeBonusFor(TotalTimeGiven, m->timerInt, m->TimeBonusMin, m->TimeBonusMax) : 0;
    const long long shots =
        static_cast<long long>(HeadShotsCounter) * kHeadShotPoints + static_cast<long long>(BodyShotCounter) * kBodyShotPoints;
    gameScore = SaturatingAdd(gameScore, shots + timeBonus + (m ? m->missionBonus : 0));
    eng::Debug::Log(L::LogGameScoreTotal + std::to_string(gameScore));
    valuesMissionCompletetext();

    const int saved = eng::PlayerPrefs::GetInt(SavedKeys::Level);
    completeVal = saved + 1;
    if (completeVal >= 0 && completeVal < count) eng::PlayerPrefs::SetString(SavedKeys::LevelClear(completeVal), SavedKeys::TrueText);

    if (levelIndex + 1 == count) {
        eng::Debug::Log(L::LogLastLevelComplete);
        Show(NextBtn, false);
        Show(ScoreValue, false);
        Show(TryOurMoreGameBtn, true);
        Show(MoreLevelsText, true);
    }

    const int balance = SaturatingAdd(eng::PlayerPrefs::GetInt(SavedKeys::TotalCurrency), gameScore);
    eng::PlayerPrefs::SetInt(SavedKeys::TotalCurrency, balance);
    eng::Debug::Log(L::LogOverAllScore + std::to_string(balance));
}

void GamePlayManager::valuesMissionCompletetext() {
    const LevelsAndName* m = CurrentMission();
    const int values[] = {HeadShotsCounter * kHeadShotPoints, BodyShotCounter * kBodyShotPoints, timeBonus,
                          m ? m->missionBonus : 0, gameScore};
    for (size_t i = 0; i < std::size(values) && i < missionValuesInfoText.size(); ++i)
        if (eng::Text* t = missionValuesInfoText[i].Get()) t->text = std::to_string(values[i]);
}

void GamePlayManager::ShowMissionFailpanel() {
    if (isMCleared || isMFailed) return;
    SetMusicVolume(kPanelMusicVolume);
    isMFailed = true;
    if (levelIndex == 6) SetFailReason(L::ReasonMissionFail);
    if (SoundsOn())
        if (eng::AudioSource* src = adSource.Get()) src->PlayOneShot(missionFailedSoundClip, 1.0f);
    if (mission::ReadRunFlag(L::TargetEscapedFlag)) SetFailReason(L::ReasonTargetEscape);
    else if (mission::ReadRunFlag(L::CivilianKilledFlag)) SetFailReason(L::ReasonCivilianKilled);
    Show(missionfailedPanel, true);
    Show(gameplayPanel, false);
    HideCurrentGun();
    if (!gamePlayMusic) eng::Debug::Log(L::LogAssignGamePlayMusic);
    for (size_t i = 0; i < HitBodyGo.size(); ++i) {
        if (eng::Component* shooter = i < objAIGo.size() ? objAIGo[i].Get() : nullptr) shooter->SetEnabled(false);
        if (levelIndex == 7) SetFailReason(L::ReasonYouDead);
    }
}

void GamePlayManager::levelindexfivefun() {
    Show(gameplayPanel, false);
    HideCurrentGun();
    Show(gamePlayGO, false);
    for (eng::GameObject* protectee : eng::GameObject::FindGameObjectsWithTag(L::EnemyTargetTag))
        if (eng::Component* hb = protectee->GetComponentByName(L::HitBodyType)) mission::PlayDeathAnim(*hb);
    for (eng::GameObject* bomber : eng::GameObject::FindGameObjectsWithTag(L::BomberTag))
        if (eng::Component* shooter = mission::ShooterOn(*bomber)) shooter->SetEnabled(false);
    Invoke("ShowMissionFailpanel", kLevelFiveFailDelay);
    SetFailReason(L::ReasonTimeOver);
}

void GamePlayManager::HideCurrentGun() {
    if (eng::Component* g = mission::CurrentGun()) g->gameObject().SetActive(false);
}

void GamePlayManager::SetMusicVolume(float volume) {
    if (eng::GameObject* music = gamePlayMusic.Get())
        if (auto* src = music->GetComponent<eng::AudioSource>()) src->volume = volume;
}

void GamePlayManager::SetFailReason(const char* reason) {
    if (eng::Text* t = missionFailReasonText.Get()) t->text = reason;
}

// =====================================================================================================
// Buttons

void GamePlayManager::MenuClicked() { eng::SceneManager::LoadScene(L::MainMenuScene); }

void GamePlayManager::RestartClicked() {
    eng::Time::SetTimeScale(1.0f);
    clickSound();
    const int index = eng::SceneManager::GetActiveSceneBuildIndex();
    // A scene outside the build list (loaded from a file path) can still be reloaded by its name.
    if (index >= 0) eng::SceneManager::LoadScene(index);
    else eng::SceneManager::LoadScene(eng::SceneManager::GetActiveSceneName());
}

void GamePlayManager::NextButtonClicked() {
    const int count = static_cast<int>(LevelDetail.size());
    if (completeVal < count) eng::PlayerPrefs::SetInt(SavedKeys::Level, eng::PlayerPrefs::GetInt(SavedKeys::Level) + 1);
    else eng::PlayerPrefs::SetInt(SavedKeys::Level, 0);
    eng::Time::SetTimeScale(1.0f);
    clickSound();
    eng::SceneManager::LoadScene(eng::SceneManager::GetActiveSceneName());
}

void GamePlayManager::TryOurMoreGameButtonClicked() { eng::Application::OpenURL(MoreGamesLink); }

void GamePlayManager::openURL(int index) {
    eng::Debug::Log(L::LogPromotion);
    if (index < 0 || index >= static_cast<int>(GameplayUTMLink.size())) {
        eng::Debug::LogWarning("openURL: no promotion link at index " + std::to_string(index));
        return;
    }
    eng::Application::OpenURL(GameplayUTMLink[static_cast<size_t>(index)]);
}
