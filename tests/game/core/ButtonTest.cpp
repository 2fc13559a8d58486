// Screens and buttons: presses reach the active screens by name, releases run the actions of
// every active button whose name the released name contains, after their delay in game time;
// each of the 21 action types; submit; the configuration check.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/audio/AudioListener.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneLoader.h"
#include "game/core/OrvexButton.h"
#include "platform/Platform.h"
#include "tests/game/core/CoreTestScene.h"

namespace core_test {
namespace {

// Records the listed bus events as "event:argument" in the text that HeardText returns. An event
// missing from the list passes unheard, so a test that expects silence covers just these six.
const std::string kListener =
    R"({"name": "Ears", "components": [{"type": "BusListener", "events": ["PlaySingleShotSound", "OrvexActionCall",
        "OrvexTweenCall", "MuteSound", "playSound", "OpenMoreGames"]}]})";

class Buttons : public CoreFixture {
public:
    /// The links opened so far (each run's default platform opener records them).
    const std::vector<std::string>& Urls() const { return platform::Defaults().links.opened; }

protected:
    // The folder is removed after the base tear-down because UseTargetScene leaves the asset root
    // pointing into it. In tests that did not create it, remove_all finds nothing and does no
    // harm.
    void TearDown() override {
        CoreFixture::TearDown();
        std::filesystem::remove_all(mScenes);
    }
    /// An empty scene "Target" after "CoreTest" in the build list, in an assets folder of its own.
    void UseTargetScene() {
        std::filesystem::create_directories(mScenes / "scenes");
        std::ofstream(mScenes / "scenes" / "Target.json") << R"({"name": "Target", "objects": []})";
        engine().SetAssetRoot(mScenes.string());
        // The order matters: CoreTest gets build index 0 and Target index 1, which is what loading
        // the next level and loading by index 1 rely on.
        engine().SetBuildList({"CoreTest", "Target"});
    }

private:
    // The process id in the name keeps test processes that run side by side from deleting each
    // other's scenes.
    std::filesystem::path mScenes =
        std::filesystem::temp_directory_path() / ("longshot-core-scenes-" + std::to_string(getpid()));
};

