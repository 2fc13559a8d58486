/*
 * Moves or scales an object from tweenBegin to tweenFinish over game time. SetupCheck derives the
 * two ends from the object's current layout, during validation or in Awake for a component added
 * by code, and StartTween runs it again while a rect is set. Enabling subscribes to the tween call
 * and runs StartTween; beginTween then arms a run by setting PlayTweenOnStart and startTime.
 * Update reads those fields each frame to interpolate, repeat, loop and send the completion calls.
 */
#include "game/core/OrvexTweener.h"

#include <cmath>

ENG_REGISTER(OrvexTweener);

void OrvexTweener::Describe(eng::Schema& s) {
    s.Field("selectedType", selectedType);
    s.Field("ScriptName", ScriptName);
    s.Field("PlayTweenOnStart", PlayTweenOnStart);
    s.Field("tweenBegin", tweenBegin);
    s.Field("tweenFinish", tweenFinish);
    s.Field("startTime", startTime);
    s.Field("timetoFinishTween", timetoFinishTween);
    s.Field("delayTime", delayTime);
    s.Field("ease", ease);
    s.Field("thisTransfrom", thisTransfrom);
    s.Field("enabledCount", enabledCount);
    s.Field("UseSlidersForPosition", UseSlidersForPosition);
    s.Field("OutX", OutX);
    s.Field("OutY", OutY);
    s.Field("useScaleAmount", useScaleAmount);
    s.Field("ScaleAmount", ScaleAmount);
    s.Field("loopTween", loopTween);
    s.Field("tweenRepeatCount", tweenRepeatCount);
    s.Field("tweenRepeat", tweenRepeat);
    s.Field("canDisableScript", canDisableScript);
    s.Field("originalScale", originalScale);
    s.Field("canSendMessageOnComplete", canSendMessageOnComplete);
    s.Field("SceneAction", SceneAction);
    s.Field("rect", rect);
    s.Field("DoOnce", DoOnce);
    s.Field("ZeroX", ZeroX);
    s.Field("ZeroY", ZeroY);
    s.Field("lastTime", lastTime);
    s.Field("TweenRepeatDelay", TweenRepeatDelay);
    s.Field("isReversed", isReversed);
    s.Method("beginTween", &OrvexTweener::beginTween);
    s.Method("RevereTween", &OrvexTweener::RevereTween);
    s.Method("StartTween", &OrvexTweener::StartTween);
}

void OrvexTweener::SetupCheck() {
    if (!rect && selectedType == TweenerType::Position) rect = GetComponent<eng::RectTransform>();
    // The anchored position is taken as the resting place only while enabledCount is 0. After the
    // first enable the tween itself has moved the anchor, so reading it again would give a wrong
    // finish.
    if (const eng::RectTransform* r = rect.Get(); r && enabledCount == 0 && PlayTweenOnStart) {
        const eng::Vector2 a = r->anchoredPosition;
        tweenFinish = {a.x, a.y, 0.0f};
        // A coordinate of 0 is replaced by 100 so that the factor still gives an offset: x = 0
        // with OutX = 2 begins at 200, x = 50 begins at 100.
        const float x = a.x == 0.0f ? 100.0f : a.x;
        const float y = a.y == 0.0f ? 100.0f : a.y;
        ZeroX = x;
        ZeroY = y;
        tweenBegin = {x * OutX, y * OutY, transform().localPosition().z};
    }
    if (selectedType == TweenerType::Scale) {
        tweenBegin = transform().localScale() * ScaleAmount;
        tweenFinish = transform().localScale();
        // Clearing rect keeps StartTween out of its anchored-position branch for a scale tween.
        rect.Reset();
    }
}

namespace {
bool Same(const eng::Vector3& a, const eng::Vector3& b) {
    // The tolerance applies per axis, so small rounding differences do not count as a mismatch.
    return std::fabs(a.x - b.x) <= 1e-4f && std::fabs(a.y - b.y) <= 1e-4f && std::fabs(a.z - b.z) <= 1e-4f;
}
}  // namespace

