// The coin balance and its counting display: the frames of a count up and down, time scale 0, a
// second count, what the text shows after a count, start-up, the development key and the range of
// the stored balance.
#include <gtest/gtest.h>

#include <climits>

#include "engine/input/Input.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/core/OrvexTweener.h"
#include "game/core/TotalCurrency.h"
#include "tests/game/core/CoreTestScene.h"

namespace core_test {
namespace {

// Text, counter and tweener share one object. The tweener is loaded disabled, so a test that finds
// it enabled knows that the count switched it on.
const std::string kDisplay = Ui("Coins", 20, 640, 200, 60,
                                R"({"type": "Text"}, {"type": "TotalCurrency", "TotalCurrencytext": "Canvas/Coins"},
                                   {"type": "OrvexTweener", "enabled": false, "selectedType": "Scale", "ScaleAmount": 1.2,
                                    "timetoFinishTween": 0.3, "canDisableScript": true})");
const std::string kEars = R"({"name": "Ears", "components": [{"type": "BusListener", "events": ["PlayLoopSound"]}]})";

class Coins : public CoreFixture {
protected:
    /// Loads the display with `balance` stored and lets it start.
    void Open(int balance) {
        // The balance is stored before loading because the display reads it when it starts.
        eng::PlayerPrefs::SetInt("TotalCurrency", balance);
        LoadString(CanvasScene(kDisplay, kEars));
        Step(1);
    }
    // Valid only once Open() has run, since Static is set by the display of the loaded scene.
    TotalCurrency& display() { return *TotalCurrency::Static.Get(); }
    /// What a purchase or reward does: start the count, then change the balance.
    void Count(int change) {
        // The old balance is read first, because the calls at the end store the new one at once.
        // The count runs from `score` to `scoretemp`, and `lerp` goes back to 0 so that it does
        // not go on from where an earlier count stopped.
        const int before = TotalCurrency::getCurrencyCount();
        TotalCurrency::lerp = 0.0f;
        display().score = before;
        display().scoretemp = before + change;
        TotalCurrency::cashCounterBool = true;
        if (change >= 0) display().AddCurrency(change);
        else display().SubtractCurrency(-change);
    }
    std::string Shown() { return Get<eng::Text>("Canvas/Coins")->text; }
    int ShownNumber() { return std::stoi(Shown()); }
};

TEST_F(Coins, StartShowsTheBalanceResetsTimeAndStartsTheMenuMusic) {
    // Stopped before loading, so that the scale of 1 found afterwards must have been set by the
    // display.
    eng::Time::SetTimeScale(0.0f);
    Open(420);
    ASSERT_TRUE(TotalCurrency::Static);
    EXPECT_EQ(TotalCurrency::Static.Get(), Get<TotalCurrency>("Canvas/Coins"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(Shown(), "420");
    EXPECT_EQ(display().totalCurrency, 420);
    EXPECT_TRUE(log().Contains("total currency value in total currency: 420"));
    EXPECT_TRUE(log().Contains("Update Currency Call in Total Currency"));
    EXPECT_EQ(HeardText(), "PlayLoopSound:MainMenuBg");

    Fresh();
    Heard().clear();
    eng::PlayerPrefs::SetInt("BG", 1);
    Open(420);
    EXPECT_EQ(HeardText(), "");
}

TEST_F(Coins, CountingUpFromZeroFollowsTheFrameTable) {
    Open(0);
    Count(1000);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalCurrency"), 1000);  // the key holds the new balance at once
    std::vector<int> shown;
    // Frame n is kept at index n - 1, so shown[24] below is frame 25.
    for (int frame = 1; frame <= 95; ++frame) {
        Step(1);
        shown.push_back(ShownNumber());
    }
    EXPECT_EQ(shown[0], 11);
    EXPECT_EQ(shown[24], 980);
    // The number stands one short of the target for 45 frames, 45 to 89, and reaches 1000 only
    // when the count ends at frame 90.
    for (int frame = 45; frame <= 89; ++frame) EXPECT_EQ(shown[frame - 1], 999) << "frame " << frame;
    for (int frame = 90; frame <= 95; ++frame) EXPECT_EQ(shown[frame - 1], 1000) << "frame " << frame;
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_FALSE(TotalCurrency::cashCounterBool);  // the count ended with its target shown
}

TEST_F(Coins, CountingDownArrivesEarlyAndThePulseTweenerIsSwitchedOnMeanwhile) {
    Open(1000);
    Count(-300);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalCurrency"), 700);
    Step(10);
    EXPECT_GT(ShownNumber(), 700);
    EXPECT_TRUE(Get<OrvexTweener>("Canvas/Coins")->enabled());
    Step(20);  // frame 30
    // Counting down, the target is on screen by frame 30, while counting up shows it only at frame
    // 90. The later check makes sure that the rest of the count does not move it again.
    EXPECT_EQ(Shown(), "700");
    StepSeconds(1.5);
    EXPECT_EQ(Shown(), "700");
}

TEST_F(Coins, WhileTimeStandsStillTheCountWaits) {
    Open(0);
    Count(1000);
    Step(10);
    const std::string at = Shown();
    eng::Time::SetTimeScale(0.0f);
    StepSeconds(5.0);
    EXPECT_EQ(Shown(), at);
    eng::Time::SetTimeScale(1.0f);
    StepSeconds(1.6);
    EXPECT_EQ(Shown(), "1000");
}

TEST_F(Coins, ASecondCountRestartsFromTheBalanceItIsGivenNotFromTheNumberOnScreen) {
    Open(0);
    Count(1000);
    Step(5);
    // Makes sure that the screen is still far below the stored 1000, as otherwise the check after
    // the second count could not tell the two starting points apart.
    ASSERT_LT(ShownNumber(), 500);
    Count(500);  // starts from the stored 1000
    Step(1);
    EXPECT_GE(ShownNumber(), 1000);
    StepSeconds(1.6);
    EXPECT_EQ(Shown(), "1500");
}

TEST_F(Coins, AfterACountTheTextFollowsLaterBalanceChanges) {
    Open(100);
    Count(50);
    StepSeconds(1.6);
    ASSERT_EQ(Shown(), "150");
    display().AddCurrency(25);
    EXPECT_EQ(Shown(), "175");
    // Gives a count that was wrongly still active the frames to put its old target of 150 back.
    Step(30);
    EXPECT_EQ(Shown(), "175");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalCurrency"), 175);
}

TEST_F(Coins, ACountCutShortByASceneLoadDoesNotOverwriteTheNextDisplay) {
    Open(300);
    Count(200);
    // Cuts the count off while its static fields are still set; they outlive the scene. The next
    // display must show the stored 300 + 200 = 500 and not a number from midway.
    Step(3);
    LoadString(CanvasScene(kDisplay));
    Step(5);
    EXPECT_EQ(Shown(), "500");
}

TEST_F(Coins, ChangesOfZeroRewriteTheBalanceAndRefreshTheText) {
    Open(80);
    // A text that no balance can produce, so the refresh shows even though the balance stays the
    // same.
    Get<eng::Text>("Canvas/Coins")->SetText("stale");
    display().AddCurrency(0);
    EXPECT_EQ(Shown(), "80");
    Get<eng::Text>("Canvas/Coins")->SetText("stale");
    display().SubtractCurrency(0);
    EXPECT_EQ(Shown(), "80");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalCurrency"), 80);
    // One message from the start and one from each of the two changes by zero.
    EXPECT_EQ(log().Count("total currency value in total currency: 80"), 3);
}

TEST_F(Coins, TheDevelopmentKeyAddsAHundredThousand) {
    Open(5);
    eng::InputDevice::KeyDown(eng::KeyCode::P);
    // The key is down for a single frame, so the amount is added once: 5 + 100000 = 100005.
    Step(1);
    eng::InputDevice::KeyUp(eng::KeyCode::P);
    Step(1);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalCurrency"), 100005);
    EXPECT_EQ(Shown(), "100005");
}

TEST_F(Coins, TheStoredBalanceNeitherWrapsAroundNorGoesBelowZero) {
    struct Row {
        int balance;
        int change;
        int stored;
        bool warned;
    };
    // Sums outside 0 to INT_MAX are held at the nearer end with one warning: INT_MAX - 5 + 10
    // stays at INT_MAX, and -40 + 10 = -30 becomes 0. Reaching a limit exactly is no such case, so
    // 100 - 100 = 0 gives no warning.
    const Row rows[] = {
        {INT_MAX - 5, 10, INT_MAX, true},
        {INT_MAX, INT_MAX, INT_MAX, true},
        {100, -300, 0, true},
        {20, INT_MIN, 0, true},
        {-40, 10, 0, true},  // a negative balance left by an older version is lifted to 0
        {100, -100, 0, false},
        {7, 3, 10, false},
    };
    for (const Row& r : rows) {
        Fresh();
        Open(r.balance);
        // Cleared after loading, so that only warnings from the change itself are counted.
        log().Clear();
        // INT_MIN has no positive counterpart in an int, so negating it would overflow. That row
        // therefore goes to AddCurrency as a negative amount, which also covers that path.
        if (r.change >= 0) display().AddCurrency(r.change);
        else if (r.change == INT_MIN) display().AddCurrency(INT_MIN);
        else display().SubtractCurrency(-r.change);
        EXPECT_EQ(eng::PlayerPrefs::GetInt("TotalCurrency"), r.stored) << r.balance << " + " << r.change;
        EXPECT_EQ(Shown(), std::to_string(r.stored));
        EXPECT_EQ(log().Count(eng::ELogLevel::Warning), r.warned ? 1 : 0) << r.balance << " + " << r.change;
    }
}

}  // namespace
}  // namespace core_test
