/*
 * Checks the SQLite preference store against real files in a temporary folder, mostly by writing
 * through one store, closing it and reading through a second one. Small helpers build typed
 * values, raw bytes and databases the store did not write. The tests cover faithful values and
 * keys, damaged or foreign files that are moved aside, and files that cannot be written or opened.
 * The last test kills a writing process again and again and compares the file with a model of the
 * writes it had confirmed. Inner blocks matter throughout: they close one store before the next
 * opens or the file's bytes are read.
 */
#include "engine/backends/sqlite/SqlitePrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/Log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// Naming the variant index fixes the stored type, 0 for int, 1 for float and 2 for text, so no
// implicit conversion can pick another one.
PrefValue Int(std::int32_t v) { return PrefValue(std::in_place_index<0>, v); }
PrefValue Float(float v) { return PrefValue(std::in_place_index<1>, v); }
PrefValue Text(std::string v) { return PrefValue(std::in_place_index<2>, std::move(v)); }

// A missing file reads as an empty string, so tests that need the file to exist check that
// separately.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes, so a test can rebuild the expected content instead of
// keeping it.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

/// Runs literal SQL on a raw connection: builds files this store did not write.
void RawExec(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // SQLite creates the file if it is absent. A failed ASSERT leaves only this helper, not the
    // calling test.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // SQLite allocates the message, so its own free function releases it; passing null is allowed.
    sqlite3_free(err);
    sqlite3_close(db);
}

/// Each test gets its own folder, removed afterwards; console logging is off so expected warnings stay quiet.
class SqlitePrefsTest : public ::testing::Test {
public:  // the case tables below build files through these
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // real folder name is read back from it.
        std::string tmpl = (fs::temp_directory_path() / "longshot-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        mDir = tmpl;
        mPath = (mDir / "prefs.db").string();
        Debug::SetConsole(false);
    }
    void TearDown() override {
        Debug::SetConsole(true);
        std::error_code ec;
        // The error_code form does not throw, so a failed cleanup cannot break the test run.
        fs::remove_all(mDir, ec);
    }

    /// A valid store holding n keys of every type, closed again.
    void MakeStore(int n) {
        SqlitePrefsStore store(mPath);
        // The damage cases pass 200, which makes 600 rows, enough to spread over several database
        // pages.
        for (int i = 0; i < n; ++i) {
            store.Set("int" + std::to_string(i), Int(i));
            store.Set("float" + std::to_string(i), Float(i * 0.5f));
            store.Set("text" + std::to_string(i), Text("value number " + std::to_string(i)));
        }
    }

    fs::path mDir;
    // Only the name is set up; no file exists here until a test or a store creates it.
    std::string mPath;
};

TEST_F(SqlitePrefsTest, ValuesAndTypesSurviveReopen) {
    const std::pair<std::string, PrefValue> entries[] = {
        {"Level", Int(3)},
        {"intMin", Int(std::numeric_limits<std::int32_t>::min())},
        {"intMax", Int(std::numeric_limits<std::int32_t>::max())},
        {"sound", Float(1.0f)},
        {"wholeFloat", Float(5.0f)},  // must stay a float, not turn into the int 5
        {"negZero", Float(-0.0f)},
        {"denormal", Float(1e-45f)},
        {"floatMax", Float(FLT_MAX)},
        {"infinity", Float(-std::numeric_limits<float>::infinity())},
        {"level0Clear", Text("true")},
        {"digits", Text("42")},  // must stay a text, not turn into the int 42
    };
    {
        SqlitePrefsStore store(mPath);
        ASSERT_TRUE(store.IsPersistent());
        for (const auto& [key, value] : entries) ASSERT_TRUE(store.Set(key, value)) << key;
        // NaN differs from itself, so it would fail the equality loop below and is checked on its
        // own. SQLite also turns a NaN bound as a number into NULL, so the type must not be
        // inferred from the stored value.
        store.Set("nan", Float(std::numeric_limits<float>::quiet_NaN()));
    }
    // The capture must exist before the store is opened, because opening is what would log.
    LogCapture log;
    SqlitePrefsStore store(mPath);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_TRUE(store.IntegrityOk());
    for (const auto& [key, value] : entries) {
        std::optional<PrefValue> got = store.Get(key);
        ASSERT_TRUE(got.has_value()) << key;
        EXPECT_EQ(got->index(), value.index()) << key;
        EXPECT_EQ(*got, value) << key;
    }
    // -0.0 equals 0.0, so the comparison in the loop would miss a lost sign.
    EXPECT_TRUE(std::signbit(std::get<float>(*store.Get("negZero"))));
    std::optional<PrefValue> nan = store.Get("nan");
    ASSERT_TRUE(nan.has_value());
    ASSERT_EQ(PrefTypeOf(*nan), EPrefType::Float);
    EXPECT_TRUE(std::isnan(std::get<float>(*nan)));
}

