// When timed calls and routines run, across time scales and a change of the fixed step.
#include <functional>

#include "TestComponents.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::Rec;

namespace {

// Component that notes each callback with its frame number, so tests can ask when something ran as
// well as how often.
class Host : public Behaviour {
    ENG_COMPONENT(Host)
public:
    std::vector<std::pair<uint64_t, std::string>> log;  // (frame, what)
    void Note(const std::string& w) { log.emplace_back(Time::frameCount(), w); }
    // Gives the frame of the first matching note. 0 can stand for "not found" because the fixture
    // runs a frame before the test body starts.
    uint64_t FrameOf(const std::string& w) const {
        for (auto& [f, s] : log)
            if (s == w) return f;
        return 0;
    }
    int CountOf(const std::string& w) const {
        int n = 0;
        for (auto& [f, s] : log) n += s == w;
        return n;
    }
    void Tick() { Note("tick"); }
    // Exposes Tick under a string, which the tests that schedule it by name depend on.
    void Describe(Schema& s) override { s.Method("Tick", &Host::Tick); }

    // The tag is taken by value because the coroutine outlives this call; a reference could dangle
    // after the first wait.
    Task WaitSeconds(double s, std::string tag) {
        co_await Wait(s);
        Note(tag);
    }
    Task FixedLoop(int n) {
        for (int i = 0; i < n; ++i) {
            // The wait comes before the note, so starting the routine logs nothing and each note
            // stands for one completed wait.
            co_await NextFixedStep();
            Note("fixed");
        }
    }
    Task FrameLoop(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            Note("frame");
        }
    }
};
ENG_REGISTER(Host);

class TimingTest : public longshot::test::SceneFixture {
protected:
    Host* host = nullptr;
    void SetUp() override {
        SceneFixture::SetUp();
        LoadString(R"({ "objects": [ { "name": "H", "components": [ { "type": "Host" } ] } ] })");
        host = Get<Host>("H");
        Step(1);  // frame 1
    }
};

// Rows: a timed call of delay d scheduled in frame 1 with frames of 0.1 s; time scale per frame.
struct CallRow {
    const char* name;
    double delay;
    std::vector<float> scales;  // time scale set before each frame from frame 2 on
    uint64_t expectedFrame;     // 0: never within the frames given
};

TEST_F(TimingTest, TimedCallsRunInScaledTimeNeverInTheSchedulingFrame) {
    // With 0.25 s at scale 1, frames 2, 3 and 4 reach 0.1, 0.2 and 0.3, so the call runs in frame
    // 4. At scale 0.5 each frame adds 0.05, so the fifth one, frame 6, reaches 0.25. In the last
    // row frames 2 and 3 add nothing and frames 4 to 6 do the work.
    const CallRow rows[] = {
        {"delay 0 runs next frame", 0.0, {1, 1}, 2},
        {"delay 0 runs next frame even at time scale 0", 0.0, {0, 0}, 2},
        {"0.25 s at scale 1 with 0.1 s frames: frame 4 (t = 0.3)", 0.25, {1, 1, 1, 1}, 4},
        {"0.25 s at scale 0.5 takes twice the frames", 0.25, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 6},
        {"a positive delay stands still at scale 0", 0.25, {0, 0, 0, 0, 0, 0}, 0},
        {"and resumes when time runs again", 0.25, {0, 0, 1, 1, 1, 1}, 6},
    };
    for (const CallRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Loads a new host with an empty log for the row; the callback reads the host member when
        // it runs and so notes on this one.
        SetUp();
        const uint64_t start = Time::frameCount();
        host->Invoke([this] { host->Note("call"); }, static_cast<float>(r.delay));
        for (float s : r.scales) {
            // Set before the step so that it already governs that frame.
            Time::SetTimeScale(s);
            Step(1, 0.1);
        }
        const uint64_t at = host->FrameOf("call");
        // Counts from the scheduling frame as frame 1: start 1 and at 4 give 4, as would start 8
        // and at 11. A call that never ran is handled apart, since the unsigned subtraction could
        // wrap.
        EXPECT_EQ(at == 0 ? 0 : at - start + 1, r.expectedFrame) << r.name;
        TearDown();
    }
}

TEST_F(TimingTest, DueCallsRunInDueOrderTiesInSchedulingOrder) {
    host->Invoke([this] { host->Note("0.03"); }, 0.03f);
    host->Invoke([this] { host->Note("0.01"); }, 0.01f);
    host->Invoke([this] { host->Note("0.03b"); }, 0.03f);
    // One frame covers all three delays, so the log order reflects the due times and not separate
    // frames.
    Step(1, 0.1);
    // Stops the test here if an entry is missing, as the lines below index into the log.
    ASSERT_EQ(host->log.size(), 3u);
    EXPECT_EQ(host->log[0].second, "0.01");
    EXPECT_EQ(host->log[1].second, "0.03");
    EXPECT_EQ(host->log[2].second, "0.03b");
}

