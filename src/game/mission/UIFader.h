#pragma once
// UIFader: the opening fade of the gameplay scene. When it is created it fades its full-screen
// canvas group from its current opacity to transparent over 5 s of game time, then starts the
// mission (GamePlayManager::GamePlayActive). The fade runs in scaled time, so it waits while the
// game is paused. FadeIn fades back to opaque over 0.5 s and also ends by starting gameplay.
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

class UIFader : public eng::Behaviour {
    ENG_COMPONENT(UIFader)
public:
    eng::Ref<eng::CanvasGroup> uiElement;  ///< the group whose alpha is faded

    /// The latest created fader.
    static eng::Ref<UIFader> Static;

    static constexpr float kFadeOutSeconds = 5.0f;
    static constexpr float kFadeInSeconds = 0.5f;

    void Describe(eng::Schema& s) override;
    void Awake() override;

    /// Fades uiElement from its current alpha to 0 over 5 s.
    void FadeOut();
    /// Fades uiElement from its current alpha to 1 over 0.5 s.
    void FadeIn();
    /// The fade routine: alpha from `start` to `end` over `lerpTime` s of game time, checked after
    /// every fixed step; at the end it starts gameplay.
    eng::Task FadeCanvasGroup(eng::Ref<eng::CanvasGroup> cg, float start, float end, float lerpTime);
};
