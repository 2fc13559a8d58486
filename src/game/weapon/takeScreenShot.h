#pragma once
// takeScreenShot: developer screenshot keys. G saves the screen at its own size, H at five times
// its size, as <product>_ScreenShot-<W>X<H>-<n>.png (or _HIGH_ScreenShot-) in the app's data
// folder, where n is the saved "number", which then grows by one (it counts across launches).
#include <string>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"

class takeScreenShot : public eng::Behaviour {
    ENG_COMPONENT(takeScreenShot)
public:
    eng::KeyCode key = eng::KeyCode::G;  ///< configured; the keys in use are fixed (G and H)
    std::string resolution;              ///< "<W>X<H>" of the last screenshot

    void Describe(eng::Schema& s) override;
    void Update() override;

    /// Takes a screenshot at `scale` times the screen size; returns the file path written to.
    std::string Take(int scale);
    /// The file name for the current screen size and "number" value.
    static std::string FileName(bool high, int width, int height, int number);
};
