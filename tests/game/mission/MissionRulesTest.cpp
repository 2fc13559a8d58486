// The pure rules of the mission run: the countdown text and the time bonus.
#include <gtest/gtest.h>

#include "game/mission/GamePlayManager.h"

namespace {

TEST(MissionRules, CountdownShowsTruncatedMinutesAndSeconds) {
    struct Case {
        float remaining;
        const char* shown;
    };
    const Case cases[] = {
        {75.9f, "01:15"}, {9.5f, "00:09"}, {0.0f, "00:00"}, {0.99f, "00:00"}, {-0.016f, "00:00"},
        {59.999f, "00:59"}, {60.0f, "01:00"}, {120.0f, "02:00"}, {600.5f, "10:00"}, {6000.0f, "100:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(GamePlayManager::CountdownText(c.remaining), c.shown) << c.remaining;
}

TEST(MissionRules, TimeBonusIsLinearFromATenthOfTheLimitToAllOfIt) {
    struct Case {
        float remaining;
        int limit, bonusMin, bonusMax;
        int bonus;
    };
    const Case cases[] = {
        {12.0f, 120, 100, 1000, 100},   // a tenth left pays the minimum
        {60.0f, 120, 100, 1000, 500},
        {120.0f, 120, 100, 1000, 1000},  // all of it pays the maximum
        {0.0f, 60, 10, 500, -44},        // less than a tenth falls below the minimum, truncated toward 0
        {6.0f, 60, 10, 500, 10},
        {59.0f, 60, 10, 500, 490},       // 490.93 truncated
        {100.0f, 95, 200, 1000, 1046},   // D = 9 (integer division); beyond the limit keeps growing
        {10.0f, 120, 100, 1000, 83},     // 2 s short of a tenth: 83.3 truncated
        {0.5f, 1, 0, 100, 50},           // D = 0
        {5.0f, 0, 300, 900, 300},        // a limit below 1 s (content error) pays the minimum
        {5.0f, -20, 300, 900, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamePlayManager::TimeBonusFor(c.remaining, c.limit, c.bonusMin, c.bonusMax), c.bonus)
            << "T " << c.remaining << " L " << c.limit;
}

}  // namespace
