// The tweener: values prepared from the layout at load, sliding, delays, reversal (the panel
// toggle) and its 0.1 s guard, the begin refused right after a load, the scale set-up of the second
// activation, loops, repeats, the completion callback, self-disabling, named replays, a zero
// duration, time scale 0 and the menu-tween holder's substring toggling.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/runtime/SceneLoader.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MenusTweenHolder.h"
#include "game/core/OrvexTweener.h"
#include "tests/game/core/CoreTestScene.h"

namespace core_test {
namespace {

/// A 300 x 200 panel laid out at (x, y) with a tweener of `fields`.
std::string Panel(const std::string& name, float x, float y, const std::string& fields, bool active = true) {
    // The fields are spliced in right after the type, so they must be bare "key": value pairs
    // without braces. The comma is added only when there are some, as an empty list would
    // otherwise leave a trailing comma and break the JSON.
    return Ui(name, x, y, 300, 200, R"({"type": "Image"}, {"type": "OrvexTweener")" + (fields.empty() ? "" : ", " + fields) + "}",
              "", active);
}
const std::string kCounter = R"({"name": "Counter", "components": [{"type": "CallCounter"}]})";
// The target is found by name, so a scene using this must also hold kCounter.
const std::string kCallback =
    R"("SceneAction": [{"target": "Counter", "component": "CallCounter", "method": "Count"}])";

class Tweens : public CoreFixture {
protected:
    // The pointer is dereferenced at once, so the path must name a loaded object that has the
    // component; the same holds for the two helpers below.
    OrvexTweener& Tween(const std::string& path) { return *Get<OrvexTweener>(path); }
    eng::Vector2 At(const std::string& path) { return Get<eng::RectTransform>(path)->anchoredPosition; }
    int Calls() { return Get<CallCounter>("Counter")->calls; }
    /// Loads the scene and lets the 0.1 s guard after the load pass.
    void Open(const std::string& children, const std::string& objects = kCounter) {
        LoadString(CanvasScene(children, objects));
        StepGame(0.2);
    }
};

TEST_F(Tweens, APanelsBeginAndFinishArePreparedFromItsLayoutWhenTheSceneLoads) {
    // The panels are inactive and no frame is stepped, so the values checked below can only come
    // from the load itself.
    LoadString(CanvasScene(Panel("In", 400, 200, R"("OutX": -1, "OutY": 0.5)", false) + "," +
                           Panel("AtZero", 0, 50, "", false) + "," +
                           Panel("Later", 400, 200, R"("PlayTweenOnStart": false, "tweenBegin": [1, 2, 0], "tweenFinish": [3, 4, 0])", false)));
    OrvexTweener& in = Tween("Canvas/In");
    EXPECT_EQ(in.rect.Get(), Get<eng::RectTransform>("Canvas/In"));
    EXPECT_EQ(in.tweenFinish, eng::Vector3(400, 200, 0));
    // The begin is the finish multiplied axis by axis: 400 * -1 = -400 and 200 * 0.5 = 100. A
    // factor left out changes nothing, which is why AtZero keeps its y of 50 below.
    EXPECT_EQ(in.tweenBegin, eng::Vector3(-400, 100, 0));
    // A coordinate of 0 counts as 100: a panel laid out at x 0 starts 100 units to the side.
    EXPECT_EQ(Tween("Canvas/AtZero").tweenBegin, eng::Vector3(100, 50, 0));
    EXPECT_FLOAT_EQ(Tween("Canvas/AtZero").ZeroX, 100.0f);
    // Without play-on-start the values stay as the file gives them.
    EXPECT_EQ(Tween("Canvas/Later").tweenBegin, eng::Vector3(1, 2, 0));
    EXPECT_EQ(Tween("Canvas/Later").rect.Get(), Get<eng::RectTransform>("Canvas/Later"));
}

TEST_F(Tweens, ActivatedAPanelJumpsToItsBeginSlidesInAndStaysPinnedAtItsPlace) {
    Open(Panel("P", 400, 200, R"("OutX": -1, "ease": "Linear", "timetoFinishTween": 1)", false));
    Find("Canvas/P")->SetActive(true);
    // No frame has run since the activation: the jump to the begin value happens inside SetActive.
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(-400, 200));
    StepGame(0.5);
    // Halfway from -400 to 400 is 0. The slide covers 800 units a second, so the tolerance of 15
    // allows for a little under 0.02 s of frame rounding.
    EXPECT_NEAR(At("Canvas/P").x, 0.0f, 15.0f);
    StepGame(0.55);
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
    // A finished tween still writes its goal every frame, so a position set from outside lasts
    // only until the next step.
    Get<eng::RectTransform>("Canvas/P")->anchoredPosition = {7, 7};
    Step(1);
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
}

TEST_F(Tweens, AWorldPositionTweenStartsFromTheScaledPosition) {
    // With no panel layout the factors apply to the world position: (10 * 2, 4 * 0.5, 3) gives a
    // begin of (20, 2, 3). There is no factor for z, so it stays.
    Open("", R"({"name": "Box", "active": false, "transform": {"position": [10, 4, 3]},
                 "components": [{"type": "OrvexTweener", "OutX": 2, "OutY": 0.5, "ease": "EaseInQuad"}]})");
    Find("Box")->SetActive(true);
    EXPECT_EQ(Find("Box")->transform().position(), eng::Vector3(20, 2, 3));
    StepGame(0.5);
    const eng::Vector3 half = Find("Box")->transform().position();
    EXPECT_NEAR(half.x, 20.0f - 10.0f * 0.25f, 0.5f);  // the quadratic start has covered a quarter
    StepGame(0.6);
    EXPECT_EQ(Find("Box")->transform().position(), eng::Vector3(10, 4, 3));
}

