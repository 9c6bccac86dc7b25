// Scenario tests: the real program, run headless through `tilekeep sim`.

#include "platform/png.h"
#include "tests/app/scenario.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace
{
// Runs the built program as a separate process and judges it from outside, by its exit code, its
// two output streams and the files it leaves. SimTest gives each test its own folder, feeds the
// script through standard input and parses the dumps. The tests expect 0 for a finished run, 1 for
// missing assets, 2 for a bad script or argument and 3 for an `until` that ran out. Tests of
// saving start the program twice on one save file, since only the file links the two runs.
struct RunResult
{
    int exitCode = -1;
    // Kept as raw text, so that tests can check it is empty or compare two runs byte for byte.
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimTest : public ::testing::Test
{
protected:
    fs::path dir;

    void SetUp() override
    {
        // The process id and test name keep tests running side by side apart. A parameterised
        // test's name holds a slash, so the folder may be two levels deep, which
        // create_directories allows.
        dir = fs::temp_directory_path() / ("tilekeep_sim_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with the script on standard input.
    RunResult Run(const std::string& args, const std::string& script)
    {
        // A second Run in the same test overwrites these three files, while a save file in the
        // folder stays.
        fs::path in = dir / "script.txt", out = dir / "out.txt", err = dir / "err.txt";
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the command starts. Binary mode keeps its bytes as given.
        std::ofstream(in, std::ios::binary) << script;
        // The shell splits args into words, so a caller must put its own quotes round any path in
        // them.
        std::string cmd = std::string("'") + TILEKEEP_BINARY + "' " + args + " < '" + in.string() + "' > '" +
                          out.string() + "' 2> '" + err.string() + "'";
        int status = std::system(cmd.c_str());
        RunResult r;
        // The exit status means something only after a normal exit; otherwise -1, which no program
        // can return, fails the checks.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadAll(out);
        r.err = ReadAll(err);
        return r;
    }

    // Every line must be JSON: parse throws on anything else, which fails the test. Use it only on
    // runs that print nothing but dumps.
    static std::vector<json> Dumps(const std::string& out)
    {
        std::vector<json> dumps;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line))
            dumps.push_back(json::parse(line));
        return dumps;
    }
};

TEST_F(SimTest, DumpPrintsOneJsonLineWithEveryField)
{
    // Here "--script -" names standard input outright; other tests leave it out and are fed the
    // same way.
    RunResult r = Run("sim --scene DemoScene --script -", "frames 10\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    const json& d = dumps[0];
    EXPECT_EQ(d["frame"], 11) << "the first frame loads the start scene";
    // Ten frames asked for plus the loading one, at 60 a second: 11 / 60, about 0.183 seconds.
    EXPECT_NEAR(d["time"].get<double>(), 11.0 / 60.0, 1e-6);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_EQ(d["scene"], "DemoScene");
    EXPECT_EQ(d["phase"], "none");
    for (const char* field : {"busy", "moves", "stage", "wave", "maxWave", "castleHp", "castleMaxHp",
                              "gridHeight", "board", "enemies"})
    {
        // The field must be known to exist before the next line, since [] on a const json object
        // is undefined for a missing key.
        ASSERT_TRUE(d.contains(field)) << field;
        EXPECT_TRUE(d[field].is_null()) << field;
    }
    EXPECT_TRUE(d["saveNotice"].is_null()) << "a healthy save shows no notice";
    EXPECT_TRUE(d["panels"].is_array());
    EXPECT_NE(std::find(d["buttons"].begin(), d["buttons"].end(), "DemoButton"), d["buttons"].end());
    EXPECT_EQ(d["store"]["DemoLaunches"], 1);
}

// The line counts from 1 and includes comments and blank lines: "# comment", an empty line, then
// "frames -1" gives 3.
struct BadLine
{
    const char* name;
    const char* script;
    int line;
};

void PrintTo(const BadLine& c, std::ostream* os)
{
    *os << c.name;
}

class SimBadScript : public SimTest, public ::testing::WithParamInterface<BadLine>
{
};

TEST_P(SimBadScript, ExitsTwoNamingTheLine)
{
    RunResult r = Run("sim", GetParam().script);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("line " + std::to_string(GetParam().line)), std::string::npos) << r.err;
    // Some rows, such as int_not_a_number, put a valid dump before the bad line. Empty output
    // there shows that the script is checked before its first command runs.
    EXPECT_TRUE(r.out.empty()) << "a bad script runs nothing";
}

// The large numbers aim at the conversion to whole frames: "seconds 1e9" at 60 a second is 6e10
// frames, far past an int's 2147483647. A case name becomes part of the test name, so it must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, SimBadScript,
    ::testing::Values(
        BadLine{"unknown_command", "frames 1\njump 3\n", 2},
        BadLine{"negative_frames", "# comment\n\nframes -1\n", 3},
        BadLine{"bad_direction", "swipe 1 2 sideways\n", 1},
        BadLine{"int_not_a_number", "dump\nset Coins int many\n", 2},
        BadLine{"unknown_condition", "until dawn\n", 1}, BadLine{"until_without_name", "until panel\n", 1},
        BadLine{"dump_with_argument", "dump now\n", 1},
        BadLine{"missing_button", "frames 2\npress NoSuchButton\n", 2},
        BadLine{"missing_scene", "load Nowhere\n", 1},
        // Numbers past their bounds, which ran for ever, wrapped or overflowed.
        BadLine{"frames_at_the_limit", "frames 2147483647\n", 1},
        BadLine{"seconds_huge", "dump\nseconds 1e9\n", 2}, BadLine{"seconds_past_int", "seconds 3e10\n", 1},
        BadLine{"until_huge", "until idle 1e9\n", 1},
        BadLine{"until_scene_huge", "until scene DemoScene 1e9\n", 1},
        BadLine{"swipe_at_the_limit", "swipe 2147483647 0 left\n", 1},
        BadLine{"swipe_below", "swipe 0 -2147483648 up\n", 1}, BadLine{"tap_far", "tap 17 0\n", 1},
        BadLine{"hold_huge", "hold 0 0 1e9\n", 1}, BadLine{"pointer_huge", "pointer down 1e30 0\n", 1},
        BadLine{"autoplay_huge", "autoplay 2147483647\n", 1},
        BadLine{"set_float_nan", "set X float nan\n", 1}, BadLine{"ad_word", "ad watch\n", 1},
        BadLine{"ad_with_none_showing", "frames 1\nad earn\n", 2}, BadLine{"clock_back", "clock +-5\n", 1},
        BadLine{"clock_huge", "clock +1e12\n", 1},
        BadLine{"clock_set_local", "clock set 2026-01-01 10:00\n", 1},
        BadLine{"key_lower_case", "key s\n", 1}, BadLine{"key_other_sign", "key ?\n", 1},
        BadLine{"autopick_neither_on_nor_off", "autopick yes\n", 1},
        BadLine{"autopick_bare", "autopick\n", 1}, BadLine{"campaign_none", "campaign 0\n", 1},
        BadLine{"campaign_past_the_stages", "campaign 21\n", 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SimTest, UntilThatNeverHoldsExitsThree)
{
    // The demo scene's phase is "none", so the battle never comes and the limit of 2 runs out. The
    // dump after it must not run, hence the empty output.
    RunResult r = Run("sim --scene DemoScene", "until battle 2\ndump\n");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST_F(SimTest, UntilThatHoldsGoesOn)
{
    RunResult r = Run("sim --scene DemoScene", "until scene DemoScene 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Dumps(r.out).size(), 1u);
}

struct BadArgs
{
    const char* name;
    const char* args;
};

void PrintTo(const BadArgs& c, std::ostream* os)
{
    *os << c.name;
}

class SimBadArgument : public SimTest, public ::testing::WithParamInterface<BadArgs>
{
};

TEST_P(SimBadArgument, ExitsTwoWithAMessage)
{
    // The script is valid, so an exit code of 2 can only come from the arguments.
    RunResult r = Run(GetParam().args, "dump\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.err.empty());
}

// In seed_missing the flag is the last word before the shell's redirection, so it has no value at
// all.
INSTANTIATE_TEST_SUITE_P(Args, SimBadArgument,
                         ::testing::Values(BadArgs{"seed_word", "sim --seed abc"},
                                           BadArgs{"seed_negative", "sim --seed -4"},
                                           BadArgs{"seed_missing", "sim --seed"},
                                           BadArgs{"unknown_flag", "sim --fast"},
                                           BadArgs{"unknown_scene", "sim --scene Nowhere"},
                                           BadArgs{"campaign_word", "sim --campaign many"},
                                           BadArgs{"campaign_none", "sim --campaign 0"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Stored bytes that are no UTF-8, in a key or a value, are dumped as \xNN; a script may start with
// a byte-order mark.
TEST_F(SimTest, DumpEscapesAnyStoredBytesAndAByteOrderMarkIsNoCommand)
{
    // The byte ff occurs nowhere in UTF-8, and c3 opens a two-byte character that "(" cannot
    // complete, so both are invalid alone. The bytes e2 82 ac form one whole character. The "("
    // also ends the hex escape before the "b", which would otherwise be read as a further digit.
    RunResult r = Run("sim --scene DemoScene",
                      "\xEF\xBB\xBFset Name string a\xff\xc3(b\xe2\x82\xac\nset K\xfe int 3\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Parsing is itself a check: the JSON library throws on invalid UTF-8, so a raw byte in the
    // dump would fail here.
    const std::vector<json> dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    // The doubled backslashes stand for single ones: the dumped text holds the four characters
    // \xff, not the byte.
    EXPECT_EQ(dumps[0]["store"]["Name"], "a\\xff\\xc3(b\xe2\x82\xac") << "the euro sign is kept";
    EXPECT_EQ(dumps[0]["store"]["K\\xfe"], 3);
}

TEST_F(SimTest, AMissingAssetsFolderIsNamedAndNothingRuns)
{
    // This folder is never created. The variable is set in the test's own process, from which the
    // child inherits it, and removed straight after the run so that later tests do not see it.
    const std::string nowhere = (dir / "nowhere").string();
    ::setenv("TILEKEEP_ASSETS", nowhere.c_str(), 1);
    RunResult r = Run("sim", "dump\n");
    ::unsetenv("TILEKEEP_ASSETS");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(nowhere), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST_F(SimTest, HelpAndVersion)
{
    RunResult help = Run("--help", "");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("tilekeep sim"), std::string::npos);
    RunResult version = Run("--version", "");
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the program's name.
    EXPECT_EQ(version.out.rfind("tilekeep ", 0), 0u);
}

TEST_F(SimTest, StoreWritesAndButtonPressesAreKeptAcrossRuns)
{
    std::string save = "--scene DemoScene --save '" + (dir / "save.db").string() + "'";
    // A string value takes the rest of its line, spaces included, so "two words" needs no quotes.
    RunResult first =
        Run("sim " + save, "set Name string two words\nset Speed float 1.5\npress DemoButton\nframes 2\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    RunResult second = Run("sim " + save, "press DemoButton\nframes 1\ndelete Speed\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    json store = Dumps(second.out).at(0)["store"];
    // One press and one launch from each run: a total of 2 shows that the second run counted on
    // from the saved values.
    EXPECT_EQ(store["DemoPresses"], 2);
    EXPECT_EQ(store["DemoLaunches"], 2);
    EXPECT_EQ(store["Name"], "two words");
    EXPECT_FALSE(store.contains("Speed"));
}

TEST_F(SimTest, KilledMidRunKeepsEveryKeyCommittedAtAFrameEnd)
{
    // This test starts the program itself instead of calling Run, because it needs the process id
    // to kill. With no shell to redirect input, the script goes through a file.
    fs::path save = dir / "save.db";
    fs::path script = dir / "long.txt";
    // The press is committed at the end of its frame; then the run goes on until it is killed.
    std::ofstream(script) << "set Before int 7\npress DemoButton\nframes 2\nuntil battle 1000000\n";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // Only the child runs this block. A successful execl never returns, so _Exit is reached
        // only when the program could not start, and it ends the child without running the test
        // process's exit handlers.
        std::freopen("/dev/null", "w", stderr);
        ::execl(TILEKEEP_BINARY, TILEKEEP_BINARY, "sim", "--scene", "DemoScene", "--save", save.c_str(),
                "--script", script.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // Real time, not simulated: start-up and the first two frames must fit in it. The script then
    // waits for a battle the demo scene does not have, which keeps the process alive.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    // SIGKILL cannot be caught, so the program gets no chance to save on its way out; whatever the
    // next run reads was written before.
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Killing a child that has ended but has not been waited for still succeeds, so only this
    // status tells a killed run from one that stopped early.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

    RunResult after = Run("sim --scene DemoScene --save '" + save.string() + "'", "dump\n");
    ASSERT_EQ(after.exitCode, 0) << after.err;
    json store = Dumps(after.out).at(0)["store"];
    EXPECT_EQ(store["Before"], 7);
    // The second run presses nothing, so the 1 comes from the killed run.
    EXPECT_EQ(store["DemoPresses"], 1);
}

TEST_F(SimTest, CorruptSaveIsReportedCopiedAsideAndTheGameStartsFresh)
{
    fs::path save = dir / "save.db";
    // Filler that is no valid save, kept in a variable so that the copy can be compared with it
    // byte for byte.
    const std::string garbage(4096, 'x');
    std::ofstream(save, std::ios::binary) << garbage;
    RunResult r = Run("sim --scene DemoScene --save '" + save.string() + "'", "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(save.string()), std::string::npos) << "the message names the file: " << r.err;
    // The copy's name is known only by its beginning, so the folder is searched for it. The
    // content must match in full: an empty or shortened copy would not count.
    bool copyKept = false;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("save.db.corrupt", 0) == 0)
            copyKept = ReadAll(entry.path()) == garbage;
    EXPECT_TRUE(copyKept);
    const json d = Dumps(r.out).at(0);
    // A count of 1 means the launch was counted from nothing, in a new store.
    EXPECT_EQ(d["store"]["DemoLaunches"], 1);
    const std::string notice = d["saveNotice"].get<std::string>();
    EXPECT_TRUE(notice.starts_with("The save was damaged and reset; kept as save.db.corrupt")) << notice;
}

TEST_F(SimTest, SameSeedSameRun)
{
    const std::string script = "frames 30\npress DemoButton\nframes 30\ndump\n";
    RunResult a = Run("sim --scene DemoScene --seed 42", script);
    // The same arguments and script again. The whole output is compared, so a difference in any
    // dumped field, such as time or store, fails the test.
    RunResult b = Run("sim --scene DemoScene --seed 42", script);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
}

// The demo scene, drawn headless, matches the stored picture within a small tolerance. Set
// TILEKEEP_UPDATE_GOLDENS=1 to store a deliberately changed look.
TEST_F(SimTest, DemoSceneScreenshotMatchesTheGolden)
{
    fs::path shot = dir / "demo.png";
    // Here the picture comes from the command-line flag, not from the script's `screenshot`
    // command.
    RunResult r = Run("sim --scene DemoScene --screenshot '" + shot.string() + "'", "frames 30\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    auto picture = ReadPng(shot.string(), error);
    ASSERT_TRUE(picture) << error;
    // The size is checked against fixed numbers as well, because a golden stored anew would take
    // on whatever size the shot has.
    EXPECT_EQ(picture->Width(), 540);
    EXPECT_EQ(picture->Height(), 960);

    scenario::ExpectMatchesGolden(shot, "demo_scene");
}
} // namespace
