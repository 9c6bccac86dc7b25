// The battle screen tells the player while the save is not safe, and says nothing while it is.

#include "platform/ui.h"
#include "tests/support/battle_fixture.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Gives the notice's text object only while it is active in the hierarchy. A missing object, one
// of another type and a hidden one all come back as null, so callers read null as nothing shown.
const Text* Notice()
{
    const auto* text = dynamic_cast<const Text*>(Objects().Find("SaveNoticeText"));
    return text && text->ActiveInHierarchy() ? text : nullptr;
}

// Runs SQL on the save as another program would, keeping the connection open when asked.
sqlite3* RunSql(const fs::path& save, const char* sql, bool keepOpen = false)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The caller owns a connection that is kept open and must close it. Closing it here would roll
    // back its open transaction and drop the lock that the transaction holds.
    if (keepOpen)
        return db;
    sqlite3_close(db);
    return nullptr;
}

struct SaveNoticeTest : ::testing::Test
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tilekeep_notice_" + std::to_string(::getpid()));
    fs::path save = dir / "save.db";
    sqlite3* holder = nullptr; // another run that holds the save

    SaveNoticeTest()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SaveNoticeTest() override
    {
        // Closing a null handle does nothing in SQLite, so tests that never took a holder need no
        // check.
        sqlite3_close(holder);
        fs::remove_all(dir);
    }

    // Plays two frames of a battle on the save and copies what the notice says into the fixture.
    // The copy is needed because the battle is gone when this returns.
    void ShowBattle()
    {
        EngineSetup setup = BattleFixtureSetup();
        setup.savePath = save.string();
        BattleFixture battle(setup);
        battle.Build({.deck = kDeck});
        battle.Frames(2);
        shown = Notice() ? Notice()->text : "";
        std::replace(shown.begin(), shown.end(), '\n', ' '); // a long notice wraps
        if (const auto* card = dynamic_cast<const Widget*>(Objects().Find("SaveNoticeCard")))
        {
            const Rect r = card->ViewRect();
            onScreen = r.x >= 0 && r.y >= 0 && r.x + r.width <= kViewWidth && r.y + r.height <= kViewHeight;
        }
    }
    std::string shown;
    bool onScreen = false;
};

TEST_F(SaveNoticeTest, NothingShowsForAHealthySave)
{
    ShowBattle();
    EXPECT_EQ(shown, "");
}

// Each save that is not safe shows its line, whole and on the screen.
TEST_F(SaveNoticeTest, EachUnsafeSaveIsShown)
{
    struct Case
    {
        const char* name;
        std::function<void(SaveNoticeTest&)> make;
        // Matched as a part of the notice, so a changing tail, such as what follows "corrupt-",
        // can be left out.
        const char* line; // what the notice holds
    };
    const Case cases[] = {
        {"a newer version's save",
         [](SaveNoticeTest& t)
         {
             Store::OpenFile(t.save.string())->SetInt("coins", 3);
             RunSql(t.save, "PRAGMA user_version = 2");
         },
         "newer version"},
        {"a damaged save",
         [](SaveNoticeTest& t) { std::ofstream(t.save, std::ios::binary) << "not a save at all"; },
         "damaged and reset; kept as save.db.corrupt-"},
        {"a save another run holds",
         [](SaveNoticeTest& t)
         {
             Store::OpenFile(t.save.string())->SetInt("coins", 3);
             // The exclusive transaction lasts as long as this connection, so the holder has to
             // outlive ShowBattle.
             t.holder = RunSql(t.save, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", true);
         },
         "Save in use by another game: playing on, saving once it can"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one fixture object, so each starts from an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(*this);
        {
            const ExpectErrorLog unsafeSave;
            ShowBattle();
        }
        sqlite3_close(holder);
        // Without this the destructor would close the same handle a second time.
        holder = nullptr;
        EXPECT_NE(shown.find(c.line), std::string::npos) << shown;
        EXPECT_TRUE(onScreen);
    }
}
} // namespace
