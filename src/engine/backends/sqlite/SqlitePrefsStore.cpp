#include "engine/backends/sqlite/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/runtime/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

constexpr const char* cCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* cGetSql = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* cSetSql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* cHasSql = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* cDeleteAllSql = "DELETE FROM prefs";

/// Files SQLite keeps next to the database; they move aside together with it.
constexpr const char* cCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

/// Resets a prepared statement when the scope ends, so no read transaction stays open between calls
/// (an open read would pin the WAL and stop checkpoints).
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* stmt) : mStmt(stmt) {}
    ~StatementScope() {
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* mStmt;
};

bool BindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

std::string ErrorText(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return msg ? msg : sqlite3_errstr(rc);
}

/// True for the result codes that mean another connection holds the file, not that the file is bad.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

/// Runs one statement that returns text rows; collects the first column of each row.
bool QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& outRows, std::string& outError,
                bool* outBusy = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        outError = ErrorText(db, rc);
        if (outBusy) *outBusy = IsBusy(rc);
        sqlite3_finalize(stmt);
        return false;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        const int bytes = sqlite3_column_bytes(stmt, 0);
        outRows.emplace_back(text ? reinterpret_cast<const char*>(text) : "", text ? bytes : 0);
    }
    if (rc != SQLITE_DONE) {
        outError = ErrorText(db, rc);
        if (outBusy) *outBusy = IsBusy(rc);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool Exec(sqlite3* db, const char* sql, std::string& outError, bool* outBusy = nullptr) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        outError = msg ? msg : ErrorText(db, rc);
        if (outBusy) *outBusy = IsBusy(rc);
    }
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

bool PathExists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

/// Renames path (and its companion files) to the first free path + ".corrupt-N". Returns the new
/// path, or an empty text with outError set.
std::string MoveAside(const std::string& path, std::string& outError) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        bool taken = PathExists(aside);
        for (const char* suffix : cCompanionSuffixes) taken = taken || PathExists(aside + suffix);
        if (taken) continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            outError = ec.message();
            return {};
        }
        // A journal left by the bad file must not be replayed into the fresh one.
        for (const char* suffix : cCompanionSuffixes) {
            if (!PathExists(path + suffix)) continue;
            fs::rename(path + suffix, aside + suffix, ec);
            if (ec) fs::remove(path + suffix, ec);
        }
        return aside;
    }
    outError = "no free name to move it to";
    return {};
}

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(const std::string& path, ESync sync) : mPath(path) { Open(sync); }

SqlitePrefsStore::~SqlitePrefsStore() { Close(); }

void SqlitePrefsStore::Open(ESync sync) {
    const fs::path file(mPath);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);  // open reports failure

    const bool existed = PathExists(file);
    std::string reason;
    bool busy = false;
    if (TryOpen(mPath, sync, reason, busy)) {
        mPersistent = true;
        return;
    }
    const std::string head = "PlayerPrefs: '" + mPath + "' ";
    if (busy) {
        // Another process holds the file: it is sound, so leave it where it is.
        Debug::LogError(head + "is in use by another process (" + reason + "); preferences are kept in memory only");
        OpenInMemory();
        return;
    }
    if (!existed) {
        Debug::LogError(head + "cannot be created (" + reason + "); preferences are kept in memory only");
        OpenInMemory();
        return;
    }
    std::string moveError;
    mMovedAside = MoveAside(mPath, moveError);
    if (mMovedAside.empty()) {
        Debug::LogError(head + "is not a usable preference store (" + reason + ") and could not be moved aside (" +
                        moveError + "); preferences are kept in memory only");
        OpenInMemory();
        return;
    }
    std::string freshReason;
    if (!TryOpen(mPath, sync, freshReason, busy)) {
        Debug::LogError(head + "is not a usable preference store (" + reason + "); moved it to '" + mMovedAside +
                        "' but a fresh store cannot be created (" + freshReason +
                        "); preferences are kept in memory only");
        OpenInMemory();
        return;
    }
    mPersistent = true;
    Debug::LogWarning(head + "is not a usable preference store (" + reason + "); moved it to '" + mMovedAside +
                      "' and started a fresh store");
}

