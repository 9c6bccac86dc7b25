// Scenario tests of the store through `tilekeep sim` with its wall clock: the chest row of a new
// player, a silver chest opened for an advertisement and its cool-down, the day's reset at
// midnight, the gem advertisement's payout, a game killed while a payout shows, and how the store
// and a chest's payout look.

#include "tests/app/scenario.h"

#include <csignal>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/types.h>
#include <unistd.h>

using namespace scenario;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace
{
// Every test here starts its run in SelectScene, and each script begins with kOpen, which loads
// that scene again once the loading overlay is off.
class StoreScenario : public Scenario
{
protected:
    StoreScenario() { scene = "SelectScene"; }
};

// Past the loading overlay, on the store tab, with an advertisement loaded.
const std::string kOpen = "set Loading string false\nload SelectScene\npress StoreTab\nframes 10\n";

// The rows go by grade: 0 is bronze, 1 silver, 2 gold. at() throws on a missing row, which fails
// the test instead of reading past the array. The result points into the dump, so the dump must
// outlive it.
const json& ChestRow(const json& dump, int grade)
{
    return dump["storeMenu"]["chests"].at(static_cast<std::size_t>(grade));
}

// The array keeps the order of the list, and JSON arrays compare element by element, so an
// expectation written with this also fixes the order in which the goods are shown.
json Goods(std::initializer_list<std::pair<const char*, int>> list)
{
    // Starting from an array keeps an empty list as [] rather than null.
    json out = json::array();
    for (const auto& [kind, amount] : list)
        out.push_back({{"kind", kind}, {"amount", amount}});
    return out;
}

TEST_F(StoreScenario, ANewPlayerFindsEveryChestOpenAndThePricesAboveTheGems)
{
    // The same visit is dumped twice, first with no gems and then with 450; the frame in between
    // lets the rows follow the new balance.
    RunResult r = Run(kOpen + "dump\nset Gems int 450\nframes 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const char* labels[] = {"0 / 20", "0 / 7", "0 / 5"};
    const char* prices[] = {"150", "450", "900"};
    for (int g = 0; g < 3; ++g)
    {
        const json& chest = ChestRow(r.dumps.at(0), g);
        EXPECT_EQ(chest["ads"], labels[g]);
        EXPECT_TRUE(chest["adsEnabled"]);
        EXPECT_EQ(chest["gem"], prices[g]);
        EXPECT_FALSE(chest["gemEnough"]) << "no gems yet";
        // 450 is exactly the silver price, so the case also covers the boundary: 150 and 450 count
        // as affordable, 900 does not.
        EXPECT_EQ(ChestRow(r.dumps.at(1), g)["gemEnough"], g < 2) << "450 gems";
    }
    const json& store = r.dumps.at(0)["storeMenu"];
    EXPECT_EQ(store["dialog"], nullptr);
    EXPECT_EQ(store["payout"], nullptr);
    EXPECT_EQ(store["daily"], "New offers tomorrow");
    EXPECT_TRUE(Has(r.dumps.at(0)["buttons"], "SilverAdsButton"));
    EXPECT_TRUE(Has(r.dumps.at(0)["buttons"], "CoinAdsButton"));
}

TEST_F(StoreScenario, ASilverChestForAnAdvertisementStartsItsCoolDown)
{
    // The advertisement button opens a dialog, its check button starts the advertisement, and "ad
    // earn" reports it as watched. The four dumps catch the dialog, the chest before it is opened,
    // the payout, and the row after 300 more seconds, which is the whole 05:00 cool-down.
    RunResult r =
        Run(kOpen + "press SilverAdsButton\nframes 20\ndump\npress ChestCheckButton\nad earn\ndump\n"
                    "press ChestOpenButton\nframes 30\ndump\npress RewardCloseButton\nframes 30\n"
                    "clock +300\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& dialog = r.dumps.at(0)["storeMenu"]["dialog"];
    EXPECT_EQ(dialog["title"], "Silver Chest");
    EXPECT_EQ(dialog["button"], "0 / 7");
    EXPECT_EQ(dialog["preview"], Goods({{"Coin", 2000}, {"G", 180}, {"B", 9}}));

    // This dump comes before ChestOpenButton is pressed, so the coins and the opening count must
    // already be there while the chest is still closed.
    const json& rising = r.dumps.at(1);
    EXPECT_EQ(rising["storeMenu"]["chest"], "Silver");
    EXPECT_EQ(rising["storeMenu"]["dialog"], nullptr);
    EXPECT_EQ(rising["wallet"]["coins"], 2000) << "paid as the chest arrives";
    EXPECT_EQ(rising["store"]["OpenBoxValue"], 1);

    const json& paid = r.dumps.at(2);
    EXPECT_EQ(paid["storeMenu"]["chest"], nullptr);
    const json& goods = paid["storeMenu"]["payout"]["goods"];
    // The entries below are read by index, so a shorter list has to end the test here.
    ASSERT_GE(goods.size(), 2u);
    EXPECT_EQ(goods[0], (json{{"kind", "Coin"}, {"amount", 2000}}));
    int pieces = 0;
    // Entry 0 is the coins; the rest are families. Which families get how many is not fixed, so
    // each is compared with its own Piece key, and only the total, 180 + 9 = 189, is a set number.
    // The keys can equal the shown amounts because this player had no pieces before.
    for (std::size_t i = 1; i < goods.size(); ++i)
    {
        const std::string family = goods[i]["kind"];
        EXPECT_EQ(paid["store"][family + "Piece"], goods[i]["amount"]) << family << " credited as shown";
        pieces += goods[i]["amount"].get<int>();
    }
    EXPECT_EQ(pieces, 180 + 9);
    EXPECT_EQ(paid["store"]["GetPieceValue"], 189);
    // While the cool-down runs, the label shows the time left in place of the count; the count of
    // 1 appears in the last dump.
    EXPECT_EQ(ChestRow(paid, 1)["ads"], "05:00");
    EXPECT_FALSE(ChestRow(paid, 1)["adsEnabled"]);

    const json& later = r.dumps.at(3);
    EXPECT_EQ(ChestRow(later, 1)["ads"], "1 / 7");
    EXPECT_TRUE(ChestRow(later, 1)["adsEnabled"]);
    EXPECT_EQ(later["storeMenu"]["payout"], nullptr);
}

TEST_F(StoreScenario, MidnightResetsTheDaysCounts)
{
    // Bronze and silver are put at their daily limits and gold below its own, 2 of 5, so the first
    // dump shows both kinds of row. The clock then jumps to the first second of the next day.
    RunResult r =
        Run(kOpen + "set BronzeOpenCount int 20\nset SilverOpenCount int 7\nset GoldOpenCount int 2\n"
                    "frames 2\ndump\nclock set 2026-01-02T00:00:00Z\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The time left depends on the clock at the dump, so only its form is checked. Three pairs of
    // digits also tell it from a count such as "7 / 7" and from a cool-down such as "05:00".
    const std::regex toNextDay(R"(\d\d:\d\d:\d\d)");
    for (int g = 0; g < 2; ++g)
    {
        const json& spent = ChestRow(r.dumps.at(0), g);
        EXPECT_FALSE(spent["adsEnabled"]) << g;
        EXPECT_TRUE(std::regex_match(spent["ads"].get<std::string>(), toNextDay)) << spent["ads"];
    }
    EXPECT_EQ(ChestRow(r.dumps.at(0), 2)["ads"], "2 / 5");
    const char* reset[] = {"0 / 20", "0 / 7", "0 / 5"};
    for (int g = 0; g < 3; ++g)
    {
        EXPECT_EQ(ChestRow(r.dumps.at(1), g)["ads"], reset[g]);
        EXPECT_TRUE(ChestRow(r.dumps.at(1), g)["adsEnabled"]);
    }
    EXPECT_EQ(r.dumps.at(1)["store"]["LastSavedDate"], "2026-01-02");
}

TEST_F(StoreScenario, TheGemAdvertisementShowsItsGemsAndLeavesTheCoins)
{
    // The 50 coins are there so that a payout reaching the wrong balance would show. The second
    // dump follows the closing of the payout, where a second credit would make 400 gems.
    RunResult r = Run(kOpen + "set Coins int 50\npress GemAdsButton\nad earn\nframes 30\ndump\n"
                              "press RewardCloseButton\nframes 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& shown = r.dumps.at(0);
    EXPECT_EQ(shown["storeMenu"]["payout"]["title"], "Gem Pack");
    EXPECT_EQ(shown["storeMenu"]["payout"]["goods"], Goods({{"Gem", 200}}));
    EXPECT_EQ(shown["wallet"]["gems"], 200);
    EXPECT_EQ(shown["wallet"]["coins"], 50);
    EXPECT_EQ(r.dumps.at(1)["wallet"]["gems"], 200) << "credited once";
    // The key may be absent when no coins were earned, hence the default of 0.
    EXPECT_EQ(r.dumps.at(1)["store"].value("GetCoinValue", 0), 0);
}

TEST_F(StoreScenario, AGameKilledWhileAPayoutShowsKeepsItsPieces)
{
    StoreArg("--save"); // the save past the tutorial
    // The run is started by hand instead of through Run, because it has to be killed midway. The
    // script's last step is long enough that the run is still going when the signal comes.
    const fs::path save = dir / "save.db", script = dir / "kill.txt";
    // The payout shows, its dump is printed, and the run goes on until it is killed.
    std::ofstream(script) << kOpen
                          << "set Gems int 900\npress GoldGemButton\npress ChestCheckButton\n"
                             "press ChestOpenButton\nframes 30\ndump\nseconds 1000000\n";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        std::freopen("/dev/null", "w", stderr);
        ::execl(TILEKEEP_BINARY, TILEKEEP_BINARY, "sim", "--scene", "SelectScene", "--save", save.c_str(),
                "--script", script.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _Exit leaves without running the exit handlers or
        // flushing the buffers that the child copied from the test process.
        std::_Exit(127);
    }
    ::close(out[1]);
    // The dump is one line, read byte by byte up to its newline. The parent has closed its own
    // write end, so a child that dies without printing gives an end of file here instead of a wait
    // without end.
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    // SIGKILL cannot be caught, so no shutdown code gets to save anything: what the next run finds
    // was written before this point.
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // kill also succeeds on a child that has exited but has not been waited for, so the wait
    // status is what tells whether the run was really cut short.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
    ASSERT_FALSE(line.empty()) << "no dump before the kill";
    const json shown = json::parse(line);
    const json& goods = shown["storeMenu"]["payout"]["goods"];
    ASSERT_GE(goods.size(), 2u);

    // A second run on the same save reads back what the killed one left: the 900 gems spent, the
    // coins paid, and each family's pieces as the payout showed them.
    RunResult after = Run("dump\n", "--save '" + save.string() + "'");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const json& store = after.dumps.at(0)["store"];
    EXPECT_EQ(store["Gems"], 0);
    EXPECT_EQ(store["Coins"], 60000);
    int pieces = 0;
    for (std::size_t i = 1; i < goods.size(); ++i)
    {
        const std::string family = goods[i]["kind"];
        EXPECT_EQ(store[family + "Piece"], goods[i]["amount"]) << family;
        pieces += goods[i]["amount"].get<int>();
    }
    EXPECT_EQ(pieces, 480 + 285 + 14);
    EXPECT_EQ(store["GetPieceValue"], pieces);
}

// A suite name of its own lets a test filter pick or leave out the picture comparisons.
struct StoreGolden : StoreScenario
{
};

TEST_F(StoreGolden, TheStore)
{
    const fs::path shot = dir / "store.png";
    RunResult r = Run(kOpen + "set Gems int 500\nframes 20\nscreenshot " + shot.string() + "\n", "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "store");
}

TEST_F(StoreGolden, AChestPayout)
{
    const fs::path shot = dir / "payout.png";
    // The seed fixes the random spread of the pieces over the families, without which the picture
    // would differ from run to run.
    RunResult r = Run(kOpen +
                          "set Gems int 900\npress GoldGemButton\npress ChestCheckButton\n"
                          "press ChestOpenButton\nseconds 1\nscreenshot " +
                          shot.string() + "\n",
                      "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "chest_payout");
}
} // namespace
