/*
 * Fades a canvas group with a coroutine and hands control to the mission when the fade ends. Awake
 * publishes the instance and starts the fade-out; both fades share one routine, which works out
 * alpha from elapsed time, not from the number of steps.
 */
#include "game/mission/UIFader.h"

#include <algorithm>

#include "game/mission/GamePlayManager.h"

ENG_REGISTER(UIFader);

eng::Ref<UIFader> UIFader::Static;

ENG_STATIC_RESET([] { UIFader::Static.Reset(); });

void UIFader::Describe(eng::Schema& s) {
    s.Field("uiElement", uiElement);
    s.Static("Static", Static);
    s.Method("FadeOut", &UIFader::FadeOut);
    s.Method("FadeIn", &UIFader::FadeIn);
}

void UIFader::Awake() {
    Static = this;
    StopAllCoroutines();
    FadeOut();
}

void UIFader::FadeOut() {
    // Starting from the present alpha avoids a visible jump.
    const eng::CanvasGroup* cg = uiElement.Get();
    StartCoroutine(FadeCanvasGroup(uiElement, cg ? cg->alpha : 1.0f, 0.0f, kFadeOutSeconds));
}

void UIFader::FadeIn() {
    const eng::CanvasGroup* cg = uiElement.Get();
    StartCoroutine(FadeCanvasGroup(uiElement, cg ? cg->alpha : 0.0f, 1.0f, kFadeInSeconds));
}

eng::Task UIFader::FadeCanvasGroup(eng::Ref<eng::CanvasGroup> cg, float start, float end, float lerpTime) {
    const double startTime = eng::Time::time();
    for (;;) {
        // A zero or negative duration ends at once instead of dividing by it.
        const double p = lerpTime > 0.0f ? (eng::Time::time() - startTime) / lerpTime : 1.0;
        const float k = static_cast<float>(std::clamp(p, 0.0, 1.0));
        // From 1 to 0 over 5 s, 2 s in gives k = 0.4 and alpha 0.6. If the group is gone, the
        // timing still runs on and gameplay still starts.
        if (eng::CanvasGroup* group = cg.Get()) group->alpha = start + (end - start) * k;
        if (p >= 1.0) {
            if (GamePlayManager* manager = GamePlayManager::Static.Get()) manager->GamePlayActive();
            co_return;
        }
        co_await eng::NextFixedStep();
    }
}
