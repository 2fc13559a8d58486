/*
 * Defines the one kill counter and zeroes it on static reset.
 */
#include "game/mission/LevelsAndName.h"

int LevelsAndName::CurrentEnemyKill = 0;

ENG_STATIC_RESET([] { LevelsAndName::CurrentEnemyKill = 0; });
