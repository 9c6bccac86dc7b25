// Scenario tests through `tilekeep sim`: a shown modal panel (lose, stage clear, pause) leaves the
// pointer only to its own buttons; the speed, pause and damage buttons beside it do nothing.

#include "tests/app/scenario.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace scenario;
using json = nlohmann::json;

namespace
{
const char* const kHudButtons[] = {"SpeedButton", "PauseButton", "DpsButton"};

struct PanelCase
{
    const char* panel;
    std::string reach;               // the script that shows it
    std::vector<std::string> itsOwn; // buttons of the panel that stay clickable
};

bool Has(const json& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

struct ModalScenario : Scenario
{
    static std::vector<PanelCase> Cases()
    {
        return {
            {"LosePanel",
             Setup(QuietBoard(1), 1, 100) + "swipe 0 3 left\nuntil lost 40\n",
             {"AdsContinueButton", "LobbyButton"}},
            // Stage 1's last wave and its boss fall to a board of level-3 units.
            {"StageClearPanel",
             "set 1Stage_ProgressWave int 10\n" + Setup(QuietBoard(3), 1, 50000) +
                 "swipe 0 3 left\nuntil cleared 300\n",
             {"ContinueButton"}},
            {"PausePanel",
             Setup(QuietBoard(), 6) + "press PauseButton\nframes 30\n",
             {"HomeButton", "ContinueButton"}},
        };
    }
};

TEST_F(ModalScenario, AShownModalPanelBlocksEveryButtonBesideIt)
{
    for (const PanelCase& c : Cases())
    {
        SCOPED_TRACE(c.panel);
        // A real tap on the speed button too: under the lose panel it restarted the stopped clock.
        RunResult r =
            Run(c.reach + "dump\npointer down 460 80\nframes 1\npointer up 460 80\nframes 2\ndump\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 2u);
        const json& shown = r.dumps[0];
        ASSERT_TRUE(Has(shown["panels"], c.panel));
        for (const std::string& own : c.itsOwn)
            EXPECT_TRUE(Has(shown["buttons"], own)) << own;
        for (const char* hud : kHudButtons)
            EXPECT_FALSE(Has(shown["buttons"], hud)) << hud;
        EXPECT_EQ(r.dumps[1]["timeScale"], shown["timeScale"]) << "the tap on the speed button did nothing";
        EXPECT_EQ(r.dumps[1]["speed"], shown["speed"]);

        // Pressed by name, as a script does: the button the dump leaves out is refused.
        RunResult pressed = Run(c.reach + "press SpeedButton\n");
        EXPECT_EQ(pressed.exitCode, 2);
        EXPECT_NE(pressed.err.find("no clickable button named \"SpeedButton\""), std::string::npos)
            << pressed.err;
    }
}
} // namespace
