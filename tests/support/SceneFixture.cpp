/*
 * Owns one engine host and its log capture per test and moves the host forward by explicit frames.
 * SetUp or Restart creates the pair, a load method brings in a scene and the Step methods run it;
 * TearDown destroys both, so nothing that reaches the engine may be called after it.
 */
#include "tests/support/SceneFixture.h"

namespace longshot::test {

void SceneFixture::SetUp() {
    eng::Debug::SetConsole(std::getenv("LONGSHOT_TEST_LOG") != nullptr);
    Restart();
}

void SceneFixture::Restart() {
    // The old host goes before its log does, and the new log exists before the new host, so
    // start-up messages are captured.
    mHost.reset();
    mLog = std::make_unique<eng::LogCapture>();
    mHost = std::make_unique<Host>(options);
}

void SceneFixture::LeaveScene() {
    engine().LoadSceneFromString(R"({"name": "Empty", "objects": []})", "empty.json");
}

void SceneFixture::Fresh() {
    LeaveScene();
    Restart();
}

void SceneFixture::TearDown() {
    mHost.reset();
    mLog.reset();
}

void SceneFixture::LoadString(const std::string& json, const std::string& label) {
    std::string error;
    ASSERT_TRUE(engine().LoadSceneFromString(json, label, &error)) << error;
}

void SceneFixture::Load(const std::string& nameOrPath) {
    std::string error;
    ASSERT_TRUE(engine().LoadSceneNow(nameOrPath, &error)) << error;
}

void SceneFixture::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) mHost->Frame(dt);
}

void SceneFixture::StepSeconds(double seconds, double dt) {
    // Adding 0.5 rounds to the nearest frame: a quotient of 29.99 gives 30 frames, not 29.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames, dt);
}

bool SceneFixture::StepUntil(const std::function<bool()>& pred, double maxSeconds, double dt) {
    const int frames = static_cast<int>(maxSeconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        mHost->Frame(dt);
    }
    // The last frame may have fulfilled the condition, so it is checked once more.
    return pred();
}

}  // namespace longshot::test
