#pragma once
// OrvexButton: the component on every framework button. Screens react at press, the button acts
// at release:
//   pointer down  raises buttonDown with the object's name (every active screen hears it);
//   pointer up    raises buttonUp with the object's name; every active button whose object name
//                 is contained in that name schedules its own action after DelayInAction s of
//                 game time (the timed call runs from the next frame on and waits while time
//                 stands still). Releasing "NextPS" thus also runs an active "Next" button's action;
//                 scene content keeps the names of buttons with their own action free of overlaps.
//   submit        runs this button's release handler only, with the selected object's name.
// Every action first requests the "Click" sound, then does what SelectedButtonType says.
#include <string>

#include "engine/runtime/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "game/core/OrvexEvents.h"

class OrvexButton : public eng::Behaviour, public eng::IPointerHandler {
    ENG_COMPONENT(OrvexButton)
public:
    enum class ButtonType {
        EventGenerator,
        TargetActiveDeactiveParent,
        TargetActiveOnly,
        ScriptActive,
        ScriptDisable,
        SetPlayerPrefence,
        SetPlayerPrefenceInt,
        OpenUrl,
        ApplicationQuit,
        LoadNextLevel,
        LoadLevel,
        LoadedLevel,
        GamePaused,
        Gameresumed,
        FbLike,
        StopMusic,
        StartMusic,
        PramoteGame,
        OpenReview,
        OrvexActionScriptCall,
        OrvexTweenScriptCall,
    };

    ButtonType SelectedButtonType = ButtonType::EventGenerator;
    eng::Ref<eng::GameObject> ObjectToActivate;    ///< shown by the two target types
    eng::Ref<eng::GameObject> ObjectToDeActivate;  ///< hidden by TargetActiveDeactiveParent
    eng::Ref<eng::Behaviour> behaviour;            ///< enabled by ScriptActive, disabled by ScriptDisable
    std::string stringValue = "PlayerIndex";       ///< preference key of the two preference types
    float DelayInAction = 0.0f;                    ///< s of game time between release and action
    std::string levelToLoad;                       ///< scene name (LoadLevel); value written by the preference types
    std::string orvexActionScriptIDName;           ///< sender of the two script-call types
    static OrvexEvent buttonDown;                  ///< raised on pointer down with the object's name
    static OrvexEvent buttonUp;                    ///< raised on pointer up with the object's name
    bool canVibrate = true;                        ///< nothing reads it

    void Describe(eng::Schema& s) override;
    /// The configuration check: a type that needs a reference it lacks is reported.
    void OnValidate(eng::ValidationContext& ctx) override;
    void OnEnable() override;
    void OnDisable() override;

    unsigned HandledPointerEvents() const override { return cPointerDown | cPointerUp | cSubmit; }
    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnPointerUp(const eng::PointerEventData& e) override;
    void OnSubmit(const eng::PointerEventData& e) override;

    /// Release handler (subscribed to buttonUp while active).
    void OnButtonUp(const OrvexSender& sender, const OrvexEventArgs& args);
    /// The click sound and this button's configured action, now.
    void ButtonAction();

    /// The configuration problem of this button's settings, or empty.
    std::string ConfigurationProblem() const;
};

ENG_ENUM_NAMES(OrvexButton::ButtonType, {"EventGenerator", OrvexButton::ButtonType::EventGenerator},
               {"TargetActiveDeactiveParent", OrvexButton::ButtonType::TargetActiveDeactiveParent},
               {"TargetActiveOnly", OrvexButton::ButtonType::TargetActiveOnly},
               {"ScriptActive", OrvexButton::ButtonType::ScriptActive},
               {"ScriptDisable", OrvexButton::ButtonType::ScriptDisable},
               {"SetPlayerPrefence", OrvexButton::ButtonType::SetPlayerPrefence},
               {"SetPlayerPrefenceInt", OrvexButton::ButtonType::SetPlayerPrefenceInt},
               {"OpenUrl", OrvexButton::ButtonType::OpenUrl},
               {"ApplicationQuit", OrvexButton::ButtonType::ApplicationQuit},
               {"LoadNextLevel", OrvexButton::ButtonType::LoadNextLevel},
               {"LoadLevel", OrvexButton::ButtonType::LoadLevel},
               {"LoadedLevel", OrvexButton::ButtonType::LoadedLevel},
               {"GamePaused", OrvexButton::ButtonType::GamePaused},
               {"Gameresumed", OrvexButton::ButtonType::Gameresumed},
               {"FbLike", OrvexButton::ButtonType::FbLike},
               {"StopMusic", OrvexButton::ButtonType::StopMusic},
               {"StartMusic", OrvexButton::ButtonType::StartMusic},
               {"PramoteGame", OrvexButton::ButtonType::PramoteGame},
               {"OpenReview", OrvexButton::ButtonType::OpenReview},
               {"OrvexActionScriptCall", OrvexButton::ButtonType::OrvexActionScriptCall},
               {"OrvexTweenScriptCall", OrvexButton::ButtonType::OrvexTweenScriptCall});
