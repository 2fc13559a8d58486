#pragma once
// The fixture of the runs of the real "GamePlay" scene: loading a mission, the mission manager, the
// panels' state and texts, and leaving the scene cleanly at the end of each test.
#include <string>
#include <vector>

#include "engine/runtime/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/mission/GamePlayManager.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {

/// The score window of the mission-complete panel; its children's paths start with this.
inline const char* const kWindow = "HUD/MissionCompletePanel/Window/";

class GamePlayRun : public SceneFixture {
protected:
    void TearDown() override {
        // Leave cleanly: the renderer's live camera list is only emptied by the OnDisable calls.
        LeaveScene();
        SceneFixture::TearDown();
    }
    /// Loads the "GamePlay" scene on mission `level`.
    void LoadMission(int level) {
        eng::PlayerPrefs::SetInt("Level", level);
        Load("GamePlay");
    }
    GamePlayManager& manager() { return *GamePlayManager::Static.Get(); }
    bool Active(const std::string& path) {
        eng::GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        auto* t = Get<eng::Text>(path);
        return t ? t->text : "<no text at " + path + ">";
    }
    /// The five values of the score window, top to bottom.
    std::vector<std::string> ScoreLines() {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i) out.push_back(TextAt(std::string(kWindow) + "Row" + std::to_string(i) + "/Value"));
        return out;
    }
};

}  // namespace longshot::test
