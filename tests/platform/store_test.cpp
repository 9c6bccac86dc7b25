#include "platform/store.h"

#include "platform/log.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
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

// A save another run holds (two launches right after a crash) is no damaged save: it is kept, the
// game plays on in memory and says so, and the save is loaded once it is free.
TEST_F(StoreFileTest, ALockedSaveIsKeptAndLoadedOnceFree)
{
    const ExpectErrorLog busySave;
    Open()->SetInt("coins", 12);
    const std::string original = ReadBytes(_path);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(_path.c_str(), &holder), SQLITE_OK);
    // Held as a run holds it that keeps the file to itself: readers wait, then give up.
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(holder);

    auto store = Open();
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(store->Path(), "");
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_NE(store->OpenMessage().find("tries the file again"), std::string::npos) << store->OpenMessage();
    EXPECT_NE(store->Notice(), "");
    store->SetInt("DemoLaunches", 1); // this run's default, played before the save was read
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
    EXPECT_EQ(store->GetInt("coins"), 12);
    store->SetInt("coins", 13);
    EXPECT_TRUE(store->Commit());
    store.reset();
    EXPECT_EQ(Open()->GetInt("coins"), 13);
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
// waits for the next try and the player is told; at open, a full disk replaces nothing.
TEST_F(StoreFileTest, AFullDiskLosesNothingCommittedAndIsShown)
{
    {
        auto store = Open();
        for (int i = 0; i < 50; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    const std::string original = ReadBytes(_path);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        const ExpectErrorLog failedWrites;
        ::signal(SIGXFSZ, SIG_IGN);
        // Room for the file and its log index, not for the new entries.
        const rlimit cap{static_cast<rlim_t>(fs::file_size(_path) + 65536), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        auto store = Open();
        if (store->GetString("key7") != std::string(100, 'v'))
            std::_Exit(10);
        for (int i = 0; i < 200; ++i)
            store->SetString("more" + std::to_string(i), std::string(1000, 'w'));
        if (store->Commit() || store->Notice().find("Saving failed") == std::string::npos)
            std::_Exit(11);
        if (store->GetString("more7") != std::string(1000, 'w'))
            std::_Exit(12);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto store = Open();
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(store->GetString("key49"), std::string(100, 'v'));
    EXPECT_FALSE(store->HasKey("more0"));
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
