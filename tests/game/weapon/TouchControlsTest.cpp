// The touch controls on the rig, the zoom dial, the desktop controls and the developer tools (help
// overlay, screenshots).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backends/null/NullRenderer.h"
#include "engine/input/Input.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/UISystem.h"
#include "game/core/SavedKeys.h"
#include "game/weapon/DesktopControls.h"
#include "game/weapon/HowTo.h"
#include "game/weapon/WeaponLiterals.h"
#include "game/weapon/takeScreenShot.h"
#include "tests/game/weapon/WeaponTestScene.h"

namespace weapon_test {
namespace {

using eng::Input;

// Adds overlay queries to the weapon rig. They read the list of 2D draws that UISystem kept from
// the last frame, so a test has to Step after changing something before it looks for the result on
// screen.
class ControlsTest : public WeaponFixture {
public:
    int Textures() {
        int n = 0;
        for (const eng::Draw2D& d : eng::UISystem::LastOverlayCommands())
            if (d.kind == eng::EDraw2DKind::Texture) ++n;
        return n;
    }
    // Recognises the dial by texture identity: the draw must use the very picture now in xx. Gives
    // null when that picture was not drawn or the dial has none. The pointer leads into UISystem's
    // list, so read it before the next Step.
    const eng::Draw2D* DialDraw() {
        const zoomcontroller& dial = Dial();
        for (const eng::Draw2D& d : eng::UISystem::LastOverlayCommands())
            if (d.texture && dial.xx && d.texture.get() == dial.xx.get()) return &d;
        return nullptr;
    }
};

TEST_F(ControlsTest, StartCapsTheFrameRateAtSixty) {
    Play();
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
}

TEST_F(ControlsTest, DragOnTheViewZoneTurnsTheView) {
    Play();
    FPSController& view = View();
    const float sens = Controls().TouchSensMult;
    Input::Device().TouchDown(0, 300, 500);
    // The press needs a frame of its own, because the drag is measured from the point where the
    // finger landed.
    Step();
    Input::Device().TouchMove(0, 400, 440);  // right and up on the screen
    Step();
    Step();  // the view controller takes this frame's drag in the next one
    // The finger went from x 300 to 400 and from y 500 to 440, giving 100 and 60 pixels. The last
    // Step has already measured a further drag, but the view takes that one only in the Step after
    // it.
    EXPECT_NEAR(view.rotationXtemp, 100 * sens * 15, 1e-4f);
    EXPECT_NEAR(view.rotationYtemp, 60 * sens * 15, 1e-4f);  // up looks up
    const float yaw = view.rotationXtemp;
    Step();  // the finger rests away from the trailing point: the view keeps turning
    EXPECT_GT(view.rotationXtemp, yaw);
    // The right side of the screen is not the view zone.
    Input::Device().TouchUp(0, 400, 440);
    // Lets any drag still on its way to the view run out, so the angle stored next is a steady
    // baseline.
    Step(5);
    const float settled = view.rotationXtemp;
    Input::Device().TouchDown(1, 1500, 500);
    Step();
    Input::Device().TouchMove(1, 1600, 500);
    Step(3);
    EXPECT_FLOAT_EQ(view.rotationXtemp, settled);
}

TEST_F(ControlsTest, FireAndZoomZonesActLikeTheirButtons) {
    // The shipped rig parks these zones off screen (the HUD buttons fire and zoom); put them on it.
    Play();
    FPSInputController& c = Controls();
    // On the 1920 x 1080 screen this anchor puts the zone at x 1700 to 1900 and y 860 to 1060, so
    // the touch at (1800, 960) hits its centre.
    c.touchShoot = TouchScreenVal(eng::Rect{-20, -20, 200, 200}, TouchPosition::BottomRight);
    // Covers x 20 to 220 and y 860 to 1060, which contains the touch at (100, 960).
    c.touchZoom = TouchScreenVal(eng::Rect{20, -20, 200, 200}, TouchPosition::BottomLeft);
    View().SetView(0, 20);
    Input::Device().TouchDown(0, 1800, 960);
    Step();
    EXPECT_EQ(Rifle(0).gunState, 1);  // fired on the press
    Input::Device().TouchUp(0, 1800, 960);
    Step();
    Input::Device().TouchDown(0, 100, 960);
    Step();
    // The finger is still down here. Together with the check after the lift, this tells a toggle
    // on release from one on press.
    EXPECT_FALSE(Gun::Zooming);
    Input::Device().TouchUp(0, 100, 960);
    Step();
    EXPECT_TRUE(Gun::Zooming);  // toggled on the release
}

TEST_F(ControlsTest, DialStepsTheZoomWithinItsAngleLimits) {
    Play();
    zoomcontroller& dial = Dial();
    Gun& gun = Rifle(0);  // four zoom steps
    struct Expect {
        int angle;
        const eng::Asset<eng::Texture>* picture;
    };
    // Each turn adds 3 to the angle, and the picture changes on reaching 9 and 18. The repeated
    // last row is the eighth turn, which is held at 21.
    const Expect up[] = {{3, &dial.x2}, {6, &dial.x2}, {9, &dial.x3}, {12, &dial.x3}, {15, &dial.x3}, {18, &dial.x4},
                         {21, &dial.x4}, {21, &dial.x4}};
    for (const Expect& e : up) {
        dial.Turn(1);
        EXPECT_EQ(dial.rotAngle, e.angle);
        EXPECT_EQ(dial.xx.get(), e.picture->get()) << e.angle;
    }
    EXPECT_EQ(gun.IndexZoom, 3);  // seven steps, bounded by the rifle's list
    // The same angles show the same pictures on the way down, so the picture depends on the angle
    // alone and not on the direction. The last row checks the stop at 0.
    const Expect down[] = {{18, &dial.x4}, {15, &dial.x3}, {12, &dial.x3}, {9, &dial.x3}, {6, &dial.x2},
                           {3, &dial.x2}, {0, &dial.x2}, {0, &dial.x2}};
    for (const Expect& e : down) {
        dial.Turn(-1);
        EXPECT_EQ(dial.rotAngle, e.angle);
        EXPECT_EQ(dial.xx.get(), e.picture->get()) << e.angle;
    }
    EXPECT_EQ(gun.IndexZoom, 0);
}

TEST_F(ControlsTest, DragsOverTheDialAreaTurnItOneStepPerMovedFrame) {
    Play();
    const eng::Rect area = Dial().AreaTouch;
    // Roughly x 1344 to 1728 and y 108 to 396. The height is taken from the screen width, 1920 *
    // 0.15 = 288, so the area does not scale with the screen height.
    EXPECT_EQ(area, (eng::Rect{1920 * 0.7f, 1080 * 0.1f, 1920 * 0.2f, 1920 * 0.15f}));
    // Right and down on the screen (touch delta y negative) turns the dial up.
    Input::Device().TouchDown(0, 1400, 150);
    Step();
    // Every pass moves the finger 20 pixels right and 20 down within one frame, so three frames
    // make three steps of 3 and the angle ends at 9.
    for (int i = 1; i <= 3; ++i) {
        Input::Device().TouchMove(0, 1400.0f + 20 * i, 150.0f + 20 * i);
        Step();
    }
    EXPECT_EQ(Dial().rotAngle, 9);
    EXPECT_EQ(Rifle(0).IndexZoom, 3);
    // From (1460, 210) this is 40 pixels left and 70 up, yet the dial goes back by a single step:
    // the direction counts, not the distance.
    Input::Device().TouchMove(0, 1420, 140);  // left and up
    Step();
    EXPECT_EQ(Dial().rotAngle, 6);
    Input::Device().TouchMove(0, 1440, 130);  // right and up: no step
    Step();
    EXPECT_EQ(Dial().rotAngle, 6);
    Input::Device().TouchMove(0, 1200, 150);  // outside the area
    Step();
    EXPECT_EQ(Dial().rotAngle, 6);
}

TEST_F(ControlsTest, DialDrivesOnlyTheRifleItStartedWith) {
    Play();
    // Rifle(1) is now the gun in hand, but the dial keeps the reference to the first rifle, so the
    // turn reaches neither zoom index.
    Controls().GunSwitchbtnClick();
    Dial().Turn(1);
    EXPECT_EQ(Dial().rotAngle, 3);  // the picture still turns
    EXPECT_EQ(Rifle(1).IndexZoom, 0);
    EXPECT_EQ(Rifle(0).IndexZoom, 0);  // inactive: no zoom step
}

TEST_F(ControlsTest, DialDisablesItsRifleAgainWhenItsObjectReturns) {
    Play();
    // Pins the starting state, so that the disabled rifle at the end must come from switching the
    // player off and on.
    ASSERT_TRUE(Rifle(0).enabled());
    Find("Player")->SetActive(false);
    Find("Player")->SetActive(true);
    EXPECT_FALSE(Rifle(0).enabled());
}

TEST_F(ControlsTest, DialIsDrawnRotatedOnlyWhileTheScopeIsUp) {
    Play();
    Dial().Turn(1);
    Step();
    EXPECT_EQ(DialDraw(), nullptr);
    Controls().ZoombtnClick();
    Step();
    const eng::Draw2D* d = DialDraw();
    // Has to stop the test on null, since the lines below dereference the draw.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->rect, (eng::Rect{1920 * 0.44f, 1080 * 0.05f, 1920 * 0.4f, 1920 * 0.4f}));
    // One turn has set the angle to 3, and the picture turns about the centre of the screen, not
    // about the centre of its own rectangle.
    const eng::Affine2D rotation = eng::Affine2DRotateAround({960, 540}, 3.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row) EXPECT_NEAR(d->transform[col][row], rotation[col][row], 1e-3f);
    EXPECT_EQ(Dial().pivotPoint, (eng::Vector2{960, 540}));
    // Hidden while an object named "Camera" (the kill camera) exists.
    eng::Engine::Current()->CreateObject(WeaponLiterals::KillCameraObject);
    // The overlay list changes only when a frame is drawn, so the new object shows its effect
    // after this Step.
    Step();
    EXPECT_EQ(DialDraw(), nullptr);
}

// --- Desktop controls --------------------------------------------------------------------------------

class DesktopTest : public ControlsTest {
public:
    void SetUp() override {
        ControlsTest::SetUp();
        Play();
        // Must come after Play, because starting the scene would put the flag back to false.
        DesktopControls::mouseLook = true;  // headless runs start with the touch scheme
    }
};

TEST_F(DesktopTest, HeadlessRunStartsWithoutMouseLook) {
    // SetUp has just set the flag to true, so reading false after a fresh load shows that a new
    // start chooses the scheme again.
    Fresh();
    LoadScene();
    EXPECT_FALSE(DesktopControls::mouseLook);
}

TEST_F(DesktopTest, RelativeMouseMotionTurnsTheView) {
    Input::Device().MouseRelative(100, -50);  // right and up
    // One frame reads the motion and the next one turns the view, the same delay as with a touch
    // drag.
    Step(2);
    EXPECT_NEAR(View().rotationXtemp, 100 * 0.01f * 15, 1e-4f);
    // Mouse y grows downwards, so -50 becomes a positive pitch: 50 * 0.01 * 15 = 7.5.
    EXPECT_NEAR(View().rotationYtemp, 50 * 0.01f * 15, 1e-4f);
}

TEST_F(DesktopTest, ButtonsWheelShiftAndQ) {
    View().SetView(0, 20);
    Input::Device().MouseButton(0, true);
    Step();
    EXPECT_EQ(Rifle(0).gunState, 1);
    Input::Device().MouseButton(0, false);
    Input::Device().MouseButton(1, true);
    Step();
    // The right button is still held, so the mouse zooms on the press, whereas the touch zone
    // waits for the release.
    EXPECT_TRUE(Gun::Zooming);
    Input::Device().MouseButton(1, false);
    // Wheel notches map one to one to zoom steps: 2 takes the index from 0 to 2, and -1 later
    // brings it back to 1.
    Input::Device().MouseWheel(2);
    Step();
    EXPECT_EQ(Rifle(0).IndexZoom, 2);
    Input::Device().MouseWheel(-1);
    Step();
    EXPECT_EQ(Rifle(0).IndexZoom, 1);
    Input::Device().KeyDown(eng::KeyCode::LeftShift);
    Step();
    // The target is 0 for as long as Shift is held and returns to 1 on release, so both edges of
    // the key are checked.
    EXPECT_FLOAT_EQ(View().breathHolderValtarget, 0.0f);
    Input::Device().KeyUp(eng::KeyCode::LeftShift);
    Step();
    EXPECT_FLOAT_EQ(View().breathHolderValtarget, 1.0f);
    Input::Device().KeyDown(eng::KeyCode::Q);
    Step();
    EXPECT_EQ(Holder().Current(), &Rifle(1));
}

TEST_F(DesktopTest, MouseRestsWhilePausedOrInTheTouchScheme) {
    View().SetView(0, 20);
    Manager().pauseFun();
    Step();
    EXPECT_FALSE(DesktopControls::WantsCapturedCursor());
    Input::Device().MouseRelative(100, 0);
    Input::Device().MouseButton(0, true);
    Step(2);
    // Lifts the button before the game resumes, so the second half begins with a new press instead
    // of one left over from the pause.
    Input::Device().MouseButton(0, false);
    EXPECT_FLOAT_EQ(View().rotationXtemp, 0.0f);
    EXPECT_EQ(CountCopies("Normal"), 0);
    // pauseFun is a toggle, and this second call resumes play. From here on only the touch scheme
    // can hold the mouse back.
    Manager().pauseFun();
    DesktopControls::mouseLook = false;
    Step();
    Input::Device().MouseRelative(100, 0);
    Input::Device().MouseButton(0, true);
    Step(2);
    EXPECT_FLOAT_EQ(View().rotationXtemp, 0.0f);
    EXPECT_EQ(CountCopies("Normal"), 0);
    Input::Device().KeyDown(eng::KeyCode::Q);  // keys work in both schemes
    Step();
    EXPECT_EQ(Holder().Current(), &Rifle(1));
}

// --- Developer tools -------------------------------------------------------------------------------------

TEST_F(ControlsTest, HelpOverlayCyclesTheActionCameraPresets) {
    SceneOptions o;
    o.extraObjects = R"({ "name": "AS_ActionCamera", "components": [
        { "type": "WeaponTest_AS_ActionCamera", "ActionPresets": [1, 2] }, { "type": "HowTo" } ] })";
    LoadScene(o);
    auto* help = Get<HowTo>("AS_ActionCamera");
    auto* cam = Get<FakeActionCamera>("AS_ActionCamera");
    EXPECT_EQ(help->presetname, "Random Presets");
    // Two presets make 0 and 1 the valid indices. Stepping past 1 gives -1, the random choice, and
    // the next press goes on to 0. The first press already lands on 1, although the label starts
    // out as random.
    const std::pair<int, const char*> steps[] = {{1, "Preset 1"}, {-1, "Random Presets"}, {0, "Preset 0"}, {1, "Preset 1"}};
    for (auto [index, name] : steps) {
        Input::Device().KeyDown(eng::KeyCode::F);
        Step();
        Input::Device().KeyUp(eng::KeyCode::F);
        // A frame with the key up makes the next KeyDown count as a new press.
        Step();
        EXPECT_EQ(cam->PresetIndex, index);
        EXPECT_EQ(help->presetname, name);
    }
    bool shown = false;
    for (const eng::Draw2D& d : eng::UISystem::LastOverlayCommands())
        if (d.text == std::string(WeaponLiterals::HowToText) + "Preset 1") shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(ControlsTest, HelpOverlayWithoutAnActionCameraChangesNothing) {
    SceneOptions o;
    o.extraObjects = R"({ "name": "Help", "components": [ { "type": "HowTo" } ] })";
    LoadScene(o);
    Get<HowTo>("Help")->NextPreset();
    EXPECT_EQ(Get<HowTo>("Help")->presetname, "Random Presets");
}

