// The wave's snapshot lands whole: a run killed at any write of it leaves the last snapshot or the
// new one, never a mix of the two. The kill is a file-size limit: the write that reaches past it
// ends the process (SIGXFSZ), at that moment, as a kill -9 would.

#include "growth/exp_manager.h"
#include "platform/store.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

struct Snapshot
{
    int wave, moves;
    float castleHp;
    int expLevel;
    int boardLevel; // of the unit at (0, 0)

    bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s)
{
    return out << "wave " << s.wave << ", moves " << s.moves << ", castle " << s.castleHp << ", level "
               << s.expLevel << ", board level " << s.boardLevel;
}

const Snapshot kOld{2, 3, 500, 1, 1}, kNew{3, 6, 700, 2, 2};

// The battle set to the snapshot's state, then saved as a wave start saves it.
void Take(BattleFixture& battle, const Snapshot& s)
{
    battle.stage->currentWave = s.wave;
    battle.counter->Initialize(s.moves);
    battle.castle->HpPoint = s.castleHp;
    ExpManager::Instance->level = s.expLevel;
    battle.spawn->CharacterObject(0, 0)->SetLevel(s.boardLevel);
    battle.game->SaveWaveSnapshot();
}

Snapshot Read(const fs::path& save)
{
    std::unique_ptr<Store> store = Store::OpenFile(save.string());
    const std::string board = store->GetString("unitState");
    // The record on tile (0, 0): "Family|level|0,0,0;".
    const size_t tile = board.find("|0,0,0;");
    const size_t level = board.rfind('|', tile == std::string::npos ? 0 : tile - 1);
    return {store->GetInt("1Stage_ProgressWave"), store->GetInt("moveCount"), store->GetFloat("castleHP"),
            store->GetInt("inGameLevel"),
            tile == std::string::npos ? -1 : std::stoi(board.substr(level + 1, tile - level - 1))};
}

// Saves the old snapshot, then the new one with writes past limit bytes of growth of the log
// ending the process. True when the process was ended before it finished.
bool RunKilledAt(const fs::path& save, off_t limit)
{
    pid_t pid = ::fork();
    if (pid == 0)
    {
        std::signal(SIGXFSZ, SIG_DFL);
        {
            EngineSetup setup = BattleFixtureSetup();
            setup.savePath = save.string();
            BattleFixture battle(setup);
            battle.Build({.deck = kDeck});
            if (battle.Settle() < 0 || !ExpManager::Instance || !battle.spawn->CharacterObject(0, 0))
                std::_Exit(3);
            Take(battle, kOld);
            const rlimit cap{static_cast<rlim_t>(fs::file_size(save.string() + "-wal") + limit),
                             RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            Take(battle, kNew);
        }
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    return WIFSIGNALED(status);
}

TEST(WaveSnapshot, AKillAtAnyWriteLeavesTheOldOrTheNewSnapshotWhole)
{
    const fs::path dir = fs::temp_directory_path() / ("tilekeep_snapshot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int kills = 0;
    bool finished = false;
    // Every 512 bytes of the log's growth (a page takes 4 KB), until the snapshot lands.
    for (off_t limit = 0; !finished && limit < 1 << 16; limit += 512)
    {
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        const fs::path save = dir / "save" / "save.db";
        finished = !RunKilledAt(save, limit);
        kills += !finished;
        const Snapshot read = Read(save);
        EXPECT_TRUE(read == kOld || read == kNew) << "killed past " << limit << " bytes: " << read;
        if (finished)
        {
            EXPECT_EQ(read, kNew);
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(kills, 1) << "the limit fell inside the snapshot's writes";
    fs::remove_all(dir);
}
} // namespace
