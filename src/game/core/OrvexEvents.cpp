/*
 * Delivers raises to ordered subscriber lists and holds the static members of the bus. Adding,
 * removing and pruning build a new vector and swap it into mList, while a raise pins the vector it
 * started with, so handlers may change subscriptions in the middle of a delivery. One table of
 * names and addresses lets the reset and the scene-unload check walk the events, and the unload
 * check drops and reports entries whose engine object is gone.
 */
#include "game/core/OrvexEvents.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Statics.h"

std::optional<std::string> SenderText(const OrvexSender& sender) {
    // get_if gives null unless the variant holds that type, so 12 becomes "12" and a sender of
    // nothing falls through to nullopt. An empty text still counts as a value.
    if (const auto* text = std::get_if<std::string>(&sender)) return *text;
    if (const auto* number = std::get_if<int>(&sender)) return std::to_string(*number);
    return std::nullopt;
}

void OrvexEvent::AddEntry(const Entry& e) {
    // There is no check for duplicates, so subscribing twice stores two entries. The old vector
    // survives for as long as a running raise holds it.
    auto next = mList ? std::make_shared<std::vector<Entry>>(*mList) : std::make_shared<std::vector<Entry>>();
    next->push_back(e);
    mList = std::move(next);
}

void OrvexEvent::RemoveEntry(const Entry& e) {
    if (!mList) return;
    auto it = std::find(mList->rbegin(), mList->rend(), e);
    if (it == mList->rend()) return;
    auto next = std::make_shared<std::vector<Entry>>(*mList);
    // Turns the reverse iterator into a forward index. In A, B, A a search for A stops at the last
    // one: the distance to rend is 3, less 1 is index 2, so the earlier A keeps its place.
    next->erase(next->begin() + (std::distance(it, mList->rend()) - 1));
    mList = std::move(next);
}

void OrvexEvent::Raise(const OrvexSender& sender) const {
    if (!mList) return;
    // Hold the list of this raise: a handler may subscribe or unsubscribe (which replaces mList).
    const std::shared_ptr<const std::vector<Entry>> list = mList;
    static const OrvexEventArgs kEmpty;
    for (const Entry& e : *list) {
        // The handle is resolved at each entry's turn, so a receiver destroyed by an earlier
        // handler of this raise is skipped too. An entry without a handle is called unchecked, so
        // such a receiver must unsubscribe before it dies.
        if (e.handle && !eng::Object::Resolve(e.handle)) continue;
        e.thunk(e.receiver, sender, kEmpty);
    }
}

size_t OrvexEvent::PruneDestroyed() {
    if (!mList) return 0;
    auto next = std::make_shared<std::vector<Entry>>(*mList);
    const size_t before = next->size();
    next->erase(std::remove_if(next->begin(), next->end(),
                               [](const Entry& e) { return e.handle && !eng::Object::Resolve(e.handle); }),
                next->end());
    const size_t dropped = before - next->size();
    // The copy is installed only if something was dropped. It may then be empty rather than null,
    // which is why HasSubscribers tests both.
    if (dropped) mList = std::move(next);
    return dropped;
}

// The scene name serves only the message: pruning drops every dead receiver, whichever scene it
// lived in.
void DropLeakedSubscribers(OrvexEvent& event, const char* eventName, const std::string& sceneName) {
    if (const size_t n = event.PruneDestroyed())
        eng::Debug::LogError(std::string(eventName) + ": " + std::to_string(n) + " subscriber" + (n == 1 ? "" : "s") +
                             " of the unloaded scene \"" + sceneName + "\" never unsubscribed; dropped");
}