TEST_F(Tweens, NothingMovesDuringTheDelayThenTheMotionStartsAtTheBeginValue) {
    Open(Panel("P", 400, 200, R"("OutX": -1, "ease": "Linear", "delayTime": 0.3, "ScriptName": "Replay")", false));
    Find("Canvas/P")->SetActive(true);
    // Covers the 0.3 s delay and the 1 s slide, so the replay below starts from a panel at rest on
    // its finish.
    StepGame(1.5);
    ASSERT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
    OrvexEvents::OrvexTweenCall.Raise("Replay");
    StepGame(0.28);
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(400, 200));  // still pinned at the finish
    // 0.33 s after the replay the slide is about 0.03 s old: -400 + 800 * 0.03 = -376, still under
    // the -350 checked next.
    StepGame(0.05);
    EXPECT_LT(At("Canvas/P").x, -350.0f);  // jumped to the begin value
    StepGame(1.0);
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
}

TEST_F(Tweens, PlayMenuTweenTogglesEveryMenuWhoseNameContainsTheSenderInListOrder) {
    // Weapons and Bar are each listed under two menus, so the number of matching menu names
    // decides how often a panel is reversed.
    Open(Panel("Weapons", 400, 200, R"("OutX": -1, "ease": "Linear")") + "," + Panel("Bar", 400, 20, R"("OutY": -1)") +
             "," + Panel("Title", 400, 600, R"("OutX": 3)"),
         kCounter + R"(, {"name": "Menus", "components": [{"type": "MenusTweenHolder", "MenuTweens": [
            {"MenuName": "PlayerSelection", "tweens": ["Canvas/Weapons", "Canvas/Bar"]},
            {"MenuName": "WeaponSelection", "tweens": ["Canvas/Weapons"]},
            {"MenuName": "BottomBar", "tweens": ["Canvas/Bar"]},
            {"MenuName": "MainMenu", "tweens": ["Canvas/Title"]}]}]})");
    StepGame(1.2);
    const eng::Vector3 barIn = Tween("Canvas/Bar").tweenFinish;
    // Only one menu name contains this text, so Bar is reversed once and Weapons is left alone.
    // Bar's begin was 20 * -1 = -20, which the swap turns into its finish.
    OrvexEvents::PlayMenuTween.Raise("BottomBar");
    EXPECT_EQ(Tween("Canvas/Bar").tweenFinish, eng::Vector3(400, -20, 0));  // reversed: out is the goal
    EXPECT_EQ(Tween("Canvas/Weapons").tweenFinish, eng::Vector3(400, 200, 0));
    StepGame(1.2);
    EXPECT_EQ(At("Canvas/Bar"), eng::Vector2(400, -20));
    // "Selection" is part of two menu names: both toggle, so "Weapons" is reversed twice (the
    // second reversal's begin refused) and "Bar" once, back in.
    OrvexEvents::PlayMenuTween.Raise("Selection");
    EXPECT_EQ(Tween("Canvas/Bar").tweenFinish, barIn);
    // Two swaps cancel out, so the goal is the original one again.
    EXPECT_EQ(Tween("Canvas/Weapons").tweenFinish, eng::Vector3(400, 200, 0));
    EXPECT_EQ(Tween("Canvas/Title").tweenFinish, eng::Vector3(400, 600, 0));
    StepGame(1.2);
    EXPECT_EQ(At("Canvas/Bar"), eng::Vector2(400, 20));
    // Nothing is toggled by a sender of no name, and case counts.
    OrvexEvents::PlayMenuTween.Raise();
    OrvexEvents::PlayMenuTween.Raise("mainmenu");
    // A reversal would have made 400 * 3 = 1200 the x of the goal.
    EXPECT_EQ(Tween("Canvas/Title").tweenFinish, eng::Vector3(400, 600, 0));
}

