#include "game/core/TotalCurrency.h"

#include <algorithm>
#include <climits>

#include "engine/input/Input.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/core/CoreLiterals.h"
#include "game/core/OrvexEvents.h"
#include "game/core/OrvexTweener.h"
#include "game/core/SavedKeys.h"

ENG_REGISTER(TotalCurrency);

eng::Ref<TotalCurrency> TotalCurrency::Static;
bool TotalCurrency::cashCounterBool = false;
float TotalCurrency::lerp = 0.0f;
float TotalCurrency::duration = 1.5f;

void TotalCurrency::ResetStatics() {
    Static.Reset();
    cashCounterBool = false;
    lerp = 0.0f;
    duration = 1.5f;
}
ENG_STATIC_RESET(&TotalCurrency::ResetStatics);

namespace {
/// The development key that adds coins.
constexpr eng::KeyCode kCheatKey = eng::KeyCode::P;
constexpr int kCheatCoins = 100000;
}  // namespace

void TotalCurrency::Describe(eng::Schema& s) {
    s.Field("firstTimeCash", firstTimeCash);
    s.Field("score", score);
    s.Field("scoretemp", scoretemp);
    s.Field("totalCurrency", totalCurrency);
    s.Field("TotalCurrencytext", TotalCurrencytext);
    s.Static("Static", Static);
    s.Static("cashCounterBool", cashCounterBool);
    s.Static("lerp", lerp);
    s.Static("duration", duration);
    s.Method("AddCurrency", &TotalCurrency::AddCurrency);
    s.Method("SubtractCurrency", &TotalCurrency::SubtractCurrency);
    s.Method("UpdateCurrency", &TotalCurrency::UpdateCurrency);
    s.Method("ClearCurrency", &TotalCurrency::ClearCurrency);
    s.Method("cashCounterBoolFalse", &TotalCurrency::cashCounterBoolFalse);
}

void TotalCurrency::Start() {
    Static = this;
    // A count still running belonged to the display of an earlier scene; this one starts at 0 / 0
    // and would show 0 instead of the balance.
    cashCounterBool = false;
    eng::Time::SetTimeScale(1.0f);
    UpdateCurrency();
    eng::Debug::Log(core_literals::CurrencyStartLog);
    if (eng::PlayerPrefs::GetInt(SavedKeys::BG, 0) == 0) OrvexEvents::PlayLoopSound.Raise(LoopSounds::MainMenuBg);
}

void TotalCurrency::Update() {
    if (eng::Input::GetKeyDown(kCheatKey)) {
        AddCurrency(kCheatCoins);
        UpdateCurrency();
    }
    if (cashCounterBool) updateCash();
}

void TotalCurrency::StoreBalance(long long wanted) {
    const long long stored = std::clamp<long long>(wanted, 0, INT_MAX);
    if (stored != wanted)
        eng::Debug::LogWarning("coin balance " + std::to_string(wanted) + " is out of range; " + std::to_string(stored) +
                               " is stored");
    eng::PlayerPrefs::SetInt(SavedKeys::TotalCurrency, static_cast<int>(stored));
}

void TotalCurrency::AddCurrency(int AddingCurrency) {
    StoreBalance(static_cast<long long>(getCurrencyCount()) + AddingCurrency);
    UpdateCurrency();
}

void TotalCurrency::SubtractCurrency(int SubtractingCurrency) {
    StoreBalance(static_cast<long long>(getCurrencyCount()) - SubtractingCurrency);
    UpdateCurrency();
}

int TotalCurrency::getCurrencyCount() { return eng::PlayerPrefs::GetInt(SavedKeys::TotalCurrency, 0); }

void TotalCurrency::UpdateCurrency() {
    totalCurrency = getCurrencyCount();
    eng::Debug::Log(core_literals::CurrencyValueLog + std::to_string(totalCurrency));
    if (eng::Text* t = TotalCurrencytext.Get()) t->SetText(std::to_string(totalCurrency));
}

void TotalCurrency::ClearCurrency() { eng::PlayerPrefs::DeleteAll(); }

void TotalCurrency::updateCash() {
    // Each step moves from the number shown now, so a step with no time passing would still close
    // in on the target: while time stands still the count waits instead.
    if (eng::Time::deltaTime() <= 0.0f) return;
    lerp += eng::Time::deltaTime() / duration;
    // In double, so that balances beyond float's 24 bits still arrive exactly.
    const double k = std::clamp(static_cast<double>(lerp), 0.0, 1.0);
    score = static_cast<int>(score + (static_cast<double>(scoretemp) - score) * k);
    eng::Text* t = TotalCurrencytext.Get();
    if (t) t->SetText(std::to_string(score));
    if (t)
        if (OrvexTweener* pulse = t->GetComponent<OrvexTweener>()) pulse->SetEnabled(true);
    // The count ends with its target shown; later balance changes then stay on the text.
    if (lerp >= 1.0f) cashCounterBool = false;
}

void TotalCurrency::cashCounterBoolFalse() { cashCounterBool = false; }
