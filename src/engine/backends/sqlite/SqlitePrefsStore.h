#pragma once
// Preference store in one SQLite file: table prefs(key TEXT PRIMARY KEY, type INTEGER, value).
//
// The file runs in WAL mode and every Set / DeleteAll is its own transaction, committed before the call
// returns: once a write is acknowledged, killing the process cannot lose it. Keys and values are always
// bound as statement parameters.
//
// Opening never fails, and never destroys progress:
// - A file that SQLite reports as not a database, one that fails the integrity check, and one whose
//   schema is not exactly this store's (a table without its primary key, other column types, extra
//   tables, triggers or views, any of which could drop or shadow writes) is renamed to
//   PATH.corrupt-N, never deleted; one warning says so and a fresh store starts at PATH.
// - A sound file that cannot be written (read-only file or folder) is used read-only: its values
//   are read, new writes are kept in memory for the session; one warning says so.
// - A file that cannot be opened at all (no permission, in use by another process, an I/O error) is
//   left as it is; one error says so and the store keeps its values in memory for the session.
// - A folder or a special file at PATH is never touched (CheckPath refuses it before the game
//   starts); the store then keeps its values in memory.
#include <map>
#include <optional>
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
    /// False when no file could be used, or only read, and new values live in memory only.
    bool IsPersistent() const { return mPersistent; }
    /// True when the file's values are read but it cannot be written.
    bool IsReadOnly() const { return mReadOnly; }
    /// Where an unusable file found at open was moved; empty when none was.
    const std::string& MovedAsidePath() const { return mMovedAside; }

    /// False (with the reason) when path names something that is not a preference file and must not
    /// be touched: a folder, a device, a pipe or a socket.
    static bool CheckPath(const std::string& path, std::string& outReason);

    /// How an attempt to open the file ended.
    enum class EOpen {
        Ok,
        Unusable,   ///< not a database, failed the integrity check, or another schema: moved aside
        ReadOnly,   ///< sound, but cannot be written
        Busy,       ///< another process holds it
        Failed,     ///< cannot be opened or read (permissions, I/O): left alone
    };

private:
    void Open(ESync sync);
    EOpen TryOpen(const std::string& target, ESync sync, std::string& outReason);
    EOpen TryOpenReadOnly(std::string& outReason);
    EOpen CheckContents(std::string& outReason);
    bool Prepare(std::string& outReason, bool readOnly);
    void Close();
    void OpenInMemory();
    void ReportFailure(const char* operation);

    std::string   mPath;
    std::string   mMovedAside;
    bool          mPersistent = false;
    bool          mReadOnly = false;
    /// Writes of a read-only session, over the file's values (nothing: erased).
    std::map<std::string, std::optional<PrefValue>> mOverlay;
    bool          mOverlayErased = false;  ///< DeleteAll ran: the file's values no longer show
    bool          mFailureLogged = false;  ///< one error per run of failed operations, not one per call
    sqlite3*      mDb = nullptr;
    sqlite3_stmt* mGet = nullptr;
    sqlite3_stmt* mSet = nullptr;
    sqlite3_stmt* mHas = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
};

}  // namespace eng
