#pragma once
// Preference store in one SQLite file: table prefs(key TEXT PRIMARY KEY, type INTEGER, value).
//
// The file runs in WAL mode and every Set / DeleteAll is its own transaction, committed before the call
// returns: once a write is acknowledged, killing the process cannot lose it. Keys and values are always
// bound as statement parameters.
//
// Opening never fails. A file that cannot be used (not a database, corrupt, truncated, unreadable, or
// holding some other schema) is renamed to PATH.corrupt-N, never deleted, one warning says so, and a
// fresh store starts at PATH. If no file can be used at all, one error says so and the store keeps its
// values in memory for the session.
#include <string>

#include "engine/runtime/PlayerPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqlitePrefsStore final : public PrefsStore {
public:
    /// When a committed write reaches the device.
    enum class ESync {
        Normal,  ///< at WAL checkpoints: survives a killed process; a power cut may drop the last writes
        Full,    ///< at every commit (one fsync per write): survives a power cut as well
    };

    /// Opens or creates the store at path, creating its parent folder if needed.
    explicit SqlitePrefsStore(const std::string& path, ESync sync = ESync::Normal);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<PrefValue> Get(const std::string& key) override;
    bool Set(const std::string& key, const PrefValue& value) override;
    bool Has(const std::string& key) override;
    bool DeleteAll() override;
    /// Runs SQLite's full integrity check on the open file now.
    bool IntegrityOk() override;

    /// The file this store was asked to use.
    const std::string& Path() const { return mPath; }
    /// False when no file could be used and values live in memory only.
    bool IsPersistent() const { return mPersistent; }
    /// Where an unusable file found at open was moved; empty when none was.
    const std::string& MovedAsidePath() const { return mMovedAside; }

    /// $XDG_DATA_HOME/<productName>/prefs.db, or ~/.local/share/<productName>/prefs.db when that
    /// variable is unset, empty or not absolute.
    static std::string DefaultPath(const std::string& productName);

private:
    void Open(ESync sync);
    bool TryOpen(const std::string& target, ESync sync, std::string& outReason, bool& outBusy);
    bool Prepare(std::string& outReason);
    void Close();
    void OpenInMemory();
    void ReportFailure(const char* operation);

    std::string   mPath;
    std::string   mMovedAside;
    bool          mPersistent = false;
    bool          mFailureLogged = false;  ///< one error per run of failed operations, not one per call
    sqlite3*      mDb = nullptr;
    sqlite3_stmt* mGet = nullptr;
    sqlite3_stmt* mSet = nullptr;
    sqlite3_stmt* mHas = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
};

}  // namespace eng