TEST_F(Tweens, ReversingTwiceWithinATenthOfASecondJumpsBackNearTheBeginAndReturns) {
    Open(Panel("P", 400, 200, R"("OutX": -1, "ease": "Linear")"));
    // Puts the panel at rest and leaves the 0.1 s guard well behind, so that the first reversal
    // below is allowed to begin.
    StepGame(1.2);
    OrvexTweener& t = Tween("Canvas/P");
    ASSERT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
    // Swaps begin and finish, then begins a new run. After 0.05 s it stands near 400 - 800 * 0.05
    // = 360, inside the range checked below.
    t.RevereTween();  // slides out toward -400
    StepGame(0.05);
    const float out = At("Canvas/P").x;
    EXPECT_LT(out, 400.0f);
    EXPECT_GT(out, 300.0f);
    t.RevereTween();  // swapped back, begin refused: the running motion now goes -400 -> 400
    // The refused begin leaves the start time alone, so the elapsed 0.05 s and one frame now count
    // along the swapped path: just above -400 + 800 * 0.05 = -360, hence the bound of -300.
    Step(1);
    EXPECT_LT(At("Canvas/P").x, -300.0f);
    StepGame(1.0);
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
}

TEST_F(Tweens, ABeginRightAfterTheSceneLoadsIsRefusedAndThePanelAppearsInPlace) {
    LoadString(R"({"name": "Empty", "objects": []})");
    // The clock must be well past the 1 s duration before the panel loads. With a start time of 0,
    // a clock still under 1 s would make the run that never began look half done.
    StepGame(3.0);  // the process has run for a while
    LoadString(CanvasScene(Panel("P", 400, 200, R"("OutX": -1)" + std::string(", ") + kCallback), kCounter));
    // The load has already put the panel at its begin value; the frames stepped next move it to
    // its place without a slide.
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(-400, 200));
    Step(2);
    // Never begun: its start time is still 0, so the run counts as long over.
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
    EXPECT_DOUBLE_EQ(Tween("Canvas/P").startTime, 0.0);
    // Being pinned at the finish is not a completion: a run that never began raises no callback.
    EXPECT_EQ(Calls(), 0);
}

TEST_F(Tweens, AScaleTweenPlaysItsPreparedValuesFirstAndTheRecordedScaleOnTheSecondActivation) {
    Open("", kCounter + R"(, {"name": "Pulse", "active": false,
                 "components": [{"type": "OrvexTweener", "selectedType": "Scale", "ScaleAmount": 0.5, "ease": "Linear"}]})");
    OrvexTweener& t = *Get<OrvexTweener>("Pulse");
    // The scale in the scene is 1, so the begin is 1 * 0.5 and the finish is the scale itself.
    EXPECT_EQ(t.tweenBegin, eng::Vector3(0.5f));
    EXPECT_EQ(t.tweenFinish, eng::Vector3(1.0f));
    Find("Pulse")->SetActive(true);
    StepGame(0.5);
    // Halfway from 0.5 to 1 is 0.75.
    EXPECT_NEAR(Find("Pulse")->transform().localScale().x, 0.75f, 0.02f);
    StepGame(0.6);
    EXPECT_EQ(Find("Pulse")->transform().localScale(), eng::Vector3(1.0f));
    Find("Pulse")->SetActive(false);
    // A scale unlike the prepared one tells the two sources apart: the begin is taken afresh as 3
    // * 0.5 = 1.5, while the goal stays at 1, so the object ends at 1 and not at 3.
    Find("Pulse")->transform().SetLocalScale(eng::Vector3(3.0f));
    Find("Pulse")->SetActive(true);
    EXPECT_EQ(Find("Pulse")->transform().localScale(), eng::Vector3(1.5f));  // half the current scale
    EXPECT_EQ(t.tweenFinish, eng::Vector3(1.0f));                            // recorded after the first
    StepGame(1.1);
    EXPECT_EQ(Find("Pulse")->transform().localScale(), eng::Vector3(1.0f));
}

