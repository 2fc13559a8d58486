#pragma once
// The framework's event bus.
//
// OrvexEvent is one multicast event: an ordered list of (receiver, handler) pairs. Subscribing
// appends (twice means the handler runs twice); unsubscribing removes the most recently added
// entry with the same receiver and handler, and does nothing without one. Raising calls every
// handler synchronously, in subscription order, with the sender and an empty arguments value.
// A raise works on the list as it was when the raise began: handlers subscribed during it run
// from the next raise on, handlers removed during it still run in this one (so nested raises
// and screens that switch panels while a press is delivered are safe). A receiver that is an
// engine object and has been destroyed is skipped.
//
// OrvexEvents holds the 45 members of the bus in their declared order. Most are never raised in
// this game; they stay so that scene content and later screens find the whole bus.
//
//   OrvexEvents::PlaySingleShotSound.Subscribe<&SoundController::playSingleShotSoundFromName>(this);
//   OrvexEvents::PlaySingleShotSound.Raise("Click");
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/runtime/Object.h"

/// The sender of a raise: nothing, a text (button, panel, sound or script name) or a whole number
/// (a score or coin amount).
using OrvexSender = std::variant<std::monostate, std::string, int>;

/// The arguments of a raise; always empty in this game.
struct OrvexEventArgs {};

/// The sender as text (a number in decimal digits), or nothing when the sender is nothing.
std::optional<std::string> SenderText(const OrvexSender& sender);

namespace orvex_detail {
template <class M>
struct MemberOf;
template <class C>
struct MemberOf<void (C::*)(const OrvexSender&, const OrvexEventArgs&)> {
    using Class = C;
};
}  // namespace orvex_detail

class OrvexEvent {
public:
    using Thunk = void (*)(void* receiver, const OrvexSender&, const OrvexEventArgs&);

    /// The class a handler belongs to; receivers are passed as that class.
    template <auto Handler>
    using ReceiverOf = typename orvex_detail::MemberOf<decltype(Handler)>::Class;

    /// Appends `receiver`'s `Handler` (a member function taking the sender and the arguments).
    template <auto Handler>
    void Subscribe(ReceiverOf<Handler>* receiver) {
        AddEntry(Make<Handler>(receiver));
    }
    /// Removes the most recently added entry of `receiver`'s `Handler`, if there is one.
    template <auto Handler>
    void Unsubscribe(ReceiverOf<Handler>* receiver) {
        RemoveEntry(Make<Handler>(receiver));
    }

    /// Subscribe (on) or Unsubscribe (off): one list serves a component's activation and
    /// deactivation.
    template <auto Handler>
    void Link(ReceiverOf<Handler>* receiver, bool on) {
        if (on) Subscribe<Handler>(receiver);
        else Unsubscribe<Handler>(receiver);
    }

    /// Calls every subscribed handler in order.
    void Raise(const OrvexSender& sender = {}) const;
    void Raise(const std::string& text) const { Raise(OrvexSender(text)); }
    void Raise(const char* text) const { Raise(OrvexSender(std::string(text))); }
    void Raise(int number) const { Raise(OrvexSender(number)); }

    bool HasSubscribers() const { return mList && !mList->empty(); }
    size_t SubscriberCount() const { return mList ? mList->size() : 0; }
    /// Drops every subscription (process reset).
    void Clear() { mList.reset(); }
    /// Drops the entries whose receiver was an engine object that no longer exists; returns how
    /// many were dropped.
    size_t PruneDestroyed();

private:
    struct Entry {
        void* receiver;
        Thunk thunk;
        eng::Handle handle;  // set when the receiver is an engine object
        bool operator==(const Entry& o) const { return receiver == o.receiver && thunk == o.thunk; }
    };
    // Replaced, never changed in place, so a raise in progress keeps the list it started with.
    std::shared_ptr<const std::vector<Entry>> mList;

    template <auto Handler>
    static void Call(void* receiver, const OrvexSender& sender, const OrvexEventArgs& args) {
        (static_cast<ReceiverOf<Handler>*>(receiver)->*Handler)(sender, args);
    }
    template <auto Handler>
    static Entry Make(ReceiverOf<Handler>* receiver) {
        Entry e{static_cast<void*>(receiver), &Call<Handler>, {}};
        if constexpr (std::is_base_of_v<eng::Object, ReceiverOf<Handler>>) e.handle = receiver->GetHandle();
        return e;
    }
    void AddEntry(const Entry& e);
    void RemoveEntry(const Entry& e);
};

