// The battle screen tells the player while the save is not safe, and says nothing while it is.

#include "platform/ui.h"
#include "tests/support/battle_fixture.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

const Text* Notice()
{
    const auto* text = dynamic_cast<const Text*>(Objects().Find("SaveNoticeText"));
    return text && text->ActiveInHierarchy() ? text : nullptr;
}

struct SaveNoticeTest : ::testing::Test
{
    fs::path dir = fs::temp_directory_path() / ("tilekeep_notice_" + std::to_string(::getpid()));
    fs::path save = dir / "save.db";

    SaveNoticeTest()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SaveNoticeTest() override { fs::remove_all(dir); }

    void ShowBattle()
    {
        EngineSetup setup = BattleFixtureSetup();
        setup.savePath = save.string();
        BattleFixture battle(setup);
        battle.Build({.deck = kDeck});
        battle.Frames(2);
        shown = Notice() ? Notice()->text : "";
    }
    std::string shown;
};

TEST_F(SaveNoticeTest, NothingShowsForAHealthySave)
{
    ShowBattle();
    EXPECT_EQ(shown, "");
}

TEST_F(SaveNoticeTest, ANewerVersionsSaveIsShown)
{
    Store::OpenFile(save.string())->SetInt("coins", 3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const ExpectErrorLog newerSave;
    ShowBattle();
    EXPECT_NE(shown.find("newer version"), std::string::npos) << shown;
}

TEST_F(SaveNoticeTest, ADamagedSaveResetIsShownWithTheCopysName)
{
    std::ofstream(save, std::ios::binary) << "not a save at all";
    const ExpectErrorLog damagedSave;
    ShowBattle();
    EXPECT_NE(shown.find("damaged and reset; kept as save.db.corrupt-"), std::string::npos) << shown;
}
} // namespace
