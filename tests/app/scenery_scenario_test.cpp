// The battle screen as a player sees it: the camera's two framings over a wave, the stage's
// picture set, and one golden picture of each set.

#include "tests/app/scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace scenario;

// Drives the battle scene through scripts and reads the camera and backdrop fields of the dumps.
// One test follows the camera through a whole wave, one walks the stages to see which picture set
// each shows, and one checks that another scene has none. The parameterised suite at the end
// compares a screenshot of each set with its stored picture.
class SceneryScenario : public Scenario
{
};

// Only the size differs between the framings; the centre is the same in both, with x at 2.5,
// midway between columns 0 and 5. Exact comparison works because these values have exact float
// forms.
void ExpectCamera(const json& dump, float size)
{
    EXPECT_EQ(dump["camera"]["x"], 2.5);
    EXPECT_EQ(dump["camera"]["y"], 3.5);
    EXPECT_EQ(dump["camera"]["size"], size);
}

TEST_F(SceneryScenario, TheCameraPullsBackForTheWaveAndStaysOverTheFieldAfterIt)
{
    // One move, so the first swipe starts the battle. The second and third dumps come 1.5 and 2
    // seconds after their phase begins, not at the moment it changes. The fixed seed makes the
    // wave repeatable.
    RunResult r = Run("autopick on\nset LatestStage int 2\n" + Setup(QuietBoard(), 1) +
                          "dump\nswipe 0 3 left\nuntil battle 30\nseconds 1.5\ndump\nuntil puzzle 120\n"
                          "seconds 2\ndump\n",
                      "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    const json &before = r.dumps[0], &battle = r.dumps[1], &after = r.dumps[2];
    ExpectCamera(before, 8);
    ExpectCamera(battle, 10);
    EXPECT_EQ(after["wave"], 2) << "the wave was survived";
    EXPECT_EQ(after["phase"], "puzzle");
    ExpectCamera(after, 8);
    for (const json& d : r.dumps)
        EXPECT_EQ(d["backdrop"], 1);
}

TEST_F(SceneryScenario, EachStageShowsItsPictureSet)
{
    // The sets repeat every five stages, as (stage - 1) % 5: stage 17 gives 16 % 5 = 1 and stage
    // 21 gives 20 % 5 = 0.
    struct Case
    {
        int stage, set;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {17, 1}, {21, 0}};
    std::string script;
    // All stages share one run, so each needs its own load after the `set` to show the new stage.
    for (const Case& c : cases)
        script += "set LatestStage int " + std::to_string(c.stage) + "\nload StageScene\nframes 2\ndump\n";
    RunResult r = Run(script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(r.dumps[i]["stage"], cases[i].stage);
        EXPECT_EQ(r.dumps[i]["backdrop"], cases[i].set) << "stage " << cases[i].stage;
    }
}

TEST_F(SceneryScenario, NoBackdropOutsideTheBattle)
{
    // Must be set before Run, which builds the --scene argument from it.
    scene = "SelectScene";
    RunResult r = Run("dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.dumps.at(0)["backdrop"].is_null());
}

// The puzzle framing of each set on a settled board, from a fixed seed. Stages 1 to 5 show sets 0
// to 4 in turn.
class BackdropGolden : public Scenario, public ::testing::WithParamInterface<int>
{
};

TEST_P(BackdropGolden, MatchesTheGolden)
{
    const int set = GetParam();
    fs::path shot = dir / "shot.png";
    // LatestStage goes in front of Setup because Setup's text already holds the load.
    RunResult r = Run("set LatestStage int " + std::to_string(set + 1) + "\n" + Setup(QuietBoard()) +
                          "screenshot " + shot.string() + "\ndump\n",
                      "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Stops here on a wrong set, so that an update of the goldens cannot store its picture under
    // this set's name.
    ASSERT_EQ(r.dumps.at(0)["backdrop"], set);
    ExpectMatchesGolden(shot, "backdrop_set" + std::to_string(set));
}

// The end of Range is left out: sets 0 to 4.
INSTANTIATE_TEST_SUITE_P(Sets, BackdropGolden, ::testing::Range(0, 5));
} // namespace
