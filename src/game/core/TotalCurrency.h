#pragma once
// TotalCurrency: the coin balance under "TotalCurrency", its text in the menu scene and the
// counting display that runs the shown number from the old balance to the new one.
//
// Callers start a count before they change the balance: lerp = 0, Static->score = balance before,
// Static->scoretemp = balance after, cashCounterBool = true, then AddCurrency or SubtractCurrency.
// Each frame of a count moves `score` by lerp (which grows by the scaled frame time / duration)
// toward scoretemp, truncating, so the number covers most of the distance early and closes in: a
// count up shows one below its target until lerp reaches 1. The count ends in the frame lerp
// reaches 1, with the target shown, so the text keeps showing the stored balance afterwards; a
// count cut short by a scene load ends when the next scene's display starts.
//
// The balance stays between 0 and the largest int: a change that would leave that range is
// clamped, with a warning, instead of wrapping around or going negative.
#include <string>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Graphic.h"

class TotalCurrency : public eng::Behaviour {
    ENG_COMPONENT(TotalCurrency)
public:
    static eng::Ref<TotalCurrency> Static;  ///< the instance, from its start on
    static bool cashCounterBool;            ///< the counting display runs while true
    static float lerp;                      ///< progress of the count, 0 to 1
    static float duration;                  ///< s of game time over which lerp grows by 1

    int firstTimeCash = 0;                  ///< nothing reads it
    int score = 0;                          ///< number the count shows now
    int scoretemp = 0;                      ///< number the count runs to
    int totalCurrency = 0;                  ///< copy of the stored balance
    eng::Ref<eng::Text> TotalCurrencytext;  ///< the balance display

    void Describe(eng::Schema& s) override;
    void Start() override;
    void Update() override;

    void AddCurrency(int AddingCurrency);
    void SubtractCurrency(int SubtractingCurrency);
    /// The stored balance (0 when absent).
    static int getCurrencyCount();
    /// Refreshes totalCurrency and the text from the store.
    void UpdateCurrency();
    /// Erases every preference key (the whole saved state).
    void ClearCurrency();
    /// One step of the counting display.
    void updateCash();
    void cashCounterBoolFalse();

    /// Returns the statics to their process-start values.
    static void ResetStatics();

private:
    void StoreBalance(long long wanted);
};
