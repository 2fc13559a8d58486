#include "engine/backends/sqlite/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/runtime/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

constexpr const char* cCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
/// The table as SQLite records it once created: any other text means another schema.
constexpr const char* cTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* cKeyIndex = "sqlite_autoindex_prefs_1";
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


using Row = std::vector<std::string>;

/// Runs one statement; collects the first `columns` columns of each row as text. Returns SQLite's
/// result code (SQLITE_DONE when every row was read).
int QueryRows(sqlite3* db, const char* sql, int columns, std::vector<Row>& outRows, std::string& outError) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db);
        outError = ErrorText(db, rc);
        sqlite3_finalize(stmt);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < columns; ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            const int bytes = sqlite3_column_bytes(stmt, i);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "", text ? size_t(bytes) : 0);
        }
        outRows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        rc = sqlite3_extended_errcode(db);
        outError = ErrorText(db, rc);
    }
    sqlite3_finalize(stmt);
    return rc;
}

/// The first column of every row.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& outRows, std::string& outError) {
    std::vector<Row> rows;
    const int rc = QueryRows(db, sql, 1, rows, outError);
    for (Row& r : rows) outRows.push_back(std::move(r.front()));
    return rc;
}

int Exec(sqlite3* db, const char* sql, std::string& outError) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db);
        outError = msg ? msg : ErrorText(db, rc);
    }
    sqlite3_free(msg);
    return rc;
}

/// What a failing result code says about the file.
SqlitePrefsStore::EOpen Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return SqlitePrefsStore::EOpen::Unusable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return SqlitePrefsStore::EOpen::Busy;
        // Cannot write the file or create its journal beside it: worth reading it read-only.
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM: return SqlitePrefsStore::EOpen::ReadOnly;
        default: return SqlitePrefsStore::EOpen::Failed;
    }
}

/// A file: URI for a path (for opening read-only without locks), with the characters URIs reserve
/// escaped.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += char(c);
        }
    }
    return uri + "?immutable=1";
}

bool PathExists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

