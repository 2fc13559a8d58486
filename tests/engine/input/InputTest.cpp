/*
 * Feeds raw window events to InputDevice, starts a frame with Input::BeginFrame and checks what
 * Input then reports for touches, keys, mouse and screen size. Events wait in a queue until
 * BeginFrame applies them, so a query made before that call still sees the previous frame. Input
 * and InputDevice are used through static calls with shared state, which is why the fixture resets
 * them around each test and the table tests reset them again before each row. Touches show one
 * phase per finger per frame and carry the rest over, while key and button presses and releases
 * show at once.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// One raw touch event in window pixels (top-left origin).
struct Ev {
    char  kind;   // 'd' down, 'm' move, 'u' up, 'c' cancel
    int   id;
    // The default spot lets rows leave out coordinates. A bare {'m', 0} is therefore a move to
    // where a bare {'d', 0} landed, which the "same spot" row relies on. A cancel ignores x and y.
    float x = 100.0f;
    float y = 100.0f;
};

// Hands the events over in list order without starting a frame, so several of them can pile up
// before one BeginFrame.
void Feed(const std::vector<Ev>& events) {
    for (const Ev& e : events) {
        switch (e.kind) {
            case 'd': InputDevice::TouchDown(e.id, e.x, e.y); break;
            case 'm': InputDevice::TouchMove(e.id, e.x, e.y); break;
            case 'u': InputDevice::TouchUp(e.id, e.x, e.y); break;
            case 'c': InputDevice::TouchCancel(e.id); break;
            // FAIL returns from Feed alone, and only a void function may use it. The caller goes
            // on to its BeginFrame with the events fed so far.
            default: FAIL() << "bad event kind " << e.kind;
        }
    }
}

// "id:Phase id:Phase ..." in the order Input reports the touches; "" when there are none.
std::string Describe() {
    std::string out;
    for (const Touch& t : Input::touches()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t.fingerId) + ':' + TouchPhaseName(t.phase);
    }
    return out;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    // Resetting afterwards too keeps a held key or finger from leaking into tests in the same
    // process that do not use this fixture.
    void TearDown() override { Input::Reset(); }

    // Feeds first and begins the frame second, so the events belong to the frame being started.
    // Frame() with no arguments is a frame without input.
    static void Frame(const std::vector<Ev>& events = {}, float dt = kDt) {
        Feed(events);
        Input::BeginFrame(dt);
    }
};

// [SECTION] Touch phases

struct PhaseCase {
    const char* name;
    // Entry f pairs with expected[f]. An empty inner list is a frame without events, used to see
    // what is carried over or goes stationary.
    std::vector<std::vector<Ev>> frames;   // events fed before each BeginFrame
    std::vector<std::string> expected;     // Describe() after each BeginFrame
};

// A finger shows one phase per frame, and events that would hide a phase wait. In "two taps of one
// finger in one frame" all four events arrive before frame 0, yet the frames read Began, Ended,
// Began, Ended and then nothing. A move followed by a lift is the exception: for a finger already
// down they merge into one Ended.
TEST_F(InputTest, TouchPhaseSequences) {
    const std::vector<PhaseCase> cases = {
        {"down", {{{'d', 0}}, {}}, {"0:Began", "0:Stationary"}},
        {"down then move", {{{'d', 0}}, {{'m', 0, 120, 100}}, {}},
         {"0:Began", "0:Moved", "0:Stationary"}},
        {"move to the same spot is stationary", {{{'d', 0}}, {{'m', 0}}}, {"0:Began", "0:Stationary"}},
        {"down and move in one frame: the move shows next frame",
         {{{'d', 0}, {'m', 0, 150, 100}}, {}, {}}, {"0:Began", "0:Moved", "0:Stationary"}},
        {"down and up in one frame", {{{'d', 0}, {'u', 0}}, {}, {}}, {"0:Began", "0:Ended", ""}},
        {"down, move, up in one frame", {{{'d', 0}, {'m', 0, 150, 100}, {'u', 0, 150, 100}}, {}, {}},
         {"0:Began", "0:Ended", ""}},
        {"down, stationary frames, up", {{{'d', 0}}, {}, {}, {{'u', 0}}, {}},
         {"0:Began", "0:Stationary", "0:Stationary", "0:Ended", ""}},
        {"move and up in one frame end it at once",
         {{{'d', 0}}, {{'m', 0, 130, 100}, {'u', 0, 140, 100}}, {}},
         {"0:Began", "0:Ended", ""}},
        {"cancel", {{{'d', 0}}, {{'c', 0}}, {}}, {"0:Began", "0:Canceled", ""}},
        {"down and cancel in one frame", {{{'d', 0}, {'c', 0}}, {}, {}}, {"0:Began", "0:Canceled", ""}},
        {"two taps of one finger in one frame", {{{'d', 0}, {'u', 0}, {'d', 0}, {'u', 0}}, {}, {}, {}, {}},
         {"0:Began", "0:Ended", "0:Began", "0:Ended", ""}},
        {"lift and press again in one frame", {{{'d', 0}}, {{'u', 0}, {'d', 0}}, {}},
         {"0:Began", "0:Ended", "0:Began"}},
        {"two fingers, the first lifts", {{{'d', 0}}, {{'d', 1}}, {{'u', 0}}, {}},
         {"0:Began", "0:Stationary 1:Began", "0:Ended 1:Stationary", "1:Stationary"}},
        {"order is the order of going down, not of ids", {{{'d', 3}, {'d', 1}}, {}},
         {"3:Began 1:Began", "3:Stationary 1:Stationary"}},
        {"a finger that comes back goes to the end", {{{'d', 0}}, {{'d', 1}}, {{'u', 0}}, {{'d', 0}}},
         {"0:Began", "0:Stationary 1:Began", "0:Ended 1:Stationary", "1:Stationary 0:Began"}},
        {"one finger's carried lift does not hold back another",
         {{{'d', 0}, {'u', 0}, {'d', 1}}, {{'u', 1}}, {}},
         {"0:Began 1:Began", "0:Ended 1:Ended", ""}},
        {"events for unknown fingers are ignored", {{{'m', 5}, {'u', 5}, {'c', 6}}}, {""}},
        {"events after the lift are ignored", {{{'d', 0}}, {{'u', 0}, {'m', 0, 200, 200}, {'c', 0}}, {}},
         {"0:Began", "0:Ended", ""}},
        {"a second down without an up moves the finger", {{{'d', 0}}, {{'d', 0, 300, 100}}, {}},
         {"0:Began", "0:Moved", "0:Stationary"}},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not per row, and some rows end with a finger still down, such
        // as "lift and press again in one frame".
        Input::Reset();
        // Guards the expected[f] lookup below. A mismatch ends the whole test, not just this row.
        ASSERT_EQ(c.frames.size(), c.expected.size());
        for (size_t f = 0; f < c.frames.size(); ++f) {
            Frame(c.frames[f]);
            EXPECT_EQ(Describe(), c.expected[f]) << "frame " << f;
        }
    }
}

TEST_F(InputTest, TouchDeltasAreSinceLastFrameAndYUp) {
    Frame({{'d', 0, 100, 100}});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f));
    EXPECT_EQ(Input::GetTouch(0).deltaTime, 0.0f);

    // Several moves in one frame add up to one delta; moving up the screen is +y.
    Frame({{'m', 0, 105, 95}, {'m', 0, 110, 80}});
    // From window (100, 100) to (110, 80): x grows by 10, and 20 pixels up the window becomes +20.
    // The stop at (105, 95) leaves no trace of its own.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaTime, kDt);

    Frame();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f));

    // The lift carries the last bit of motion; finger moving down gives delta y < 0.
    Frame({{'u', 0, 110, 110}});
    EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::Ended);
    // The last window y was 80 and the lift is at 110, so y goes from 640 to 610, a delta of -30.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f, -30.0f));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(110.0f, 720.0f - 110.0f));
}

TEST_F(InputTest, CarriedMoveKeepsTheLandingPointAndTheDelta) {
    Frame({{'d', 0, 100, 100}, {'m', 0, 160, 100}});
    // The move to 160 has already been fed, but the Began frame still reports the landing point, x
    // 100 and y 720 - 100 = 620. The 60 pixels appear one frame later as the delta.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.0f, 620.0f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(160.0f, 620.0f));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(60.0f, 0.0f));
}

// TouchCancel takes no coordinates, so the touch is reported where it was last seen: 720 - 700
// gives y 20, with no motion.
TEST_F(InputTest, CanceledTouchKeepsItsLastPosition) {
    Frame({{'d', 0, 40, 700}});
    Frame({{'c', 0}});
    EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(40.0f, 20.0f));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f));
}

// GetTouch takes an index into the current touches, not a finger id: finger 4 is alone on the
// screen and sits at index 0. An index past either end gives a touch whose fingerId is -1.
TEST_F(InputTest, GetTouchOutOfRangeIsNoFinger) {
    Frame({{'d', 4}});
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(1).fingerId, -1);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
}

// [SECTION] Coordinates

TEST_F(InputTest, TopLeftInBottomLeftOut) {
    struct Row {
        glm::vec2 in, out;
    };
    // The corners show that y 0 maps to the full height and back, not to height - 1. The middle
    // row, 360 of 720, maps to itself, and x passes through unchanged.
    const Row rows[] = {
        {{0, 0}, {0, 720}},
        {{1280, 720}, {1280, 0}},
        {{100, 200}, {100, 520}},
        {{640, 360}, {640, 360}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "in " << r.in.x << "," << r.in.y);
        Input::Reset();
        Input::SetScreenSize(1280, 720);
        InputDevice::TouchDown(0, r.in.x, r.in.y);
        InputDevice::MouseMove(r.in.x, r.in.y);
        Input::BeginFrame(kDt);
        // Exact comparison works here because whole numbers of this size have exact float values.
        EXPECT_EQ(Input::GetTouch(0).position, r.out);
        EXPECT_EQ(Input::mousePosition(), r.out);
        // Converting back with H - y gives the window pixel again.
        EXPECT_EQ(Input::screenHeight() - Input::GetTouch(0).position.y, r.in.y);
    }
}

// A size change takes its place in the event queue. Finger 0 came before it and is converted with
// height 720, giving 620; finger 1 came after it and is converted with 400, giving 300.
TEST_F(InputTest, ScreenSizeEventAppliesToLaterEventsOnly) {
    InputDevice::TouchDown(0, 10, 100);
    InputDevice::ScreenSize(800, 400);
    InputDevice::TouchDown(1, 10, 100);
    Input::BeginFrame(kDt);
    EXPECT_EQ(Input::GetTouch(0).position.y, 620.0f);
    EXPECT_EQ(Input::GetTouch(1).position.y, 300.0f);
    EXPECT_EQ(Input::screenWidth(), 800);

    Input::SetScreenSize(0, 500);   // ignored
    // The height is still 400 and not 500, so a zero width discards the whole call, not just the
    // width.
    EXPECT_EQ(Input::screenHeight(), 400);
}

// [SECTION] Keys

struct KeyFrame {
    std::vector<std::pair<char, KeyCode>> events;   // 'd' down, 'u' up
    // down and up tell what happened during the frame and may both be true; held is the state
    // after its last event.
    bool down, up, held;                            // for KeyCode::R after the frame
};

// Key events are not spread over frames as touches are. A press and release within one frame set
// both down and up in that frame and leave held false; a release and new press set all three.
TEST_F(InputTest, KeySequences) {
    const std::vector<std::pair<const char*, std::vector<KeyFrame>>> cases = {
        {"press, hold, release",
         {{{{'d', KeyCode::R}}, true, false, true},
          {{}, false, false, true},
          {{{'u', KeyCode::R}}, false, true, false},
          {{}, false, false, false}}},
        {"down and up in one frame",
         {{{{'d', KeyCode::R}, {'u', KeyCode::R}}, true, true, false}, {{}, false, false, false}}},
        {"release and press again in one frame",
         {{{{'d', KeyCode::R}}, true, false, true},
          {{{'u', KeyCode::R}, {'d', KeyCode::R}}, true, true, true},
          {{}, false, false, true}}},
        {"auto-repeat downs do not go down again",
         {{{{'d', KeyCode::R}}, true, false, true}, {{{'d', KeyCode::R}}, false, false, true}}},
        {"an up without a down is ignored", {{{{'u', KeyCode::R}}, false, false, false}}},
        {"other keys do not touch R",
         {{{{'d', KeyCode::F}, {'u', KeyCode::G}, {'d', KeyCode::Escape}}, false, false, false}}},
    };
    for (const auto& [name, frames] : cases) {
        SCOPED_TRACE(name);
        // The "release and press again" row ends with R held. Without a reset, the first down of
        // the auto-repeat row would count as a repeat and not as a press.
        Input::Reset();
        for (size_t f = 0; f < frames.size(); ++f) {
            for (const auto& [kind, key] : frames[f].events) {
                // Rows must use 'd' or 'u', since any other letter is taken as an up.
                if (kind == 'd') InputDevice::KeyDown(key);
                else InputDevice::KeyUp(key);
            }
            Input::BeginFrame(kDt);
            EXPECT_EQ(Input::GetKeyDown(KeyCode::R), frames[f].down) << "frame " << f;
            EXPECT_EQ(Input::GetKeyUp(KeyCode::R), frames[f].up) << "frame " << f;
            EXPECT_EQ(Input::GetKey(KeyCode::R), frames[f].held) << "frame " << f;
        }
    }
}

// A tap shorter than a frame is visible only through GetKeyDown and GetKeyUp; code that polls
// GetKey would miss it.
TEST_F(InputTest, BackKeyTappedWithinOneFrameShowsDownAndUpOnEscape) {
    InputDevice::KeyDown(KeyCodeFromName("Back"));
    InputDevice::KeyUp(KeyCodeFromName("Back"));
    Input::BeginFrame(kDt);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

// Out-of-range codes are tried on both sides, as events and as queries, including a negative one
// made by a cast.
TEST_F(InputTest, InvalidKeyCodesAreNeverPressed) {
    InputDevice::KeyDown(KeyCode::None);
    InputDevice::KeyDown(KeyCode::Count);
    InputDevice::KeyDown(static_cast<KeyCode>(-3));
    Input::BeginFrame(kDt);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(-3)));
}

// Several names may lead to one key, and case does not matter in the rows that try it. Near misses
// such as "F13", "AA" or "Shift" without a side give None, not the closest key.
TEST(KeyCodeNames, ScriptNames) {
    const std::pair<const char*, KeyCode> rows[] = {
        {"Escape", KeyCode::Escape},   {"escape", KeyCode::Escape},     {"Back", KeyCode::Escape},
        {"A", KeyCode::A},             {"z", KeyCode::Z},               {"R", KeyCode::R},
        {"0", KeyCode::Alpha0},        {"9", KeyCode::Alpha9},          {"Alpha5", KeyCode::Alpha5},
        {"Space", KeyCode::Space},     {"Return", KeyCode::Return},     {"Enter", KeyCode::Return},
        {"Tab", KeyCode::Tab},         {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift},
        {"UpArrow", KeyCode::UpArrow}, {"Left", KeyCode::LeftArrow},    {"F1", KeyCode::F1},
        {"F12", KeyCode::F12},
        {"", KeyCode::None},           {"F13", KeyCode::None},          {"Shift", KeyCode::None},
        {"AA", KeyCode::None},         {"None", KeyCode::None},
    };
    for (const auto& [name, key] : rows) EXPECT_EQ(KeyCodeFromName(name), key) << '"' << name << '"';
}

// The loop runs up to Count, so a key added to the enum before Count is checked here without a new
// row.
TEST(KeyCodeNames, EveryKeyRoundTripsThroughItsName) {
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const KeyCode key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(KeyCodeName(KeyCode::Count), "None");
}

// [SECTION] Mouse

TEST_F(InputTest, MouseButtonsWheelAndRelativeMotion) {
    InputDevice::MouseButton(1, true);
    InputDevice::MouseButton(0, true);
    InputDevice::MouseButton(0, false);
    InputDevice::MouseButton(7, true);   // no such button
    InputDevice::MouseWheel(1.0f);
    InputDevice::MouseWheel(2.0f);
    InputDevice::MouseRelative(3.0f, 4.0f);
    InputDevice::MouseRelative(1.0f, -10.0f);
    Input::BeginFrame(kDt);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f, 3.0f));
    EXPECT_EQ(Input::mouseRelativeDelta(), glm::vec2(4.0f, 6.0f));   // y up: -4 + 10
    EXPECT_EQ(Input::touchCount(), 0);   // the mouse is no finger unless asked

    // A frame without events clears the press flags, scroll and relative motion, while button 1
    // stays held until its release.
    Input::BeginFrame(kDt);
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.0f));
    EXPECT_EQ(Input::mouseRelativeDelta(), glm::vec2(0.0f));

    InputDevice::MouseButton(1, false);
    Input::BeginFrame(kDt);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

// [SECTION] Mouse as finger

TEST_F(InputTest, LeftButtonActsAsFingerZero) {
    Input::SetMouseAsTouch(true);
    InputDevice::MouseMove(200, 100);   // hover: no finger
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "");

    // The button event carries no position, so the finger lands at the last mouse position, (200,
    // 100) in the window.
    InputDevice::MouseButton(0, true);
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "0:Began");
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(200.0f, 620.0f));

    InputDevice::MouseMove(230, 140);
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "0:Moved");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30.0f, -40.0f));

    InputDevice::MouseButton(1, true);   // other buttons are not fingers
    InputDevice::MouseButton(1, false);
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "0:Stationary");

    InputDevice::MouseButton(0, false);
    InputDevice::MouseMove(500, 500);   // after the release: hover again
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "0:Ended");
    // Event order decides this: the release came before the move to (500, 500), so the finger ends
    // at its last dragged spot, y 720 - 140 = 580.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(230.0f, 580.0f));
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "");
}

TEST_F(InputTest, MouseClickWithinOneFrameIsATapOverTwoFrames) {
    Input::SetMouseAsTouch(true);
    InputDevice::MouseMove(10, 10);
    InputDevice::MouseButton(0, true);
    InputDevice::MouseButton(0, false);
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "0:Began");
    // The two views of one click differ: the button shows its press at once, while the finger
    // needs a second frame for its Ended.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "0:Ended");
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "");
}

// The finger ends as Canceled at the next BeginFrame, not as Ended, so the switch does not look
// like a lift. The real button release that follows must not produce another touch.
TEST_F(InputTest, SwitchingMouseAsTouchOffWhileHeldCancelsTheFinger) {
    Input::SetMouseAsTouch(true);
    InputDevice::MouseButton(0, true);
    Input::BeginFrame(kDt);
    Input::SetMouseAsTouch(false);
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "0:Canceled");
    InputDevice::MouseButton(0, false);
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "");
}

// [SECTION] Tap count

TEST_F(InputTest, QuickTapsAtOneSpotCountUp) {
    struct Row {
        const char* name;
        float gapSeconds;    // between the first lift and the second press
        float secondX;       // where the second tap lands (first at 100)
        float firstDragTo;   // where the first touch goes before lifting back at 100
        int expected;
    };
    // The rows lie on both sides of the limits without fixing them: 30 pixels off still counts and
    // 300 does not, a 0.1 second gap counts and 0.5 does not.
    const Row rows[] = {
        {"quick, same spot", 0.1f, 100, 100, 2},
        {"quick, a little off", 0.1f, 130, 100, 2},
        {"quick, far away", 0.1f, 400, 100, 1},
        {"too slow", 0.5f, 100, 100, 1},
        {"first touch was a drag out and back", 0.1f, 100, 300, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Input::Reset();
        Frame({{'d', 0, 100, 100}});
        EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
        // In the rows with 100 this is a move to the same spot. The last row goes to 300 and lifts
        // back at 100, so comparing only landing and lifting points would wrongly see a tap.
        Frame({{'m', 0, r.firstDragTo, 100}});
        Frame({{'u', 0, 100, 100}});
        Frame({}, r.gapSeconds);   // the finger is gone
        // A different finger id shows that the count follows time and place, not the finger.
        Frame({{'d', 1, r.secondX, 100}});
        EXPECT_EQ(Input::GetTouch(0).tapCount, r.expected);
    }
}

TEST_F(InputTest, ThirdQuickTapCountsThree) {
    for (int tap = 1; tap <= 3; ++tap) {
        Frame({{'d', 0}, {'u', 0}}, 0.05f);
        EXPECT_EQ(Input::GetTouch(0).tapCount, tap);
        // Lets the carried lift show before the next pass. Without this frame, the next tap would
        // wait behind the lift and GetTouch(0) would still be the old touch with the old count.
        Frame({}, 0.05f);   // Ended
    }
}

// [SECTION] Reset

TEST_F(InputTest, ResetForgetsEverything) {
    Input::SetScreenSize(640, 480);
    Input::SetMouseAsTouch(true);
    InputDevice::KeyDown(KeyCode::LeftShift);
    InputDevice::MouseButton(2, true);
    Frame({{'d', 2}, {'u', 2}, {'d', 2}});     // carries the lift and the second press
    InputDevice::TouchDown(5, 1, 1);           // queued, never applied
    // Proves the key was really down, so that the false after Reset means something.
    ASSERT_TRUE(Input::GetKey(KeyCode::LeftShift));

    Input::Reset();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetMouseButton(2));
    EXPECT_FALSE(Input::mouseAsTouch());
    EXPECT_EQ(Input::screenWidth(), 1280);
    EXPECT_EQ(Input::screenHeight(), 720);
    EXPECT_TRUE(Input::Device().Empty());
    // Had Reset kept the carried lift, the second press or the queued finger 5, they would surface
    // in this frame.
    Input::BeginFrame(kDt);
    EXPECT_EQ(Describe(), "");
}

}  // namespace
}  // namespace eng