TEST_F(SqlitePrefsTest, FacadeTypeRulesHoldAcrossReopen) {
    {
        SqlitePrefsStore store(mPath);
        PlayerPrefs::SetStore(&store);
        PlayerPrefs::SetInt("k", 7);
        PlayerPrefs::SetString("k", "True");  // replaces value and type
        PlayerPrefs::SetFloat("f", 0.5f);
        PlayerPrefs::SetInt("gone", 1);
        // The facade keeps using the store it was given, so it is detached before that store goes
        // out of scope.
        PlayerPrefs::SetStore(nullptr);
    }
    SqlitePrefsStore store(mPath);
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "True");
    // The key now holds a text, and asking for another type gives the default rather than a
    // conversion.
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("f", "no"), "no");
    EXPECT_TRUE(PlayerPrefs::HasKey("gone"));
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetStore(nullptr);

    // The emptied store is still open here, so this also checks that a second connection sees the
    // deletion and can write.
    SqlitePrefsStore reopened(mPath);
    for (const char* key : {"k", "f", "gone"}) EXPECT_FALSE(reopened.Has(key)) << key;
    EXPECT_TRUE(reopened.Set("k", Int(1)));
    EXPECT_EQ(reopened.Get("k"), Int(1));
}

TEST_F(SqlitePrefsTest, KeysAndTextsAreStoredFaithfully) {
    // Several entries would change the statement if they were pasted into SQL text. The NUL entry
    // passes its length, 3 + 1 + 6 = 10, because the literal would otherwise end at the NUL.
    const std::string awkward[] = {
        "",
        "'",
        "\"quoted\"",
        "it's; DROP TABLE prefs; --",
        "'); DELETE FROM prefs; --",
        "semi;colon",
        "100% _like_ \\escaped\\",
        "multi\nline\ttext\r\n",
        "日本語 ünïcödé 🎯",
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
    };
    {
        SqlitePrefsStore store(mPath);
        // Key i holds text i + 1 and the last wraps round to the first, so the value read back
        // differs from its key and a mix-up of the two shows.
        for (std::size_t i = 0; i < std::size(awkward); ++i) {
            // Every text is used both as a key and as a value (of another key), so both paths are bound.
            ASSERT_TRUE(store.Set(awkward[i], Text(awkward[(i + 1) % std::size(awkward)])));
            ASSERT_TRUE(store.Set("value" + std::to_string(i), Text(awkward[i])));
        }
    }
    SqlitePrefsStore store(mPath);
    EXPECT_TRUE(store.IntegrityOk());
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.Get(awkward[i]), Text(awkward[(i + 1) % std::size(awkward)]));
        EXPECT_EQ(store.Get("value" + std::to_string(i)), Text(awkward[i]));
    }
    // Near misses of a stored key are other keys.
    EXPECT_FALSE(store.Has("nul"));
    // This is only the start of a stored key, and the single blank below differs from the stored
    // empty key.
    EXPECT_FALSE(store.Has("it's"));
    EXPECT_FALSE(store.Has(" "));
}

TEST_F(SqlitePrefsTest, CreatesTheParentFolder) {
    // Neither "a" nor "b" exists, so the store has to create more than one level.
    const std::string nested = (mDir / "a" / "b" / "prefs.db").string();
    {
        SqlitePrefsStore store(nested);
        EXPECT_TRUE(store.IsPersistent());
        store.Set("Level", Int(2));
    }
    SqlitePrefsStore store(nested);
    EXPECT_EQ(store.Get("Level"), Int(2));
}

