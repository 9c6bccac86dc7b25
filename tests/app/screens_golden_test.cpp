#include "tests/app/scenario.h"

#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
                             // The castle has fallen: the rewards and the continue offer.
                             Screen{"lose_panel", "", 1, 100, "until lost 60\nframes 30\n"},
                             // The offer is over: the lobby button alone under the rewards.
                             Screen{"lose_panel_offer_over", "", 1, 100, "until lost 60\nseconds 11\n"},
                             // The first enemies enter: their card over the castle, the counters and
                             // buttons free.
                             Screen{"wave_intro_card", "", 2, 1000, "seconds 1.5\n"},
                             // The first kill raised the level: the choice of three powers over the
                             // stopped battle.
                             Screen{"level_up_panel", "set levelUpPoint int 5\nset expPoint float 4\n", 3,
                                    1000, "until panel LevelUpRewardPanel 60\nseconds 0.5\n"}),
                         [](const auto& testCase) { return std::string(testCase.param.golden); });

// How a picture looks to a player lacking one kind of cone: a colour-matrix pass in linear light
// (the full-severity matrices of a published physiological model of colour-vision deficiency).
struct Simulation
{
    const char* name;
    float m[3][3];
};

constexpr Simulation kDeuteranopia{"deuteranopia",
                                   {{0.367322f, 0.860646f, -0.227968f},
                                    {0.280085f, 0.672501f, 0.047413f},
                                    {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Simulation kProtanopia{"protanopia",
                                 {{0.152286f, 1.052583f, -0.204868f},
                                  {0.114503f, 0.786281f, 0.099216f},
                                  {-0.003882f, -0.048116f, 1.051998f}}};

float ToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToSrgb(float c)
{
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

Bitmap Simulated(const Bitmap& picture, const Simulation& sim)
{
    Bitmap out(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
        {
            Color c = Bitmap::Unpack(picture.Get(x, y));
            float in[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}, seen[3];
            for (int row = 0; row < 3; ++row)
                seen[row] = sim.m[row][0] * in[0] + sim.m[row][1] * in[1] + sim.m[row][2] * in[2];
            out.Set(x, y, Bitmap::Pack({ToSrgb(seen[0]), ToSrgb(seen[1]), ToSrgb(seen[2]), c.a}));
        }
    return out;
}

// Boards that hold every family at board levels 1 to 5 (level y + 1 on row y, a family a column),
// with the higher levels of the blue and purple families and the chests on the top row. Six families
// fill the first board, the other five and a column of chests the second.
struct LevelBoard
{
    const char* golden;
    std::vector<std::string> families; // the deck, a column each
    Board top;                         // the top row
};

void PrintTo(const LevelBoard& b, std::ostream* os)
{
    *os << b.golden;
}

Board Levels(const LevelBoard& b)
{
    Board board = b.top;
    for (int x = 0; x < 6; ++x)
        for (int level = 1; level <= 5; ++level)
            board[{x, level - 1}] = x < int(b.families.size()) ? Cell{b.families[size_t(x)], level}
                                                               : Cell{"None", level == 5 ? 1 : level};
    return board;
}

class UnitLevelsGolden : public Scenario, public ::testing::WithParamInterface<LevelBoard>
{
};

TEST_P(UnitLevelsGolden, EveryLevelReadsInColourAndWithoutIt)
{
    const LevelBoard& b = GetParam();
    std::string deck;
    for (const std::string& family : b.families)
        deck += "set " + family + "Select string true\n";
    fs::path shot = dir / "shot.png";
    RunResult r = Run(deck + Setup(Levels(b)) + "dump\nscreenshot " + shot.string() + "\n", "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    // The board stood still: nothing merged or moved.
    for (const auto& [at, cell] : Levels(b))
    {
        auto shown = At(r.dumps[0], at.first, at.second);
        ASSERT_TRUE(shown) << at.first << "," << at.second;
        EXPECT_EQ(shown->family, cell.family);
        EXPECT_EQ(shown->level, cell.level);
    }
    ExpectMatchesGolden(shot, b.golden);

    std::string error;
    auto picture = ReadPng(shot.string(), error);
    ASSERT_TRUE(picture) << error;
    for (const Simulation& sim : {kDeuteranopia, kProtanopia})
    {
        fs::path seen = dir / (std::string(sim.name) + ".png");
        ASSERT_TRUE(WritePng(Simulated(*picture, sim), seen.string(), error)) << error;
        ExpectMatchesGolden(seen, std::string(b.golden) + "_" + sim.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, UnitLevelsGolden,
    ::testing::Values(LevelBoard{"unit_levels_a",
                                 {"Octopus", "Ogre", "DeathChiller", "Orc", "Fishman", "Skeleton"},
                                 {{{0, 5}, {"Octopus", 6}},
                                  {{1, 5}, {"None", 1}},
                                  {{2, 5}, {"DeathChiller", 7}},
                                  {{3, 5}, {"None", 2}},
                                  {{4, 5}, {"DeathChiller", 6}},
                                  {{5, 5}, {"None", 4}}}},
                      LevelBoard{"unit_levels_b",
                                 {"Phoenix", "Beholder", "Cobra", "Berserker", "DarkElf"},
                                 {{{0, 5}, {"Phoenix", 6}},
                                  {{1, 5}, {"None", 3}},
                                  {{2, 5}, {"Cobra", 6}},
                                  {{3, 5}, {"Berserker", 6}},
                                  {{4, 5}, {"DarkElf", 7}},
                                  {{5, 5}, {"DarkElf", 6}}}}),
    [](const auto& testCase) { return std::string(testCase.param.golden); });
} // namespace
