#pragma once
// Persistent key-value preferences: a text key maps to one value that is an int, a float or a text.
//
// PrefsStore is the storage seam (SQLite on devices, memory in tests); PlayerPrefs is the facade game
// code calls. Typed reads take a default that is returned when the key is absent or holds a value of
// another type. A write replaces both value and type and is visible to the very next read.
// All calls happen on the main thread; nothing here locks.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng {

/// One stored value. The alternative's index is its type tag: 0 int, 1 float, 2 text.
using PrefValue = std::variant<std::int32_t, float, std::string>;

/// Type tag of a stored value, equal to the PrefValue alternative index (also the on-disk code).
enum class EPrefType : int { Int = 0, Float = 1, String = 2 };

/// Type tag of a value.
inline EPrefType PrefTypeOf(const PrefValue& value) { return static_cast<EPrefType>(value.index()); }

/// Storage behind PlayerPrefs.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    /// The value under key with its type, or nothing when the key is absent.
    virtual std::optional<PrefValue> Get(const std::string& key) = 0;
    /// Stores value under key, replacing any earlier value and type. Returns true once the write is
    /// acknowledged: for a persistent store, committed so that a crash afterwards does not lose it.
    virtual bool Set(const std::string& key, const PrefValue& value) = 0;
    /// True when key holds a value of any type.
    virtual bool Has(const std::string& key) = 0;
    /// Erases every key. Returns true once acknowledged, as Set.
    virtual bool DeleteAll() = 0;
    /// Checks the store's own consistency (a persistent store verifies its file); true when sound.
    virtual bool IntegrityOk() { return true; }
};

/// Store held in memory only: the fallback when no persistent store is installed, and the test store.
class MemoryPrefsStore final : public PrefsStore {
public:
    std::optional<PrefValue> Get(const std::string& key) override;
    bool Set(const std::string& key, const PrefValue& value) override;
    bool Has(const std::string& key) override;
    bool DeleteAll() override;

    /// Every stored entry, ordered by key (for dumps and tests).
    const std::map<std::string, PrefValue>& Entries() const { return mEntries; }

private:
    std::map<std::string, PrefValue> mEntries;
};

/// Facade over the installed PrefsStore. Without an installed store it uses an internal memory store.
class PlayerPrefs {
public:
    /// The int under key; def when absent or stored with another type.
    static int GetInt(const std::string& key, int def = 0);
    /// The float under key; def when absent or stored with another type.
    static float GetFloat(const std::string& key, float def = 0.0f);
    /// The text under key; def when absent or stored with another type.
    static std::string GetString(const std::string& key, const std::string& def = "");

    /// Writes an int under key, replacing any value and type.
    static void SetInt(const std::string& key, int value);
    /// Writes a float under key, replacing any value and type.
    static void SetFloat(const std::string& key, float value);
    /// Writes a text under key, replacing any value and type.
    static void SetString(const std::string& key, const std::string& value);

    /// True when key holds a value of any type.
    static bool HasKey(const std::string& key);
    /// Erases every key of the store (the game's keys and those of any other component).
    static void DeleteAll();

    /// Installs the store used from now on; the caller keeps ownership and must keep it alive until it
    /// is replaced. nullptr returns to the internal memory store.
    static void SetStore(PrefsStore* store);
    /// The store in use; never null.
    static PrefsStore& Store();
};

}  // namespace eng
