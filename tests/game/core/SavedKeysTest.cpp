/*
 * Pins down the texts under which progress and settings are stored, by comparing what SavedKeys
 * yields with literals written out here. Keys built from indices come first, then the fixed keys
 * and value texts, and last a set that shows whether keys collide. The tests handle nothing but
 * strings and constants, so they need no scene and no stored data and do not depend on each
 * other's order.
 */
#include "game/core/SavedKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SavedKeys, CompositeKeysJoinDecimalIndicesWithoutSeparator) {
    struct Case {
        std::string built;
        const char* expected;
    };
    // The two indices of a lock key are simply written one after the other, so 5 and 12 give
    // "lock512". Such a key stays unambiguous while both indices have a single digit.
    const Case cases[] = {
        {SavedKeys::LevelClear(0), "level0Clear"},
        {SavedKeys::LevelClear(3), "level3Clear"},
        {SavedKeys::LevelClear(16), "level16Clear"},
        {SavedKeys::PurchaseStatus(0), "Player_Pucharse_status_of_0"},
        {SavedKeys::PurchaseStatus(5), "Player_Pucharse_status_of_5"},
        {SavedKeys::LastSelected(2), "lastSelected2"},
        {SavedKeys::LastTexture(5), "lastTexture5"},
        {SavedKeys::LockKey(2, 0), "lock20"},
        {SavedKeys::LockKey(0, 0), "lock00"},
        {SavedKeys::LockKey(5, 12), "lock512"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

// The spelling is the stored format of every player's progress: "fixing" a typo loses it.
TEST(SavedKeys, FixedKeysAndValueTextsKeepTheirStoredSpelling) {
    struct Case {
        const char* constant;
        const char* stored;
    };
    const Case cases[] = {
        {SavedKeys::Level, "Level"},
        {SavedKeys::TotalCurrency, "TotalCurrency"},
        {SavedKeys::TotalBullets, "totalbullets"},
        {SavedKeys::Check1, "Check1"},
        {SavedKeys::LastId, "lastId"},
        {SavedKeys::Sounds, "Sounds"},
        {SavedKeys::BG, "BG"},
        {SavedKeys::QualityLevel, "QualityLevel"},
        {SavedKeys::Sound, "sound"},
        {SavedKeys::Music, "music"},
        {SavedKeys::FirsTime, "FirsTime"},
        {SavedKeys::Time, "Time"},
        {SavedKeys::Number, "number"},
        {SavedKeys::TrueText, "true"},
        {SavedKeys::SelectedText, "True"},
        {SavedKeys::UnselectedText, "False"},
        {SavedKeys::LastReward, "LastReward"},
        {SavedKeys::LastRewardTime, "LastRewardTime"},
        {SavedKeys::DebugTime, "DebugTime"},
    };
    // The constants are C strings, so STREQ is needed to compare their characters and not their
    // addresses. Case matters: "Sounds" and "sound" are different keys, as "true" and "True" are
    // different values.
    for (const Case& c : cases) EXPECT_STREQ(c.constant, c.stored);
    EXPECT_EQ(SavedKeys::OwnedValue, 1);
    EXPECT_EQ(SavedKeys::SwitchedOffValue, 1);
}

TEST(SavedKeys, NoGameKeyCollidesWithAnotherOrWithTheDailyRewardKeys) {
    std::set<std::string> keys = {SavedKeys::Level,  SavedKeys::TotalCurrency, SavedKeys::TotalBullets,
                                  SavedKeys::Check1, SavedKeys::LastId,        SavedKeys::Sounds,
                                  SavedKeys::BG,     SavedKeys::QualityLevel,  SavedKeys::Sound,
                                  SavedKeys::Music,  SavedKeys::FirsTime,      SavedKeys::Time,
                                  SavedKeys::Number};
    std::size_t expected = keys.size();
    for (int n = 0; n < 17; ++n) keys.insert(SavedKeys::LevelClear(n));
    for (int w = 0; w < 10; ++w) {
        keys.insert(SavedKeys::PurchaseStatus(w));
        keys.insert(SavedKeys::LastSelected(w));
        keys.insert(SavedKeys::LastTexture(w));
        for (int c = 0; c < 10; ++c) keys.insert(SavedKeys::LockKey(w, c));
    }
    // A set ignores a text it already holds, so a collision leaves it smaller than this sum. The
    // 13 fixed keys plus 17 + 30 + 100 built ones make 160.
    expected += 17 + 10 * 3 + 10 * 10;
    EXPECT_EQ(keys.size(), expected);
    // These keys are looked up and not inserted, so a game key with the same text is reported by
    // name.
    for (const char* owned : {SavedKeys::LastReward, SavedKeys::LastRewardTime, SavedKeys::DebugTime})
        EXPECT_EQ(keys.count(owned), 0u) << owned;
}

}  // namespace
