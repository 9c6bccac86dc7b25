// Scenario tests of values read back from the store: each value out of its range is logged and
// replaced by its default, and the battle resumed on it plays on.

#include "tests/app/scenario.h"

#include <climits>

using namespace scenario;
using json = nlohmann::json;

namespace
{
// Checks that a bad value in the store cannot spoil a resumed battle. Each BadValue row writes one
// such value over an otherwise valid save, loads the battle and compares a first dump with the
// expected defaults. A swipe and a second dump then show that the battle still takes moves. A
// separate test starts two counters at the integer limit and plays a whole wave on them.
struct BadValue
{
    const char* name;
    std::string set; // the `set` line's KEY TYPE VALUE
    // What the first dump must show after the load. A row names these only where they differ: the
    // moveCount rows expect 6, since their bad value replaces the valid 1 the script writes.
    int wave = 1, moves = 1, stage = 1;
    double castleHp = 1000;
    int expLevel = 0, expThreshold = 5;
};

// GoogleTest finds this by the argument's type and uses it when it prints the parameter; without
// it a failure would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const BadValue& value)
{
    return out << value.set;
}

class SaveValues : public Scenario, public ::testing::WithParamInterface<BadValue>
{
};

TEST_P(SaveValues, AValueOutOfRangeResumesAPlayableBattle)
{
    const BadValue& bad = GetParam();
    // The row's `set` comes after the valid ones, so a row on moveCount or castleHP overwrites
    // them, and before the load that reads them. The wait for the battle is added only when one
    // move is expected: with six, the swipe leaves five, no battle starts, and the wait would fail
    // the run.
    RunResult r = Run("set unitState string " + UnitState(QuietBoard(1)) +
                          "\nset moveCount int 1\nset castleHP float 1000\nset " + bad.set +
                          "\nload StageScene\nuntil idle 30\ndump\nswipe 0 3 left\nframes 30\ndump\n" +
                          (bad.moves == 1 ? "until battle 30\n" : ""),
                      SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    // The key is the text before the first space: "GridHeight int 0" gives GridHeight.
    const std::string key = bad.set.substr(0, bad.set.find(' '));
    EXPECT_NE(r.err.find("save key \"" + key + "\" holds"), std::string::npos) << "logged: " << r.err;
    const json& resumed = r.dumps[0];
    EXPECT_EQ(resumed["phase"], "puzzle");
    EXPECT_EQ(resumed["stage"], bad.stage);
    EXPECT_EQ(resumed["wave"], bad.wave);
    EXPECT_EQ(resumed["moves"], bad.moves);
    EXPECT_EQ(resumed["castleHp"], bad.castleHp);
    // 6 x 6 units: the GridHeight rows must get the whole board back too.
    EXPECT_EQ(resumed["board"].size(), 36u);
    EXPECT_EQ(resumed["exp"]["level"], bad.expLevel);
    EXPECT_EQ(resumed["exp"]["threshold"], bad.expThreshold);
    // The swipe is taken: one move spent; on the last the battle starts (the run's exit code).
    EXPECT_EQ(r.dumps[1]["moves"], bad.moves - 1);
}

// Kept as text because the rows paste them into script lines.
const std::string kMin = std::to_string(INT_MIN), kMax = std::to_string(INT_MAX);

// The last argument makes each row's name the test's suffix, so names must be unique and hold only
// letters, digits or underscores. The `set` text, with its spaces, would not do.
INSTANTIATE_TEST_SUITE_P(Extremes, SaveValues,
                         ::testing::Values(BadValue{"WaveMin", "1Stage_ProgressWave int " + kMin},
                                           BadValue{"WaveMax", "1Stage_ProgressWave int " + kMax},
                                           BadValue{"WaveZero", "1Stage_ProgressWave int 0"},
                                           BadValue{"WavePastTheStage", "1Stage_ProgressWave int 11"},
                                           BadValue{"HeightMax", "GridHeight int " + kMax},
                                           BadValue{"HeightZero", "GridHeight int 0"},
                                           BadValue{"HeightMinusOne", "GridHeight int -1"},
                                           BadValue{"HeightHundred", "GridHeight int 100"},
                                           BadValue{"MovesMillion", "moveCount int 1000000", 1, 6},
                                           BadValue{"MovesNegative", "moveCount int -5", 1, 6},
                                           BadValue{"CastleNegative", "castleHP float -5"},
                                           BadValue{"CastleHuge", "castleHP float 1e30"},
                                           BadValue{"StageMax", "LatestStage int " + kMax},
                                           BadValue{"StageMin", "LatestStage int " + kMin},
                                           BadValue{"ExpLevelMax", "inGameLevel int " + kMax},
                                           BadValue{"ExpThresholdZero", "levelUpPoint int 0"},
                                           BadValue{"ExpPointNegative", "expPoint float -1"}),
                         [](const ::testing::TestParamInfo<BadValue>& param) { return param.param.name; });

// The quest counters at the integer limit stay there through a wave's crashes and its end.
TEST_F(Scenario, CountersAtTheLimitSaturate)
{
    // One move lets the single swipe start the battle, and a castle of 20000 instead of the usual
    // 1000 is there to outlast the wave.
    RunResult r =
        Run("set KillEnemyValue int " + kMax + "\nset VictoryValue int " + kMax + "\n" +
                Setup(QuietBoard(1), 1, 20000) + "swipe 0 3 left\nuntil battle 30\nuntil idle 60\ndump\n",
            SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& store = r.dumps.at(0)["store"];
    // Wave 2 proves that wave 1 was played to its end, without which the counter checks below
    // would say nothing.
    EXPECT_EQ(r.dumps[0]["wave"], 2);
    EXPECT_EQ(store["KillEnemyValue"], INT_MAX);
    EXPECT_EQ(store["VictoryValue"], INT_MAX);
}
} // namespace