TEST_F(Tweens, LoopsRepeatsCallbacksAndSelfDisablingFollowTheirCounts) {
    struct Row {
        const char* name;
        std::string fields;
        int callbacks;    // after 3.4 s of 1 s runs
        bool enabled;
    };
    // Runs end at 1, 2 and 3 s, so 3.4 s holds three complete cycles with a margin. The loop
    // reports at each end; with two repeats the only callback comes at 2 s, when the third run
    // starts.
    const Row rows[] = {
        {"plain", "", 1, true},
        {"looped: a callback per cycle", R"("loopTween": true)", 3, true},
        {"disables itself", R"("canDisableScript": true)", 1, false},
        {"two repeats: three runs, one callback as the last starts, never disabled",
         R"("tweenRepeatCount": 2, "canDisableScript": true)", 1, true},
    };
    for (const Row& row : rows) {
        Fresh();
        Heard().clear();
        // The object starts inactive so that its first run begins with SetActive, after the load
        // guard has passed. A ScaleAmount of 2 makes the scale shrink from 2 to 1.
        Open("", kCounter + R"(, {"name": "Pulse", "active": false, "components": [{"type": "OrvexTweener",
                 "selectedType": "Scale", "ScaleAmount": 2, "ease": "Linear", )" + kCallback +
                     (row.fields.empty() ? "" : ", " + row.fields) + "}]}");
        Find("Pulse")->SetActive(true);
        StepGame(3.4);
        EXPECT_EQ(Calls(), row.callbacks) << row.name;
        EXPECT_EQ(Get<OrvexTweener>("Pulse")->enabled(), row.enabled) << row.name;
    }
    // Repeats: the scale is still moving in the third run and the callback came at the end of the second.
    Fresh();
    Open("", kCounter + R"(, {"name": "Pulse", "active": false, "components": [{"type": "OrvexTweener",
             "selectedType": "Scale", "ScaleAmount": 2, "ease": "Linear", "tweenRepeatCount": 2, )" + kCallback + "}]}");
    Find("Pulse")->SetActive(true);
    StepGame(1.5);
    // The first run ended at 1 s and the second is under way: a run with repeats still to come
    // ends silently.
    EXPECT_EQ(Calls(), 0);
    StepGame(0.6);
    EXPECT_EQ(Calls(), 1);
    // At 2.1 s the third run is about 0.1 s old, so the scale is near 2 - 0.1 = 1.9.
    EXPECT_GT(Find("Pulse")->transform().localScale().x, 1.5f);  // the third run has just begun
    StepGame(1.0);
    EXPECT_EQ(Find("Pulse")->transform().localScale(), eng::Vector3(1.0f));
}

TEST_F(Tweens, ANamedReplayNeedsTheExactNameAndAnActiveTweener) {
    Open(Panel("Price", 400, 200, R"("ScriptName": "PricePopUp", "OutX": -1, "ease": "Linear")"));
    StepGame(1.2);
    OrvexTweener& t = Tween("Canvas/Price");
    // A begin that is accepted stamps the start time, so comparing it shows whether a replay took
    // place.
    const double first = t.startTime;
    // The first name is only a leading part of the script name and the second differs in case;
    // neither may match, unlike the substring match of the menu toggles.
    OrvexEvents::OrvexTweenCall.Raise("PricePop");
    OrvexEvents::OrvexTweenCall.Raise("pricePopUp");
    EXPECT_DOUBLE_EQ(t.startTime, first);
    OrvexEvents::OrvexTweenCall.Raise("PricePopUp");
    EXPECT_GT(t.startTime, first);
    StepGame(1.2);
    // Switched off it no longer listens, but a reversal still swaps its values.
    Find("Canvas/Price")->SetActive(false);
    const double last = t.startTime;
    OrvexEvents::OrvexTweenCall.Raise("PricePopUp");
    EXPECT_DOUBLE_EQ(t.startTime, last);
    t.RevereTween();
    // The direct call needs no active object: the old begin, 400 * -1 = -400, is now the goal.
    EXPECT_EQ(t.tweenFinish, eng::Vector3(-400, 200, 0));
}

