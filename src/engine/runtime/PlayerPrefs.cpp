/*
 * Passes typed reads and writes on to the store in use: the installed one, or a memory store when
 * none is installed. A value travels as a variant whose active alternative records its type, and a
 * read succeeds when that type is the one asked for. Switching stores copies nothing, so values
 * written to the fallback stay behind there.
 */
#include "engine/runtime/PlayerPrefs.h"

namespace eng {

// ---------------------------------------------------------------------------------------------------
// MemoryPrefsStore

std::optional<PrefValue> MemoryPrefsStore::Get(const std::string& key) {
    auto it = mEntries.find(key);
    if (it == mEntries.end()) return std::nullopt;
    return it->second;
}

bool MemoryPrefsStore::Set(const std::string& key, const PrefValue& value) {
    // A plain insert would leave an existing entry as it was; this replaces the value together
    // with its type.
    mEntries.insert_or_assign(key, value);
    return true;
}

bool MemoryPrefsStore::Has(const std::string& key) { return mEntries.count(key) != 0; }

bool MemoryPrefsStore::DeleteAll() {
    mEntries.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// PlayerPrefs

namespace {

PrefsStore* gInstalled = nullptr;

// Function-local so that the fallback exists even when prefs are used during static initialisation.
MemoryPrefsStore& Fallback() {
    static MemoryPrefsStore store;
    return store;
}

// The stored T under key, or def when the key is absent or holds another type.
template <typename T>
T Read(const std::string& key, const T& def) {
    std::optional<PrefValue> value = PlayerPrefs::Store().Get(key);
    if (!value) return def;
    // No conversion between types takes place: after SetInt("a", 3), GetFloat("a", 1.5f) returns
    // 1.5.
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
    return def;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) { return Read<std::int32_t>(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return Read<float>(key, def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return Read<std::string>(key, def);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().Set(key, PrefValue(std::in_place_index<0>, value));
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Store().Set(key, PrefValue(std::in_place_index<1>, value));
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().Set(key, PrefValue(std::in_place_index<2>, value));
}

bool PlayerPrefs::HasKey(const std::string& key) { return Store().Has(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

void PlayerPrefs::SetStore(PrefsStore* store) { gInstalled = store; }
// Looked up again on each call, so a SetStore takes effect from the next read or write.
PrefsStore& PlayerPrefs::Store() { return gInstalled ? *gInstalled : Fallback(); }

}  // namespace eng
