// The opening fade: gameplay starts 5 s of game time after the fader is created.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "game/mission/UIFader.h"
#include "tests/game/mission/MissionTestScene.h"

namespace mission_test {
namespace {

// ALPHA is a placeholder, so this text is not valid JSON until Fader has filled it in.
const char* kFader = R"({"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                          {"type": "CanvasGroup", "alpha": ALPHA}, {"type": "UIFader", "uiElement": "Fade"}]})";

std::string Fader(float alpha) {
    std::string s = kFader;
    // The search is case-sensitive and passes over the "alpha" key. The 5 is the length of the
    // placeholder, and 1.0f is inserted as 1.000000.
    s.replace(s.find("ALPHA"), 5, std::to_string(alpha));
    return s;
}

class OpeningFade : public MissionFixture {
protected:
    float Alpha() { return Get<eng::CanvasGroup>("Fade")->alpha; }
};

// The alpha falls evenly from 1 to 0 over 5 s, so it is 0.5 at 2.5 s. The start is caught between
// 4.95 s, when gameplay is still off, and 5.05 s.
TEST_F(OpeningFade, GameplayStartsFiveSecondsOfGameTimeAfterTheFaderIsCreated) {
    LoadMission(Table(1), 0, Fader(1.0f));
    EXPECT_EQ(UIFader::Static.Get(), Get<UIFader>("Fade"));
    StepGameSeconds(2.5);
    EXPECT_NEAR(Alpha(), 0.5f, 0.02f);
    StepGameSeconds(2.45);
    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    EXPECT_GT(Alpha(), 0.0f);
    StepGameSeconds(0.1);  // the fade checks once per fixed step (0.03 s)
    EXPECT_TRUE(GamePlayManager::gamePlayBool);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(Active("HUD/GameplayPanel"));
    // Gameplay starts once: the countdown runs from here.
    const float left = manager().TotalTimeGiven;
    StepGameSeconds(1.0);
    EXPECT_NEAR(manager().TotalTimeGiven, left - 1.0f, 0.02f);
}

// One second passes, then ten with game time frozen, which do not count. Another 3.9 s make 4.9 s
// and gameplay is still off; 0.2 s more cross the mark.
TEST_F(OpeningFade, TheFadeWaitsWhileTimeStandsStill) {
    LoadMission(Table(1), 0, Fader(1.0f));
    StepGameSeconds(1.0);
    const float alpha = Alpha();
    eng::Time::SetTimeScale(0.0f);
    // StepGameSeconds would not return here, as game time does not move.
    StepSeconds(10.0);
    EXPECT_FLOAT_EQ(Alpha(), alpha);
    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    eng::Time::SetTimeScale(1.0f);
    StepGameSeconds(3.9);
    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    StepGameSeconds(0.2);
    EXPECT_TRUE(GamePlayManager::gamePlayBool);
}

// The wait depends on the duration and not on how far the alpha has to travel: from 0 to 0 it
// still takes 5 s.
TEST_F(OpeningFade, AGroupAlreadyTransparentStillWaitsTheFullFiveSeconds) {
    LoadMission(Table(1), 0, Fader(0.0f));
    StepGameSeconds(4.9);
    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    StepGameSeconds(0.2);
    EXPECT_TRUE(GamePlayManager::gamePlayBool);
}

// Loads a scene holding just the fader, bypassing LoadMission, which would add a manager. The fade
// must finish without one and log no error.
TEST_F(OpeningFade, WithoutAMissionManagerTheFadeOnlySetsTheAlpha) {
    LoadString(R"({"name": "NoMission", "objects": [)" + Fader(1.0f) + "]}");
    StepGameSeconds(5.5);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(GamePlayManager::gamePlayBool);
    EXPECT_EQ(log().Count(eng::ELogLevel::Error), 0);
}

TEST_F(OpeningFade, FadeInReturnsToOpaqueInHalfASecond) {
    LoadMission(Table(1), 0, Fader(1.0f));
    // Lets the opening fade finish first, so that it does not write the alpha at the same time as
    // FadeIn.
    StepGameSeconds(5.1);
    ASSERT_FLOAT_EQ(Alpha(), 0.0f);
    Get<UIFader>("Fade")->FadeIn();
    StepGameSeconds(0.25);
    // One fixed step of 0.03 s moves the alpha by 0.06 in a half-second fade, hence a wider
    // tolerance than for the opening fade.
    EXPECT_NEAR(Alpha(), 0.5f, 0.07f);
    StepGameSeconds(0.3);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

}  // namespace
}  // namespace mission_test
