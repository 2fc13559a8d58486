#pragma once
// Every preference key the game reads or writes, with the value texts stored under them.
//
// The names, their spelling (typos included) and the value texts are the stored format of a player's
// progress: changing one silently resets that progress on every device. Composite keys join a prefix,
// decimal indices (no sign, no leading zeros, no separator) and sometimes a suffix, so LockKey(1, 12)
// and LockKey(11, 2) are the same key: weapon indices must stay below 10.
#include <string>

namespace SavedKeys {

// --- Fixed keys ------------------------------------------------------------------------------------
inline constexpr const char* Level = "Level";                  ///< int: mission the gameplay scene sets up
inline constexpr const char* TotalCurrency = "TotalCurrency";  ///< int: coin balance
inline constexpr const char* TotalBullets = "totalbullets";    ///< int: rounds bought in the armory
inline constexpr const char* Check1 = "Check1";                ///< int: 1 once the armory's first run is done
inline constexpr const char* LastId = "lastId";                ///< int: index of the selected weapon
inline constexpr const char* Sounds = "Sounds";                ///< int: 0 sound effects on, 1 off
inline constexpr const char* BG = "BG";                        ///< int: 0 music on, 1 off
inline constexpr const char* QualityLevel = "QualityLevel";    ///< int: graphics quality index
inline constexpr const char* Sound = "sound";                  ///< float: in-mission effects volume, 0..1
inline constexpr const char* Music = "music";                  ///< float: gun's second source volume
inline constexpr const char* FirsTime = "FirsTime";            ///< int: 1 once the consent manager started
inline constexpr const char* Time = "Time";                    ///< text: local time the video cooldown began
inline constexpr const char* Number = "number";                ///< int: screenshot file name counter

// --- Prefixes and suffixes of composite keys ----------------------------------------------------------
inline constexpr const char* LevelPrefix = "level";
inline constexpr const char* LevelSuffix = "Clear";
inline constexpr const char* PurchaseStatusPrefix = "Player_Pucharse_status_of_";
inline constexpr const char* LastSelectedPrefix = "lastSelected";
inline constexpr const char* LastTexturePrefix = "lastTexture";
inline constexpr const char* LockPrefix = "lock";

// --- Composite keys -----------------------------------------------------------------------------------
/// text "level" + n + "Clear": TrueText when mission n is unlocked.
std::string LevelClear(int mission);
/// int "Player_Pucharse_status_of_" + w: OwnedValue when weapon w is owned.
std::string PurchaseStatus(int weapon);
/// text "lastSelected" + w: SelectedText for the selected weapon, UnselectedText for the others.
std::string LastSelected(int weapon);
/// int "lastTexture" + w: camouflage applied to weapon w.
std::string LastTexture(int weapon);
/// text "lock" + w + c: TrueText when camouflage c of weapon w is owned.
std::string LockKey(int weapon, int camouflage);

// --- Stored value texts (compared exactly; any other text, the empty one included, means no) ---------
inline constexpr const char* TrueText = "true";         ///< unlocked mission, owned camouflage
inline constexpr const char* SelectedText = "True";     ///< the selected weapon
inline constexpr const char* UnselectedText = "False";  ///< every other weapon
inline constexpr int OwnedValue = 1;                    ///< owned weapon, done first-run steps
inline constexpr int SwitchedOffValue = 1;              ///< "Sounds" / "BG" when switched off

// --- Keys of the daily-reward component: its own content; no game key may reuse these names ----------
inline constexpr const char* LastReward = "LastReward";          ///< int
inline constexpr const char* LastRewardTime = "LastRewardTime";  ///< text
inline constexpr const char* DebugTime = "DebugTime";            ///< int

}  // namespace SavedKeys
