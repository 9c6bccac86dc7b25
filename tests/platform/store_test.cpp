#include "platform/store.h"

#include "platform/log.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace fs = std::filesystem;

namespace
{
std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void Put(Store& store, const std::string& key, const StoreValue& value)
{
    if (auto* i = std::get_if<int>(&value))
        store.SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        store.SetFloat(key, *f);
    else
        store.SetString(key, std::get<std::string>(value));
}

// Runs SQL on a file with SQLite directly, as another program would.
void RunSql(const fs::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Permissions do not bind root: a test of a file this run may not write runs its body in a child
// that, under root, becomes the user nobody. Gives the body's complaint, empty when it had none, or
// Skip when the child cannot become that user.
constexpr uid_t Nobody = 65534;
const std::string Skip = "skip";

std::string AsUnprivileged(const std::function<std::string()>& body)
{
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child < 0)
        return "no fork";
    if (child == 0)
    {
        close(report[0]);
        const ExpectErrorLog refusedSaves;
        std::string complaint;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            complaint = Skip;
        else
        {
            try
            {
                complaint = body();
            }
            catch (const std::exception& error)
            {
                complaint = error.what();
            }
        }
        if (write(report[1], complaint.data(), complaint.size()) != static_cast<ssize_t>(complaint.size()))
            std::_Exit(1);
        std::_Exit(0);
    }
    close(report[1]);
    std::string complaint;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        complaint.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child died (status " + std::to_string(status) + ")";
    return complaint;
}

// The first failed check of a child's body.
struct Complaint
{
    std::string text;
    void Need(bool ok, const std::string& what)
    {
        if (!ok && text.empty())
            text = what;
    }
};

// Gives a file to the user the unprivileged child runs as.
void GiveToChild(const fs::path& path)
{
    if (geteuid() == 0)
    {
        ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0) << path;
    }
}

class StoreFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tilekeep-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        _path = _root / "save.db";
        _previousSink = Log::SetSink(
            [this](Log::Level level, std::string_view message)
            {
                if (level == Log::Level::Error)
                    _errors.emplace_back(message);
            });
        Log::SetQuiet(true);
    }
    void TearDown() override
    {
        Log::SetQuiet(false);
        Log::SetSink(std::move(_previousSink));
        fs::remove_all(_root);
    }

    std::unique_ptr<Store> Open() { return Store::OpenFile(_path.string()); }

    std::vector<fs::path> AsideFiles() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(_root))
        {
            std::string name = entry.path().filename().string();
            if (name.starts_with("save.db.corrupt-") && !name.ends_with("-wal"))
                files.push_back(entry.path());
        }
        return files;
    }

    // Fifty entries of 100 bytes, committed and closed.
    void FillSave()
    {
        auto store = Open();
        for (int i = 0; i < 50; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    }

    // The body's exit code, run in a child whose files may not grow past limit bytes (a full
    // disk); a write past it is refused rather than killing the child.
    static int WithFileSizeLimit(uintmax_t limit, const std::function<int()>& body)
    {
        pid_t pid = ::fork();
        if (pid == 0)
        {
            const ExpectErrorLog failedWrites;
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{static_cast<rlim_t>(limit), RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            std::_Exit(body());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool ErrorNames(const std::string& text) const
    {
        for (const std::string& error : _errors)
        {
            if (error.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    fs::path _root, _path;
    std::vector<std::string> _errors;
    Log::Sink _previousSink;
};
} // namespace

TEST_F(StoreFileTest, EachTypeRoundTripsAndOtherTypesGiveTheirDefault)
{
    const std::vector<std::pair<std::string, StoreValue>> values = {
        {"zero", 0},
        {"negative", -1},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"half", 1.5f},
        {"tenth", -0.1f},
        {"huge", FLT_MAX},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"empty", std::string()},
        {"word", std::string("hello")},
        {"korean", std::string("레벨업 동작")},
        {"nul", std::string("a\0b", 3)},
        {"long", std::string(100'000, 'x')},
    };
    {
        auto store = Open();
        EXPECT_EQ(store->OpenMessage(), "");
        EXPECT_EQ(store->Path(), _path.string());
        for (const auto& [key, value] : values)
            Put(*store, key, value);
        store->SetFloat("nan", std::nanf(""));
        EXPECT_TRUE(store->Commit());
    }
    auto store = Open();
    for (const auto& [key, value] : values)
    {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store->HasKey(key));
        if (auto* i = std::get_if<int>(&value))
            EXPECT_EQ(store->GetInt(key, 7), *i);
        else
            EXPECT_EQ(store->GetInt(key, 7), 7);
        if (auto* f = std::get_if<float>(&value))
            EXPECT_EQ(store->GetFloat(key, 7.5f), *f);
        else
            EXPECT_EQ(store->GetFloat(key, 7.5f), 7.5f);
        if (auto* s = std::get_if<std::string>(&value))
            EXPECT_EQ(store->GetString(key, "default"), *s);
        else
            EXPECT_EQ(store->GetString(key, "default"), "default");
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1)));
    EXPECT_EQ(store->GetInt("absent", 3), 3);
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_TRUE(_errors.empty());
}

TEST(StoreTest, AKeyHoldsTheTypeLastSet)
{
    auto store = Store::OpenInMemory();
    store->SetInt("key", 5);
    store->SetString("key", "text");
    EXPECT_EQ(store->GetInt("key", -1), -1);
    EXPECT_EQ(store->GetString("key"), "text");
    store->SetFloat("key", 2.5f);
    EXPECT_EQ(store->GetString("key", "none"), "none");
    EXPECT_EQ(store->GetFloat("key"), 2.5f);
    EXPECT_EQ(store->Path(), "");
    EXPECT_TRUE(store->Commit());
}

TEST_F(StoreFileTest, DeletesAndDeleteAllAreCommitted)
{
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetString("c", "three");
        ASSERT_TRUE(store->Commit());
        store->DeleteKey("b");
        store->DeleteKey("never there");
        EXPECT_FALSE(store->HasKey("b"));
        ASSERT_TRUE(store->Commit());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("a"), 1);
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetString("c"), "three");
        store->DeleteAll();
        store->SetInt("d", 4); // written after the clear, so it stays
        ASSERT_TRUE(store->Commit());
    }
    {
        auto store = Open();
        ASSERT_EQ(store->Entries().size(), 1u);
        EXPECT_EQ(store->GetInt("d"), 4);
        store->DeleteAll();
        ASSERT_TRUE(store->Commit());
    }
    EXPECT_TRUE(Open()->Entries().empty());
}

// What another program reading the file sees of a key: its value as text, or "none".
std::string OnDisk(const fs::path& path, const std::string& key)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    std::string found = "none";
    if (sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &row, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_text(row, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(row) == SQLITE_ROW)
            found = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    }
    sqlite3_finalize(row);
    sqlite3_close(db);
    return found;
}

// Inside a frame a save is the frame-end commit's to write; outside one it writes at once.
TEST_F(StoreFileTest, SavesInAFrameAreOnDiskWhenTheFrameEnds)
{
    auto store = Open();
    store->SetInt("kept", 1);
    store->SetInt("dropped", 1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OnDisk(_path, "kept"), "1");

    store->BeginFrame();
    for (int hit = 2; hit <= 9; ++hit)
    {
        store->SetInt("kept", hit);
        EXPECT_TRUE(store->Save());
    }
    store->DeleteKey("dropped");
    store->SetInt("back", 1);
    store->DeleteKey("back");
    store->SetInt("back", 2); // deleted and set again: the last word counts
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(OnDisk(_path, "kept"), "1") << "not before the frame ends";
    EXPECT_EQ(OnDisk(_path, "dropped"), "1");
    ASSERT_TRUE(store->EndFrame());
    EXPECT_EQ(OnDisk(_path, "kept"), "9");
    EXPECT_EQ(OnDisk(_path, "dropped"), "none");
    EXPECT_EQ(OnDisk(_path, "back"), "2");

    store->SetInt("kept", 10);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(OnDisk(_path, "kept"), "10") << "between frames";
    EXPECT_FALSE(store->HasKey("dropped"));
    EXPECT_EQ(store->Entries().size(), 2u);
}