TEST_F(SqlitePrefsTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    // Each builder leaves one unusable file at mPath. It receives the fixture as an argument
    // because the lambdas capture nothing.
    struct Case {
        const char* name;
        std::function<void(SqlitePrefsTest&)> make;
    };
    // The first cases damage the bytes. The later ones are valid SQLite files with the wrong
    // schema, so a check of the file's integrity alone would accept them.
    const Case cases[] = {
        {"text file", [](SqlitePrefsTest& t) { WriteBytes(t.mPath, "Level=3\nTotalCurrency=500\n"); }},
        {"random bytes", [](SqlitePrefsTest& t) { WriteBytes(t.mPath, RandomBytes(8192, 7)); }},
        {"database header then garbage",
         [](SqlitePrefsTest& t) {
             // The header string is 15 characters and a NUL, so its length is given. 16 + 8176
             // bytes make 8192, two pages of 4096, so the size looks plausible too.
             WriteBytes(t.mPath, std::string("SQLite format 3\0", 16) + RandomBytes(8176, 8));
         }},
        {"truncated to half",
         [](SqlitePrefsTest& t) {
             t.MakeStore(200);
             fs::resize_file(t.mPath, fs::file_size(t.mPath) / 2);
         }},
        {"truncated inside the first page",
         [](SqlitePrefsTest& t) {
             t.MakeStore(200);
             // 700 bytes keep SQLite's 100-byte file header but cut the first page short.
             fs::resize_file(t.mPath, 700);
         }},
        {"truncated by one page",
         [](SqlitePrefsTest& t) {
             t.MakeStore(200);
             // What remains is intact page by page; only the page count in the header no longer
             // fits the file's size.
             fs::resize_file(t.mPath, fs::file_size(t.mPath) - 4096);
         }},
        {"page overwritten",
         [](SqlitePrefsTest& t) {
             t.MakeStore(200);
             std::string bytes = ReadBytes(t.mPath);
             // The third page, bytes 8192 to 12287, is overwritten. Without this check a smaller
             // file would be extended or the replace would throw, and the case would test
             // something else.
             ASSERT_GT(bytes.size(), 3u * 4096u);
             bytes.replace(2 * 4096, 4096, RandomBytes(4096, 9));
             WriteBytes(t.mPath, bytes);
         }},
        {"database of another program",
         [](SqlitePrefsTest& t) { RawExec(t.mPath, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
        {"preference table of another shape",
         [](SqlitePrefsTest& t) { RawExec(t.mPath, "CREATE TABLE prefs(name TEXT, val)"); }},
        // Each of these would take writes and lose them: a second row per write that reads never
        // see, keys that collide, values turned into other types, writes dropped by a trigger.
        {"preference table without its primary key",
         [](SqlitePrefsTest& t) {
             // Without a primary key, a new write of Level would add a second row beside the old
             // one instead of replacing it.
             RawExec(t.mPath, "CREATE TABLE prefs(key TEXT, type INTEGER, value);"
                              "INSERT INTO prefs VALUES('Level', 0, 3)");
         }},
        {"preference table with other column types",
         [](SqlitePrefsTest& t) {
             // SQLite converts by column type: an INTEGER value column would turn the text "42"
             // into the number 42.
             RawExec(t.mPath, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value INTEGER)");
         }},
        {"keys compared without case",
         [](SqlitePrefsTest& t) {
             // With NOCASE, "Level" and "level" would overwrite each other.
             RawExec(t.mPath,
                     "CREATE TABLE prefs(key TEXT COLLATE NOCASE PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
         }},
        {"a trigger that drops writes",
         [](SqlitePrefsTest& t) {
             t.MakeStore(2);
             // RAISE(IGNORE) skips the row without an error, so Set would appear to succeed while
             // nothing is stored.
             RawExec(t.mPath, "CREATE TRIGGER keep BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END");
         }},
        {"another table beside the preferences",
         [](SqlitePrefsTest& t) {
             t.MakeStore(2);
             // The prefs table itself is correct here; the extra table alone marks the file as not
             // the store's own.
             RawExec(t.mPath, "CREATE TABLE extra(x)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Emptying the folder also removes the previous case's aside file, so the number starts at
        // 1 again.
        for (const fs::directory_entry& e : fs::directory_iterator(mDir)) fs::remove_all(e.path(), ec);
        c.make(*this);
        // The bytes are taken before the store opens the file, to prove later that the kept copy
        // is unchanged.
        const std::string original = ReadBytes(mPath);
        const std::string aside = mPath + ".corrupt-1";
        {
            LogCapture log;
            SqlitePrefsStore store(mPath);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, ELogLevel::Warning);
            EXPECT_TRUE(log.Contains(mPath)) << log.Lines()[0].text;
            EXPECT_TRUE(log.Contains(aside)) << log.Lines()[0].text;
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_EQ(store.MovedAsidePath(), aside);
            // Some cases start from a store that held this key. Nothing is salvaged from the old
            // file, even when parts of it are readable.
            EXPECT_FALSE(store.Has("int1"));
            EXPECT_FALSE(store.Has("Level"));
            EXPECT_TRUE(store.IntegrityOk());
            EXPECT_TRUE(store.Set("Level", Int(4)));
        }
        // Kept as found, for a person to inspect.
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadBytes(aside), original);
        // The fresh store is a sound file: reopening it is silent and keeps the write.
        LogCapture log;
        SqlitePrefsStore store(mPath);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(store.Get("Level"), Int(4));
    }
}

TEST_F(SqlitePrefsTest, EachBadFileGetsItsOwnAsideName) {
    WriteBytes(mPath, "first");
    WriteBytes(mPath + "-wal", RandomBytes(5000, 3));  // a journal must not follow into the fresh store
    { SqlitePrefsStore store(mPath); EXPECT_EQ(store.MovedAsidePath(), mPath + ".corrupt-1"); }
    // Plain equality inside EXPECT_TRUE keeps 5000 random bytes out of a failure message.
    EXPECT_TRUE(ReadBytes(mPath + ".corrupt-1-wal") == RandomBytes(5000, 3));
    EXPECT_FALSE(fs::exists(mPath + "-wal"));

    // The first aside name is taken now, so the number must go up rather than overwrite the
    // earlier file.
    WriteBytes(mPath, "second");
    { SqlitePrefsStore store(mPath); EXPECT_EQ(store.MovedAsidePath(), mPath + ".corrupt-2"); }
    EXPECT_EQ(ReadBytes(mPath + ".corrupt-1"), "first");
    EXPECT_EQ(ReadBytes(mPath + ".corrupt-2"), "second");
}

TEST_F(SqlitePrefsTest, WithoutAnyUsableFileValuesLiveInMemory) {
    WriteBytes(mDir / "file", "a file where a folder should be");
    // A path that runs through a regular file fails even for root, whom file permissions would not
    // stop.
    const std::string impossible = (mDir / "file" / "prefs.db").string();
    LogCapture log;
    SqlitePrefsStore store(impossible);
    ASSERT_EQ(log.Lines().size(), 1u);
    // This is an error where a moved file is a warning, since nothing set in this session will be
    // saved.
    EXPECT_EQ(log.Lines()[0].level, ELogLevel::Error);
    EXPECT_TRUE(log.Contains(impossible));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.Set("Level", Int(5)));
    EXPECT_EQ(store.Get("Level"), Int(5));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.Has("Level"));
}

/// Runs `probe` as a user the file permissions apply to (root ignores them: then in a child
/// process that has given up root) and returns what it reports.
std::string AsUnprivileged(const std::function<std::string()>& probe) {
    // An ordinary user is already bound by permissions, so the probe runs directly in the test
    // process.
    if (geteuid() != 0) return probe();
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    // The child works on a copy of memory, so its result can come back only through the pipe.
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        // The group goes first: once the user id is no longer root, the process may not change its
        // group.
        std::string report = (setgid(65534) == 0 && setuid(65534) == 0) ? probe() : "cannot drop root";
        const char* p = report.data();
        size_t left = report.size();
        // write may accept fewer bytes than asked, so the loop sends the rest.
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= size_t(n);
        }
        // _exit ends the child without running the test program's exit handlers or flushing output
        // buffers copied from the parent.
        _exit(0);
    }
    // While the parent holds a write end itself, read would never see the end of the pipe.
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        report.append(buf, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    // The child is collected after the pipe is drained. Waiting first could hang if a long report
    // filled the pipe.
    waitpid(pid, &status, 0);
    return report;
}

TEST_F(SqlitePrefsTest, ASoundStoreThatCannotBeWrittenIsReadAndNeverMovedAside) {
    struct Case {
        const char* name;
        fs::perms file, folder;
        const char* report;  // what a session sees, then what the next session sees
    };
    // In the first and third case the folder is writable, so a rename would succeed; the file
    // stays because the store leaves it, not because the system refuses.
    const Case cases[] = {
        {"read-only file", fs::perms(0444), fs::perms(0777),
         "warning: cannot be written|read-only|Level=3 coins=500|wrote Level=4|erased|again Level=3 coins=500"},
        {"read-only file in a read-only folder", fs::perms(0444), fs::perms(0555),
         "warning: cannot be written|read-only|Level=3 coins=500|wrote Level=4|erased|again Level=3 coins=500"},
        {"unreadable file", fs::perms(0000), fs::perms(0777),
         "error: cannot be opened|memory|Level=- coins=-|wrote Level=4|erased|again Level=- coins=-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files can be removed only from a writable folder, and mkdtemp creates it for its owner
        // alone, so it is opened up before the wipe.
        fs::permissions(mDir, fs::perms(0777));
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(mDir)) fs::remove_all(e.path(), ec);
        {
            SqlitePrefsStore store(mPath);
            store.Set("Level", Int(3));
            store.Set("TotalCurrency", Int(500));
        }
        const std::string original = ReadBytes(mPath);
        fs::permissions(mPath, c.file);
        fs::permissions(mDir, c.folder);
        const std::string path = mPath;
        // The probe returns text instead of using EXPECT, because a failure recorded in a forked
        // child would never reach the parent's results.
        const std::string report = AsUnprivileged([path] {
            auto values = [](SqlitePrefsStore& s) {
                auto show = [&](const char* key) {
                    const auto v = s.Get(key);
                    return v ? std::to_string(std::get<0>(*v)) : std::string("-");
                };
                return "Level=" + show("Level") + " coins=" + show("TotalCurrency");
            };
            std::string r;
            {
                LogCapture log;
                SqlitePrefsStore store(path);
                if (log.Lines().size() != 1) return std::to_string(log.Lines().size()) + " log lines";
                const std::string& line = log.Lines()[0].text;
                r += std::string(LogLevelName(log.Lines()[0].level)) + ": ";
                // The message is reduced to its key phrase. With neither phrase present the whole
                // line goes into the report, so the mismatch shows what was logged.
                r += line.find("cannot be written") != std::string::npos ? "cannot be written"
                     : line.find("cannot be opened") != std::string::npos ? "cannot be opened"
                                                                           : line;
                r += std::string("|") + (store.IsReadOnly() ? "read-only" : store.IsPersistent() ? "persistent" : "memory");
                r += "|" + values(store);
                store.Set("Level", Int(4));
                // The new value is visible within the session although the file cannot take it.
                r += "|wrote Level=" + std::to_string(std::get<0>(*store.Get("Level")));
                store.DeleteAll();
                r += store.Has("Level") || store.Has("TotalCurrency") ? "|not erased" : "|erased";
            }
            // The first store is closed by now. Reading 3 and 500 again shows that the 4 and the
            // erasure lived only in that session.
            SqlitePrefsStore again(path);
            return r + "|again " + values(again);
        });
        // Access is restored before the comparison, since an ordinary user could not read a file
        // with mode 0000, and so that the folder can be cleaned up.
        fs::permissions(mDir, fs::perms(0777));
        fs::permissions(mPath, fs::perms(0644));
        EXPECT_EQ(report, c.report);
        // The player's file is where it was, byte for byte, and nothing was moved aside.
        EXPECT_EQ(ReadBytes(mPath), original);
        EXPECT_FALSE(fs::exists(mPath + ".corrupt-1"));
    }
}

TEST_F(SqlitePrefsTest, AFolderOrASpecialFileIsNeverTouched) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool usable;
        const char* reason;
    };
    // A missing file counts as usable because the store can create it. A link is judged by what it
    // points to.
    const Case cases[] = {
        {"nothing yet", [](const std::string&) {}, true, ""},
        {"a store", [](const std::string& p) { SqlitePrefsStore s(p); }, true, ""},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, false, "is a folder"},
        {"a link to a folder",
         [](const std::string& p) {
             fs::create_directory(p + "-target");
             fs::create_directory_symlink(p + "-target", p);
         },
         false, "is a folder"},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false, "is a special file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(mDir)) fs::remove_all(e.path(), ec);
        c.make(mPath);
        std::string reason;
        EXPECT_EQ(SqlitePrefsStore::CheckPath(mPath, reason), c.usable);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        if (c.usable) continue;
        // symlink_status looks at the link itself, so replacing the link by a real folder or file
        // would be noticed.
        const fs::file_type before = fs::symlink_status(mPath).type();
        {
            // Built anyway (by a caller that did not check): one error, values in memory, and the
            // folder or pipe is neither renamed nor opened (opening a pipe would block).
            LogCapture log;
            SqlitePrefsStore store(mPath);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, ELogLevel::Error);
            EXPECT_FALSE(store.IsPersistent());
            EXPECT_TRUE(store.Set("Level", Int(1)));
            EXPECT_EQ(store.Get("Level"), Int(1));
        }
        EXPECT_EQ(fs::symlink_status(mPath).type(), before);
        EXPECT_FALSE(fs::exists(mPath + ".corrupt-1"));
    }
}

