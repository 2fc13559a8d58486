// Trigger actions: script calls from a button by exact name, delays in game time, activation and
// deactivation triggers, the trigger and collision filter, every task, the self-call check and
// calls that come back in a ring.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/physics/Collider.h"
#include "engine/runtime/SceneLoader.h"
#include "game/core/OrvexAction.h"
#include "tests/game/core/CoreTestScene.h"

namespace core_test {
namespace {

/// An object with an OrvexAction of `fields`.
std::string Action(const std::string& name, const std::string& fields, bool active = true) {
    // `fields` is pasted as raw JSON behind the type and a comma, so it must hold at least one
    // field and no comma at its end. `active` belongs to the object, not to the component. The
    // result is one list item without a separator; callers join items with commas themselves.
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "OrvexAction", )" + fields + "}]}";
}
// Raises are recorded only for the events listed here, and HeardText() gives them back in order as
// "Event:argument". A test that checks another event must add its name first, or its raise goes
// unnoticed.
const std::string kListener =
    R"({"name": "Ears", "components": [{"type": "BusListener", "events": ["OrvexActionCall", "PlaySingleShotSound",
        "PlayLoopSound", "StopLoopSound", "AddCoins", "AddScore"]}]})";
// Two list items, ready to be joined with others. Door starts active and has a tag and a child, so
// lookups by tag or name and a broadcast can be told apart; Lamp starts inactive, so that
// activating it shows.
const std::string kTargets = R"({"name": "Door", "tag": "Gate", "active": true,
      "components": [{"type": "CallCounter"}], "children": [{"name": "Hinge", "components": [{"type": "CallCounter"}]}]},
    {"name": "Lamp", "active": false})";

class Actions : public CoreFixture {
protected:
    // The one step after loading lets the components start, so that they are already listening
    // when a test raises its first event. Note that the arguments are in the opposite order to
    // CanvasScene's.
    void Open(const std::string& objects, const std::string& ui = "") {
        LoadString(CanvasScene(ui, objects));
        Step(1);
    }
    // The pointer is not checked: `path` must lead to an object of the loaded scene that has an
    // OrvexAction.
    OrvexAction& A(const std::string& path) { return *Get<OrvexAction>(path); }
};

TEST_F(Actions, AScriptCallButtonRunsTheActionsWithExactlyItsName) {
    // Ends in a comma because each action adds its own name and value. The values differ, so the
    // text heard tells which of the four actions ran.
    const std::string call = R"("SelectionState": "ScriptCall", "selectedTask": "PlaySingleShotSound", )";
    Open(kListener + "," + Action("Exact", call + R"("ScriptName": "OpenGate", "value": "exact")") + "," +
             Action("Part", call + R"("ScriptName": "Open", "value": "part")") + "," +
             Action("Longer", call + R"("ScriptName": "OpenGateNow", "value": "longer")") + "," +
             Action("Case", call + R"("ScriptName": "opengate", "value": "case")"),
         ButtonUi("Act_Call", 100, 100, R"("SelectedButtonType": "OrvexActionScriptCall", "orvexActionScriptIDName": "OpenGate")"));
    Tap("Canvas/Act_Call");
    Step(1);
    // The button's own click comes first, then the call, then the one action that ran. "Open" is
    // part of "OpenGate" and "OpenGate" is part of "OpenGateNow", so matching by substring in
    // either direction would let "part" or "longer" be heard, and ignoring case would add "case".
    EXPECT_EQ(HeardText(), "PlaySingleShotSound:Click OrvexActionCall:OpenGate PlaySingleShotSound:exact");
}

