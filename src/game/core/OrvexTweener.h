#pragma once
// OrvexTweener: animates one object's world position, its UI rectangle's anchored position or its
// local scale from tweenBegin to tweenFinish with an easing equation, after an optional delay, with
// looping, repeats, a completion callback and self-disabling. Panels open and close by reversing
// their tweens (RevereTween, through MenusTweenHolder); OrvexTweenCall with a tween's ScriptName
// replays it in its current direction.
//
// Prepared values. A UI panel's begin and finish come from its layout: when a scene or template
// file loads, the set-up check (OnValidate) finds the object's RectTransform and derives
// tweenFinish from its anchored position and tweenBegin from that times OutX / OutY (100 stands in
// for a coordinate of 0); a scale tween's begin is its scale times ScaleAmount and its finish its
// scale. --check-scene notes the values it prepared and warns where a file wrote different ones.
// A tweener added by code gets the same check at its first Awake.
//
// Timing: a begin is refused within TweenRepeatDelay (0.1 s) of the previous one, counted in time
// since the scene loaded, so a begin in the first 0.1 s after a load is refused too. A run starts
// delayTime s after its begin and lasts timetoFinishTween s of game time (it stands still while the
// time scale is 0). A completed run that is neither looped, repeated nor disabled keeps its object
// pinned at the finish value. A duration of 0 (or less) completes the run in the first frame after
// its begin, with the same finish, repeat, callback and disable steps as any other run.
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Equations.h"
#include "game/core/OrvexEvents.h"

enum class TweenerType {
    Position,    ///< world position, or the UI rectangle's anchored position when there is one
    Scale,       ///< local scale
    UIPosition,  ///< keeps time, repeats, calls back and disables, but moves nothing
};

class OrvexTweener : public eng::Behaviour {
    ENG_COMPONENT(OrvexTweener)
public:
    TweenerType selectedType = TweenerType::Position;
    std::string ScriptName = "ScriptName";   ///< name matched by OrvexTweenCall
    bool PlayTweenOnStart = true;            ///< play when activated; afterwards: set by every begin
    eng::Vector3 tweenBegin{0.0f};
    eng::Vector3 tweenFinish{0.0f};
    double startTime = 0.0;                  ///< game time (s since start) at the last begin
    float timetoFinishTween = 1.0f;          ///< duration d, s
    float delayTime = 0.0f;                  ///< s after a begin before motion starts
    Ease ease = Ease::EaseOutBounce;
    eng::Ref<eng::Transform> thisTransfrom;  ///< own transform, taken at activation
    int enabledCount = 0;                    ///< activations so far
    bool UseSlidersForPosition = true;       ///< world-position tween: begin derived from the position
    float OutX = 1.0f;                       ///< begin x = finish x * OutX
    float OutY = 1.0f;                       ///< begin y = finish y * OutY
    bool useScaleAmount = true;              ///< scale tween: begin derived from ScaleAmount
    float ScaleAmount = 1.0f;                ///< begin scale = current scale * ScaleAmount
    bool loopTween = false;                  ///< restart after every completion
    int tweenRepeatCount = 0;                ///< configured repeats
    int tweenRepeat = 0;                     ///< repeats left; reset at every activation
    bool canDisableScript = false;           ///< disable after completion (only without repeats)
    eng::Vector3 originalScale{1.0f};        ///< local scale at the end of each activation
    bool canSendMessageOnComplete = false;   ///< armed by every begin; the callback runs once per arming
    std::vector<eng::BoundCall> SceneAction; ///< completion callback
    eng::Ref<eng::RectTransform> rect;       ///< the UI rectangle a position tween moves
    bool DoOnce = false;                     ///< cleared on deactivation; nothing else reads it
    float ZeroX = 0.0f;                      ///< anchored x at set-up (100 for 0); nothing reads it
    float ZeroY = 0.0f;                      ///< anchored y at set-up (100 for 0); nothing reads it
    double lastTime = 0.0;                   ///< time since the scene loaded at the last begin
    float TweenRepeatDelay = 0.1f;           ///< minimum s between two begins
    bool isReversed = false;                 ///< nothing uses it

    void Describe(eng::Schema& s) override;
    void OnValidate(eng::ValidationContext& ctx) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The activation set-up: derives begin and finish for this activation and begins if asked.
    void StartTween();
    /// Starts a run now, unless the last begin was less than TweenRepeatDelay s ago.
    void beginTween();
    /// Swaps begin and finish, drops the delay and begins (the panel toggle).
    void RevereTween();
    /// OrvexTweenCall handler: begins when the sender equals ScriptName.
    void PlayTween(const OrvexSender& sender, const OrvexEventArgs& args);
    /// Derives the prepared values from the object's layout or scale (see the header comment).
    void SetupCheck();

private:
    bool mPrepared = false;  // the set-up check ran at load (or at the first Awake)
    /// Puts the object at `value` the way this tween's type moves it.
    void Apply(const eng::Vector3& value);
};

ENG_ENUM_NAMES(TweenerType, {"Position", TweenerType::Position}, {"Scale", TweenerType::Scale},
               {"UIPosition", TweenerType::UIPosition});
