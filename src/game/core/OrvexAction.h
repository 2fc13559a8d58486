#pragma once
// OrvexAction: runs one built-in task, or the callback list SceneAction, when its trigger fires:
// the component becomes active or inactive, another collider enters or leaves its trigger volume,
// another body starts or stops touching it, or OrvexActionCall arrives with its ScriptName (exact,
// case-sensitive). Trigger and collision notifications first pass the SelectedObject filter (name
// or tag *containing* otherObjectName) and then make the other object the Target. With a
// DelayInAction the action runs that many s of game time later, as a routine of the action's
// object: it is dropped if the object is switched off first, and an action that fires as its
// object is switched off (WhenDisabled) with a delay never runs.
//
// An action that both listens for a script call and raises one would call itself; the set-up
// check renames its ScriptName to "Dual Script Call Wont Work", which nothing sends. Actions that
// call each other in a ring are stopped where the call comes back to an action that is running.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "game/core/OrvexEvents.h"

class OrvexAction : public eng::Behaviour {
    ENG_COMPONENT(OrvexAction)
public:
    enum class ActionState { WhenEnabled, WhenDisabled, TriggerEnter, TriggerExit, CollisionEnter, CollisionExit, ScriptCall };
    enum class ActionType { GameEvents, SceneEvents };
    enum class OtherObject { AnyOne, SpecifiedName, SpecifiedTag };
    enum class TargetFindMedhtod { thisObject, byCollision, byTriggered, byTag, byName };
    enum class TaskType {
        Activate, Deactivate, SendMessage, BroadCastMessage, OrvexActionScriptCall, DestroyThisObject, DestroyTarget,
        PlaySingleShotSound, PlayLoopSound, StopLoopSound, AddCoins, AddScore, SetPosition, SetRotation, SetScale,
        SetTransfrom, Translate, Rotate,
    };

    eng::Ref<eng::GameObject> Target;       ///< what the task works on
    ActionState SelectionState = ActionState::WhenEnabled;
    ActionType SelectionActionType = ActionType::GameEvents;
    OtherObject SelectedObject = OtherObject::AnyOne;
    std::string ScriptName = "Empty";       ///< script-call name, both listened for and raised
    TaskType selectedTask = TaskType::Activate;
    float DelayInAction = 0.0f;             ///< s of game time before the task runs
    TargetFindMedhtod findMethod = TargetFindMedhtod::thisObject;
    std::string value;                      ///< tag, object name, sound name or number
    std::string functionName;               ///< operation the two message tasks call
    std::string otherObjectName;            ///< name or tag fragment of the SelectedObject filter
    std::vector<eng::BoundCall> SceneAction;  ///< run when SelectionActionType is SceneEvents
    bool isLocal = false;                   ///< local or world values for the transform tasks
    eng::Vector3 position{0.0f};
    eng::Vector3 rotation{0.0f};            ///< Euler degrees
    eng::Vector3 Scale{0.0f};

    void Describe(eng::Schema& s) override;
    void OnValidate(eng::ValidationContext& ctx) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;

    /// Runs the configured action (after DelayInAction, if any).
    void ProcessAction();
    /// OrvexActionCall handler.
    void OnOrvexEvent(const OrvexSender& sender, const OrvexEventArgs& args);

private:
    bool mInScriptCall = false;  // running the action of a script call (synchronously)
    /// Renames ScriptName when this action would call itself; true when it did.
    bool GuardSelfCall();
    void Touched(eng::GameObject* other, ActionState notification);
    void RunNow();
    void RunTask();
    /// Finds Target by findMethod; null when the lookup finds nothing.
    eng::GameObject* LookUpTarget();
};

ENG_ENUM_NAMES(OrvexAction::ActionState, {"WhenEnabled", OrvexAction::ActionState::WhenEnabled},
               {"WhenDisabled", OrvexAction::ActionState::WhenDisabled},
               {"TriggerEnter", OrvexAction::ActionState::TriggerEnter},
               {"TriggerExit", OrvexAction::ActionState::TriggerExit},
               {"CollisionEnter", OrvexAction::ActionState::CollisionEnter},
               {"CollisionExit", OrvexAction::ActionState::CollisionExit},
               {"ScriptCall", OrvexAction::ActionState::ScriptCall});
ENG_ENUM_NAMES(OrvexAction::ActionType, {"GameEvents", OrvexAction::ActionType::GameEvents},
               {"SceneEvents", OrvexAction::ActionType::SceneEvents});
ENG_ENUM_NAMES(OrvexAction::OtherObject, {"AnyOne", OrvexAction::OtherObject::AnyOne},
               {"SpecifiedName", OrvexAction::OtherObject::SpecifiedName},
               {"SpecifiedTag", OrvexAction::OtherObject::SpecifiedTag});
ENG_ENUM_NAMES(OrvexAction::TargetFindMedhtod, {"thisObject", OrvexAction::TargetFindMedhtod::thisObject},
               {"byCollision", OrvexAction::TargetFindMedhtod::byCollision},
               {"byTriggered", OrvexAction::TargetFindMedhtod::byTriggered},
               {"byTag", OrvexAction::TargetFindMedhtod::byTag}, {"byName", OrvexAction::TargetFindMedhtod::byName});
ENG_ENUM_NAMES(OrvexAction::TaskType, {"Activate", OrvexAction::TaskType::Activate},
               {"Deactivate", OrvexAction::TaskType::Deactivate}, {"SendMessage", OrvexAction::TaskType::SendMessage},
               {"BroadCastMessage", OrvexAction::TaskType::BroadCastMessage},
               {"OrvexActionScriptCall", OrvexAction::TaskType::OrvexActionScriptCall},
               {"DestroyThisObject", OrvexAction::TaskType::DestroyThisObject},
               {"DestroyTarget", OrvexAction::TaskType::DestroyTarget},
               {"PlaySingleShotSound", OrvexAction::TaskType::PlaySingleShotSound},
               {"PlayLoopSound", OrvexAction::TaskType::PlayLoopSound},
               {"StopLoopSound", OrvexAction::TaskType::StopLoopSound}, {"AddCoins", OrvexAction::TaskType::AddCoins},
               {"AddScore", OrvexAction::TaskType::AddScore}, {"SetPosition", OrvexAction::TaskType::SetPosition},
               {"SetRotation", OrvexAction::TaskType::SetRotation}, {"SetScale", OrvexAction::TaskType::SetScale},
               {"SetTransfrom", OrvexAction::TaskType::SetTransfrom}, {"Translate", OrvexAction::TaskType::Translate},
               {"Rotate", OrvexAction::TaskType::Rotate});
