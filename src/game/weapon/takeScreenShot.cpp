/*
 * Turns two key presses into screen captures: Take builds a path from the screen size and a saved
 * counter, requests the capture, then advances the counter so the next name differs.
 */
#include "game/weapon/takeScreenShot.h"

#include "engine/render/RenderSystem.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/Screen.h"
#include "game/core/SavedKeys.h"
#include "game/weapon/WeaponLiterals.h"

ENG_REGISTER(takeScreenShot);

void takeScreenShot::Describe(eng::Schema& s) {
    s.Field("key", key);
    s.Field("resolution", resolution);
}

void takeScreenShot::Update() {
    if (eng::Input::GetKeyDown(eng::KeyCode::G)) Take(1);
    if (eng::Input::GetKeyDown(eng::KeyCode::H)) Take(WeaponLiterals::HighScreenShotScale);
}

std::string takeScreenShot::FileName(bool high, int width, int height, int number) {
    // With high set, 1920, 1080 and 4 give the product name plus
    // "_HIGH_ScreenShot-1920X1080-4.png"; Take passes the screen size, not the enlarged one.
    return eng::Application::productName() +
           (high ? WeaponLiterals::HighScreenShotPart : WeaponLiterals::ScreenShotPart) + std::to_string(width) +
           WeaponLiterals::SizeSeparator + std::to_string(height) + "-" + std::to_string(number) +
           WeaponLiterals::PngSuffix;
}

std::string takeScreenShot::Take(int scale) {
    const int W = eng::Screen::width(), H = eng::Screen::height();
    resolution = std::to_string(W) + WeaponLiterals::SizeSeparator + std::to_string(H);
    const int number = eng::PlayerPrefs::GetInt(SavedKeys::Number);
    const std::string path =
        eng::Application::persistentDataPath() + "/" + FileName(scale > 1, W, H, number);
    eng::ScreenCapture::CaptureScreenshot(path, scale);
    // Stored only after the path is built, so G and H pressed in one frame get consecutive
    // numbers.
    eng::PlayerPrefs::SetInt(SavedKeys::Number, number + 1);
    return path;
}