TEST_F(Buttons, APressReachesEveryActiveScreenInActivationOrderAndTheActionRunsAfterTheRelease) {
    LoadString(CanvasScene(ButtonUi("Play", 100, 100, R"("SelectedButtonType": "TargetActiveOnly", "ObjectToActivate": "Shown")"),
                           R"({"name": "MainMenu", "components": [{"type": "RecScreen", "id": "main"}]},
                              {"name": "Back", "components": [{"type": "RecScreen", "id": "back"}]},
                              {"name": "Hidden", "active": false, "components": [{"type": "RecScreen", "id": "hidden"}]},
                              {"name": "Shown", "active": false})"));
    Step(1);
    Down("Canvas/Play");
    // The press alone is heard by both active screens, in the order in which they became active.
    // The hidden screen is silent, and the button's action has not run because it belongs to the
    // release.
    EXPECT_EQ(HeardText(), "main:Play back:Play");
    EXPECT_FALSE(Active("Shown"));
    Up();  // the action is scheduled at release and runs from the next frame on
    EXPECT_FALSE(Active("Shown"));
    Step(1);
    EXPECT_TRUE(Active("Shown"));
    // A screen that becomes active later hears the presses from then on, after the others.
    Find("Hidden")->SetActive(true);
    Heard().clear();
    Tap("Canvas/Play");
    EXPECT_EQ(HeardText(), "main:Play back:Play hidden:Play");
}

TEST_F(Buttons, AButtonOnAnInactiveObjectRaisesNothing) {
    // Off and Under lie at the same position, so a tap aimed at Off's place can show which of the
    // two receives it.
    LoadString(CanvasScene(ButtonUi("Off", 100, 100, R"("SelectedButtonType": "TargetActiveOnly", "ObjectToActivate": "Shown")",
                                    false) + "," + ButtonUi("Under", 100, 100),
                           R"({"name": "S", "components": [{"type": "RecScreen", "id": "s"}]}, {"name": "Shown", "active": false})"));
    Step(1);
    // The tap lands on what is drawn there: the active button below.
    Tap("Canvas/Off");
    Step(2);
    EXPECT_EQ(HeardText(), "s:Under");
    EXPECT_FALSE(Active("Shown"));
    // Called directly, the inactive button still raises nothing.
    auto* off = Find("Canvas/Off")->GetComponent<OrvexButton>();
    // Calling the handlers directly goes round the pointer's own choice of target, so here the
    // button itself has to notice that its object is inactive.
    off->OnPointerDown({});
    off->OnPointerUp({});
    Step(2);
    EXPECT_EQ(HeardText(), "s:Under");
    EXPECT_FALSE(Active("Shown"));
}

TEST_F(Buttons, ReleasingALongerNameAlsoRunsEveryActiveButtonWhoseNameItContains) {
    // An unfinished JSON fragment: each button below adds its own target name and the closing
    // quote.
    const std::string shows = R"("SelectedButtonType": "TargetActiveOnly", "ObjectToActivate": ")";
    LoadString(CanvasScene(ButtonUi("Next", 100, 100, shows + R"(ByNext")") + "," +
                               ButtonUi("NextPS", 300, 100, shows + R"(ByNextPS")") + "," +
                               ButtonUi("Nex", 500, 100, shows + R"(ByNex")", false),
                           R"({"name": "ByNext", "active": false}, {"name": "ByNextPS", "active": false},
                              {"name": "ByNex", "active": false})"));
    Step(1);
    Tap("Canvas/Next");
    Step(1);
    EXPECT_TRUE(Active("ByNext"));
    EXPECT_FALSE(Active("ByNextPS"));  // the longer name is not contained in "Next"
    // Hidden again so that the check after the second tap proves a new run and not what the first
    // tap left behind.
    Find("ByNext")->SetActive(false);
    Tap("Canvas/NextPS");
    Step(1);
    EXPECT_TRUE(Active("ByNextPS"));
    EXPECT_TRUE(Active("ByNext"));   // "Next" is part of "NextPS"
    // "Nex" is contained in both released names, so by name it would match twice; being inactive
    // is the one thing that keeps its action from running.
    EXPECT_FALSE(Active("ByNex"));   // an inactive button is not subscribed
}

TEST_F(Buttons, ADelayedActionWaitsForGameTimeWhileAZeroDelayRunsNextFrameEvenWhenPaused) {
    LoadString(CanvasScene(ButtonUi("Act_Later", 100, 100,
                                    R"("SelectedButtonType": "TargetActiveOnly", "ObjectToActivate": "Later", "DelayInAction": 2)") +
                               "," + ButtonUi("Act_Resume", 300, 100, R"("SelectedButtonType": "Gameresumed")"),
                           R"({"name": "Later", "active": false})"));
    Step(1);
    // Time is stopped before the tap, so the two-second delay is counted from a moment when game
    // time does not move. Ten seconds of frames must then bring it no nearer.
    eng::Time::SetTimeScale(0.0f);
    Tap("Canvas/Act_Later");
    StepSeconds(10.0);
    EXPECT_FALSE(Active("Later"));
    // A resume button has to work while the game is paused, or nothing could start time again. Its
    // delay is zero, so the action skips the game-time wait and runs on the next frame.
    Tap("Canvas/Act_Resume");
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    Step(1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    // Game time now counts towards the delay of 2: at 1.9 the action is still waiting, and 0.15
    // more makes 2.05, which is past it.
    StepGame(1.9);
    EXPECT_FALSE(Active("Later"));
    StepGame(0.15);
    EXPECT_TRUE(Active("Later"));
}

TEST_F(Buttons, PauseThenResumeSwitchesMasterVolumeAndTimeScale) {
    // The pause and resume actions set the time scale themselves but merely request the sound
    // change on the bus. The SoundController in the scene is what turns that request into a master
    // volume of 0 or 1.
    LoadString(CanvasScene(ButtonUi("Act_Pause", 100, 100, R"("SelectedButtonType": "GamePaused")") + "," +
                               ButtonUi("Act_Resume", 300, 100, R"("SelectedButtonType": "Gameresumed")"),
                           R"({"name": "SoundController", "components": [{"type": "SoundController"}]})"));
    Step(1);
    Tap("Canvas/Act_Pause");
    Step(1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume, 0.0f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    Tap("Canvas/Act_Resume");
    Step(1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume, 1.0f);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(Buttons, EveryActionTypeFirstRequestsTheClickThenDoesItsOwnStep) {
    struct Row {
        const char* type;
        const char* fields;
        // Appended straight after the click's text, so each non-empty value starts with a space.
        // An empty one means that the click must be the only listed event heard.
        std::string heard;  // bus raises after the click
        std::function<void(Buttons&)> check;
    };
    const Row rows[] = {
        {"EventGenerator", "", "", nullptr},
        {"TargetActiveDeactiveParent", R"("ObjectToActivate": "Off", "ObjectToDeActivate": "On")", "",
         [](Buttons& t) {
             EXPECT_TRUE(t.Active("Off"));
             EXPECT_FALSE(t.Active("On"));
         }},
        {"TargetActiveOnly", R"("ObjectToActivate": "Off")", "",
         [](Buttons& t) {
             EXPECT_TRUE(t.Active("Off"));
             // "On" staying active is what sets this type apart from TargetActiveDeactiveParent,
             // which switches its second object off.
             EXPECT_TRUE(t.Active("On"));
         }},
        {"ScriptActive", R"("behaviour": {"object": "On", "component": "CallCounter"})", "",
         [](Buttons& t) { EXPECT_TRUE(t.Get<CallCounter>("On")->enabled()); }},
        {"ScriptDisable", R"("behaviour": "Counted")", "",
         [](Buttons& t) { EXPECT_FALSE(t.Get<CallCounter>("Counted")->enabled()); }},
        {"SetPlayerPrefence", R"("stringValue": "PickedMap", "levelToLoad": "Harbour")", "",
         [](Buttons& t) {
             EXPECT_EQ(eng::PlayerPrefs::GetString("PickedMap"), "Harbour");
             EXPECT_TRUE(t.log().Contains("pasing value Harbour"));
             EXPECT_EQ(t.log().Count("Harbour"), 2);  // the value read back is logged too
         }},
        {"SetPlayerPrefenceInt", R"("levelToLoad": "12")", "",
         [](Buttons&) { EXPECT_EQ(eng::PlayerPrefs::GetInt("PlayerIndex"), 12); }},
        {"SetPlayerPrefenceInt", R"("levelToLoad": "12b")", "",
         [](Buttons&) { EXPECT_FALSE(eng::PlayerPrefs::HasKey("PlayerIndex")); }},
        {"OpenUrl", "", " OpenMoreGames:(nothing)",
         [](Buttons& t) { EXPECT_EQ(t.Urls(), std::vector<std::string>{"https://longshot.example/developer"}); }},
        {"FbLike", "", "", [](Buttons& t) { EXPECT_EQ(t.Urls(), std::vector<std::string>{"https://longshot.example/community"}); }},
        {"PramoteGame", "", "",
         [](Buttons& t) { EXPECT_EQ(t.Urls(), std::vector<std::string>{"https://longshot.example/more-games"}); }},
        {"OpenReview", "", "",
         [](Buttons& t) {
             ASSERT_EQ(t.Urls().size(), 1u);
             // The identifier is read from the running application, so the expected store link
             // follows whatever the test project is called.
             EXPECT_EQ(t.Urls()[0], "market://details?id=" + eng::Application::identifier());
         }},
        {"ApplicationQuit", "", "",
         [](Buttons& t) {
             EXPECT_TRUE(eng::Application::quitRequested());
             EXPECT_TRUE(t.log().Contains("Exit"));
         }},
        {"StopMusic", "", " MuteSound:(nothing)", nullptr},
        {"StartMusic", "", " playSound:(nothing)", nullptr},
        {"GamePaused", "", " MuteSound:(nothing)", [](Buttons&) { EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f); }},
        {"Gameresumed", "", " playSound:(nothing)", [](Buttons&) { EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f); }},
        {"OrvexActionScriptCall", R"("orvexActionScriptIDName": "OpenDoor")", " OrvexActionCall:OpenDoor", nullptr},
        {"OrvexTweenScriptCall", R"("orvexActionScriptIDName": "PricePopUp")", " OrvexTweenCall:PricePopUp", nullptr},
    };
    // Every row gets a fresh engine and scene, so links, preferences and log lines of one action
    // type cannot satisfy the check of another.
    for (const Row& row : rows) {
        Fresh();
        Heard().clear();
        // The quit request belongs to the application and not to the scene, so it is cleared by
        // hand, both before a row and after it.
        eng::Application::ResetQuit();
        // Optional fields are joined with a comma only when there are some, since a trailing comma
        // would make the scene's JSON invalid.
        const std::string fields = std::string(R"("SelectedButtonType": ")") + row.type + "\"" +
                                   (*row.fields ? std::string(", ") + row.fields : "");
        LoadString(CanvasScene(ButtonUi("Act_Button", 100, 100, fields),
                               kListener + R"(, {"name": "Off", "active": false},
                                 {"name": "On", "components": [{"type": "CallCounter", "enabled": false}]},
                                 {"name": "Counted", "components": [{"type": "CallCounter"}]})"));
        Step(1);
        Tap("Canvas/Act_Button");
        Step(1);
        // The exact text checks order as well as content: the click comes first, then the action's
        // own event, and nothing else that the listener knows.
        EXPECT_EQ(HeardText(), "PlaySingleShotSound:Click" + row.heard) << row.type;
        if (row.check) row.check(*this);
        EXPECT_EQ(log().Count(eng::ELogLevel::Error), 0) << row.type;
        eng::Application::ResetQuit();
        // The GamePaused row stops time; without this the following rows and tests would begin
        // with a time scale of 0.
        eng::Time::SetTimeScale(1.0f);
    }
}

TEST_F(Buttons, SceneLoadingTypesStartAnAsynchronousLoad) {
    struct Row {
        const char* fields;
        const char* scene;
    };
    const Row rows[] = {
        {R"("SelectedButtonType": "LoadLevel", "levelToLoad": "Target")", "Target"},
        {R"("SelectedButtonType": "LoadNextLevel")", "Target"},  // the build index after this scene's
    };
    for (const Row& row : rows) {
        Fresh();
        // The build list and the asset folder are set before CoreTest loads, so the scene has
        // index 0 and the next level resolves to index 1, Target.
        UseTargetScene();
        LoadString(CanvasScene(ButtonUi("Act_Load", 100, 100, row.fields)));
        Step(1);
        Tap("Canvas/Act_Load");
        // Right after the tap the old scene must still be active, because the action first runs on
        // the next frame and the load then takes place in the background. The 0.2 s that follow
        // cover both.
        EXPECT_EQ(engine().activeScene().name(), "CoreTest") << row.fields;
        StepSeconds(0.2);
        EXPECT_EQ(engine().activeScene().name(), row.scene) << row.fields;
    }
}

TEST_F(Buttons, SubmitRunsOnlyThisButtonsReleaseWithTheSelectedNameAndNoScreenSeesIt) {
    const std::string shows = R"("SelectedButtonType": "TargetActiveOnly", "ObjectToActivate": ")";
    LoadString(CanvasScene(ButtonUi("Go", 100, 100, shows + R"(ByGo")") + "," + ButtonUi("GoFar", 300, 100, shows + R"(ByGoFar")"),
                           R"({"name": "S", "components": [{"type": "RecScreen", "id": "s"}]},
                              {"name": "ByGo", "active": false}, {"name": "ByGoFar", "active": false})"));
    Step(1);
    // Submit takes the released name from the current selection and not from the button it is
    // called on, so the two are made to differ.
    eng::EventSystem::SetSelectedGameObject(Find("Canvas/GoFar"));
    // Submitted on "Go" with "GoFar" selected: Go's own handler sees "GoFar", which contains "Go".
    Find("Canvas/Go")->GetComponent<OrvexButton>()->OnSubmit({});
    Step(1);
    EXPECT_TRUE(Active("ByGo"));
    // "GoFar" would match its own button if the release went out to all subscribers. That it stays
    // off shows that just the submitted button's handler ran, and the empty log shows that no
    // screen was told.
    EXPECT_FALSE(Active("ByGoFar"));
    EXPECT_EQ(HeardText(), "");
    // With nothing selected the submit has no name and does nothing.
    Find("ByGo")->SetActive(false);
    eng::EventSystem::SetSelectedGameObject(nullptr);
    Find("Canvas/Go")->GetComponent<OrvexButton>()->OnSubmit({});
    Step(1);
    EXPECT_FALSE(Active("ByGo"));
}

TEST_F(Buttons, TheConfigurationCheckNamesTheButtonThatLacksItsReference) {
    const std::string path = "/tmp/longshot_button_check.json";
    {
        std::ofstream out(path);
        out << CanvasScene(ButtonUi("Act_Enable", 100, 100, R"("SelectedButtonType": "ScriptActive")") + "," +
                           ButtonUi("Act_Show", 300, 100, R"("SelectedButtonType": "TargetActiveDeactiveParent")") + "," +
                           ButtonUi("Act_Fine", 500, 100, R"("SelectedButtonType": "TargetActiveOnly", "ObjectToActivate": "Canvas")"));
    }
    // The check reads the scene from a file and returns its findings as a report, which is why the
    // scene is written to disk here and not passed to LoadString.
    const eng::LoadReport report = eng::SceneBuilder::CheckFile(path, eng::AssetRoot());
    // ok() stays true although two problems follow: a missing reference is reported but does not
    // make the scene fail.
    EXPECT_TRUE(report.ok());
    // An assertion, because the lines below index the list. Act_Fine has its reference and must
    // not appear, so three buttons give two entries.
    ASSERT_EQ(report.problems.size(), 2u) << report.Summary();
    EXPECT_EQ(report.problems[0].Text(), path + ": Canvas/Act_Enable: OrvexButton: Act_Enable plz give reference to behaviour variable");
    EXPECT_EQ(report.problems[1].Text(),
              path + ": Canvas/Act_Show: OrvexButton: Act_Show plz give reference to ObjectToActivate variable");
    std::remove(path.c_str());
    // A button without its reference still runs the rest of its action.
    LoadString(CanvasScene(ButtonUi("Act_Enable", 100, 100, R"("SelectedButtonType": "ScriptActive")"), kListener));
    Step(1);
    Tap("Canvas/Act_Enable");
    Step(1);
    EXPECT_EQ(HeardText(), "PlaySingleShotSound:Click");
}

/// Answers CheckIfVideoAvailable as an advertising client would, during the raise.
struct VideoAnswer {
    bool available = true;
    // The answer goes back through the static flag and not through a return value, so the screen
    // can read it as soon as the raise is over.
    void Answer(const OrvexSender&, const OrvexEventArgs&) { Orvex::isVideoADDAvailable = available; }
};

TEST_F(Buttons, ScreensOfferSoundAdLeaderboardAndSceneRequests) {
    LoadString(CanvasScene("", R"({"name": "Shop", "components": [{"type": "RecScreen"}]},
        {"name": "Ears", "components": [{"type": "BusListener", "events": ["PlaySingleShotSound", "PlayLoopSound",
         "StopLoopSound", "showAdd", "showVideo", "silentScoreSubmit", "displayLeaderBoard"]}]})"));
    // Held as the base type, since the requests under test belong to Orvex and not to the
    // recording screen.
    Orvex& screen = *Get<RecScreen>("Shop");
    screen.PlayerSingleShotSound("Click");
    screen.PlayLoopSpound("MainMenuBg");
    screen.StopLoopSpound("MainMenuBg");
    screen.showADD();
    screen.ShowVideoReWard();
    screen.SubmitScoreToLeaderBoard(4200);
    screen.ShowLeaderBoard();
    // The ad requests carry the name of the asking screen, the sound requests the clip name and
    // the score its number; the leaderboard request has no argument and shows as "(nothing)".
    EXPECT_EQ(HeardText(), "PlaySingleShotSound:Click PlayLoopSound:MainMenuBg StopLoopSound:MainMenuBg showAdd:Shop "
                           "showVideo:Shop silentScoreSubmit:4200 displayLeaderBoard:(nothing)");
    // Nobody answers: the flag as it is. Someone answers: asked afresh, false first.
    Orvex::isVideoADDAvailable = true;
    // With no subscriber the raise changes nothing, so the value set by hand comes back.
    EXPECT_TRUE(screen.IsVideoAdAvailable());
    VideoAnswer answer{false};
    OrvexEvents::CheckIfVideoAvailable.Subscribe<&VideoAnswer::Answer>(&answer);
    // The flag was true a moment ago, so false here shows that the subscriber's answer replaces
    // the old value.
    EXPECT_FALSE(screen.IsVideoAdAvailable());
    answer.available = true;
    EXPECT_TRUE(screen.IsVideoAdAvailable());
    // The bus was given the address of a local object, so the subscription must end before the
    // object goes out of scope; a later raise would otherwise call into a dead one.
    OrvexEvents::CheckIfVideoAvailable.Unsubscribe<&VideoAnswer::Answer>(&answer);
    // A bound control may load a scene by name or build index.
    UseTargetScene();
    // The method is called by name, the way a bound control does it. The number 1 is taken as a
    // build index, which UseTargetScene has just assigned to Target.
    EXPECT_TRUE(screen.CallMethod("LoadScene", 1));
    StepSeconds(0.2);
    EXPECT_EQ(engine().activeScene().name(), "Target");
}

}  // namespace
}  // namespace core_test