// The help text names the desktop controls that ButtonsWheelShiftAndQ shows working; it is drawn
// word for word in its corner.
TEST_F(ControlsTest, HelpOverlayNamesTheDesktopControlsInItsCorner) {
    SceneOptions o;
    o.extraObjects = R"({ "name": "Help", "components": [ { "type": "HowTo" } ] })";
    LoadScene(o);
    Step();
    // Spelled out in full instead of built from WeaponLiterals::HowToText, so an accidental edit
    // of that constant fails here.
    const std::string expected =
        "\n  How to play\n\n   - Shoot :Left Mouse\n   - Zoom :Right Mouse\n   - Zoom Scale:Scroll Mouse\n"
        "   - Keep Breath :Hold Left Shift\n   - Switch Guns :Q \n   - Change Bullet Action :F \n     Random Presets";
    int shown = 0;
    for (const eng::Draw2D& d : eng::UISystem::LastOverlayCommands())
        if (d.text == expected) {
            ++shown;
            // The padding is 4 pixels on every side: 20 + 4 = 24, 300 - 8 = 292 and 170 - 8 = 162.
            EXPECT_EQ(d.rect, (eng::Rect{24, 24, 292, 162}));  // the text area (20, 20, 300, 170) less its padding
        }
    EXPECT_EQ(shown, 1);
}