/// The static event bus. Members in their declared order; the comments say who raises and who
/// listens in this game ("nobody" members are kept for the whole bus).
struct OrvexEvents {
    static bool isEffectsEnabled;            ///< starts true; nobody reads it
    static OrvexEvent OnGameStart;           ///< nobody
    static OrvexEvent OnGameEnd;             ///< nobody
    static OrvexEvent OnGamePause;           ///< nobody
    static OrvexEvent OnGameResume;          ///< nobody
    static OrvexEvent OnGameExit;            ///< nobody
    static OrvexEvent OrvexActionCall;       ///< script name: script-call buttons and actions -> OrvexAction
    static OrvexEvent OrvexTweenCall;        ///< tween script name: tween-call buttons, the armory -> OrvexTweener
    static OrvexEvent PlayMenuTween;         ///< panel name: menus -> MenusTweenHolder
    static OrvexEvent OnBackButtonPress;     ///< nothing: quit panels, rewarded coins -> the back-button handler
    static OrvexEvent OnPlayerRespawn;       ///< nobody
    static OrvexEvent OnPlayerDead;          ///< nobody
    static OrvexEvent OnPlayerHealthPickup;  ///< nobody
    static OrvexEvent OnPlayerCoinPickup;    ///< nobody
    static OrvexEvent OnPlayerShieldPickup;  ///< nobody
    static OrvexEvent OnPlayerMagnetPickup;  ///< nobody
    static OrvexEvent OnPlayerTimerPickup;   ///< nobody
    static OrvexEvent OnPlayerMultiplerPickup;  ///< nobody
    static OrvexEvent OnPlayerBoostPickup;   ///< nobody
    static OrvexEvent OnSwipeRight;          ///< nobody
    static OrvexEvent OnSwipeLeft;           ///< nobody
    static OrvexEvent OnSwipeUp;             ///< nobody
    static OrvexEvent OnSwipeDown;           ///< nobody
    static OrvexEvent AddScore;              ///< whole number: action task AddScore; no listener
    static OrvexEvent AddCoins;              ///< whole number: action task AddCoins; no listener
    static OrvexEvent AddDistance;           ///< nobody
    static OrvexEvent AddMutiplier;          ///< nobody
    static OrvexEvent DecreaseHealth;        ///< nobody
    static OrvexEvent playSound;             ///< nothing: resume / start-music buttons -> master volume on
    static OrvexEvent MuteSound;             ///< nothing: pause / stop-music buttons -> master volume off
    static OrvexEvent PlaySingleShotSound;   ///< sound name: every button release ("Click"), actions -> SoundController
    static OrvexEvent PlayLoopSound;         ///< loop name: settings, coin display start -> SoundController
    static OrvexEvent StopLoopSound;         ///< loop name: settings, quitting -> SoundController
    static OrvexEvent OpenReview;            ///< nobody
    static OrvexEvent OpenMoreGames;         ///< nothing: the developer-page button; no listener
    static OrvexEvent StartADs;              ///< nobody
    static OrvexEvent showAdd;               ///< the raising screen's object name; no listener
    static OrvexEvent showVideo;             ///< the raising screen's object name; no listener
    static OrvexEvent CheckIfVideoAvailable; ///< nothing: Orvex::IsVideoAdAvailable; no listener
    static OrvexEvent CheckIfRewaredVideoAvailable;  ///< never raised (RewardEvents carries it)
    static OrvexEvent RewardTimerStop;       ///< never raised (RewardEvents carries it)
    static OrvexEvent RewardTimerStart;      ///< never raised (RewardEvents carries it)
    static bool isVideoAvailableToShow;      ///< starts false; nothing sets it
    static OrvexEvent silentScoreSubmit;     ///< score: Orvex::SubmitScoreToLeaderBoard; no listener
    static OrvexEvent displayLeaderBoard;    ///< nothing: Orvex::ShowLeaderBoard; no listener

    /// Every event of the bus, in declared order (for resets and leak checks).
    static const std::vector<std::pair<const char*, OrvexEvent*>>& Events();
    /// Returns the bus to its process-start state: flags as above, every event empty.
    static void Reset();
};

/// After a scene unload every subscriber of that scene has unsubscribed in its deactivation; an
/// entry whose receiver is gone is a component that forgot to. It is dropped with one error line
/// naming the event and the scene.
void DropLeakedSubscribers(OrvexEvent& event, const char* eventName, const std::string& sceneName);