TEST(StoreTest, EntriesAreSortedByKey)
{
    auto store = Store::OpenInMemory();
    for (const char* key : {"b", "a", "B", "aa", "10", "9", ""})
        store->SetString(key, std::string("v") + key);
    store->SetInt("b", 2);
    std::vector<std::string> keys;
    for (const StoreEntry& entry : store->Entries())
        keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "10", "9", "B", "a", "aa", "b"}));
    EXPECT_EQ(store->Entries().back().value, StoreValue(2));
    EXPECT_EQ(store->Entries().front().value, StoreValue(std::string("v")));
}

TEST_F(StoreFileTest, CommittedKeysSurviveSigkill)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(ready[0]);
        auto store = Open();
        for (int i = 0; i < 100; ++i)
            store->SetInt("count" + std::to_string(i), i);
        store->SetString("unitState", "Octopus,1,0;Ogre,2,1");
        store->Commit();
        store->SetInt("count0", 1000);
        store->DeleteKey("count1");
        store->SetFloat("castleHP", 812.5f);
        store->Commit();
        store->SetInt("pending", 1); // never committed
        char done = 1;
        if (write(ready[1], &done, 1) != 1)
            _exit(1);
        while (true)
            pause();
    }
    close(ready[1]);
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1) << "the child died before committing";
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // No clean close folded the log into the file: the commits stand on the log alone.
    EXPECT_TRUE(fs::exists(_path.string() + "-wal"));

    auto store = Open();
    EXPECT_EQ(store->OpenMessage(), "");
    EXPECT_EQ(store->GetInt("count0"), 1000);
    EXPECT_FALSE(store->HasKey("count1"));
    for (int i = 2; i < 100; ++i)
        EXPECT_EQ(store->GetInt("count" + std::to_string(i), -1), i);
    EXPECT_EQ(store->GetString("unitState"), "Octopus,1,0;Ogre,2,1");
    EXPECT_EQ(store->GetFloat("castleHP"), 812.5f);
    EXPECT_FALSE(store->HasKey("pending"));
}

