/*
 * Raises the shared buttonDown and buttonUp events with the button's object name and carries out
 * the action chosen for the button. The pointer doesn't start that action directly: OnPointerUp
 * raises buttonUp, the enabled buttons hear it, and those whose name fits schedule ButtonAction
 * after DelayInAction. OnSubmit enters the same handler without raising the event. Both events are
 * static and outlive a scene, so they are emptied by the static reset and checked for leftover
 * subscribers at each scene unload.
 */
#include "game/core/OrvexButton.h"

#include "engine/runtime/PlayerPrefs.h"
#include "game/core/CoreLiterals.h"

ENG_REGISTER(OrvexButton);

OrvexEvent OrvexButton::buttonDown;
OrvexEvent OrvexButton::buttonUp;

namespace {
ENG_STATIC_RESET([] {
    OrvexButton::buttonDown.Clear();
    OrvexButton::buttonUp.Clear();
});
// The constant exists for its initialiser, which registers the callback during static
// initialisation.
const int kLeakCheck = eng::SceneManager::AddSceneUnloaded([](const std::string& scene) {
    DropLeakedSubscribers(OrvexButton::buttonDown, "OrvexButton.buttonDown", scene);
    DropLeakedSubscribers(OrvexButton::buttonUp, "OrvexButton.buttonUp", scene);
});
}  // namespace

void OrvexButton::Describe(eng::Schema& s) {
    s.Field("SelectedButtonType", SelectedButtonType);
    s.Field("ObjectToActivate", ObjectToActivate);
    s.Field("ObjectToDeActivate", ObjectToDeActivate);
    s.Field("behaviour", behaviour);
    s.Field("stringValue", stringValue);
    s.Field("DelayInAction", DelayInAction);
    s.Field("levelToLoad", levelToLoad);
    s.Field("orvexActionScriptIDName", orvexActionScriptIDName);
    s.Field("canVibrate", canVibrate);
    s.Method("ButtonAction", &OrvexButton::ButtonAction);
}

// Returns an empty text when nothing is missing, which OnValidate takes as no warning.
// ObjectToDeActivate isn't reported: without it TargetActiveDeactiveParent still shows its object
// and hides nothing.
std::string OrvexButton::ConfigurationProblem() const {
    using T = ButtonType;
    if ((SelectedButtonType == T::ScriptActive || SelectedButtonType == T::ScriptDisable) && !behaviour)
        return name() + core_literals::NoBehaviourLog;
    if ((SelectedButtonType == T::TargetActiveDeactiveParent || SelectedButtonType == T::TargetActiveOnly) &&
        !ObjectToActivate)
        return name() + core_literals::NoObjectToActivateLog;
    return {};
}

void OrvexButton::OnValidate(eng::ValidationContext& ctx) {
    if (const std::string problem = ConfigurationProblem(); !problem.empty()) ctx.Warn(problem);
}

void OrvexButton::OnEnable() { buttonUp.Subscribe<&OrvexButton::OnButtonUp>(this); }

void OrvexButton::OnDisable() { buttonUp.Unsubscribe<&OrvexButton::OnButtonUp>(this); }

void OrvexButton::OnPointerDown(const eng::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    if (buttonDown.HasSubscribers()) buttonDown.Raise(name());
}

void OrvexButton::OnPointerUp(const eng::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    if (buttonUp.HasSubscribers()) buttonUp.Raise(name());
}

void OrvexButton::OnSubmit(const eng::PointerEventData&) {
    const eng::GameObject* selected = eng::EventSystem::currentSelectedGameObject();
    // Calls only this button's handler, so other buttons and listeners of buttonUp hear nothing of
    // a submit.
    OnButtonUp(selected ? OrvexSender(selected->name()) : OrvexSender(), OrvexEventArgs{});
}

void OrvexButton::OnButtonUp(const OrvexSender& sender, const OrvexEventArgs&) {
    const std::optional<std::string> released = SenderText(sender);
    // A submit arrives without an active check of its own, so the object is tested here for both
    // paths.
    if (!released || !gameObject().activeInHierarchy()) return;
    // The released name has to contain this button's name, not the reverse. Releasing "Play2" also
    // fires a button named "Play", while releasing "Play" leaves "Play2" alone; buttons with equal
    // names all fire.
    if (released->find(name()) == std::string::npos) return;
    Invoke([this] { ButtonAction(); }, DelayInAction, "ButtonAction");
}

