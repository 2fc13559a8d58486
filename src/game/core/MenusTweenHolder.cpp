/*
 * Connects the PlayMenuTween event to the panels' tweens while the component is enabled; empty
 * tween references are passed over.
 */
#include "game/core/MenusTweenHolder.h"

ENG_REGISTER(MenusTweenHolder);

void MenuTween::PlayTween() {
    for (const eng::Ref<OrvexTweener>& t : tweens)
        if (OrvexTweener* tween = t.Get()) tween->RevereTween();
}

void MenusTweenHolder::Describe(eng::Schema& s) {
    Orvex::Describe(s);
    s.Field("MenuTweens", MenuTweens);
}

void MenusTweenHolder::OnEnable() {
    Orvex::OnEnable();
    OrvexEvents::PlayMenuTween.Subscribe<&MenusTweenHolder::PlayMenuTween>(this);
}

void MenusTweenHolder::OnDisable() {
    Orvex::OnDisable();
    OrvexEvents::PlayMenuTween.Unsubscribe<&MenusTweenHolder::PlayMenuTween>(this);
}

void MenusTweenHolder::PlayMenuTween(const OrvexSender& sender, const OrvexEventArgs&) {
    const std::optional<std::string> panel = SenderText(sender);
    if (!panel) return;
    // The search goes on after a match: "Menu" runs both "MainMenu" and "MenuShop", and an empty
    // text is found in every name.
    for (MenuTween& m : MenuTweens)
        if (m.MenuName.find(*panel) != std::string::npos) m.PlayTween();
}
