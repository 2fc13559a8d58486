#pragma once
// Autoplay: plays the missions of the gameplay scene the way a player does, through the real aim
// path, for `longshot --headless --autoplay [--mission N]`, the end-to-end tests and the benchmark.
//
// For a mission N it writes "Level" = N, loads "GamePlay" and runs frames. Once the opening fade has
// handed over (gamePlayBool), while kills are missing it picks an alive target of the mission
// record's totalEnemy list (moving ones first, since they may escape), turns the view onto it with
// the view controller's FaceTowards (the operation the script's "aimAt" step uses), raises the
// scope with the zoom control (FPSInputController::ZoombtnClick) and fires with the fire control
// (FPSInputController::ShootbtnClick). A moving target is led: the aim point is where it will be
// when the bullet gets there, unless the shot completes the mission on a target the rifle freezes.
// It fires only when the aim ray meets the target (or, when leading, nothing short of the aim
// point) and no civilian stands near the line of fire up to 30 m beyond the target; otherwise it
// waits for a clear moment. After each shot it waits until the bullet is gone, the kill camera has
// handed back and the time scale is 1 again. It stops at the complete or the fail panel.
//
// Everything runs on the engine's fixed frame step and the seeded random generator, so a run
// repeats frame for frame.
#include <functional>
#include <optional>
#include <string>

namespace eng {
class FrameDriver;
}  // namespace eng

namespace autoplay {

/// How one autoplayed mission ended.
struct MissionResult {
    int mission = 0;
    bool complete = false;
    int score = 0;          ///< gameScore at the complete panel
    std::string reason;     ///< the fail panel's reason line
    double time = 0.0;      ///< game seconds from the mission's load to its end panel
    long long frames = 0;   ///< frames from the mission's load to its end panel
};

/// `autoplay: mission N complete score S time T frames F` or
/// `autoplay: mission N failed reason "R" time T frames F` (T with three decimals).
std::string ResultLine(const MissionResult& r);

/// Reason reported when no end panel showed within the time limit plus a margin.
inline constexpr const char* kNoPanelReason = "no end panel";

/// Plays mission `mission` from a fresh load of "GamePlay" with frames of `dt` s. False only when
/// the scene does not load (reason in `error`).
bool PlayMission(eng::FrameDriver& driver, int mission, double dt, MissionResult& out, std::string& error);

/// The number of missions in the gameplay scene's table (the scene is loaded for it); -1 with the
/// reason in `error` when it does not load.
int MissionCount(eng::FrameDriver& driver, std::string& error);

/// The autoplay command: every mission in order, or only `mission`, with frames of `dt` s. Each
/// result line goes to `print`. Returns 0 when every mission completed, 3 when one did not, 1 for
/// a mission outside the table, 2 when the scene does not load.
int Run(eng::FrameDriver& driver, std::optional<int> mission, double dt,
        const std::function<void(const std::string&)>& print);

}  // namespace autoplay