bool SqlitePrefsStore::TryOpen(const std::string& target, ESync sync, std::string& outReason, bool& outBusy) {
    Close();
    outBusy = false;
    const int rc = sqlite3_open_v2(target.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const std::string& reason) {
        outReason = reason;
        Close();
        return false;
    };
    if (rc != SQLITE_OK) return fail(ErrorText(mDb, rc));
    // Until the file has passed its checks, closing must leave a journal found beside it in place
    // (SQLite otherwise deletes it on close), so that it moves aside with the file.
    int persistWal = 1;
    sqlite3_file_control(mDb, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    if (sqlite3_db_readonly(mDb, "main") == 1) return fail("the file is read-only");
    sqlite3_busy_timeout(mDb, 2000);

    // Check before anything writes to the file: a bad file must be moved aside as it was found.
    std::vector<std::string> rows;
    std::string error;
    if (!QueryTexts(mDb, "PRAGMA integrity_check", rows, error, &outBusy)) return fail(error);
    if (rows.empty() || rows.front() != "ok")
        return fail("integrity check failed: " + (rows.empty() ? std::string("no result") : rows.front()));

    rows.clear();
    if (!QueryTexts(mDb, "SELECT name FROM sqlite_master WHERE type = 'table'", rows, error, &outBusy))
        return fail(error);
    bool hasPrefs = false;
    for (const std::string& name : rows) hasPrefs = hasPrefs || name == "prefs";
    if (!rows.empty() && !hasPrefs) return fail("the database holds no preference table");
    if (hasPrefs) {
        std::vector<std::string> columns;
        if (!QueryTexts(mDb, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", columns, error, &outBusy))
            return fail(error);
        if (columns != std::vector<std::string>{"key", "type", "value"})
            return fail("the preference table has an unexpected schema");
    }

    rows.clear();
    if (!QueryTexts(mDb, "PRAGMA journal_mode = WAL", rows, error, &outBusy)) return fail(error);
    const bool inMemory = target == ":memory:";  // the session-only fallback keeps its journal in memory
    if (rows.empty() || (rows.front() != "wal" && !inMemory)) return fail("cannot switch to WAL journal");
    if (!Exec(mDb, sync == ESync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", error,
              &outBusy))
        return fail(error);
    if (!Exec(mDb, cCreateTable, error, &outBusy)) return fail(error);
    if (!Prepare(error)) return fail(error);
    persistWal = 0;  // a sound store removes its journal when closed
    sqlite3_file_control(mDb, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    return true;
}

bool SqlitePrefsStore::Prepare(std::string& outReason) {
    struct Entry {
        const char* sql;
        sqlite3_stmt** stmt;
    };
    for (const Entry& e : {Entry{cGetSql, &mGet}, Entry{cSetSql, &mSet}, Entry{cHasSql, &mHas},
                           Entry{cDeleteAllSql, &mDeleteAll}}) {
        const int rc = sqlite3_prepare_v3(mDb, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr);
        if (rc != SQLITE_OK) {
            outReason = ErrorText(mDb, rc);
            return false;
        }
    }
    return true;
}

void SqlitePrefsStore::Close() {
    for (sqlite3_stmt** stmt : {&mGet, &mSet, &mHas, &mDeleteAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (mDb) sqlite3_close_v2(mDb);
    mDb = nullptr;
}

void SqlitePrefsStore::OpenInMemory() {
    std::string reason;
    bool busy = false;
    mPersistent = false;
    if (!TryOpen(":memory:", ESync::Normal, reason, busy)) Close();  // every call then reads as absent
}

void SqlitePrefsStore::ReportFailure(const char* operation) {
    if (mFailureLogged) return;
    mFailureLogged = true;
    Debug::LogError(std::string("PlayerPrefs: ") + operation + " failed on '" + mPath + "': " +
                    (mDb ? sqlite3_errmsg(mDb) : "store is not open"));
}

std::optional<PrefValue> SqlitePrefsStore::Get(const std::string& key) {
    if (!mGet) return std::nullopt;
    StatementScope scope(mGet);
    if (!BindKey(mGet, key)) {
        ReportFailure("read");
        return std::nullopt;
    }
    const int rc = sqlite3_step(mGet);
    if (rc == SQLITE_DONE) {
        mFailureLogged = false;
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        ReportFailure("read");
        return std::nullopt;
    }
    mFailureLogged = false;
    // Built in place: moving a temporary variant into the optional trips a false uninitialised warning in GCC 12.
    switch (static_cast<EPrefType>(sqlite3_column_int(mGet, 0))) {
        case EPrefType::Int:
            return std::optional<PrefValue>(std::in_place, std::in_place_index<0>,
                                            static_cast<std::int32_t>(sqlite3_column_int64(mGet, 1)));
        case EPrefType::Float: {
            // SQLite stores a NaN as NULL.
            const bool isNull = sqlite3_column_type(mGet, 1) == SQLITE_NULL;
            const float f = isNull ? std::numeric_limits<float>::quiet_NaN()
                                   : static_cast<float>(sqlite3_column_double(mGet, 1));
            return std::optional<PrefValue>(std::in_place, std::in_place_index<1>, f);
        }
        case EPrefType::String: {
            const unsigned char* text = sqlite3_column_text(mGet, 1);
            const int bytes = sqlite3_column_bytes(mGet, 1);
            std::optional<PrefValue> result(std::in_place, std::in_place_index<2>);
            if (text) std::get<2>(*result).assign(reinterpret_cast<const char*>(text), bytes);
            return result;
        }
    }
    return std::nullopt;  // a type code this store never writes: treat the row as absent
}

bool SqlitePrefsStore::Set(const std::string& key, const PrefValue& value) {
    if (!mSet) return false;
    StatementScope scope(mSet);
    bool bound = BindKey(mSet, key) && sqlite3_bind_int(mSet, 2, static_cast<int>(value.index())) == SQLITE_OK;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        bound = bound && sqlite3_bind_int(mSet, 3, *i) == SQLITE_OK;
    } else if (const auto* f = std::get_if<float>(&value)) {
        bound = bound && sqlite3_bind_double(mSet, 3, static_cast<double>(*f)) == SQLITE_OK;
    } else {
        const std::string& s = std::get<std::string>(value);
        bound = bound && sqlite3_bind_text64(mSet, 3, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    }
    // Autocommit: the statement is its own transaction, committed when step returns DONE.
    if (!bound || sqlite3_step(mSet) != SQLITE_DONE) {
        ReportFailure("write");
        return false;
    }
    mFailureLogged = false;
    return true;
}

bool SqlitePrefsStore::Has(const std::string& key) {
    if (!mHas) return false;
    StatementScope scope(mHas);
    if (!BindKey(mHas, key)) {
        ReportFailure("read");
        return false;
    }
    const int rc = sqlite3_step(mHas);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        ReportFailure("read");
        return false;
    }
    mFailureLogged = false;
    return rc == SQLITE_ROW;
}

bool SqlitePrefsStore::DeleteAll() {
    if (!mDeleteAll) return false;
    StatementScope scope(mDeleteAll);
    if (sqlite3_step(mDeleteAll) != SQLITE_DONE) {
        ReportFailure("erase");
        return false;
    }
    mFailureLogged = false;
    return true;
}

bool SqlitePrefsStore::IntegrityOk() {
    if (!mDb) return false;
    std::vector<std::string> rows;
    std::string error;
    return QueryTexts(mDb, "PRAGMA integrity_check", rows, error) && rows.size() == 1 && rows.front() == "ok";
}

std::string SqlitePrefsStore::DefaultPath(const std::string& productName) {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    // The product name is one folder level, whatever it contains.
    std::string folder = productName.empty() ? std::string("unnamed") : productName;
    for (char& c : folder)
        if (c == '/' || c == '\0') c = '_';
    if (folder == "." || folder == "..") folder = "unnamed";
    return (base / folder / "prefs.db").string();
}

}  // namespace eng
