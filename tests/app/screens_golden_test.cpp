#include "tests/app/scenario.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
using namespace scenario;

// The battle screen at the moments a player sees most, drawn headless from a fixed seed and a full
// board whose moves run out on the first swipe.
struct Screen
{
    const char* golden;
    std::string before; // store keys written before the battle loads
    int level;          // of every unit on the board
    int castleHp;
    std::string after; // from the battle phase's start to the picture
};

void PrintTo(const Screen& s, std::ostream* os)
{
    *os << s.golden;
}

class ScreensGolden : public Scenario, public ::testing::WithParamInterface<Screen>
{
};

TEST_P(ScreensGolden, MatchesTheGolden)
{
    const Screen& s = GetParam();
    fs::path shot = dir / "shot.png";
    RunResult r =
        Run(s.before + Setup(QuietBoard(s.level), 1, s.castleHp) + "swipe 0 3 left\nuntil battle 30\n" +
                s.after + "screenshot " + shot.string() + "\n",
            "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, s.golden);
}

INSTANTIATE_TEST_SUITE_P(Battle, ScreensGolden,
                         ::testing::Values(
                             // Enemies on the march and the units' shots in the air.
                             Screen{"battle_phase", "", 3, 1000, "seconds 6\n"},
                             // The boss has entered down its column.
                             Screen{"boss_wave", "set 1Stage_ProgressWave int 10\n", 3, 1000, "seconds 4\n"},
                             // The castle has fallen: the continue offer over the destroyed castle.
                             Screen{"lose_panel", "", 1, 100, "until lost 60\nframes 30\n"}),
                         [](const auto& testCase) { return std::string(testCase.param.golden); });
} // namespace
