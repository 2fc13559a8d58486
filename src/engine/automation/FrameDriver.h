#pragma once
// What runs a live engine frame by frame: the host of a program or test. The script player and the
// game's autoplay advance the game through it, so they need nothing of the backends behind it.
namespace eng {

class Engine;

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    virtual Engine& engine() = 0;
    /// Runs one frame of `dt` s of real time, with whatever the driver does around a frame
    /// (pumping window events, presenting).
    virtual void Frame(double dt) = 0;
};

}  // namespace eng