void OrvexButton::ButtonAction() {
    using T = ButtonType;
    namespace lit = core_literals;
    OrvexEvents::PlaySingleShotSound.Raise(SingleShotSounds::Click);
    switch (SelectedButtonType) {
        // Does no more than the click sound above; further effects are up to the listeners of the
        // press and release events.
        case T::EventGenerator: break;
        case T::TargetActiveDeactiveParent:
            if (eng::GameObject* show = ObjectToActivate.Get()) show->SetActive(true);
            if (eng::GameObject* hide = ObjectToDeActivate.Get()) hide->SetActive(false);
            break;
        case T::TargetActiveOnly:
            if (eng::GameObject* show = ObjectToActivate.Get()) show->SetActive(true);
            break;
        case T::ScriptActive:
            if (eng::Behaviour* b = behaviour.Get()) b->SetEnabled(true);
            break;
        case T::ScriptDisable:
            if (eng::Behaviour* b = behaviour.Get()) b->SetEnabled(false);
            break;
        case T::SetPlayerPrefence:
            eng::Debug::Log(lit::PassingValueLog + levelToLoad);
            // stringValue is the key and levelToLoad the value: "Mode" and "Easy" store Easy under
            // Mode. The Int type uses the same two fields but writes nothing when the text isn't
            // an integer.
            eng::PlayerPrefs::SetString(stringValue, levelToLoad);
            eng::Debug::Log(eng::PlayerPrefs::GetString(stringValue, levelToLoad));
            break;
        case T::SetPlayerPrefenceInt:
            if (const std::optional<int> v = eng::text::ParseInt(levelToLoad)) eng::PlayerPrefs::SetInt(stringValue, *v);
            break;
        case T::OpenUrl:
            eng::Application::OpenURL(lit::DeveloperPageUrl);
            if (OrvexEvents::OpenMoreGames.HasSubscribers()) OrvexEvents::OpenMoreGames.Raise();
            break;
        case T::ApplicationQuit:
            eng::Application::Quit();
            eng::Debug::Log(lit::ExitLog);
            break;
        // Follows the build order: with Splash, MainMenu and GamePlay, index 1 leads to GamePlay
        // at 2. The last scene has no successor, so this type belongs on a button in an earlier
        // one.
        case T::LoadNextLevel: eng::SceneManager::LoadSceneAsync(eng::SceneManager::GetActiveSceneBuildIndex() + 1); break;
        case T::LoadLevel: eng::SceneManager::LoadSceneAsync(levelToLoad); break;
        case T::LoadedLevel: eng::SceneManager::LoadScene(eng::SceneManager::GetActiveSceneName()); break;
        case T::GamePaused:
            OrvexEvents::MuteSound.Raise();
            // The time scale is global, and among these types only Gameresumed sets it back to 1.
            // StopMusic and StartMusic raise the same sound events without touching time.
            eng::Time::SetTimeScale(0.0f);
            break;
        case T::Gameresumed:
            OrvexEvents::playSound.Raise();
            eng::Time::SetTimeScale(1.0f);
            break;
        case T::FbLike: eng::Application::OpenURL(lit::SocialPageUrl); break;
        case T::StopMusic: OrvexEvents::MuteSound.Raise(); break;
        case T::StartMusic: OrvexEvents::playSound.Raise(); break;
        case T::PramoteGame: eng::Application::OpenURL(lit::PromotedGameUrl); break;
        case T::OpenReview:
            // The address ends in the identifier that ApplyIdentity sets, so that must have run
            // first.
            eng::Application::OpenURL(std::string(lit::StoreDetailsPrefix) + eng::Application::identifier());
            break;
        // Both script-call types send the same field; the event decides whether actions or tweens
        // are addressed. An OrvexAction answers only when its ScriptName equals the text exactly.
        case T::OrvexActionScriptCall: OrvexEvents::OrvexActionCall.Raise(orvexActionScriptIDName); break;
        case T::OrvexTweenScriptCall: OrvexEvents::OrvexTweenCall.Raise(orvexActionScriptIDName); break;
    }
}
