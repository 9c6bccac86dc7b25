#include "tests/app/scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace scenario;

// A fresh store's first battle.
const std::string kFresh = "seconds 2\n";

struct Lesson
{
    std::string move; // what the player does in the lesson
    int lesson;       // the lesson on show afterwards (0: the tutorial is over)
    std::string text; // its text
    int moves;        // moves left afterwards
    std::vector<std::pair<std::pair<int, int>, Cell>> cells; // cells the move changed
};

const std::vector<Lesson>& Lessons()
{
    static const std::vector<Lesson> lessons = {
        {"swipe 4 4 left\n",
         2,
         "Swipe once more to combine units\nMerging 4 units will level up 2 units.",
         4,
         {{{3, 4}, {"Fishman", 2}}}},
        {"swipe 3 5 down\n",
         3,
         "Combining 5 makes a higher tier unit",
         3,
         {{{2, 4}, {"Ogre", 2}}, {{3, 4}, {"Ogre", 2}}}},
        {"swipe 1 3 left\n",
         4,
         "By combining coins, you can obtain a reinforcement box.",
         2,
         {{{0, 5}, {"Skeleton", 3}}}},
        {"swipe 4 5 left\n",
         5,
         "Strengthen your units by pressing the Enhance Select button.",
         1,
         {{{3, 5}, {"None", 2}}}},
        {"press Offer1\n", 6, "You can remove units by swiping off the tile.", 1, {}},
    };
    return lessons;
}

int Count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

class TutorialScenario : public Scenario
{
protected:
    TutorialScenario() { afterTutorial = false; }
};

TEST_F(TutorialScenario, TheWholeTutorialTeachesTheBoardAndHandsOverToStageOne)
{
    std::string script = kFresh + "dump\n";
    for (const Lesson& l : Lessons())
        script += l.move + "seconds 4\ndump\n";
    script += "swipe 5 4 right\nuntil battle 30\ndump\n";
    RunResult r = Run(script, SaveArg(dir));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), Lessons().size() + 2);

    const json& start = r.dumps.front();
    EXPECT_EQ(start["tutorial"]["lesson"], 1);
    EXPECT_EQ(start["tutorial"]["text"], "Move units by swiping them");
    EXPECT_EQ(start["moves"], 5);
    EXPECT_EQ(start["board"].size(), 36u);
    for (size_t i = 0; i < Lessons().size(); ++i)
    {
        const Lesson& l = Lessons()[i];
        const json& d = r.dumps[i + 1];
        SCOPED_TRACE(l.move);
        EXPECT_EQ(d["tutorial"]["lesson"], l.lesson);
        EXPECT_EQ(d["tutorial"]["text"], l.text);
        EXPECT_EQ(d["moves"], l.moves);
        for (const auto& [at, cell] : l.cells)
            EXPECT_EQ(At(d, at.first, at.second), cell) << at.first << "," << at.second;
    }
    // The box lesson: only the first card can be taken, and there is no re-roll.
    EXPECT_EQ(r.dumps[4]["buttons"], json::array({"Offer1"}));
    const json& end = r.dumps.back();
    EXPECT_TRUE(end["tutorial"].is_null());
    EXPECT_EQ(end["moves"], 0);
    EXPECT_EQ(end["phase"], "battle");
    EXPECT_EQ(end["stage"], 1);
    EXPECT_EQ(end["wave"], 1);
    EXPECT_EQ(end["store"]["TutorialKey"], "false");
    for (const char* family : {"Ogre", "Orc", "Fishman", "Skeleton"})
        EXPECT_EQ(end["store"][std::string(family) + "Select"], "true") << family;
    std::ifstream events(dir / "save.db.analytics.jsonl");
    std::ostringstream log;
    log << events.rdbuf();
    EXPECT_EQ(Count(log.str(), "\"tutorial_complete\""), 1) << log.str();
}

TEST_F(TutorialScenario, AWrongSwipeChangesNothingAndASecondQuietBoardSkipsNoLesson)
{
    // Lesson 1 asks for (4, 4) to the left: the same unit downwards, and another unit, are ignored.
    RunResult r = Run(kFresh + "dump\nswipe 4 4 down\nswipe 2 2 left\nseconds 3\ndump\n" +
                      // One move, then the player swipes the next lesson's move at once.
                      "swipe 4 4 left\nuntil idle 10\nswipe 3 5 down\nuntil idle 10\nseconds 3\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[1]["board"], r.dumps[0]["board"]);
    EXPECT_EQ(r.dumps[1]["moves"], 5);
    EXPECT_EQ(r.dumps[1]["tutorial"]["lesson"], 1);
    // The next lesson comes with the quiet board, in the frame it falls in; the lesson after it
    // waits for its own move, however many quiet boards come inside the cooldown.
    EXPECT_EQ(r.dumps[2]["moves"], 3);
    EXPECT_EQ(r.dumps[2]["tutorial"]["lesson"], 3);
}

TEST_F(TutorialScenario, AQuitInTheMiddleStartsItAgainFromTheFirstLesson)
{
    RunResult first = Run(kFresh + "dump\nswipe 4 4 left\nseconds 4\ndump\n", SaveArg(dir));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 2u);
    ASSERT_EQ(first.dumps[1]["tutorial"]["lesson"], 2);
    RunResult again = Run("seconds 2\ndump\n", SaveArg(dir));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ASSERT_EQ(again.dumps.size(), 1u);
    EXPECT_EQ(again.dumps[0]["tutorial"]["lesson"], 1);
    EXPECT_EQ(again.dumps[0]["moves"], 5);
    EXPECT_EQ(again.dumps[0]["board"], first.dumps[0]["board"]);
}

TEST_F(TutorialScenario, ANewPlayersLobbyStartsTheTutorialFreeOnceTheBarIsFull)
{
    scene = "SelectScene";
    RunResult r = Run("frames 2\ndump\nseconds 4\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["scene"], "SelectScene");
    EXPECT_EQ(r.dumps[0]["store"]["TutorialKey"], "true");
    EXPECT_EQ(r.dumps[1]["scene"], "StageScene");
    EXPECT_EQ(r.dumps[1]["tutorial"]["lesson"], 1);
    EXPECT_EQ(r.dumps[1]["wallet"]["stamina"], r.dumps[0]["wallet"]["stamina"]);
}

TEST_F(TutorialScenario, TheFirstLessonShowsItsPointerCoversAndText)
{
    fs::path shot = dir / "shot.png";
    RunResult r = Run(kFresh + "seconds 0.3\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectMatchesGolden(shot, "tutorial_lesson1");
}
// The autoplay through the tutorial on seeds whose box ranks another card first: it takes the one
// card the tutorial lets it take, and the lessons end.
TEST_F(TutorialScenario, TheAutoplayFinishesTheTutorialWhateverTheBoxOffers)
{
    for (const char* seed : {"1", "2", "4"})
    {
        fs::remove(dir / "save.db");
        // The autoplay prints its waves, not dumps: its run is read back from the save.
        const std::string cmd = std::string("echo 'autoplay 1' | '") + TILEKEEP_BINARY + "' sim --seed " +
                                seed + " " + SaveArg(dir) + " --script - > /dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "seed " << seed;
        RunResult r = Run("dump\n", SaveArg(dir));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.dumps.at(0)["store"]["TutorialKey"], "false") << seed;
    }
}
} // namespace
