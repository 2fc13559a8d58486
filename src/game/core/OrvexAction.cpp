/*
 * Enabling, disabling, contacts and script calls all end in ProcessAction, which runs the action
 * at once or hands it to a delayed coroutine. RunNow then chooses between the bound calls of
 * SceneAction and the built-in task. RunTask deals first with the tasks that need no target, and
 * only then resolves Target and works on it. Contacts leave the other object in Target, where the
 * byCollision and byTriggered lookups pick it up. The subscription to OrvexActionCall lasts from
 * OnEnable to OnDisable.
 */
#include "game/core/OrvexAction.h"

#include "game/core/CoreLiterals.h"
#include "game/core/OrvexHelper.h"

ENG_REGISTER(OrvexAction);

void OrvexAction::Describe(eng::Schema& s) {
    s.Field("Target", Target);
    s.Field("SelectionState", SelectionState);
    s.Field("SelectionActionType", SelectionActionType);
    s.Field("SelectedObject", SelectedObject);
    s.Field("ScriptName", ScriptName);
    s.Field("selectedTask", selectedTask);
    s.Field("DelayInAction", DelayInAction);
    s.Field("findMethod", findMethod);
    s.Field("value", value);
    s.Field("functionName", functionName);
    s.Field("otherObjectName", otherObjectName);
    s.Field("SceneAction", SceneAction);
    s.Field("isLocal", isLocal);
    s.Field("position", position);
    s.Field("rotation", rotation);
    s.Field("Scale", Scale);
    s.Method("ProcessAction", &OrvexAction::ProcessAction);
}

bool OrvexAction::GuardSelfCall() {
    if (SelectionState != ActionState::ScriptCall || selectedTask != TaskType::OrvexActionScriptCall) return false;
    // The reserved name marks an action that was already renamed, so a second check returns false
    // and OnValidate doesn't repeat its warning.
    if (ScriptName == core_literals::DualScriptCallName) return false;
    ScriptName = core_literals::DualScriptCallName;
    return true;
}

void OrvexAction::OnValidate(eng::ValidationContext& ctx) {
    if (GuardSelfCall())
        ctx.Warn(std::string("an action that listens for a script call and raises one would call itself; ScriptName is "
                             "set to \"") +
                 core_literals::DualScriptCallName + "\", so it never runs by script call");
}

void OrvexAction::OnEnable() {
    if (SelectionState == ActionState::WhenEnabled) ProcessAction();
    OrvexEvents::OrvexActionCall.Subscribe<&OrvexAction::OnOrvexEvent>(this);
}

void OrvexAction::OnDisable() {
    // The test keeps WhenDisabled for a real switch-off: an object about to be destroyed doesn't
    // start its task. The unsubscribe below runs in both cases.
    if (!IsDestroyPending() && SelectionState == ActionState::WhenDisabled) ProcessAction();
    OrvexEvents::OrvexActionCall.Unsubscribe<&OrvexAction::OnOrvexEvent>(this);
}

void OrvexAction::OnOrvexEvent(const OrvexSender& sender, const OrvexEventArgs&) {
    // A sender that holds something other than a string gives null here and is ignored.
    const auto* text = std::get_if<std::string>(&sender);
    if (SelectionState != ActionState::ScriptCall || !text || *text != ScriptName) return;
    // Actions that call each other by script call (or one set up by code to call itself) would
    // recurse without end: a call that comes back while this action runs is dropped.
    if (mInScriptCall) {
        eng::Debug::LogWarning(gameObject().Path() + ": OrvexAction: script call \"" + *text +
                               "\" came back to it while it ran; ignored");
        return;
    }
    // The flag covers calls raised inside ProcessAction, such as A raising B and B raising A
    // again. With a DelayInAction, ProcessAction only starts the coroutine, so the task itself
    // runs after the flag is cleared.
    mInScriptCall = true;
    ProcessAction();
    mInScriptCall = false;
}

void OrvexAction::Touched(eng::GameObject* other, ActionState notification) {
    // Collisions pass on the pointer held in the contact data, so one test here serves all four
    // callbacks.
    if (!other) return;
    switch (SelectedObject) {
        case OtherObject::AnyOne: break;
        case OtherObject::SpecifiedName:
            // "Enemy" lets "Enemy(Clone)" through but not "enemy". An empty otherObjectName is
            // found in every name, so it filters nothing.
            if (other->name().find(otherObjectName) == std::string::npos) return;
            break;
        case OtherObject::SpecifiedTag:
            if (other->tag().find(otherObjectName) == std::string::npos) return;
            break;
    }
    // Stored before the state is compared, so an object entering the volume of a TriggerExit
    // action already becomes Target although nothing runs yet. Each later contact that passes the
    // filter replaces it.
    Target = other;
    if (SelectionState == notification) ProcessAction();
}