// The callback removes its own entry while that entry is being run, which must neither break the
// scheduler nor queue another run.
TEST_F(TimingTest, RepeatingCallByNameCancelsFromItsOwnCallback) {
    int n = 0;
    host->InvokeRepeating([&] {
        ++n;
        if (n == 3) host->CancelInvoke("blink");
    }, 0.0f, 1.0f, "blink");
    EXPECT_TRUE(host->IsInvoking("blink"));
    // Six seconds leave room for several more runs at one per second, so a count of 3 shows that
    // the cancel took effect.
    Step(60, 0.1);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(host->IsInvoking("blink"));
}

TEST_F(TimingTest, InvokeByOperationName) {
    host->Invoke("Tick", 0.5f);
    // A second schedule under the same name adds to the first instead of replacing it; otherwise
    // the count would be 2.
    host->InvokeRepeating("Tick", 1.0f, 1.0f);
    Step(25, 0.1);  // 2.5 s: once at 0.5, repeating at 1 and 2
    EXPECT_EQ(host->CountOf("tick"), 3);
}

TEST_F(TimingTest, TimedCallsSurviveDisableAndDeactivationButNotDestruction) {
    host->Invoke([this] { host->Note("a"); }, 0.1f);
    host->SetEnabled(false);
    Find("H")->SetActive(false);
    Step(3, 0.1);
    EXPECT_EQ(host->CountOf("a"), 1);
    Find("H")->SetActive(true);
    // A local counter is used because the host must not be read once its object is destroyed.
    int ran = 0;
    host->Invoke([&] { ++ran; }, 0.25f);
    Destroy(Find("H"));
    // 0.5 s goes well past the 0.25 s delay, so a surviving call would have run.
    Step(5, 0.1);
    EXPECT_EQ(ran, 0);
}

TEST_F(TimingTest, RoutinesWaitInScaledTimeAndAcrossFixedStepChanges) {
    // Routine started synchronously up to its first wait.
    host->StartCoroutine(host->WaitSeconds(0.5, "half"));
    EXPECT_EQ(host->CountOf("half"), 0);
    Time::SetTimeScale(0.5f);
    Step(9, 0.1);  // 0.45 s of game time
    EXPECT_EQ(host->CountOf("half"), 0);
    Time::SetTimeScale(0.0f);
    // Adds no game time, leaving the routine at 0.45 of its 0.5 s.
    Step(5, 0.1);
    EXPECT_EQ(host->CountOf("half"), 0);
    Time::SetTimeScale(1.0f);
    // 0.45 + 0.1 passes 0.5, so a single frame is enough.
    Step(1, 0.1);
    EXPECT_EQ(host->CountOf("half"), 1);

    // Fixed-step waits: none at scale 0; one per fixed step; a changed step length applies at once.
    host->log.clear();
    host->StartCoroutine(host->FixedLoop(100));
    Time::SetTimeScale(0.0f);
    Step(3, 0.1);
    EXPECT_EQ(host->CountOf("fixed"), 0);
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(0.03f);
    // 0.09 s holds three steps of 0.03 s, and the routine resumes once in each, not once per
    // frame.
    Step(1, 0.09);
    const int at003 = host->CountOf("fixed");
    EXPECT_EQ(at003, 3);
    Time::SetFixedDeltaTime(0.001f);
    // Must be read before the next step, which uses up the carried time.
    const double leftover = TimeState::Get().accumulator;
    Step(1, 0.01);
    // Carried time counts at the new step length: with none left over, 0.01 / 0.001 gives 10
    // steps. The 1e-9 keeps a quotient such as 9.9999999 from being cut to 9.
    EXPECT_EQ(host->CountOf("fixed") - at003, static_cast<int>((leftover + 0.01 + 1e-9) / 0.001));
}

// This wait counts frames and not time, so a stopped clock does not hold it back as it does a wait
// in seconds.
TEST_F(TimingTest, NextFrameResumesAtTimeScaleZero) {
    Time::SetTimeScale(0.0f);
    host->StartCoroutine(host->FrameLoop(3));
    Step(3, 0.1);
    EXPECT_EQ(host->CountOf("frame"), 3);
}

TEST_F(TimingTest, RoutinesSurviveDisableButEndWhenTheObjectIsSwitchedOff) {
    // A hundred rounds are far more than the frames run here, so the routine cannot simply finish
    // by itself.
    host->StartCoroutine(host->FrameLoop(100));
    host->SetEnabled(false);
    Step(2);
    EXPECT_EQ(host->CountOf("frame"), 2);
    Find("H")->SetActive(false);
    Step(2);
    // Switching the object on again must not revive the routine: the count stays at 2 and the
    // scheduler holds nothing.
    Find("H")->SetActive(true);
    Step(2);
    EXPECT_EQ(host->CountOf("frame"), 2);
    EXPECT_EQ(engine().scheduler().RoutineCount(), 0u);
}