class ScreenshotTest : public longshot::test::SceneFixture {
public:
    void SetUp() override {
        // The size has to be set before the base SetUp runs, which starts the engine with these
        // options.
        options.width = 64;
        options.height = 36;
        SceneFixture::SetUp();
        mDir = ::testing::TempDir() + "weapon_screenshots";
        std::filesystem::create_directories(mDir);
        // Screenshots are saved below the persistent data path, so it points to a temporary folder
        // before the tool is loaded.
        eng::Application::SetPersistentDataPath(mDir);
        LoadString(R"({ "name": "Shots", "objects": [ { "name": "Tool", "components": [ { "type": "takeScreenShot" } ] } ] })");
    }
    std::string mDir;
};

TEST_F(ScreenshotTest, KeysSaveNumberedFilesAtOneAndFiveTimesTheScreen) {
    // The saved counter supplies the number in the file name and goes up by one per shot: G takes
    // 7, H takes 8, and 9 is left for the next.
    eng::PlayerPrefs::SetInt(SavedKeys::Number, 7);
    Input::Device().KeyDown(eng::KeyCode::G);
    Step();
    Input::Device().KeyUp(eng::KeyCode::G);
    Input::Device().KeyDown(eng::KeyCode::H);
    Step();
    Input::Device().KeyUp(eng::KeyCode::H);
    Step();
    EXPECT_EQ(eng::PlayerPrefs::GetInt(SavedKeys::Number), 9);
    EXPECT_EQ(Get<takeScreenShot>("Tool")->resolution, "64X36");
    const std::string product = eng::Application::productName();
    const auto& captures = host().nullRenderer()->Captures();
    // Stops the test on a wrong count, because the checks below index both entries.
    ASSERT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[0].path, mDir + "/" + product + "_ScreenShot-64X36-7.png");
    EXPECT_EQ(captures[0].width, 64);
    EXPECT_EQ(captures[1].path, mDir + "/" + product + "_HIGH_ScreenShot-64X36-8.png");
    EXPECT_EQ(captures[1].width, 320);  // five times the screen, named after the screen size
    EXPECT_EQ(captures[1].height, 180);
}

}  // namespace
}  // namespace weapon_test
