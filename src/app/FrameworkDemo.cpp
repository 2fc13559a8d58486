// Components of the framework demo scene (assets/scenes/FrameworkDemo.json): a screen that reacts to
// its buttons the way the menus do, and a board that shows and logs what travels over the event bus,
// so a script (assets/scripts/framework_demo.json) and a screenshot can follow the framework at work.
#include <deque>
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoreLiterals.h"
#include "game/core/Orvex.h"
#include "game/core/OrvexButton.h"
#include "game/core/TotalCurrency.h"

namespace longshot {

/// The demo's screen: "Btn_TogglePanel" slides the demo panel in or out, "Btn_AddCoins" counts 250
/// coins in, "Btn_Spend" counts 100 out when the balance allows it.
class FrameworkDemoScreen : public Orvex {
    ENG_COMPONENT(FrameworkDemoScreen)
public:
    std::string panelName = "DemoPanel";  ///< menu tween the toggle button plays
    int reward = 250;
    int price = 100;
    eng::Ref<eng::RectTransform> panel;   ///< the sliding panel
    float panelX = 0.0f;                  ///< its anchored x as of this frame, for scripts

    void Describe(eng::Schema& s) override {
        Orvex::Describe(s);
        s.Field("panelName", panelName);
        s.Field("reward", reward);
        s.Field("price", price);
        s.Field("panel", panel);
        s.Field("panelX", panelX);
    }

    void LateUpdate() override {
        if (const eng::RectTransform* p = panel.Get()) panelX = p->anchoredPosition.x;
    }

    void OnButtonClick(const OrvexSender& sender, const OrvexEventArgs&) override {
        const std::optional<std::string> button = SenderText(sender);
        if (!button) return;
        if (*button == "Btn_TogglePanel") {
            PlayerSingleShotSound(SingleShotSounds::SlideUI);
            OrvexEvents::PlayMenuTween.Raise(panelName);
        } else if (*button == "Btn_AddCoins") {
            Count(reward);
        } else if (*button == "Btn_Spend") {
            if (TotalCurrency::getCurrencyCount() >= price) Count(-price);
            else eng::Debug::Log("demo: not enough coins for " + std::to_string(price));
        }
    }

private:
    /// Starts the counting display, then changes the balance, as purchases and rewards do.
    static void Count(int change) {
        TotalCurrency* display = TotalCurrency::Static.Get();
        if (!display) return;
        const int before = TotalCurrency::getCurrencyCount();
        TotalCurrency::lerp = 0.0f;
        display->score = before;
        display->scoretemp = before + change;
        TotalCurrency::cashCounterBool = true;
        if (change >= 0) display->AddCurrency(change);
        else display->SubtractCurrency(-change);
    }
};
ENG_REGISTER(FrameworkDemoScreen);

/// Shows the last raises of a few bus events on a text and logs each as "bus: EVENT SENDER".
class BusBoard : public eng::Behaviour {
    ENG_COMPONENT(BusBoard)
public:
    eng::Ref<eng::Text> board;  ///< lines, newest last
    int lines = 6;

    void Describe(eng::Schema& s) override {
        s.Field("board", board);
        s.Field("lines", lines);
    }

    void OnEnable() override { Listen(true); }
    void OnDisable() override { Listen(false); }

private:
    // One receiver per event, so each knows the name of what it heard.
    struct Ear {
        BusBoard* owner;
        const char* event;
        void Heard(const OrvexSender& sender, const OrvexEventArgs&) {
            owner->Show(std::string(event) + " " + SenderText(sender).value_or("-"));
        }
    };
    std::vector<std::unique_ptr<Ear>> mEars;
    std::deque<std::string> mShown;

    void Listen(bool on) {
        static const std::pair<const char*, OrvexEvent*> kWatched[] = {
            {"buttonDown", &OrvexButton::buttonDown},
            {"PlaySingleShotSound", &OrvexEvents::PlaySingleShotSound}, {"PlayLoopSound", &OrvexEvents::PlayLoopSound},
            {"PlayMenuTween", &OrvexEvents::PlayMenuTween},             {"OrvexActionCall", &OrvexEvents::OrvexActionCall},
            {"MuteSound", &OrvexEvents::MuteSound},                     {"playSound", &OrvexEvents::playSound},
        };
        if (on && mEars.empty())
            for (const auto& [name, event] : kWatched) mEars.push_back(std::make_unique<Ear>(Ear{this, name}));
        for (size_t i = 0; i < mEars.size(); ++i) kWatched[i].second->Link<&Ear::Heard>(mEars[i].get(), on);
    }

    void Show(const std::string& line) {
        eng::Debug::Log("bus: " + line);
        mShown.push_back(line);
        while (static_cast<int>(mShown.size()) > lines) mShown.pop_front();
        if (eng::Text* t = board.Get()) {
            std::string text;
            for (const std::string& l : mShown) text += (text.empty() ? "" : "\n") + l;
            t->SetText(text);
        }
    }
};
ENG_REGISTER(BusBoard);

}  // namespace longshot
