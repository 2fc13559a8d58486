// Scene switches: what ends with the old scene, what carries over, clocks, asynchronous loads and
// failed loads that must leave the running scene alone.
#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::RtProbe;
using rt_test::TempAssets;

namespace {

// Has no end of its own, so only the engine can stop it, and a counter that stands still proves
// that it did. The count goes up after the wait, once per frame in which the routine is resumed.
// `n` must outlive the routine.
Task CountFrames(int* n) {
    for (;;) {
        co_await NextFrame();
        ++*n;
    }
}

// The operation is taken by value, so the coroutine keeps its own copy across suspensions. `frame`
// is a plain pointer and must stay valid until the routine has finished.
Task NoteWhenDone(std::shared_ptr<AsyncOperation> op, uint64_t* frame) {
    auto done = [op] { return op->isDone; };  // owns a reference to the operation
    co_await Until(done);
    *frame = Time::frameCount();
}

// Starts each test in "MainMenu", past its first frame and with an empty event list.
class SceneSwitchTest : public longshot::test::SceneFixture {
protected:
    TempAssets assets{"scenes"};
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
        assets.Write("scenes/Splash.json", R"({ "name": "Splash", "objects": [ { "name": "Logo" } ] })");
        // "Keeper" has a child so that tests can ask for persistence through either of them and
        // can see the order of teardown in a hierarchy.
        assets.Write("scenes/MainMenu.json", R"({ "name": "MainMenu", "objects": [
            { "name": "Menu", "components": [ { "type": "RtProbe", "id": "menu" } ] },
            { "name": "Keeper", "components": [ { "type": "RtProbe", "id": "keeper" } ],
              "children": [ { "name": "Child", "components": [ { "type": "RtProbe", "id": "child" } ] } ] } ] })");
        assets.Write("scenes/GamePlay.json", R"({ "name": "GamePlay", "objects": [
            { "name": "Level", "components": [ { "type": "RtProbe", "id": "level" } ] } ] })");
        // On disk but left out of the build list, so it can be loaded by name and has no index.
        assets.Write("scenes/Extra.json", R"({ "name": "Extra", "objects": [] })");
        assets.Write("scenes/Broken.json", "{ \"name\": \"Broken\",\n  \"objects\": [ { \"name\": \"X\" ]\n}");
        // The folder and the build list have to be set before the first load by name.
        UseScenes();
        Load("MainMenu");
        Step(1);
        Events().clear();
    }
    /// The scene files above, in a build list of their own.
    void UseScenes() {
        assets.Use(engine());
        // The position in the list is the build index the tests use: Splash 0, MainMenu 1,
        // GamePlay 2.
        engine().SetBuildList({"Splash", "MainMenu", "GamePlay"});
    }
    // Searches anew on each call, because a pointer kept from before a switch would dangle. Tests
    // that need to follow one probe across a switch hold a Ref.
    RtProbe* menu() { return Get<RtProbe>("Menu"); }
    RtProbe* keeper() { return Get<RtProbe>("Keeper"); }
    std::string SceneName() { return SceneManager::GetActiveSceneName(); }
};