/// Renames path (and its companion files) to the first free path + ".corrupt-N". Returns the new
/// path, or an empty text with outError set.
std::string MoveAside(const std::string& path, std::string& outError) {
    std::error_code ec0;
    if (!fs::is_regular_file(fs::symlink_status(path, ec0))) {
        outError = "it is not a regular file";  // never rename a folder or a device
        return {};
    }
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
    const std::string head = "PlayerPrefs: '" + mPath + "' ";
    std::string reason;
    if (!CheckPath(mPath, reason)) {
        Debug::LogError(head + reason + "; it is left as it is and preferences are kept in memory only");
        OpenInMemory();
        return;
    }
    const fs::path file(mPath);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);  // open reports failure

    const bool existed = PathExists(file);
    EOpen result = TryOpen(mPath, sync, reason);
    if (result == EOpen::Ok) {
        mPersistent = true;
        return;
    }
    if (result == EOpen::Busy) {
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
    if (result == EOpen::ReadOnly) {
        std::string readReason;
        const EOpen read = TryOpenReadOnly(readReason);
        if (read == EOpen::Ok) {
            Debug::LogWarning(head + "cannot be written (" + reason +
                              "); its values are read and new values are kept in memory for this session");
            return;
        }
        if (read != EOpen::Unusable) {
            Debug::LogError(head + "cannot be opened (" + reason + "); it is left as it is and preferences are kept "
                                   "in memory only");
            OpenInMemory();
            return;
        }
        reason = readReason;
        result = EOpen::Unusable;
    }
    if (result == EOpen::Failed) {
        Debug::LogError(head + "cannot be opened (" + reason + "); it is left as it is and preferences are kept in "
                               "memory only");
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
    if (TryOpen(mPath, sync, freshReason) != EOpen::Ok) {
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

SqlitePrefsStore::EOpen SqlitePrefsStore::CheckContents(std::string& outReason) {
    // Check before anything writes to the file: a bad file must be moved aside as it was found.
    std::vector<std::string> rows;
    int rc = QueryTexts(mDb, "PRAGMA integrity_check", rows, outReason);
    if (rc != SQLITE_DONE) return Classify(rc);
    if (rows.empty() || rows.front() != "ok") {
        outReason = "integrity check failed: " + (rows.empty() ? std::string("no result") : rows.front());
        return EOpen::Unusable;
    }
    // Exactly this store's table and its key index, or nothing yet. A table without the primary key
    // would take every write as a new row and keep reading the old one; a trigger or another
    // column type could drop or change writes; all of them would lose acknowledged progress.
    std::vector<Row> objects;
    rc = QueryRows(mDb, "SELECT type, name, ifnull(sql, '') FROM sqlite_master ORDER BY type, name", 3, objects,
                   outReason);
    if (rc != SQLITE_DONE) return Classify(rc);
    if (objects.empty()) return EOpen::Ok;
    const std::vector<Row> expected = {{"index", cKeyIndex, ""}, {"table", "prefs", cTableSql}};
    if (objects == expected) return EOpen::Ok;
    bool hasPrefs = false;
    for (const Row& o : objects) hasPrefs = hasPrefs || (o[0] == "table" && o[1] == "prefs");
    if (!hasPrefs) outReason = "the database holds no preference table";
    else outReason = "the preference table has an unexpected schema";
    return EOpen::Unusable;
}

SqlitePrefsStore::EOpen SqlitePrefsStore::TryOpen(const std::string& target, ESync sync, std::string& outReason) {
    Close();
    auto fail = [&](EOpen kind, const std::string& reason) {
        outReason = reason;
        Close();
        return kind;
    };
    int rc = sqlite3_open_v2(target.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), ErrorText(mDb, rc));
    // Until the file has passed its checks, closing must leave a journal found beside it in place
    // (SQLite otherwise deletes it on close), so that it moves aside with the file.
    int persistWal = 1;
    sqlite3_file_control(mDb, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    if (sqlite3_db_readonly(mDb, "main") == 1) return fail(EOpen::ReadOnly, "the file is read-only");
    sqlite3_busy_timeout(mDb, 2000);

    std::string error;
    if (const EOpen checked = CheckContents(error); checked != EOpen::Ok) return fail(checked, error);

    std::vector<std::string> rows;
    rc = QueryTexts(mDb, "PRAGMA journal_mode = WAL", rows, error);
    if (rc != SQLITE_DONE) return fail(Classify(rc), error);
    const bool inMemory = target == ":memory:";  // the session-only fallback keeps its journal in memory
    if (rows.empty() || (rows.front() != "wal" && !inMemory))
        return fail(EOpen::ReadOnly, "cannot switch to WAL journal");
    rc = Exec(mDb, sync == ESync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", error);
    if (rc != SQLITE_OK) return fail(Classify(rc), error);
    rc = Exec(mDb, cCreateTable, error);
    if (rc != SQLITE_OK) return fail(Classify(rc), error);
    if (!Prepare(error, false)) return fail(EOpen::Failed, error);
    persistWal = 0;  // a sound store removes its journal when closed
    sqlite3_file_control(mDb, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    return EOpen::Ok;
}

SqlitePrefsStore::EOpen SqlitePrefsStore::TryOpenReadOnly(std::string& outReason) {
    // A plain read-only open needs the journal's index file beside a WAL store; in a folder that
    // cannot be written, reading it as an unchanging file still gets the values.
    EOpen result = EOpen::Failed;
    for (const bool immutable : {false, true}) {
        Close();
        const std::string name = immutable ? FileUri(mPath) : mPath;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        int rc = sqlite3_open_v2(name.c_str(), &mDb, flags, nullptr);
        if (rc != SQLITE_OK) {
            outReason = ErrorText(mDb, rc);
            result = Classify(rc);
            continue;
        }
        sqlite3_busy_timeout(mDb, 2000);
        result = CheckContents(outReason);
        if (result == EOpen::Unusable) break;
        if (result != EOpen::Ok) continue;
        std::string error;
        if (!Prepare(error, true)) {
            outReason = error;
            result = EOpen::Failed;
            continue;
        }
        mReadOnly = true;
        mPersistent = false;
        return EOpen::Ok;
    }
    Close();
    return result;
}

bool SqlitePrefsStore::Prepare(std::string& outReason, bool readOnly) {
    struct Entry {
        const char* sql;
        sqlite3_stmt** stmt;
        bool writes;
    };
    if (readOnly) {
        // A database without the table yet holds no values: reads find nothing.
        std::vector<std::string> tables;
        std::string error;
        if (QueryTexts(mDb, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", tables,
                       error) != SQLITE_DONE) {
            outReason = error;
            return false;
        }
        if (tables.empty()) return true;
    }
    for (const Entry& e : {Entry{cGetSql, &mGet, false}, Entry{cSetSql, &mSet, true}, Entry{cHasSql, &mHas, false},
                           Entry{cDeleteAllSql, &mDeleteAll, true}}) {
        if (readOnly && e.writes) continue;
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
    mPersistent = false;
    mReadOnly = false;
    if (TryOpen(":memory:", ESync::Normal, reason) != EOpen::Ok) Close();  // every call then reads as absent
}

void SqlitePrefsStore::ReportFailure(const char* operation) {
    if (mFailureLogged) return;
    mFailureLogged = true;
    Debug::LogError(std::string("PlayerPrefs: ") + operation + " failed on '" + mPath + "': " +
                    (mDb ? sqlite3_errmsg(mDb) : "store is not open"));
}

std::optional<PrefValue> SqlitePrefsStore::Get(const std::string& key) {
    if (mReadOnly) {
        if (auto it = mOverlay.find(key); it != mOverlay.end()) return it->second;
        if (mOverlayErased) return std::nullopt;
    }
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
    if (mReadOnly) {
        mOverlay.insert_or_assign(key, value);
        return true;
    }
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
    if (mReadOnly) {
        if (auto it = mOverlay.find(key); it != mOverlay.end()) return it->second.has_value();
        if (mOverlayErased) return false;
    }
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
    if (mReadOnly) {
        mOverlay.clear();
        mOverlayErased = true;
        return true;
    }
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
    return QueryTexts(mDb, "PRAGMA integrity_check", rows, error) == SQLITE_DONE && rows.size() == 1 &&
           rows.front() == "ok";
}

bool SqlitePrefsStore::CheckPath(const std::string& path, std::string& outReason) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);  // follows a link to what it names
    switch (st.type()) {
        case fs::file_type::not_found:
        case fs::file_type::regular: return true;
        case fs::file_type::directory: outReason = "is a folder, not a preference file"; return false;
        case fs::file_type::none:
            // status() itself failed (no permission to look): the open attempt reports it.
            return true;
        default: outReason = "is a special file (device, pipe or socket), not a preference file"; return false;
    }
}

}  // namespace eng
