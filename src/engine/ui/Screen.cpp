/*
 * Forwards the screen size to Input without keeping a copy, and holds the sleep timeout in a
 * file-level variable that the static reset puts back to kSystemSetting.
 */
#include "engine/ui/Screen.h"

#include "engine/input/Input.h"
#include "engine/runtime/Statics.h"

namespace eng {
namespace {
int sSleepTimeout = Screen::kSystemSetting;
ENG_STATIC_RESET([] { sSleepTimeout = Screen::kSystemSetting; });
}  // namespace

int Screen::width() { return Input::screenWidth(); }
int Screen::height() { return Input::screenHeight(); }
void Screen::SetResolution(int width, int height) { Input::SetScreenSize(width, height); }
int Screen::sleepTimeout() { return sSleepTimeout; }
void Screen::SetSleepTimeout(int value) { sSleepTimeout = value; }

}  // namespace eng