TEST_F(Actions, ADelayedActionTriggeredWhilePausedRunsItsDelayAfterTimeRunsAgain) {
    Open(Action("Later", R"("SelectionState": "ScriptCall", "ScriptName": "Go", "DelayInAction": 0.5,
                            "selectedTask": "Deactivate", "findMethod": "byName", "value": "Door")") + "," + kTargets);
    // Time is stopped before the raise, so the whole delay begins while no game time passes.
    eng::Time::SetTimeScale(0.0f);
    OrvexEvents::OrvexActionCall.Raise("Go");
    // Ten times the delay of 0.5: a delay measured in real time would have switched Door off by
    // the next check.
    StepSeconds(5.0);
    EXPECT_TRUE(Active("Door"));
    eng::Time::SetTimeScale(1.0f);
    // The two steps bracket the delay: after 0.45 of game time Door must still be active, after
    // 0.45 + 0.1 = 0.55 it must be off.
    StepGame(0.45);
    EXPECT_TRUE(Active("Door"));
    StepGame(0.1);
    EXPECT_FALSE(Active("Door"));
}

TEST_F(Actions, ActivationAndDeactivationTriggersAndTheirDelays) {
    // OnShow is loaded inactive, so loading is no activation and its sound can come only from the
    // SetActive below. The other two are loaded active, because they need a change to inactive.
    Open(kListener + "," +
         Action("OnShow", R"("SelectionState": "WhenEnabled", "selectedTask": "PlaySingleShotSound", "value": "SlideUI")", false) +
         "," + Action("OnHide", R"("SelectionState": "WhenDisabled", "selectedTask": "PlayLoopSound", "value": "Bye")") + "," +
         Action("OnHideLater",
                R"("SelectionState": "WhenDisabled", "DelayInAction": 0.2, "selectedTask": "StopLoopSound", "value": "Late")"));
    Find("OnShow")->SetActive(true);
    Find("OnShow")->SetActive(true);  // no transition, no second run
    Find("OnHide")->SetActive(false);
    EXPECT_EQ(HeardText(), "PlaySingleShotSound:SlideUI PlayLoopSound:Bye");
    // A delayed action of an object being switched off would run as a routine of that object,
    // which cannot start there: it never runs, and the log says why.
    Find("OnHideLater")->SetActive(false);
    // Longer than the 0.2 delay, so a routine that had started after all would be heard by the
    // next check.
    StepGame(0.5);
    EXPECT_EQ(HeardText(), "PlaySingleShotSound:SlideUI PlayLoopSound:Bye");
    EXPECT_TRUE(log().Contains("Coroutine couldn't be started because the the game object 'OnHideLater' is inactive!"));
    // Destroying the object is not a deactivation trigger.
    Find("OnHide")->SetActive(true);
    // Cleared after OnHide is active again, so that whatever is heard from here on could come only
    // from the destruction.
    Heard().clear();
    eng::Destroy(Find("OnHide"));
    // Gives the destruction a frame to be carried out before the list is read.
    Step(1);
    EXPECT_EQ(HeardText(), "");
}

TEST_F(Actions, TriggersAndCollisionsPassTheFilterSetTheTargetAndRunForTheirOwnNotification) {
    // `runs` and `targeted` are separate because remembering the visitor and running the task are
    // separate steps: the last row expects the first without the second.
    struct Row {
        const char* name;
        std::string fields;
        const char* visitor;        // object whose collider touches
        const char* notification;   // "TriggerEnter", "TriggerExit", "CollisionEnter", "CollisionExit"
        bool runs;
        bool targeted;
    };
    // With byTriggered the task works on the object that the notification stored in Target.
    // Deactivating it makes the run visible on the visitor itself.
    const std::string base = R"("selectedTask": "Deactivate", "findMethod": "byTriggered", )";
    // The filter text has to be contained in the visitor's name or tag: "unn" is in "Runner" and
    // "Ene" is in "Enemy", so these rows run, while "Walker" and "Civ" are in neither and the
    // visitor is not even stored as the target.
    const Row rows[] = {
        {"anyone, matching notification", base + R"("SelectionState": "TriggerEnter")", "Runner", "TriggerEnter", true, true},
        {"name contains", base + R"("SelectionState": "TriggerExit", "SelectedObject": "SpecifiedName", "otherObjectName": "unn")",
         "Runner", "TriggerExit", true, true},
        {"name does not contain", base + R"("SelectionState": "TriggerEnter", "SelectedObject": "SpecifiedName", "otherObjectName": "Walker")",
         "Runner", "TriggerEnter", false, false},
        {"tag contains", base + R"("SelectionState": "CollisionEnter", "SelectedObject": "SpecifiedTag", "otherObjectName": "Ene")",
         "Runner", "CollisionEnter", true, true},
        {"tag does not contain", base + R"("SelectionState": "CollisionExit", "SelectedObject": "SpecifiedTag", "otherObjectName": "Civ")",
         "Runner", "CollisionExit", false, false},
        {"another notification only sets the target", base + R"("SelectionState": "TriggerEnter")", "Runner", "CollisionExit",
         false, true},
    };
    for (const Row& row : rows) {
        // Every row needs its own scene, since a row that runs leaves Runner inactive and Zone
        // with a target.
        Fresh();
        // Zone has no collider: the notifications are called by hand below, so neither movement
        // nor a physics step is needed. Runner supplies the collider and the tag that the filter
        // reads.
        Open(Action("Zone", row.fields) + R"(, {"name": "Runner", "tag": "Enemy", "components": [{"type": "BoxCollider"}]})");
        OrvexAction& zone = A("Zone");
        eng::Collider& other = *Get<eng::BoxCollider>("Runner");
        // Only the two members that identify the visitor are filled in; the others keep their
        // defaults.
        eng::Collision c;
        c.collider = &other;
        c.gameObject = &other.gameObject();
        const std::string n = row.notification;
        // The last branch takes whatever is left, so a misspelt notification in a new row would be
        // sent as CollisionExit.
        if (n == "TriggerEnter") zone.OnTriggerEnter(other);
        else if (n == "TriggerExit") zone.OnTriggerExit(other);
        else if (n == "CollisionEnter") zone.OnCollisionEnter(c);
        else zone.OnCollisionExit(c);
        // Runner is loaded active, so its being inactive now means that the task ran.
        EXPECT_EQ(!Active("Runner"), row.runs) << row.name;
        EXPECT_EQ(zone.Target.Get() == Find("Runner"), row.targeted) << row.name;
    }
}

TEST_F(Actions, EveryTaskDoesItsOwnThing) {
    struct Row {
        const char* task;
        std::string fields;
        std::function<void(Actions&)> check;  // null: only the bus raises are checked
        const char* heard;                    // bus raises after the script call
    };
    // Some tasks have several rows, one for each way of finding the target or for input that must
    // do nothing. SendMessage reaches Door alone, while BroadCastMessage reaches its child Hinge
    // as well. "25 coins" is not a plain number, so AddCoins raises nothing, whereas "-40" is
    // accepted as a score.
    const Row rows[] = {
        // Lookups by tag and name see active objects only; an inactive target comes from the
        // scene (or a trigger) through byTriggered / byCollision, which keep Target as it is.
        {"Activate", R"("findMethod": "byTriggered", "Target": "Lamp")", [](Actions& t) { EXPECT_TRUE(t.Active("Lamp")); }, ""},
        {"Deactivate", R"("findMethod": "byTag", "value": "Gate")", [](Actions& t) { EXPECT_FALSE(t.Active("Door")); }, ""},
        {"Deactivate", R"("findMethod": "byName", "value": "Door")", [](Actions& t) { EXPECT_FALSE(t.Active("Door")); }, ""},
        {"Deactivate", R"("findMethod": "thisObject")", [](Actions& t) { EXPECT_FALSE(t.Active("Act")); }, ""},
        {"Deactivate", R"("findMethod": "byName", "value": "Nobody")",
         [](Actions& t) {
             // When the name finds nothing, the task must not fall back on its own object or on
             // another one.
             EXPECT_TRUE(t.Active("Act"));
             EXPECT_TRUE(t.Active("Door"));
         },
         ""},
        {"SendMessage", R"("findMethod": "byName", "value": "Door", "functionName": "Count")", nullptr, "Door:called"},
        {"BroadCastMessage", R"("findMethod": "byName", "value": "Door", "functionName": "Count")", nullptr,
         "Door:called Hinge:called"},
        {"OrvexActionScriptCall", R"("ScriptName": "Do")", nullptr, ""},  // guarded: see the self-call test
        {"DestroyThisObject", "", [](Actions& t) { EXPECT_EQ(t.Find("Act"), nullptr); }, ""},
        {"DestroyTarget", R"("findMethod": "byName", "value": "Door")", [](Actions& t) { EXPECT_EQ(t.Find("Door"), nullptr); }, ""},
        {"PlaySingleShotSound", R"("value": "Coin")", nullptr, "PlaySingleShotSound:Coin"},
        {"PlayLoopSound", R"("value": "MainMenuBg")", nullptr, "PlayLoopSound:MainMenuBg"},
        {"StopLoopSound", R"("value": "MainMenuBg")", nullptr, "StopLoopSound:MainMenuBg"},
        {"AddCoins", R"("value": "250")", nullptr, "AddCoins:250"},
        {"AddCoins", R"("value": "25 coins")", nullptr, ""},
        {"AddScore", R"("value": "-40")", nullptr, "AddScore:-40"},
    };
    for (const Row& row : rows) {
        Fresh();
        Heard().clear();
        // The comma before the row's fields is added only if there are any; DestroyThisObject has
        // none, and a comma there would break the JSON.
        Open(kListener + "," + kTargets + "," +
             Action("Act", std::string(R"("SelectionState": "ScriptCall", "ScriptName": "Do", "selectedTask": ")") + row.task +
                               "\"" + (row.fields.empty() ? "" : ", " + row.fields)));
        // Drops whatever was heard while the scene loaded and started, so that the comparison
        // below begins with the script call.
        Heard().clear();
        OrvexEvents::OrvexActionCall.Raise("Do");
        // Lets the destroying tasks take effect before the check looks the object up.
        Step(1);
        if (row.check) row.check(*this);
        // The call itself is heard in every row. A row with an empty `heard` expects
        // "OrvexActionCall:Do" without a trailing space, and the AddCoins row expects
        // "OrvexActionCall:Do AddCoins:250".
        EXPECT_EQ(HeardText(), std::string("OrvexActionCall:Do") + (*row.heard ? " " : "") + row.heard) << row.task;
    }
}

TEST_F(Actions, TransformTasksUseLocalOrWorldValuesAndTranslateAndRotateNameTheirAxesTheOtherWayRound) {
    struct Row {
        const char* task;
        bool isLocal;
        eng::Vector3 position;  // expected world position of the child afterwards
    };
    // The child sits at local (1, 0, 0) under a parent at (10, 0, 0) turned 90 degrees about y, so
    // its own x axis points along world -z.
    const Row rows[] = {
        {"SetPosition", true, {10, 0, -2}},
        {"SetPosition", false, {2, 0, 0}},
        {"Translate", true, {12, 0, -1}},   // isLocal: along the world axes
        {"Translate", false, {10, 0, -3}},  // otherwise along its own axes
    };
    // The child starts at world (10, 0, -1), since its local (1, 0, 0) is turned to (0, 0, -1) and
    // the parent adds 10 to x. Setting local (2, 0, 0) gives (10, 0, -2) in the same way. Moving
    // by 2 gives (12, 0, -1) along world x, or (10, 0, -3) along the child's own x.
    for (const Row& row : rows) {
        Fresh();
        Open(R"({"name": "Parent", "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0]},
                 "children": [{"name": "Child", "transform": {"position": [1, 0, 0]}}]},)" +
             Action("Act", std::string(R"("SelectionState": "ScriptCall", "ScriptName": "Do", "findMethod": "byName",
                                           "value": "Child", "position": [2, 0, 0], "selectedTask": ")") +
                               row.task + R"(", "isLocal": )" + (row.isLocal ? "true" : "false")));
        OrvexEvents::OrvexActionCall.Raise("Do");
        // Read without a step in between: an action without a delay does its task inside the
        // raise.
        const eng::Vector3 p = Find("Parent/Child")->transform().position();
        EXPECT_NEAR(p.x, row.position.x, 1e-4f) << row.task << " " << row.isLocal;
        EXPECT_NEAR(p.y, row.position.y, 1e-4f) << row.task << " " << row.isLocal;
        EXPECT_NEAR(p.z, row.position.z, 1e-4f) << row.task << " " << row.isLocal;
    }
    Fresh();
    Open(R"({"name": "Thing", "transform": {"position": [0, 0, 0]}},)" +
         Action("Act", R"("SelectionState": "ScriptCall", "ScriptName": "Do", "findMethod": "byName", "value": "Thing",
                          "selectedTask": "SetTransfrom", "position": [1, 2, 3], "rotation": [0, 45, 0], "Scale": [2, 2, 2])"));
    OrvexEvents::OrvexActionCall.Raise("Do");
    eng::Transform& t = Find("Thing")->transform();
    EXPECT_NEAR(t.position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(t.eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_EQ(t.localScale(), eng::Vector3(2.0f));
    // The task is changed on the running component and takes effect with the next call, which uses
    // the same rotation field as before.
    A("Act").selectedTask = OrvexAction::TaskType::Rotate;
    A("Act").isLocal = false;
    OrvexEvents::OrvexActionCall.Raise("Do");
    // Rotate adds to the present angle instead of setting it: 45 from the first call plus 45 now
    // gives 90.
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Actions, SceneEventsRunTheBoundCallbackList) {
    // The first entry names the component and the second leaves it out, yet both must reach Count.
    // No listener is loaded here, so the script call itself is missing from the text heard and
    // only the two callbacks show.
    Open(kTargets + "," + Action("Act", R"("SelectionState": "ScriptCall", "ScriptName": "Do", "SelectionActionType": "SceneEvents",
                          "SceneAction": [{"target": "Door", "component": "CallCounter", "method": "Count"},
                                          {"target": "Door/Hinge", "method": "Count"}])"));
    OrvexEvents::OrvexActionCall.Raise("Do");
    EXPECT_EQ(HeardText(), "Door:called Hinge:called");
}

TEST_F(Actions, AnActionThatWouldCallItselfIsRenamedAndARingOfCallsStops) {
    // The check reads a scene from a file, so the scene string has to be written out first.
    const std::string path = "/tmp/longshot_action_check.json";
    {
        // The stream lives only in this inner block: leaving it flushes and closes the file before
        // CheckFile opens it.
        std::ofstream out(path);
        out << CanvasScene("", Action("Self", R"("SelectionState": "ScriptCall", "ScriptName": "Loop", "selectedTask": "OrvexActionScriptCall")"));
    }
    const eng::LoadReport report = eng::SceneBuilder::CheckFile(path, eng::AssetRoot());
    // Removed before the assertions, so that a failing one, which ends the test, leaves no file
    // behind.
    std::remove(path.c_str());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].message.find("ScriptName is set to \"Dual Script Call Wont Work\""), std::string::npos);

    // Bell shares the name "relay" but waits for TriggerEnter, so a script call does not start it
    // directly. It runs only when Relay's callback list calls ProcessAction, and it then raises
    // "relay" again.
    Open(kListener + "," +
         Action("Self", R"("SelectionState": "ScriptCall", "ScriptName": "Loop", "selectedTask": "OrvexActionScriptCall")") + "," +
         Action("Ping", R"("SelectionState": "ScriptCall", "ScriptName": "ping", "selectedTask": "PlaySingleShotSound")") + "," +
         Action("Relay", R"("SelectionState": "ScriptCall", "ScriptName": "relay", "SelectionActionType": "SceneEvents",
                            "SceneAction": [{"target": "Bell", "component": "OrvexAction", "method": "ProcessAction"}])") + "," +
         Action("Bell", R"("SelectionState": "TriggerEnter", "ScriptName": "relay", "selectedTask": "OrvexActionScriptCall")"));
    EXPECT_EQ(A("Self").ScriptName, "Dual Script Call Wont Work");
    OrvexEvents::OrvexActionCall.Raise("Loop");
    // Under its new name the action no longer answers to "Loop", so only the raise made by the
    // test is heard.
    EXPECT_EQ(HeardText(), "OrvexActionCall:Loop");
    // Changed by code after the check, an action calls itself: the call that comes back is dropped.
    A("Ping").selectedTask = OrvexAction::TaskType::OrvexActionScriptCall;
    Heard().clear();
    OrvexEvents::OrvexActionCall.Raise("ping");
    // The first entry is the test's raise and the second is Ping's own. The listener hears both,
    // but Ping is still running when the second arrives and does not run again; otherwise the
    // raises would go on without end.
    EXPECT_EQ(HeardText(), "OrvexActionCall:ping OrvexActionCall:ping");
    // A ring through a callback list: Relay runs Bell, whose script call comes back to Relay.
    Heard().clear();
    OrvexEvents::OrvexActionCall.Raise("relay");
    EXPECT_EQ(HeardText(), "OrvexActionCall:relay OrvexActionCall:relay");
    // One message for Ping and one for Relay; the log is not cleared between the two calls.
    EXPECT_EQ(log().Count("came back to it while it ran; ignored"), 2);
}

}  // namespace
}  // namespace core_test
