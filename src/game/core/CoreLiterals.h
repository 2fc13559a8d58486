#pragma once
// The literals the framework matches or writes: sound names, log lines, the script-call guard and
// the maker's links. Scene content must use these names exactly (case and typos included).

// --- Sounds (requested over the bus; matched by substring) -------------------------------------
/// Single-shot clip names of the sound controller's catalogue.
struct SingleShotSounds {
    static constexpr const char* Click = "Click";
    static constexpr const char* Death = "Death";
    static constexpr const char* SlideUI = "SlideUI";
    static constexpr const char* Coin = "Coin";
    static constexpr const char* Jump = "Jump";
    static constexpr const char* Down = "Down";
    static constexpr const char* OnLanding = "OnLanding";
    static constexpr const char* ororo = "ororo";
};
/// Loop names: child objects of the sound controller carry them.
struct LoopSounds {
    static constexpr const char* gameplayBg = "gameplayBg";
    static constexpr const char* MainMenuBg = "MainMenuBg";
    static constexpr const char* cityAmbientSound = "cityAmbientSound";
    static constexpr const char* CyclePedaling = "CyclePedaling";
};

namespace core_literals {

// --- Log lines --------------------------------------------------------------------------------
inline constexpr const char* PassingValueLog = "pasing value ";
inline constexpr const char* ExitLog = "Exit";
inline constexpr const char* NoBehaviourLog = " plz give reference to behaviour variable";
inline constexpr const char* NoObjectToActivateLog = " plz give reference to ObjectToActivate variable";
inline constexpr const char* CurrencyValueLog = "total currency value in total currency: ";
inline constexpr const char* CurrencyStartLog = "Update Currency Call in Total Currency";
inline constexpr const char* ClipMissingLog = "Audio clip was not attached to clipNamed : ";

// --- Names ------------------------------------------------------------------------------------
/// The name the sound controller's set-up aid gives its object.
inline constexpr const char* SoundControllerName = "SoundController";
/// Written into the script name of an action that would call itself by script call.
inline constexpr const char* DualScriptCallName = "Dual Script Call Wont Work";
/// Default script name of an action.
inline constexpr const char* EmptyScriptName = "Empty";
/// Default script name of a tweener.
inline constexpr const char* DefaultTweenScriptName = "ScriptName";
/// Default preference key of the preference-writing buttons.
inline constexpr const char* DefaultButtonPrefKey = "PlayerIndex";

// --- The maker's links (configuration values) ---------------------------------------------------
inline constexpr const char* DeveloperPageUrl = "https://longshot.example/developer";
inline constexpr const char* SocialPageUrl = "https://longshot.example/community";
inline constexpr const char* PromotedGameUrl = "https://longshot.example/more-games";
/// The platform store's details page of an application, followed by its identifier.
inline constexpr const char* StoreDetailsPrefix = "market://details?id=";

}  // namespace core_literals
