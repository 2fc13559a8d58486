#include "game/core/SavedKeys.h"

namespace SavedKeys {

// std::to_string writes a non-negative index with no sign and no leading zeros, as the stored keys need.

std::string LevelClear(int mission) { return LevelPrefix + std::to_string(mission) + LevelSuffix; }

std::string PurchaseStatus(int weapon) { return PurchaseStatusPrefix + std::to_string(weapon); }

std::string LastSelected(int weapon) { return LastSelectedPrefix + std::to_string(weapon); }

std::string LastTexture(int weapon) { return LastTexturePrefix + std::to_string(weapon); }

std::string LockKey(int weapon, int camouflage) {
    return LockPrefix + std::to_string(weapon) + std::to_string(camouflage);
}

}  // namespace SavedKeys