void OrvexTweener::OnValidate(eng::ValidationContext& ctx) {
    // Copied first because SetupCheck may overwrite both fields, and the file's values are needed
    // for the comparison below.
    const eng::Vector3 fileBegin = tweenBegin, fileFinish = tweenFinish;
    SetupCheck();
    // Keeps Awake from running the set-up a second time.
    mPrepared = true;
    if (static_cast<int>(ease) < 0 || static_cast<int>(ease) >= kEaseCount)
        ctx.Warn("ease " + std::to_string(static_cast<int>(ease)) + " is not an easing equation; EaseNone is used");

    const eng::RectTransform* r = rect.Get();
    const bool prepared = selectedType == TweenerType::Scale || (r && PlayTweenOnStart);
    const bool wroteBegin = ctx.Wrote("tweenBegin"), wroteFinish = ctx.Wrote("tweenFinish");
    if (prepared) {
        // r is not null in the second case, because prepared then required it.
        const std::string source = selectedType == TweenerType::Scale
                                       ? "the local scale " + eng::ToString(transform().localScale())
                                       : "the anchored position of " + r->gameObject().Path();
        bool consistent = true;
        auto compare = [&](const char* field, const eng::Vector3& file, bool wrote, const eng::Vector3& ours) {
            if (wrote && !Same(file, ours)) {
                consistent = false;
                ctx.Warn(std::string(field) + " " + eng::ToString(file) + " does not match " + eng::ToString(ours) +
                         ", which the set-up check prepares from " + source + "; the prepared value is used");
            }
        };
        compare("tweenBegin", fileBegin, wroteBegin, tweenBegin);
        compare("tweenFinish", fileFinish, wroteFinish, tweenFinish);
        if (consistent && !(wroteBegin && wroteFinish))
            ctx.Note("prepared from " + source + ": tweenBegin " + eng::ToString(tweenBegin) + ", tweenFinish " +
                     eng::ToString(tweenFinish));
        return;
    }
    if (wroteBegin || wroteFinish) return;
    if (r)
        ctx.Warn("prepared values missing: a UI tween that does not play on start keeps tweenBegin and tweenFinish "
                 "from the file, and neither is given");
    else if (selectedType == TweenerType::Position && !UseSlidersForPosition)
        ctx.Warn("prepared values missing: a world-position tween without UseSlidersForPosition needs tweenBegin "
                 "and tweenFinish, and neither is given");
}

// A rect already assigned or a nonzero end is taken as given and left untouched.
void OrvexTweener::Awake() {
    // Added by code rather than loaded: prepare the values now, as the loader would have.
    if (!mPrepared && !rect && tweenBegin == eng::Vector3{0.0f} && tweenFinish == eng::Vector3{0.0f}) SetupCheck();
    mPrepared = true;
}

void OrvexTweener::OnEnable() {
    OrvexEvents::OrvexTweenCall.Subscribe<&OrvexTweener::PlayTween>(this);
    tweenRepeat = tweenRepeatCount;
    thisTransfrom = &transform();
    // The count rises after this call. From a starting count of 0 the first enable thus runs with
    // 0, which lets SetupCheck read the resting anchor, and the second with 1, which selects the
    // scale branch. That branch finishes at the originalScale stored by the first enable.
    StartTween();
    ++enabledCount;
    originalScale = transform().localScale();
}

void OrvexTweener::OnDisable() {
    OrvexEvents::OrvexTweenCall.Unsubscribe<&OrvexTweener::PlayTween>(this);
    DoOnce = false;
}