void OrvexAction::OnTriggerEnter(eng::Collider& other) { Touched(&other.gameObject(), ActionState::TriggerEnter); }
void OrvexAction::OnTriggerExit(eng::Collider& other) { Touched(&other.gameObject(), ActionState::TriggerExit); }
void OrvexAction::OnCollisionEnter(const eng::Collision& c) { Touched(c.gameObject, ActionState::CollisionEnter); }
void OrvexAction::OnCollisionExit(const eng::Collision& c) { Touched(c.gameObject, ActionState::CollisionExit); }

void OrvexAction::ProcessAction() {
    // Only a delay of exactly 0 runs within this call. With any other value the caller gets
    // control back before the task has been done.
    if (DelayInAction != 0.0f) {
        StartCoroutine(OrvexHelper::waitThenCallback(DelayInAction, [this] { RunNow(); }));
        return;
    }
    RunNow();
}

void OrvexAction::RunNow() {
    if (SelectionActionType == ActionType::SceneEvents) eng::InvokeBoundCalls(SceneAction, &gameObject());
    else RunTask();
}

eng::GameObject* OrvexAction::LookUpTarget() {
    // The first three cases overwrite Target on each run, so a Target assigned in the scene counts
    // only with byCollision or byTriggered, which keep what the scene or Touched put there. byTag
    // and byName search afresh each time rather than reuse an earlier result.
    switch (findMethod) {
        case TargetFindMedhtod::thisObject: Target = &gameObject(); break;
        case TargetFindMedhtod::byTag: Target = eng::GameObject::FindWithTag(value); break;
        case TargetFindMedhtod::byName: Target = eng::GameObject::Find(value); break;
        case TargetFindMedhtod::byCollision:
        case TargetFindMedhtod::byTriggered: break;
    }
    return Target.Get();
}

void OrvexAction::RunTask() {
    using T = TaskType;
    // These tasks return before the lookup, so they work without a target and leave Target
    // unchanged.
    switch (selectedTask) {
        case T::OrvexActionScriptCall: OrvexEvents::OrvexActionCall.Raise(ScriptName); return;
        case T::DestroyThisObject: eng::Destroy(&gameObject()); return;
        case T::PlaySingleShotSound: OrvexEvents::PlaySingleShotSound.Raise(value); return;
        case T::PlayLoopSound: OrvexEvents::PlayLoopSound.Raise(value); return;
        case T::StopLoopSound: OrvexEvents::StopLoopSound.Raise(value); return;
        case T::AddCoins:
        case T::AddScore:
            // The text "50" raises the chosen event with 50; text that isn't an integer raises
            // nothing.
            if (const std::optional<int> amount = eng::text::ParseInt(value))
                (selectedTask == T::AddCoins ? OrvexEvents::AddCoins : OrvexEvents::AddScore).Raise(*amount);
            return;
        default: break;
    }
    eng::GameObject* target = LookUpTarget();
    // A tag or name that matches no object ends the task here without a message.
    if (!target) return;
    eng::Transform& tr = target->transform();
    const eng::ESpace space = isLocal ? eng::ESpace::World : eng::ESpace::Self;
    switch (selectedTask) {
        case T::Activate: target->SetActive(true); break;
        case T::Deactivate: target->SetActive(false); break;
        case T::SendMessage: target->SendMessage(functionName); break;
        case T::BroadCastMessage: target->BroadcastMessage(functionName); break;
        case T::DestroyTarget: eng::Destroy(target); break;
        case T::SetPosition:
            if (isLocal) tr.SetLocalPosition(position);
            else tr.SetPosition(position);
            break;
        case T::SetRotation:
            if (isLocal) tr.SetLocalEulerAngles(rotation);
            else tr.SetEulerAngles(rotation);
            break;
        case T::SetScale: tr.SetLocalScale(Scale); break;
        case T::SetTransfrom:
            if (isLocal) {
                tr.SetLocalPosition(position);
                tr.SetLocalEulerAngles(rotation);
            } else {
                tr.SetPosition(position);
                tr.SetEulerAngles(rotation);
            }
            // The scale is written as a local one whatever isLocal says. Scale starts at (0, 0,
            // 0), so an action meant only to move and turn its target must still carry a scale,
            // such as (1, 1, 1).
            tr.SetLocalScale(Scale);
            break;
        // isLocal true moves along the world axes and false along the object's own (as named).
        case T::Translate: tr.Translate(position, space); break;
        case T::Rotate: tr.Rotate(rotation, space); break;
        default: break;
    }
}
