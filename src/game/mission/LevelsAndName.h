#pragma once
// One mission's record in the gameplay scene's mission table (LevelDetail of GamePlayManager): what
// to switch on and off, where the player stands, the time limit, the kill count and the pay.
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"

struct LevelsAndName {
    int timerInt = 0;            ///< time limit in s; the countdown starts here (at least 1)
    int TimeBonusMin = 0;        ///< time bonus with a tenth of the limit left
    int TimeBonusMax = 0;        ///< time bonus with the whole limit left
    int missionBonus = 0;        ///< fixed bonus added on completion
    std::string lvlDescription;  ///< briefing text
    eng::Asset<eng::Texture> lvlImg;  ///< briefing picture
    int TotalNoOfEnemyKill = 0;  ///< kills that complete the mission
    std::vector<eng::Ref<eng::GameObject>> totalEnemy;            ///< switched on at set-up, in order
    eng::Ref<eng::Transform> playerPosition;                      ///< pose given to the player rig
    std::vector<eng::Ref<eng::GameObject>> gameObjectsToEnable;   ///< switched on at set-up
    std::vector<eng::Ref<eng::GameObject>> gameObjectsToDisable;  ///< switched off at set-up

    /// Kills counted so far in the current mission run (one counter for the whole program).
    static int CurrentEnemyKill;

    void Describe(eng::Schema& s) {
        s.Field("timerInt", timerInt);
        s.Field("TimeBonusMin", TimeBonusMin);
        s.Field("TimeBonusMax", TimeBonusMax);
        s.Field("missionBonus", missionBonus);
        s.Field("lvlDescription", lvlDescription);
        s.Field("lvlImg", lvlImg);
        s.Field("TotalNoOfEnemyKill", TotalNoOfEnemyKill);
        s.Field("totalEnemy", totalEnemy);
        s.Field("playerPosition", playerPosition);
        s.Field("gameObjectsToEnable", gameObjectsToEnable);
        s.Field("gameObjectsToDisable", gameObjectsToDisable);
        s.Static("CurrentEnemyKill", CurrentEnemyKill);
    }
};
