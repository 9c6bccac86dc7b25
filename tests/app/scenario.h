#pragma once
// What the scenario tests share: boards written as "unitState", and runs of `tilekeep sim` with a
// script, their exit code, dumps and messages.

#include "platform/png.h"
#include "platform/store.h"
#include "tests/support/starter_deck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace scenario
{
namespace fs = std::filesystem;
using json = nlohmann::json;

struct Cell
{
    std::string family;
    int level;
    bool operator==(const Cell&) const = default;
};
using Board = std::map<std::pair<int, int>, Cell>; // (x, y) -> unit

// A full 6 x 6 board of the four starter families with no line of three anywhere: along a row the
// families cycle, and up a column they alternate two apart.
inline Board QuietBoard(int level = 2)
{
    static const char* families[] = {"Ogre", "Orc", "Fishman", "Skeleton"};
    Board b;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            b[{x, y}] = {families[(x + 2 * y) % 4], level};
    return b;
}

inline std::string UnitState(const Board& board)
{
    std::string s;
    for (const auto& [at, cell] : board)
        s += cell.family + "|" + std::to_string(cell.level) + "|" + std::to_string(at.first) + "," +
             std::to_string(at.second) + ",0;";
    return s;
}

// The run's store in a file of the test's folder, so that the next run goes on from it.
inline std::string SaveArg(const fs::path& dir)
{
    return "--save '" + (dir / "save.db").string() + "'";
}

struct RunResult
{
    int exitCode = -1;
    std::vector<json> dumps;
    std::vector<std::string> lines; // what else the run printed (the autoplay's lines)
    std::string err;
};

class Scenario : public ::testing::Test
{
protected:
    fs::path dir;
    std::string scene = "StageScene"; // where each run starts
    // Each run starts from a player past the tutorial (the four starters unlocked and deployed), or
    // from a fresh store.
    bool afterTutorial = true;

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tilekeep_scenario_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // The store a run starts from: a run with its own --save starts from that file, written past
    // the tutorial before the first run; any other from a copy of that store of its own.
    std::string StoreArg(const std::string& args)
    {
        if (!afterTutorial)
            return "";
        const fs::path save = dir / "save.db";
        if (!_savePrepared)
        {
            std::unique_ptr<Store> store = Store::OpenFile(save.string());
            StoreStarterDeck(*store);
            store->Save();
            store.reset(); // closed, its log folded into the file, before the file is copied
            _savePrepared = true;
            fs::copy_file(save, dir / "after_tutorial.db");
        }
        if (args.find("--save") != std::string::npos)
            return "";
        const fs::path run = dir / ("run" + std::to_string(_runs++) + ".db");
        fs::copy_file(dir / "after_tutorial.db", run);
        return "--save '" + run.string() + "'";
    }
    void TearDown() override { fs::remove_all(dir); }

    RunResult Run(const std::string& script, const std::string& args = "")
    {
        fs::path in = dir / "script.txt", out = dir / "out.txt", err = dir / "err.txt";
        std::ofstream(in) << script;
        std::string cmd = std::string("'") + TILEKEEP_BINARY + "' sim --scene " + scene + " " + args + " " +
                          StoreArg(args) + " --script '" + in.string() + "' > '" + out.string() + "' 2> '" +
                          err.string() + "'";
        int status = std::system(cmd.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream o(out);
        std::string line;
        while (std::getline(o, line))
            if (line.starts_with('{'))
                r.dumps.push_back(json::parse(line));
            else
                r.lines.push_back(line);
        std::ifstream e(err);
        std::ostringstream es;
        es << e.rdbuf();
        r.err = es.str();
        return r;
    }

    // Loads the battle on this board with these moves and waits for the quiet board.
    static std::string Setup(const Board& board, int moves = 6, int castleHp = 1000)
    {
        return "set unitState string " + UnitState(board) + "\nset moveCount int " + std::to_string(moves) +
               "\nset castleHP float " + std::to_string(castleHp) + "\nload StageScene\nuntil idle 30\n";
    }

    static std::optional<Cell> At(const json& dump, int x, int y)
    {
        for (const auto& u : dump["board"])
            if (u["x"] == x && u["y"] == y)
                return Cell{u["family"].get<std::string>(), u["level"].get<int>()};
        return std::nullopt;
    }

private:
    bool _savePrepared = false;
    int _runs = 0;
};

// Whether a dump's list (buttons, panels) holds the name.
inline bool Has(const json& list, const std::string& name)
{
    for (const json& item : list)
        if (item == name)
            return true;
    return false;
}

// A screenshot matches the stored picture tests/app/golden/NAME.png within a small tolerance. Set
// TILEKEEP_UPDATE_GOLDENS=1 to store a deliberately changed look.
inline void ExpectMatchesGolden(const fs::path& shot, const std::string& name)
{
    std::string error;
    auto picture = ReadPng(shot.string(), error);
    ASSERT_TRUE(picture) << error;
    fs::path golden = fs::path(TILEKEEP_TEST_DATA) / "app" / "golden" / (name + ".png");
    if (const char* update = std::getenv("TILEKEEP_UPDATE_GOLDENS"); update && std::string(update) == "1")
    {
        fs::create_directories(golden.parent_path());
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    }
    auto expected = ReadPng(golden.string(), error);
    ASSERT_TRUE(expected) << error;
    ImageDifference diff = CompareBitmaps(*picture, *expected);
    EXPECT_TRUE(diff.sameSize) << name;
    EXPECT_LT(diff.fractionDifferent, 0.01)
        << name << ": mean " << diff.meanAbsolute << ", max " << diff.maxChannel;
}

} // namespace scenario