TEST_F(SceneSwitchTest, OldSceneEndsWithItsCallsAndRoutinesPersistentObjectCarriesOver) {
    int menuCalls = 0, menuFrames = 0, keepCalls = 0, keepFrames = 0, childFrames = 0;
    Ref<RtProbe> menuRef = menu();
    Ref<RtProbe> keeperRef = keeper();
    menu()->InvokeRepeating([&] { ++menuCalls; }, 0.0f, 0.1f);
    // Due after 0.5 s, while the switch comes after about 0.25 s. If the call survived the old
    // scene, it would add 100 during the ten frames run later.
    menu()->Invoke([&] { menuCalls += 100; }, 0.5f);
    menu()->StartCoroutine(CountFrames(&menuFrames));
    keeper()->InvokeRepeating([&] { ++keepCalls; }, 0.0f, 0.1f);
    keeper()->StartCoroutine(CountFrames(&keepFrames));
    Get<RtProbe>("Keeper/Child")->StartCoroutine(CountFrames(&childFrames));
    // Requested on the child, but the root and all below it must move to the persistent scene.
    Find("Keeper/Child")->DontDestroyOnLoad();  // keeps the whole root hierarchy
    Step(4, 0.05);
    EXPECT_GT(menuCalls, 0);
    EXPECT_EQ(menuFrames, 4);

    SceneManager::LoadScene("GamePlay");
    EXPECT_EQ(SceneName(), "MainMenu") << "the switch waits for the end of the frame";
    // Cleared after the request, so the list holds only the switch itself. The keeper and its
    // child must not appear in it, and "level" has no start yet because that comes with its next
    // frame.
    Events().clear();
    Step(1, 0.05);
    EXPECT_EQ(SceneName(), "GamePlay");
    EXPECT_EQ(Joined(), "menu:disable menu:destroy level:awake level:enable");
    EXPECT_FALSE(menuRef);
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(&keeperRef->gameObject(), Find("Keeper"));
    EXPECT_NE(Find("Keeper/Child"), nullptr);
    EXPECT_EQ(keeperRef->gameObject().scene(), &engine().persistentScene());

    // The counters are noted after the switch, so the differences below cover only the frames
    // spent in the new scene.
    const int mc = menuCalls, mf = menuFrames, kc = keepCalls, kf = keepFrames, cf = childFrames;
    Step(10, 0.05);
    EXPECT_EQ(menuCalls, mc) << "timed calls of the old scene ended";
    EXPECT_EQ(menuFrames, mf) << "routines of the old scene ended";
    // Ten frames of 0.05 s make 0.5 s, which is five calls at intervals of 0.1 s. The routines
    // count frames and so reach 10.
    EXPECT_EQ(keepCalls - kc, 5);
    EXPECT_EQ(keepFrames - kf, 10);
    EXPECT_EQ(childFrames - cf, 10);
    // The two left belong to the keeper and its child; the menu's routine is gone from the
    // scheduler and not merely idle.
    EXPECT_EQ(engine().scheduler().RoutineCount(), 2u);

    // And again: the persistent object survives every further switch.
    SceneManager::LoadScene("MainMenu");
    // Loading "MainMenu" again creates a second "Keeper" beside the persistent one, which is why
    // the lookup by name below is compared with the handle.
    Step(1);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(keeperRef->gameObject().scene(), &engine().persistentScene());
    EXPECT_NE(GameObject::Find("Keeper"), &keeperRef->gameObject()) << "the scene's objects come before persistent ones";
}

TEST_F(SceneSwitchTest, SwitchHappensAtTheEndOfTheRequestingFrame) {
    std::string lateSaw;
    bool requested = false;
    menu()->frameCallbacks = true;
    // The request comes from the middle of a frame. The late update of the same frame must still
    // run in the old scene.
    menu()->onUpdate = [&](RtProbe& self) {
        if (requested) return;
        requested = true;
        SceneManager::LoadScene("GamePlay");
        self.E("requested");
    };
    menu()->onLateUpdate = [&](RtProbe&) { lateSaw = SceneName(); };
    Step(1);
    EXPECT_EQ(lateSaw, "MainMenu");
    // The whole scene is disabled before anything in it is destroyed, and parents come before
    // children. Only the menu has `frameCallbacks` set, so the others log no updates.
    EXPECT_EQ(Joined(),
              "menu:update menu:requested menu:late "
              "menu:disable keeper:disable child:disable menu:destroy keeper:destroy child:destroy "
              "level:awake level:enable");
    EXPECT_EQ(SceneName(), "GamePlay");
}

TEST_F(SceneSwitchTest, SceneNameAndBuildIndex) {
    struct Row {
        const char* name;
        std::function<void()> request;
        const char* scene;
        int index;
    };
    // The rows run one after another without a restart, each starting from the scene the row
    // before it loaded. Loading by name must still find the build index, and a scene outside the
    // list reports -1.
    const Row rows[] = {
        {"by build index 2", [] { SceneManager::LoadScene(2); }, "GamePlay", 2},
        {"by build index 0", [] { SceneManager::LoadScene(0); }, "Splash", 0},
        {"by name", [] { SceneManager::LoadScene("MainMenu"); }, "MainMenu", 1},
        {"a scene outside the build list", [] { SceneManager::LoadScene("Extra"); }, "Extra", -1},
    };
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.request();
        Step(1);
        EXPECT_EQ(SceneName(), r.scene);
        EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), r.index);
    }
}