// ---------------------------------------------------------------------------------------------------
// Killed writer: a child process writes without pause and reports every acknowledged write through a
// pipe; the parent kills it at a seeded moment, then checks that every acknowledged write is in the file.

constexpr std::uint32_t cKillKeys = 300;        ///< keys the writer spreads its writes over
constexpr std::uint32_t cKillMaxOps = 100000;  ///< more than any kill moment, so the writer never finishes
constexpr int cKillTrials = 40;
// Over 40 trials the targets average about 1000 writes, some 40000 in all; the final check asks
// for half of that, 40 * 2000 / 4 = 20000.
constexpr std::uint32_t cKillLatestAck = 2000;  ///< kills happen after 0 to this many acknowledged writes

// When deleteAll is set, the key and value are filled in but not used.
struct Op {
    bool deleteAll = false;
    std::string key;
    PrefValue value;
};

// The result depends on the input alone, and unsigned overflow simply wraps, so parent and child
// compute equal values without sharing any state.
std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

/// Write number i of a trial: the same on both sides of the fork.
Op MakeOp(std::uint32_t trial, std::uint32_t i) {
    // The trial fills the upper 32 bits and the write number the lower ones, so no two writes
    // start from the same input.
    const std::uint64_t h = SplitMix((std::uint64_t(trial) << 32) | i);
    Op op;
    // About one write in 2000 erases everything, so deletions are killed in mid-write now and then
    // as well.
    op.deleteAll = (h >> 50) % 2000 == 0;
    op.key = "k" + std::to_string(h % cKillKeys);
    switch ((h >> 20) % 3) {
        case 0: op.value = Int(static_cast<std::int32_t>(h >> 24)); break;
        // The shift leaves 24 bits, so the integer runs from -8388608 to 8388607, which a float
        // holds exactly. Dividing by 64 is exact too, and the values can be compared with ==.
        case 1: op.value = Float(static_cast<float>(static_cast<std::int64_t>(h >> 40) - (1 << 23)) / 64.0f); break;
        default: op.value = Text("v" + std::to_string(h >> 33) + ((h & 1) ? "'; --\"ü" : "")); break;
    }
    return op;
}