TEST_F(Tweens, AZeroDurationCompletesRightAfterItsBeginWhateverTheType) {
    // The position differs from the scale on purpose: the finish of this scale tween is (2, 2, 2),
    // so writing it to the position would show at once.
    Open("", kCounter + R"(, {"name": "Pulse", "active": false, "transform": {"position": [5, 6, 7], "scale": [2, 2, 2]},
             "components": [{"type": "OrvexTweener", "selectedType": "Scale", "ScaleAmount": 0.5,
                             "timetoFinishTween": 0, "canDisableScript": true, )" + kCallback + "}]}");
    Find("Pulse")->SetActive(true);
    Step(2);
    // The begin value would be 2 * 0.5 = 1; a scale of 2 shows that the run has already reached
    // its finish.
    EXPECT_EQ(Find("Pulse")->transform().localScale(), eng::Vector3(2.0f));
    EXPECT_EQ(Find("Pulse")->transform().position(), eng::Vector3(5, 6, 7));  // not moved to tweenFinish
    EXPECT_EQ(Calls(), 1);
    EXPECT_FALSE(Get<OrvexTweener>("Pulse")->enabled());
}

TEST_F(Tweens, WhileTimeStandsStillTheMotionWaits) {
    Open(Panel("P", 400, 200, R"("OutX": -1, "ease": "Linear")", false));
    Find("Canvas/P")->SetActive(true);
    StepGame(0.4);
    const eng::Vector2 at = At("Canvas/P");
    eng::Time::SetTimeScale(0.0f);
    // Three times the length of the slide, so a tween that followed unscaled time would have
    // arrived by now.
    StepSeconds(3.0);
    EXPECT_EQ(At("Canvas/P"), at);
    eng::Time::SetTimeScale(1.0f);
    // 0.4 s before the stop and 0.7 s after it make 1.1 s of game time, enough for the 1 s slide.
    StepGame(0.7);
    EXPECT_EQ(At("Canvas/P"), eng::Vector2(400, 200));
}

TEST_F(Tweens, CheckSceneNotesPreparedValuesAndWarnsWhereTheFileDisagreesOrLacksThem) {
    const std::string path = "/tmp/longshot_tween_check.json";
    {
        // The inner scope closes the stream, so the text is fully written before the check opens
        // the file.
        std::ofstream out(path);
        // Fresh has no stored values and gets a note. Stale has no OutX, so its begin should equal
        // its layout position, not -500. Agreed stores what the preparation yields and is not
        // reported. Idle and World have neither stored values nor anything prepared for them.
        out << CanvasScene(Panel("Fresh", 400, 200, R"("OutX": -1)") + "," +
                               Panel("Stale", 400, 200, R"("tweenBegin": [-500, 200, 0], "tweenFinish": [400, 200, 0])") + "," +
                               Panel("Agreed", 400, 200, R"("OutX": -1, "tweenBegin": [-400, 200, 0], "tweenFinish": [400, 200, 0])") +
                               "," + Panel("Idle", 400, 200, R"("PlayTweenOnStart": false)"),
                           R"({"name": "World", "components": [{"type": "OrvexTweener", "UseSlidersForPosition": false}]},
                              {"name": "Pulse", "transform": {"scale": [2, 2, 2]},
                               "components": [{"type": "OrvexTweener", "selectedType": "Scale", "ScaleAmount": 0.5}]})");
    }
    const eng::LoadReport report = eng::SceneBuilder::CheckFile(path, eng::AssetRoot());
    std::remove(path.c_str());
    // The report stays ok although it lists problems: these are warnings and do not fail the
    // check.
    EXPECT_TRUE(report.ok());
    // Joined into one text each, so the searches below do not depend on the order of the messages.
    std::string problems, notes;
    for (const auto& p : report.problems) problems += p.Text() + "\n";
    for (const auto& n : report.notes) notes += n.Text() + "\n";
    EXPECT_EQ(report.problems.size(), 3u) << problems;
    EXPECT_NE(problems.find("Canvas/Stale: OrvexTweener: tweenBegin (-500.00, 200.00, 0.00) does not match (400.00, 200.00, 0.00)"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("Canvas/Idle: OrvexTweener: prepared values missing"), std::string::npos) << problems;
    EXPECT_NE(problems.find("World: OrvexTweener: prepared values missing"), std::string::npos) << problems;
    EXPECT_EQ(report.notes.size(), 2u) << notes;
    EXPECT_NE(notes.find("Canvas/Fresh: OrvexTweener: prepared from the anchored position of Canvas/Fresh: tweenBegin "
                         "(-400.00, 200.00, 0.00), tweenFinish (400.00, 200.00, 0.00)"),
              std::string::npos)
        << notes;
    // The begin is the local scale times ScaleAmount: 2 * 0.5 = 1 on each axis.
    EXPECT_NE(notes.find("Pulse: OrvexTweener: prepared from the local scale (2.00, 2.00, 2.00): tweenBegin (1.00, 1.00, 1.00)"),
              std::string::npos)
        << notes;
}

}  // namespace
}  // namespace core_test