TEST_F(SceneSwitchTest, TimeSinceSceneLoadResetsGameTimeDoesNot) {
    Step(30, 0.05);
    const double before = Time::time();
    // 30 frames of 0.05 s make 1.5 s; the bound is a little lower.
    EXPECT_GT(Time::timeSinceLevelLoad(), 1.4);
    SceneManager::LoadScene("GamePlay");
    Step(1, 0.05);
    EXPECT_NEAR(Time::time(), before + 0.05, 1e-6) << "game time keeps running across a load";
    // The new scene starts at the end of the frame that loads it, so none of that frame's 0.05 s
    // counts for it. Two more frames then give 0.1 s, while game time has moved on by all three,
    // 0.15 s.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0, 1e-9);
    Step(2, 0.05);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.1, 1e-6);
    EXPECT_NEAR(Time::time(), before + 0.15, 1e-6);
}

TEST_F(SceneSwitchTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    // The waiting routine runs on the keeper. Without this it would end with the old scene and
    // never note the frame.
    keeper()->gameObject().DontDestroyOnLoad();
    auto op = SceneManager::LoadSceneAsync("GamePlay");
    ASSERT_NE(op, nullptr);
    // Set before the first frame runs, so the load has no chance to switch on its own.
    op->allowSceneActivation = false;
    uint64_t doneFrame = 0;
    keeper()->StartCoroutine(NoteWhenDone(op, &doneFrame));
    EXPECT_FLOAT_EQ(op->progress, 0.0f);
    float last = 0.0f;
    for (int i = 0; i < 20; ++i) {
        // Twenty frames are more than the load needs. Progress may only rise, and it must stop at
        // 0.9 as long as activation is held back.
        Step(1);
        EXPECT_GE(op->progress, last);
        EXPECT_LE(op->progress, 0.9f);
        EXPECT_FALSE(op->isDone);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FLOAT_EQ(op->progress / 0.9f, 1.0f) << "a loading bar filled with progress / 0.9 is full";
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_NE(Find("Menu"), nullptr);

    // Game code allows activation in an update: the old scene finishes that frame, then switches.
    std::string lateSaw;
    bool lateSawDone = true;
    menu()->onUpdate = [op](RtProbe&) { op->allowSceneActivation = true; };
    menu()->onLateUpdate = [&](RtProbe&) {
        lateSaw = SceneName();
        lateSawDone = op->isDone;
    };
    // The number of the frame that the next Step runs.
    const uint64_t switchFrame = Time::frameCount() + 1;
    Step(1);
    EXPECT_EQ(lateSaw, "MainMenu");
    EXPECT_FALSE(lateSawDone);
    EXPECT_EQ(SceneName(), "GamePlay");
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(Find("Menu"), nullptr);
    Step(1);
    // The operation is done only at the end of the switching frame, after that frame's routines
    // have had their turn, so the waiting one sees it a frame later.
    EXPECT_EQ(doneFrame, switchFrame + 1) << "a routine waiting for the load resumes the next frame";
}

TEST_F(SceneSwitchTest, AsyncLoadWithActivationAllowedSwitchesByItself) {
    auto op = SceneManager::LoadSceneAsync(2);
    int frames = 0;
    // The bound of 20 keeps a load that never finishes from hanging the test. While the operation
    // is not done, the old scene must still be the active one.
    while (!op->isDone && frames < 20) {
        Step(1);
        ++frames;
        if (!op->isDone) {
            EXPECT_EQ(SceneName(), "MainMenu");
        }
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_LE(frames, 5);
    EXPECT_EQ(SceneName(), "GamePlay");
    EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 2);
}

TEST_F(SceneSwitchTest, FailedLoadsLeaveTheRunningSceneUntouched) {
    struct Row {
        const char* name;
        std::function<std::shared_ptr<AsyncOperation>(Engine&)> request;
        const char* logged;
    };
    // Requests without an operation return null, and the checks on `isDone` and `failed` are then
    // skipped. The immediate load checks its error text inside the request.
    const Row rows[] = {
        {"missing file by name", [](Engine&) { SceneManager::LoadScene("Missing"); return nullptr; }, "no such file"},
        {"broken file", [](Engine&) { SceneManager::LoadScene("Broken"); return nullptr; }, "line 2, column 30"},
        {"build index outside the list", [](Engine&) { SceneManager::LoadScene(7); return nullptr; }, "build index 7"},
        {"asynchronous, missing file", [](Engine&) { return SceneManager::LoadSceneAsync("Missing"); }, "no such file"},
        {"asynchronous, broken file", [](Engine&) { return SceneManager::LoadSceneAsync("Broken"); }, "malformed JSON"},
        {"asynchronous, build index outside the list", [](Engine&) { return SceneManager::LoadSceneAsync(-1); }, "build index -1"},
        {"immediate, broken file",
         [](Engine& e) {
             std::string error;
             EXPECT_FALSE(e.LoadSceneNow("Broken", &error));
             EXPECT_NE(error.find("malformed JSON"), std::string::npos) << error;
             return nullptr;
         },
         "malformed JSON"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row begins in a newly loaded "MainMenu". The folder and the build list are set
        // again after the restart and before the load that needs them.
        Restart();
        UseScenes();
        Load("MainMenu");
        Step(1);
        int frames = 0;
        menu()->StartCoroutine(CountFrames(&frames));
        Ref<RtProbe> menuRef = menu();
        Events().clear();
        log().Clear();
        auto op = r.request(engine());
        // Six frames give an asynchronous load time to fail. The routine's count must match them
        // exactly, so a single frame lost to the failure would show.
        Step(6);
        if (op) {
            EXPECT_TRUE(op->isDone);
            EXPECT_TRUE(op->failed);
        }
        EXPECT_TRUE(log().Contains(r.logged)) << r.name;
        EXPECT_EQ(SceneName(), "MainMenu");
        EXPECT_EQ(SceneManager::GetActiveSceneBuildIndex(), 1);
        EXPECT_TRUE(menuRef);
        EXPECT_EQ(Find("Menu"), &menuRef->gameObject());
        EXPECT_EQ(Joined(), "") << "no callbacks ran on the running scene";
        EXPECT_EQ(frames, 6) << "its routines keep running";
    }
}

TEST_F(SceneSwitchTest, DestroyRequestedBeforeAnImmediateLoadIsNotLost) {
    GameObject* k = Find("Keeper");
    k->DontDestroyOnLoad();
    Ref<GameObject> keeperRef = k;
    // Destroy only marks the object. The load follows before any frame could carry it out, and
    // since the object is persistent the switch does not remove it either. The mark itself has to
    // survive.
    Destroy(k);
    Load("GamePlay");  // start-up style load, outside the frame loop
    Step(1);
    EXPECT_FALSE(keeperRef) << "the pending destroy of a persistent object was dropped by the switch";
    EXPECT_EQ(Find("Keeper"), nullptr);
}

TEST_F(SceneSwitchTest, TeardownCallbacksThatCreateObjectsAreSafe) {
    // Objects created while the old scene is torn down must not disturb the teardown walk, and must
    // not end up in the next scene.
    auto spawn = [](RtProbe& self) {
        // Forty new objects per callback are meant to make the scene's lists grow while the
        // teardown is walking through them. The menu spawns in both of its callbacks, the keeper
        // when it is destroyed.
        for (int i = 0; i < 40; ++i) {
            GameObject* g = Engine::Current()->CreateObject(self.id + "-spawn" + std::to_string(i));
            g->AddComponent<RtProbe>()->id = "spawned";
        }
    };
    menu()->onDisable = spawn;
    menu()->onDestroy = spawn;
    keeper()->onDestroy = spawn;
    SceneManager::LoadScene("GamePlay");
    Step(1);
    EXPECT_EQ(SceneName(), "GamePlay");
    // Exactly one root means that no spawned object slipped into the new scene. The assertion also
    // guards the index on the next line.
    ASSERT_EQ(engine().activeScene().roots().size(), 1u);
    EXPECT_EQ(engine().activeScene().roots()[0]->name(), "Level");
    EXPECT_EQ(GameObject::Find("menu-spawn0"), nullptr);
    // Two more frames, so that anything left over from the teardown would be updated and could
    // show a problem.
    Step(2);
}

}  // namespace