void OrvexTweener::StartTween() {
    eng::Transform& tr = transform();
    if (selectedType == TweenerType::Position && UseSlidersForPosition && !rect) {
        const eng::Vector3 p = tr.position();
        // The current place becomes the finish and the object jumps to the begin: x = 3 with OutX
        // = 2 starts at 6. Here a coordinate of 0 stays 0.
        tweenFinish = p;
        tweenBegin = {p.x * OutX, p.y * OutY, p.z};
        tr.SetPosition(tweenBegin);
    } else if (selectedType == TweenerType::Scale && useScaleAmount && !rect && enabledCount == 1) {
        tweenBegin = tr.localScale() * ScaleAmount;
        tweenFinish = originalScale;
        if (PlayTweenOnStart) tr.SetLocalScale(tweenBegin);
    } else if (rect) {
        SetupCheck();
        if (eng::RectTransform* r = rect.Get()) r->anchoredPosition = {tweenBegin.x, tweenBegin.y};
    }
    if (PlayTweenOnStart) beginTween();
}

void OrvexTweener::beginTween() {
    const double sinceLoad = eng::Time::timeSinceLevelLoad();
    // A refused begin changes nothing. With a TweenRepeatDelay of 2 and a last begin at 10, a call
    // at 11 is refused and one at 12 accepted.
    if (sinceLoad - lastTime < TweenRepeatDelay) return;
    // Also the switch that lets Update run, so a tween not played on start comes alive here.
    PlayTweenOnStart = true;
    lastTime = sinceLoad;
    startTime = eng::Time::time();
    canSendMessageOnComplete = true;
}

void OrvexTweener::RevereTween() {
    // A second call restores the original direction, but delayTime stays 0 for later runs.
    std::swap(tweenBegin, tweenFinish);
    delayTime = 0.0f;
    beginTween();
}

void OrvexTweener::PlayTween(const OrvexSender& sender, const OrvexEventArgs&) {
    // Senders that are a number or nothing are ignored. The match is exact, and every enabled
    // tweener sharing the name starts.
    const auto* text = std::get_if<std::string>(&sender);
    if (text && *text == ScriptName) beginTween();
}

void OrvexTweener::Apply(const eng::Vector3& value) {
    switch (selectedType) {
        case TweenerType::Scale: transform().SetLocalScale(value); break;
        case TweenerType::Position:
            if (eng::RectTransform* r = rect.Get()) r->anchoredPosition = {value.x, value.y};
            else transform().SetPosition(value);
            break;
        case TweenerType::UIPosition: break;
    }
}

void OrvexTweener::Update() {
    if (!PlayTweenOnStart) return;
    const double now = eng::Time::time();
    const float d = timetoFinishTween;
    // With startTime 10, delayTime 1 and a duration of 2, nothing is written up to 11, values are
    // interpolated up to 13, and after that tweenFinish is applied exactly, whatever the last
    // frame's step was.
    const double s = startTime + delayTime;
    // A run of no duration counts as complete right after its begin (rather than pinning the
    // world position to tweenFinish forever, whatever the tween's type).
    if (now > s + d) {
        Apply(tweenFinish);
        if (loopTween) {
            beginTween();
        } else if (tweenRepeat != 0) {
            beginTween();
            --tweenRepeat;  // spent even when the begin was refused
        }
        if (canSendMessageOnComplete && tweenRepeat == 0) {
            eng::InvokeBoundCalls(SceneAction, &gameObject());
            // Without a loop or repeat the finished branch runs again each frame, so clearing the
            // flag limits the calls to one per begin.
            canSendMessageOnComplete = false;
        }
        // Tests the configured count, not the remaining one, so a tween set up with repeats stays
        // enabled.
        if (canDisableScript && tweenRepeatCount == 0) SetEnabled(false);
    } else if (now > s) {
        const float t = static_cast<float>(now - s);
        // The third argument is the change, not the end value. d is above zero here, since now
        // lies past s but not past s + d.
        Apply(Equations::ChangeVector(t, tweenBegin, tweenFinish - tweenBegin, d, ease));
    }
}