TEST_F(StoreFileTest, UnusableSaveIsKeptAsideAndTheStoreStartsFresh)
{
    const ExpectErrorLog unusableSaves;
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& path)
         {
             std::string bytes;
             for (int i = 0; i < 5000; ++i)
                 bytes += static_cast<char>(i * 7 % 256);
             WriteBytes(path, "not a save at all " + bytes);
         }},
        {"a database of another program",
         [](const fs::path& path) {
             RunSql(path,
                    "CREATE TABLE players (name TEXT, score INTEGER); INSERT INTO players VALUES ('x', 1);");
         }},
        {"a damaged page",
         [](const fs::path& path)
         {
             {
                 auto store = Store::OpenFile(path.string());
                 for (int i = 0; i < 300; ++i)
                     store->SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             std::string bytes = ReadBytes(path);
             ASSERT_GT(bytes.size(), 4u * 4096);
             bytes.replace(2 * 4096, 4096, std::string(4096, '\x5A'));
             WriteBytes(path, bytes);
         }},
        {"an entry of no known kind",
         [](const fs::path& path)
         {
             Store::OpenFile(path.string())->SetInt("coins", 5);
             RunSql(path, "UPDATE store SET kind = 7");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(_root);
        fs::create_directories(_root);
        _errors.clear();
        c.make(_path);
        std::string original = ReadBytes(_path);

        auto store = Open();
        EXPECT_TRUE(ErrorNames(_path.string()));
        std::vector<fs::path> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        EXPECT_NE(store->OpenMessage().find(aside[0].string()), std::string::npos) << store->OpenMessage();
        EXPECT_EQ(store->Path(), _path.string());
        EXPECT_TRUE(store->Entries().empty());

        store->SetInt("coins", 40);
        EXPECT_TRUE(store->Commit());
        store.reset();
        _errors.clear();
        store = Open();
        EXPECT_EQ(store->OpenMessage(), "");
        EXPECT_EQ(store->GetInt("coins"), 40);
        EXPECT_EQ(AsideFiles().size(), 1u);
        EXPECT_TRUE(_errors.empty());
    }
}

// A save another run holds (two launches right after a crash) is no damaged save: it is kept, and
// the game says so and plays on what the file alone holds while no log holds more, or else on
// defaults; once free, the save is loaded under this run's changes.
TEST_F(StoreFileTest, ALockedSaveIsReadAtOnceAndWrittenOnceFree)
{
    struct Case
    {
        const char* name;
        const char* holderWrites; // committed by the holder into its log before it holds the save
        bool readAtOnce;
        int coinsOnceFree;
    };
    const Case cases[] = {
        {"a holder that wrote nothing", "", true, 12},
        {"a holder whose log holds a commit",
         "REPLACE INTO store (key, kind, value) VALUES ('coins', 0, 14);", false, 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(_root);
        fs::create_directories(_root);
        const ExpectErrorLog busySave;
        Open()->SetInt("coins", 12);
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(_path.c_str(), &holder), SQLITE_OK);
        // Held as a run holds it that keeps the file to itself: readers wait, then give up.
        const std::string hold =
            std::string("PRAGMA locking_mode = EXCLUSIVE; ") + c.holderWrites + "BEGIN EXCLUSIVE";
        ASSERT_EQ(sqlite3_exec(holder, hold.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(holder);
        const std::string original = ReadBytes(_path);

        auto store = Open();
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_EQ(store->Path(), "");
        EXPECT_EQ(store->GetInt("coins", -1), c.readAtOnce ? 12 : -1);
        EXPECT_NE(store->OpenMessage().find("tries the file again"), std::string::npos)
            << store->OpenMessage();
        EXPECT_EQ(store->Notice(),
                  c.readAtOnce ? "Save in use by another game: playing on, saving once it can"
                               : "Save in use by another game: your progress loads once it can be read");
        store->SetInt("DemoLaunches", 1); // played before the save could be written
        EXPECT_FALSE(store->EndFrame());
        EXPECT_EQ(ReadBytes(_path), original) << "never replaced";

        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        bool opened = false;
        for (int frame = 0; frame < 61 && !opened; ++frame)
            opened = store->EndFrame();
        ASSERT_TRUE(opened);
        EXPECT_EQ(store->Path(), _path.string());
        EXPECT_EQ(store->Notice(), "");
        EXPECT_EQ(store->GetInt("coins"), c.coinsOnceFree);
        // A change made on the copy read at once is this run's and stays; one made on defaults yields
        // to the file's progress.
        EXPECT_EQ(store->HasKey("DemoLaunches"), c.readAtOnce);
        store->SetInt("coins", 13);
        EXPECT_TRUE(store->Commit());
        store.reset();
        EXPECT_EQ(Open()->GetInt("coins"), 13);
    }
}

// A save of a later version of the game is not this version's to read or change.
TEST_F(StoreFileTest, ANewerVersionsSaveIsKeptUntouched)
{
    const ExpectErrorLog newerSave;
    Open()->SetInt("coins", 12);
    RunSql(_path, "PRAGMA user_version = 2");
    const std::string original = ReadBytes(_path);
    {
        auto store = Open();
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_NE(store->OpenMessage().find("newer version"), std::string::npos) << store->OpenMessage();
        EXPECT_NE(store->Notice().find("newer version"), std::string::npos) << store->Notice();
        store->SetInt("coins", 1);
        EXPECT_TRUE(store->Commit());
    }
    EXPECT_EQ(ReadBytes(_path), original);
}

// A disk that fills (here a file-size limit) during play: what was committed stays, the change
// waits for the next try and the player is told.
TEST_F(StoreFileTest, AFullDiskLosesNothingCommittedAndIsShown)
{
    FillSave();
    // Room for the file and its log index, not for the new entries.
    const int failed = WithFileSizeLimit(
        fs::file_size(_path) + 65536,
        [&]
        {
            auto store = Open();
            if (store->GetString("key7") != std::string(100, 'v'))
                return 10;
            for (int i = 0; i < 200; ++i)
                store->SetString("more" + std::to_string(i), std::string(1000, 'w'));
            if (store->Commit() || store->Notice().find("Saving failed") == std::string::npos)
                return 11;
            if (store->GetString("more7") != std::string(1000, 'w'))
                return 12;
            return 0;
        });
    EXPECT_EQ(failed, 0);
    auto store = Open();
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(store->GetString("key49"), std::string(100, 'v'));
    EXPECT_FALSE(store->HasKey("more0"));
}

// A save this run may read but not write (a read-only folder, file or journal files) is loaded:
// the game plays on with its progress, says so, replaces nothing, and saves once it may.
TEST_F(StoreFileTest, AReadOnlySaveIsLoadedAndWrittenOnceItCanBe)
{
    struct Case
    {
        const char* name;
        bool killedRun;                // the last run was killed, so its log holds commits the file lacks
        std::vector<const char*> kept; // made read-only, then writable again
    };
    const Case cases[] = {
        {"a read-only folder", false, {""}},
        {"a read-only file", false, {"save.db"}},
        {"a read-only folder with the log of a killed run", true, {"", "save.db-wal", "save.db-shm"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = _root;
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            auto store = Open();
            store->SetInt("coins", 12);
            store->SetString("unitState", "Octopus,1,0");
        }
        if (c.killedRun)
        {
            pid_t run = fork();
            ASSERT_GE(run, 0);
            if (run == 0)
            {
                auto store = Open();
                store->SetInt("coins", 20);
                store->Commit();
                raise(SIGKILL);
            }
            waitpid(run, nullptr, 0);
            ASSERT_GT(fs::file_size(_path.string() + "-wal"), 0u);
        }
        for (const auto& entry : fs::directory_iterator(folder))
            GiveToChild(entry.path());
        GiveToChild(folder);
        const std::string original = ReadBytes(_path);
        const int coins = c.killedRun ? 20 : 12;
        for (const char* name : c.kept)
            fs::permissions(folder / name,
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);

        std::string complaint = AsUnprivileged(
            [&]
            {
                Complaint check;
                check.Need(access(_path.c_str(), W_OK) != 0 || access(folder.c_str(), W_OK) != 0 ||
                               access((_path.string() + "-wal").c_str(), W_OK) != 0,
                           "the save is writable: nothing to test");
                auto store = Open();
                check.Need(store->GetInt("coins") == coins && store->GetString("unitState") == "Octopus,1,0",
                           "the save was not loaded");
                check.Need(store->Path().empty(), "the save was opened for writing");
                check.Need(store->Notice() == "Save is read-only: playing on, saving once it can",
                           "notice: " + store->Notice());
                store->SetInt("coins", coins + 1);
                check.Need(!store->EndFrame(), "a frame's commit claimed success");
                check.Need(ReadBytes(_path) == original, "the save was changed");

                for (const char* name : c.kept)
                    fs::permissions(folder / name, fs::perms::owner_write, fs::perm_options::add);
                bool opened = false;
                for (int frame = 0; frame < 61 && !opened; ++frame)
                    opened = store->EndFrame();
                check.Need(opened && store->Path() == _path.string() && store->Notice().empty(),
                           "not written once writable");
                return check.text;
            });
        std::error_code gone; // the child's clean close removes the journal files
        for (const char* name : c.kept)
            fs::permissions(folder / name, fs::perms::owner_write, fs::perm_options::add, gone);
        if (complaint == Skip)
            GTEST_SKIP() << "cannot run as another user than root here";
        EXPECT_EQ(complaint, "");
        auto store = Open();
        EXPECT_EQ(store->GetInt("coins"), coins + 1);
        EXPECT_EQ(store->GetString("unitState"), "Octopus,1,0");
        EXPECT_TRUE(AsideFiles().empty());
    }
}

// Unwritable to the unprivileged child: root's files as they are, or ours made read-only.
void KeepJournalsFromChild(const fs::path& path)
{
    for (const char* journal : {"-wal", "-shm"})
        chmod((path.string() + journal).c_str(), geteuid() == 0 ? 0644 : 0444);
}

// Runs the body in the unprivileged child while the save's journal files are another user's: those
// of a run of this one that wrote coins 20 and then was killed, or that still runs until the body
// writes to closeHolder, and has closed the save when holderGone ends.
std::string WithForeignJournals(const fs::path& root, const fs::path& path, bool killed,
                                const std::function<std::string(int closeHolder, int holderGone)>& body)
{
    Store::OpenFile(path.string())->SetInt("coins", 12);
    int close[2], gone[2];
    if (pipe(close) != 0 || pipe(gone) != 0)
        return "no pipe";
    pid_t run = fork();
    if (run == 0)
    {
        ::close(gone[0]);
        auto store = Store::OpenFile(path.string());
        store->SetInt("coins", 20);
        store->Commit();
        if (killed)
            raise(SIGKILL);
        KeepJournalsFromChild(path);
        char word;
        if (write(gone[1], "r", 1) != 1 || read(close[0], &word, 1) != 1)
            std::_Exit(1);
        store.reset();
        std::_Exit(0);
    }
    ::close(gone[1]);
    char ready;
    if (killed)
    {
        waitpid(run, nullptr, 0);
        KeepJournalsFromChild(path);
    }
    else if (read(gone[0], &ready, 1) != 1)
        return "the holder died";
    GiveToChild(root);
    GiveToChild(path);
    std::string complaint = AsUnprivileged([&] { return body(close[1], gone[0]); });
    if (!killed)
    {
        if (write(close[1], "c", 1) != 1) // the body may have failed before it closed the holder
            complaint += "; the holder was gone";
        waitpid(run, nullptr, 0);
    }
    ::close(close[0]);
    ::close(close[1]);
    ::close(gone[0]);
    return complaint;
}

// Journal files of another user's run: SQLite reads them but cannot write them, so every save
// would fail and everything played be lost at exit. Left by a run that died, they are taken over,
// byte for byte, so nothing of them is lost and the game saves.
TEST_F(StoreFileTest, JournalFilesLeftByAnotherUsersRunAreTakenOver)
{
    const std::string log = _path.string() + "-wal";
    std::string complaint = WithForeignJournals(
        _root, _path, true,
        [&](int, int)
        {
            Complaint check;
            check.Need(access(log.c_str(), W_OK) != 0, "the log is writable: nothing to test");
            auto store = Open();
            check.Need(store->Path() == _path.string(), "not opened for writing: " + store->OpenMessage());
            check.Need(store->GetInt("coins") == 20, "the killed run's commit was lost");
            check.Need(store->Notice() == "Save files left by another user were taken over",
                       "notice: " + store->Notice());
            struct stat status = {};
            check.Need(stat(log.c_str(), &status) == 0 && status.st_uid == getuid(), "the log is not ours");
            store->SetInt("coins", 21);
            check.Need(store->Commit(), "a commit failed");
            return check.text;
        });
    if (complaint == Skip)
        GTEST_SKIP() << "cannot run as another user than root here";
    EXPECT_EQ(complaint, "");
    EXPECT_EQ(Open()->GetInt("coins"), 21);
    EXPECT_TRUE(AsideFiles().empty());
}

// Held by another user's run that still plays: left alone; the game plays on the save as read and
// writes it once that run has closed it.
TEST_F(StoreFileTest, JournalFilesOfAnotherUsersLiveRunAreLeftAlone)
{
    const std::string log = _path.string() + "-wal";
    std::string complaint = WithForeignJournals(
        _root, _path, false,
        [&](int closeHolder, int holderGone)
        {
            Complaint check;
            check.Need(access(log.c_str(), W_OK) != 0, "the log is writable: nothing to test");
            auto store = Open();
            check.Need(store->Path().empty(), "opened for writing");
            check.Need(store->GetInt("coins") == 20, "the save was not read");
            check.Need(store->Notice() == "Save in use by another game: playing on, saving once it can",
                       "notice: " + store->Notice());
            store->SetInt("gems", 3);
            check.Need(!store->EndFrame(), "a frame's commit claimed success");

            char word;
            if (write(closeHolder, "c", 1) != 1 || read(holderGone, &word, 1) != 0)
                return std::string("the holder did not close");
            bool opened = false;
            for (int frame = 0; frame < 61 && !opened; ++frame)
                opened = store->EndFrame();
            check.Need(opened && store->GetInt("coins") == 20, "not written once free");
            return check.text;
        });
    if (complaint == Skip)
        GTEST_SKIP() << "cannot run as another user than root here";
    EXPECT_EQ(complaint, "");
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins"), 20);
    EXPECT_EQ(store->GetInt("gems"), 3);
}

// A disk with no room at open (here a file-size limit of nothing): the save is read and played
// on, the player is told, nothing is replaced, and the save is written once there is room, with
// what this run played, a first run's too.
TEST_F(StoreFileTest, AFullDiskAtOpenReplacesNothingAndPlaysOn)
{
    for (bool saved : {true, false})
    {
        SCOPED_TRACE(saved ? "a save" : "no save yet");
        fs::remove_all(_root);
        fs::create_directories(_root);
        if (saved)
            FillSave();
        const std::string original = ReadBytes(_path);
        const int failed = WithFileSizeLimit(
            0,
            [&]
            {
                auto store = Open();
                if (store->GetString("key7", "none") != (saved ? std::string(100, 'v') : "none") ||
                    !store->Path().empty())
                    return 10;
                if (store->Notice() != "Save cannot be written (disk full?): playing on, saving once it can")
                    return 11;
                store->SetString("key7", "changed");
                if (store->EndFrame() || ReadBytes(_path) != original)
                    return 12;
                const rlimit room{RLIM_INFINITY, RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &room);
                bool opened = false;
                for (int frame = 0; frame < 61 && !opened; ++frame)
                    opened = store->EndFrame();
                return opened && store->Notice().empty() ? 0 : 13;
            });
        EXPECT_EQ(failed, 0);
        auto store = Open();
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_EQ(store->GetString("key7"), "changed");
        EXPECT_EQ(store->GetString("key49", "none"), saved ? std::string(100, 'v') : "none");
    }
}

// The write-ahead log stays small over many commits (200 KB written here), and is emptied at the
// commit after a checkpoint is asked for.
TEST_F(StoreFileTest, ACheckpointKeepsTheLogSmall)
{
    auto store = Open();
    const fs::path wal = _path.string() + "-wal";
    uintmax_t largest = 0;
    for (int i = 0; i < 200; ++i)
    {
        store->SetString("key" + std::to_string(i), std::string(1000, 'v'));
        store->Commit();
        largest = std::max(largest, fs::file_size(wal));
    }
    EXPECT_LT(largest, 128u * 1024);
    ASSERT_GT(fs::file_size(wal), 0u);
    store->AskCheckpoint();
    store->SetInt("wave", 2);
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(fs::file_size(wal), 0u);
    store.reset();
    EXPECT_EQ(Open()->GetString("key199"), std::string(1000, 'v'));
}

TEST_F(StoreFileTest, EmptyFileIsAFreshSave)
{
    WriteBytes(_path, "");
    auto store = Open();
    EXPECT_EQ(store->OpenMessage(), "");
    EXPECT_TRUE(AsideFiles().empty());
    store->SetInt("coins", 1);
    EXPECT_TRUE(store->Commit());
    store.reset();
    EXPECT_EQ(Open()->GetInt("coins"), 1);
}

TEST_F(StoreFileTest, CreatesMissingFolders)
{
    _path = _root / "deep" / "er" / "save.db";
    Open()->SetInt("coins", 9);
    EXPECT_EQ(Open()->GetInt("coins"), 9);
}

TEST_F(StoreFileTest, UnwritablePathFallsBackToMemory)
{
    const ExpectErrorLog unwritableSaves;
    WriteBytes(_root / "file", "a plain file");
    fs::create_directories(_root / "folder");
    for (fs::path path : {_root / "file" / "sub" / "save.db", _root / "folder"})
    {
        SCOPED_TRACE(path.string());
        _errors.clear();
        auto store = Store::OpenFile(path.string());
        EXPECT_TRUE(ErrorNames(path.string()));
        EXPECT_NE(store->OpenMessage(), "");
        EXPECT_EQ(store->Path(), "");
        store->SetInt("coins", 3);
        EXPECT_TRUE(store->Commit());
        EXPECT_EQ(store->GetInt("coins"), 3);
    }
    EXPECT_EQ(ReadBytes(_root / "file"), "a plain file");
    EXPECT_TRUE(fs::is_directory(_root / "folder"));
}
