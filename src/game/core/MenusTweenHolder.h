#pragma once
// MenusTweenHolder: the screen that opens and closes panels. PlayMenuTween with a panel name
// reverses every tween of each MenuTween whose MenuName contains that name (case-sensitive), in
// list order: an open panel slides out, a closed one slides back in. A name that is part of several
// menu names toggles all of them, so scene content uses menu names that do not contain each other.
#include <string>
#include <vector>

#include "game/core/Orvex.h"
#include "game/core/OrvexTweener.h"

/// One panel's tweens under its name.
struct MenuTween {
    std::string MenuName;
    std::vector<eng::Ref<OrvexTweener>> tweens;

    void Describe(eng::Schema& s) {
        s.Field("MenuName", MenuName);
        s.Field("tweens", tweens);
    }
    /// Reverses every tween in list order.
    void PlayTween();
};

class MenusTweenHolder : public Orvex {
    ENG_COMPONENT(MenusTweenHolder)
public:
    std::vector<MenuTween> MenuTweens;

    void Describe(eng::Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Handler of OrvexEvents::PlayMenuTween.
    void PlayMenuTween(const OrvexSender& sender, const OrvexEventArgs& args);
};