// This is the model of the store's rules: a write replaces both value and type, and an erase
// removes every key.
void Apply(std::map<std::string, PrefValue>& state, const Op& op) {
    if (op.deleteAll)
        state.clear();
    else
        state.insert_or_assign(op.key, op.value);
}

// Runs in the forked child and must leave by _exit, or the child would carry on with the parent's
// test code. The codes tell the cases apart: 3 for a store that did not open as expected, 2 for a
// refused write, 4 for a failed report.
[[noreturn]] void RunWriter(const std::string& path, std::uint32_t trial, int ackFd) {
    SqlitePrefsStore store(path);
    if (!store.IsPersistent() || !store.MovedAsidePath().empty()) _exit(3);
    for (std::uint32_t i = 0; i < cKillMaxOps; ++i) {
        const Op op = MakeOp(trial, i);
        // The number is sent only after the store has returned success, so each one the parent
        // reads stands for a write the store claims to have kept.
        const bool ok = op.deleteAll ? store.DeleteAll() : store.Set(op.key, op.value);
        if (!ok) _exit(2);
        // Four bytes are below PIPE_BUF, so each report arrives whole or not at all.
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
    _exit(0);
}

TEST_F(SqlitePrefsTest, KilledWriterLosesNoAcknowledgedWrite) {
    // The fixed seed repeats the kill targets from run to run, though the exact instant still
    // depends on scheduling.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<std::uint32_t> killAfter(0, cKillLatestAck);
    std::map<std::string, PrefValue> model;  // what the file must hold; carried across trials
    std::uint64_t totalAcked = 0;

    for (int trial = 0; trial < cKillTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::uint32_t target = killAfter(rng);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(mPath, static_cast<std::uint32_t>(trial), fds[1]);
        }
        // With this copy closed, the writer's death closes the last write end and the read loop
        // below comes to an end.
        close(fds[1]);
        bool killed = false;
        // No acknowledgement is awaited for a target of 0, so this is the one kill that can hit
        // the store while it opens.
        if (target == 0) killed = kill(pid, SIGKILL) == 0;  // possibly while it opens the file

        std::uint32_t acked = 0;
        bool inOrder = true;
        std::uint32_t buf[1024];
        for (;;) {
            // Reading goes on after the kill, because reports already in the pipe are acknowledged
            // writes and must be counted.
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // end of file: the writer is gone
            // Reports arrive whole and the buffer holds exactly 1024 of them, so n is a multiple
            // of four and no number is split between two reads.
            for (ssize_t k = 0; k < n / static_cast<ssize_t>(sizeof buf[0]); ++k)
                inOrder = inOrder && buf[k] == acked++;
            if (!killed && acked >= target) killed = kill(pid, SIGKILL) == 0;
        }
        close(fds[0]);
        int status = 0;
        // The writer must be gone, and its file locks with it, before the store is opened for
        // checking.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A writer that ended by itself met a failure or ran out of writes, and the trial would
        // prove nothing about kills.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_TRUE(inOrder);
        totalAcked += acked;

        // The write in flight at the kill may or may not have committed; every earlier one must have.
        std::map<std::string, PrefValue> before = model;
        for (std::uint32_t i = 0; i < acked; ++i) Apply(before, MakeOp(trial, i));
        std::map<std::string, PrefValue> after = before;
        // Writes are numbered from 0, so the one in flight has the number acked: after 5 reports,
        // writes 0 to 4 are certain and write 5 is open.
        Apply(after, MakeOp(trial, acked));

        LogCapture log;
        SqlitePrefsStore store(mPath);
        // Recovery after a kill is ordinary work for the store, so it must not log or move the
        // file aside.
        ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        ASSERT_TRUE(store.IntegrityOk());
        std::map<std::string, PrefValue> actual;
        // MakeOp uses only the keys k0 to k299, so this loop finds everything the writer can have
        // stored.
        for (std::uint32_t k = 0; k < cKillKeys; ++k) {
            const std::string key = "k" + std::to_string(k);
            if (std::optional<PrefValue> v = store.Get(key)) actual.emplace(key, *v);
        }
        ASSERT_TRUE(actual == before || actual == after)
            << acked << " writes acknowledged; the file holds " << actual.size() << " keys, expected "
            << before.size() << " (or " << after.size() << " with the write in flight)";
        // The next trial continues from what the file really holds, which settles whether the
        // write in flight was kept.
        model = actual;
    }
    // The trials must have exercised real write volume, not only kills during open.
    EXPECT_GT(totalAcked, cKillTrials * std::uint64_t(cKillLatestAck) / 4);
}

}  // namespace
}  // namespace eng