TEST_F(TimingTest, RoutineOnAnInactiveObjectIsRefusedWithALogLine) {
    Find("H")->SetActive(false);
    TaskHandle h = host->StartCoroutine(host->FrameLoop(1));
    EXPECT_FALSE(h);
    EXPECT_EQ(log().Count("Coroutine couldn't be started"), 1);
    // Runs on to show that the start was refused and not merely postponed.
    Step(2);
    EXPECT_EQ(host->CountOf("frame"), 0);
}

// Two routines that each wait a frame, count it, start the other and end. The new one runs only to
// its own wait before control returns, so the call stack does not grow.
class PingPong : public Behaviour {
    ENG_COMPONENT(PingPong)
public:
    int rounds = 0;
    Task A() {
        co_await NextFrame();
        ++rounds;
        StartCoroutine(B());
    }
    Task B() {
        co_await NextFrame();
        ++rounds;
        StartCoroutine(A());
    }
};
ENG_REGISTER(PingPong);

TEST_F(TimingTest, RoutinesThatStartEachOtherDoNotPileUp) {
    auto* pp = Find("H")->AddComponent<PingPong>();
    pp->StartCoroutine(pp->A());
    Step(2000, 0.01);
    // One round per frame: a routine started during a frame waits for the next one.
    EXPECT_EQ(pp->rounds, 2000);
    // Only the routine now waiting is left; finished ones must have been released.
    EXPECT_EQ(engine().scheduler().RoutineCount(), 1u);
}

TEST_F(TimingTest, DestroyAfterADelayIsNotATimedCallOfItsTarget) {
    // Destroying the component itself or its object later: the host's own timed calls are what
    // IsInvoking reports and CancelInvoke cancels; the destroy still comes.
    for (const bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object" : "component");
        SetUp();
        // Tracks the host across its destruction; the raw pointer may be used only while this
        // still tests true.
        Ref<Host> ref = host;
        if (wholeObject) Destroy(&host->gameObject(), 0.5f);
        else Destroy(host, 0.5f);
        EXPECT_FALSE(host->IsInvoking());
        host->Invoke([this] { host->Note("call"); }, 0.2f, "call");
        EXPECT_TRUE(host->IsInvoking());
        host->CancelInvoke();
        host->CancelInvoke("call");
        EXPECT_FALSE(host->IsInvoking());
        // 0.4 s is past the 0.2 s call but short of the 0.5 s destroy, so both the cancel and the
        // survival are checked.
        Step(4, 0.1);
        ASSERT_TRUE(ref) << "destroyed before its delay";
        EXPECT_EQ(host->CountOf("call"), 0);
        // Brings the total to 0.6 s, past the destroy.
        Step(2, 0.1);
        EXPECT_FALSE(ref) << "CancelInvoke cancelled a destroy";
        // Destroying just the component must leave its object in the scene.
        EXPECT_EQ(Find("H") == nullptr, wholeObject);
        TearDown();
    }
}

TEST_F(TimingTest, AtMostAThousandFixedStepsRunInOneFrameAndTheRestIsDropped) {
    // More rounds than the cap allows, so the routine's count is limited by the steps and not by
    // its own loop.
    host->StartCoroutine(host->FixedLoop(5000));
    Time::SetFixedDeltaTime(0.0001f);
    const uint64_t s0 = Time::fixedStepCount();
    const double t0 = Time::time();
    Step(1, 0.25);  // 2500 steps' worth
    EXPECT_EQ(Time::fixedStepCount() - s0, 1000u);
    EXPECT_EQ(host->CountOf("fixed"), 1000);
    EXPECT_NEAR(Time::time() - t0, 0.25, 1e-6) << "game time itself is not capped";
    EXPECT_LE(Time::fixedTime(), Time::time());
    // The 1500 steps left over are not carried into the next frame.
    const uint64_t s1 = Time::fixedStepCount();
    Step(1, 0.001);
    // 0.001 / 0.0001 is 10 steps, give or take one for rounding. Carrying over the 1500 would hit
    // the cap of 1000 again.
    EXPECT_NEAR(static_cast<double>(Time::fixedStepCount() - s1), 10.0, 1.0);
}

TEST_F(TimingTest, MaximumDeltaTimeClampsBeforeScaling) {
    Time::SetTimeScale(0.5f);
    const double t0 = Time::time();
    // The order shows in the result: scaling first would give 1.0, clamped to 0.33333, where the
    // test expects about 0.16667.
    Step(1, 2.0);  // clamped to 0.33333, then halved
    EXPECT_NEAR(Time::time() - t0, 0.33333 * 0.5, 1e-5);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.33333, 1e-5);
}

}  // namespace