bool OrvexEvents::isEffectsEnabled = true;
OrvexEvent OrvexEvents::OnGameStart;
OrvexEvent OrvexEvents::OnGameEnd;
OrvexEvent OrvexEvents::OnGamePause;
OrvexEvent OrvexEvents::OnGameResume;
OrvexEvent OrvexEvents::OnGameExit;
OrvexEvent OrvexEvents::OrvexActionCall;
OrvexEvent OrvexEvents::OrvexTweenCall;
OrvexEvent OrvexEvents::PlayMenuTween;
OrvexEvent OrvexEvents::OnBackButtonPress;
OrvexEvent OrvexEvents::OnPlayerRespawn;
OrvexEvent OrvexEvents::OnPlayerDead;
OrvexEvent OrvexEvents::OnPlayerHealthPickup;
OrvexEvent OrvexEvents::OnPlayerCoinPickup;
OrvexEvent OrvexEvents::OnPlayerShieldPickup;
OrvexEvent OrvexEvents::OnPlayerMagnetPickup;
OrvexEvent OrvexEvents::OnPlayerTimerPickup;
OrvexEvent OrvexEvents::OnPlayerMultiplerPickup;
OrvexEvent OrvexEvents::OnPlayerBoostPickup;
OrvexEvent OrvexEvents::OnSwipeRight;
OrvexEvent OrvexEvents::OnSwipeLeft;
OrvexEvent OrvexEvents::OnSwipeUp;
OrvexEvent OrvexEvents::OnSwipeDown;
OrvexEvent OrvexEvents::AddScore;
OrvexEvent OrvexEvents::AddCoins;
OrvexEvent OrvexEvents::AddDistance;
OrvexEvent OrvexEvents::AddMutiplier;
OrvexEvent OrvexEvents::DecreaseHealth;
OrvexEvent OrvexEvents::playSound;
OrvexEvent OrvexEvents::MuteSound;
OrvexEvent OrvexEvents::PlaySingleShotSound;
OrvexEvent OrvexEvents::PlayLoopSound;
OrvexEvent OrvexEvents::StopLoopSound;
OrvexEvent OrvexEvents::OpenReview;
OrvexEvent OrvexEvents::OpenMoreGames;
OrvexEvent OrvexEvents::StartADs;
OrvexEvent OrvexEvents::showAdd;
OrvexEvent OrvexEvents::showVideo;
OrvexEvent OrvexEvents::CheckIfVideoAvailable;
OrvexEvent OrvexEvents::CheckIfRewaredVideoAvailable;
OrvexEvent OrvexEvents::RewardTimerStop;
OrvexEvent OrvexEvents::RewardTimerStart;
bool OrvexEvents::isVideoAvailableToShow = false;
OrvexEvent OrvexEvents::silentScoreSubmit;
OrvexEvent OrvexEvents::displayLeaderBoard;

const std::vector<std::pair<const char*, OrvexEvent*>>& OrvexEvents::Events() {
#define ORVEX_EVENT(name) {#name, &OrvexEvents::name}
    // The macro builds the logged name and the address from one token, so the two cannot drift
    // apart. A new bus event must be added here as well, or Reset and the leak check pass it by.
    static const std::vector<std::pair<const char*, OrvexEvent*>> events = {
        ORVEX_EVENT(OnGameStart),           ORVEX_EVENT(OnGameEnd),
        ORVEX_EVENT(OnGamePause),           ORVEX_EVENT(OnGameResume),
        ORVEX_EVENT(OnGameExit),            ORVEX_EVENT(OrvexActionCall),
        ORVEX_EVENT(OrvexTweenCall),        ORVEX_EVENT(PlayMenuTween),
        ORVEX_EVENT(OnBackButtonPress),     ORVEX_EVENT(OnPlayerRespawn),
        ORVEX_EVENT(OnPlayerDead),          ORVEX_EVENT(OnPlayerHealthPickup),
        ORVEX_EVENT(OnPlayerCoinPickup),    ORVEX_EVENT(OnPlayerShieldPickup),
        ORVEX_EVENT(OnPlayerMagnetPickup),  ORVEX_EVENT(OnPlayerTimerPickup),
        ORVEX_EVENT(OnPlayerMultiplerPickup), ORVEX_EVENT(OnPlayerBoostPickup),
        ORVEX_EVENT(OnSwipeRight),          ORVEX_EVENT(OnSwipeLeft),
        ORVEX_EVENT(OnSwipeUp),             ORVEX_EVENT(OnSwipeDown),
        ORVEX_EVENT(AddScore),              ORVEX_EVENT(AddCoins),
        ORVEX_EVENT(AddDistance),           ORVEX_EVENT(AddMutiplier),
        ORVEX_EVENT(DecreaseHealth),        ORVEX_EVENT(playSound),
        ORVEX_EVENT(MuteSound),             ORVEX_EVENT(PlaySingleShotSound),
        ORVEX_EVENT(PlayLoopSound),         ORVEX_EVENT(StopLoopSound),
        ORVEX_EVENT(OpenReview),            ORVEX_EVENT(OpenMoreGames),
        ORVEX_EVENT(StartADs),              ORVEX_EVENT(showAdd),
        ORVEX_EVENT(showVideo),             ORVEX_EVENT(CheckIfVideoAvailable),
        ORVEX_EVENT(CheckIfRewaredVideoAvailable), ORVEX_EVENT(RewardTimerStop),
        ORVEX_EVENT(RewardTimerStart),      ORVEX_EVENT(silentScoreSubmit),
        ORVEX_EVENT(displayLeaderBoard),
    };
#undef ORVEX_EVENT
    return events;
}

void OrvexEvents::Reset() {
    // These two values repeat the initialisers of the definitions above; keep them in step.
    isEffectsEnabled = true;
    isVideoAvailableToShow = false;
    for (auto& [name, event] : Events()) event->Clear();
}

namespace {
ENG_STATIC_RESET([] { OrvexEvents::Reset(); });

// The constant exists so that its initialiser registers the callback at static initialisation;
// nothing here reads the returned number.
const int kLeakCheck = eng::SceneManager::AddSceneUnloaded([](const std::string& scene) {
    for (auto& [name, event] : OrvexEvents::Events()) DropLeakedSubscribers(*event, name, scene);
});
}  // namespace
