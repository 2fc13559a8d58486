/*
 * Checks a key-value settings facade whose values carry a type: int, float or string. The facade
 * forwards to whichever store was last installed with SetStore, so the fixture tests write through
 * the facade and then inspect the store itself. Passing null to SetStore switches to an internal
 * store that keeps its values, which is why the test without the fixture has to clear it. The
 * installed store is shared by the whole process, so each test must leave the facade detached from
 * its own local stores.
 */
#include "engine/runtime/PlayerPrefs.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Every test runs against its own memory store installed in the facade, and leaves no store behind.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetStore(&mStore); }
    // The facade refers to the installed store by address, so it must let go before mStore is
    // destroyed with the fixture.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // GoogleTest builds a new fixture for each test, so the entries start out empty.
    MemoryPrefsStore mStore;
};

enum class EWrite { Int, Float, String };

void Write(EWrite type, const std::string& key) {
    switch (type) {
        case EWrite::Int: PlayerPrefs::SetInt(key, 42); break;
        case EWrite::Float: PlayerPrefs::SetFloat(key, 0.25f); break;
        case EWrite::String: PlayerPrefs::SetString(key, "stored"); break;
    }
}

// A read does not convert between types. In the "float" row 0.25 is stored, so GetInt gives its
// default -7 rather than a truncated 0, and GetString gives "fallback". HasKey ignores the type
// and stays true.
TEST_F(PlayerPrefsTest, ReadOfAnotherTypeYieldsTheDefault) {
    struct Case {
        const char* name;
        EWrite stored;
        int expectInt;
        float expectFloat;
        const char* expectString;
    };
    // Defaults used for the reads below: -7, -1.5, "fallback".
    const Case cases[] = {
        {"int", EWrite::Int, 42, -1.5f, "fallback"},
        {"float", EWrite::Float, -7, 0.25f, "fallback"},
        {"text", EWrite::String, -7, -1.5f, "stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.stored, "key");
        EXPECT_EQ(PlayerPrefs::GetInt("key", -7), c.expectInt);
        EXPECT_EQ(PlayerPrefs::GetFloat("key", -1.5f), c.expectFloat);
        EXPECT_EQ(PlayerPrefs::GetString("key", "fallback"), c.expectString);
        EXPECT_TRUE(PlayerPrefs::HasKey("key"));
        // Without this, HasKey in the next row could pass on the key left by this one.
        mStore.DeleteAll();
    }
}

TEST_F(PlayerPrefsTest, AbsentKeyReadsAsTheDefaultAndImplicitZeroes) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "GamePlay"), "GamePlay");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    // Reading does not create the key.
    EXPECT_TRUE(mStore.Entries().empty());
}

TEST_F(PlayerPrefsTest, WriteReplacesValueAndTypeAndIsVisibleAtOnce) {
    // Each step overwrites the same key with another type; only the newest type reads back.
    PlayerPrefs::SetInt("k", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
    PlayerPrefs::SetString("k", "True");
    EXPECT_EQ(PlayerPrefs::GetString("k"), "True");
    // The default -1 comes back, not the earlier 3: the old int is gone, not kept beside the text.
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    PlayerPrefs::SetFloat("k", 1.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    PlayerPrefs::SetInt("k", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);

    // Four writes to "k" leave one entry. ASSERT stops the test here if the count is wrong, before
    // at() looks the key up.
    ASSERT_EQ(mStore.Entries().size(), 1u);
    EXPECT_EQ(PrefTypeOf(mStore.Entries().at("k")), EPrefType::Int);
}

TEST_F(PlayerPrefsTest, StoredZeroAndEmptyTextAreValuesNotAbsence) {
    PlayerPrefs::SetInt("zero", 0);
    PlayerPrefs::SetString("empty", "");
    EXPECT_TRUE(PlayerPrefs::HasKey("zero"));
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // The default must differ from the stored value: with the implicit 0, a lost key would pass
    // unnoticed.
    EXPECT_EQ(PlayerPrefs::GetInt("zero", 9), 0);
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
}

TEST_F(PlayerPrefsTest, DeleteAllErasesEveryKeyAndTheStoreStaysUsable) {
    PlayerPrefs::SetInt("TotalCurrency", 500);
    PlayerPrefs::SetFloat("sound", 1.0f);
    PlayerPrefs::SetString("level3Clear", "true");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalCurrency"));
    EXPECT_FALSE(PlayerPrefs::HasKey("sound"));
    EXPECT_FALSE(PlayerPrefs::HasKey("level3Clear"));
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 0);
    EXPECT_TRUE(mStore.Entries().empty());

    PlayerPrefs::SetInt("TotalCurrency", 10);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 10);
}

TEST_F(PlayerPrefsTest, FacadeWritesGoToTheInstalledStore) {
    MemoryPrefsStore other;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetStore(&other);
    EXPECT_EQ(&PlayerPrefs::Store(), &other);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("b", 2);
    EXPECT_TRUE(other.Has("b"));
    EXPECT_FALSE(mStore.Has("b"));
    // Puts the fixture's store back while the local one still exists, and shows that "a" stayed in
    // it during the swap.
    PlayerPrefs::SetStore(&mStore);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST(PlayerPrefsWithoutStore, UsesAnInternalMemoryStore) {
    PlayerPrefs::SetStore(nullptr);
    // Kept to compare addresses later, which proves that the same store returns and not a new one
    // with equal contents.
    PrefsStore& fallback = PlayerPrefs::Store();
    PlayerPrefs::SetInt("Level", 3);
    PlayerPrefs::SetString("level0Clear", "true");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("level0Clear"), "true");
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    EXPECT_TRUE(fallback.IntegrityOk());

    // The fallback outlives an installed store and comes back, values intact, when it is removed.
    {
        MemoryPrefsStore temporary;
        PlayerPrefs::SetStore(&temporary);
        EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
        PlayerPrefs::SetStore(nullptr);
    }
    EXPECT_EQ(&PlayerPrefs::Store(), &fallback);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
    // The internal store keeps its values across SetStore calls, so leftover keys could reach a
    // later test in the same process.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
}

TEST(MemoryPrefsStore, GetReportsTheStoredType) {
    MemoryPrefsStore store;
    EXPECT_FALSE(store.Get("k").has_value());
    // Index 1 picks the variant's float alternative explicitly, so the type does not depend on
    // conversion rules.
    EXPECT_TRUE(store.Set("k", PrefValue(std::in_place_index<1>, 2.0f)));
    std::optional<PrefValue> v = store.Get("k");
    // Dereferencing an empty optional is undefined behaviour, so the test must stop here if the
    // value is missing.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(PrefTypeOf(*v), EPrefType::Float);
    EXPECT_EQ(std::get<float>(*v), 2.0f);
}

}  // namespace
}  // namespace eng
