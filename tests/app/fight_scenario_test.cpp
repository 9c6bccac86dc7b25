// Scenario tests of the units fighting through `tilekeep sim`: attack intervals, the wave won by
// the units, and the autoplay.

#include "tests/app/scenario.h"

#include <regex>

using namespace scenario;
using json = nlohmann::json;

namespace
{
using FightScenario = Scenario;

int Attacks(const json& dump, const char* family)
{
    return dump["attacks"].value(family, 0);
}

std::string Deck(std::initializer_list<const char*> families)
{
    std::string s;
    for (const char* f : families)
        s += std::string("set ") + f + "Select string true\n";
    return s;
}

// A board of the deck's four families without a line of three, every unit at level 1 (which does
// not attack) but the fighter at level 2 in the top row.
Board FighterBoard(const char* fighter)
{
    Board b = QuietBoard(1);
    static const char* families[] = {"Octopus", "Ogre", "Orc", "Cobra"};
    for (auto& [at, cell] : b)
        cell.family = families[(at.first + 2 * at.second) % 4];
    b[{2, 5}] = {fighter, 2};
    return b;
}

// The shortest gap between two shots of a family, from dumps every 3 frames; 0 with fewer than two.
double ShortestGap(const std::vector<json>& dumps, const char* family)
{
    double last = -1, shortest = 0;
    int seen = 0;
    for (const json& d : dumps)
        if (int n = Attacks(d, family); n > seen)
        {
            double t = d["time"].get<double>();
            if (last >= 0 && (shortest == 0 || t - last < shortest))
                shortest = t - last;
            last = t;
            seen = n;
        }
    return shortest;
}

TEST_F(FightScenario, EachFamilyFiresAtItsOwnInterval)
{
    struct Case
    {
        const char* family;
        double interval;
    };
    std::string watch;
    for (int i = 0; i < 200; ++i)
        watch += "frames 3\ndump\n";
    for (Case c : {Case{"Octopus", 1.0}, Case{"Cobra", 1.2}})
    {
        RunResult r = Run(Deck({"Octopus", "Ogre", "Orc", "Cobra"}) + Setup(FighterBoard(c.family), 1) +
                          "swipe 0 0 left\nuntil battle 30\n" + watch);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 200u);
        // Each look also waits one frame for the reward panels.
        EXPECT_NEAR(ShortestGap(r.dumps, c.family), c.interval + 1.0 / 60, 0.06) << c.family;
        int others = 0;
        for (const auto& [family, n] : r.dumps.back()["attacks"].items())
            if (family != c.family)
                others += n.get<int>();
        EXPECT_EQ(others, 0) << "level 1 units do not attack";
    }
}

TEST_F(FightScenario, UnitsWinAWaveByKillingItsEnemies)
{
    RunResult r = Run(Setup(QuietBoard(3), 1) + "swipe 0 3 left\nuntil battle 30\nuntil idle 90\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    const json& d = r.dumps[0];
    EXPECT_EQ(d["wave"], 2);
    EXPECT_GT(d["castleHp"].get<double>(), 1000.0 - 2 * 200 - 2 * 160) << "some enemies fell to the units";
    const json& store = d["store"];
    int damage = 0;
    for (const char* f : {"OgreDPS", "OrcDPS", "FishmanDPS", "SkeletonDPS"})
        damage += store.value(f, 0);
    EXPECT_GT(damage, 0);
    EXPECT_GT(store.value("KillEnemyValue", 0), 0);
}

TEST_F(FightScenario, AutoplayPlaysStageOneToItsEndWithASummaryPerWave)
{
    scene = "SelectScene";
    fs::path in = dir / "none.txt";
    std::ofstream(in) << "";
    std::string cmd = std::string("'") + TILEKEEP_BINARY + "' sim --scene SelectScene --autoplay > '" +
                      (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream out(dir / "out.txt");
    const std::regex line(R"(wave (\d+) castle -?\d+/\d+ killed \d+ damage(( \w+=\d+)+| none))");
    const std::regex outcome(R"(stage 1 (cleared|lost at wave \d+))");
    int waves = 0;
    std::string last;
    for (std::string l; std::getline(out, l);)
    {
        last = l;
        if (std::regex_match(l, outcome))
            break;
        ASSERT_TRUE(std::regex_match(l, line)) << l;
        ++waves;
    }
    EXPECT_GE(waves, 1);
    EXPECT_TRUE(std::regex_match(last, outcome)) << "the run ends with how the stage ended: " << last;
}
} // namespace
