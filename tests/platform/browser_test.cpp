/*
 * Checks which addresses OpenUrl hands to the system's opener, and in what form. The fixture puts
 * its own xdg-open script first on PATH; a test calls OpenUrl, waits in NoChildLeft until the
 * children are collected, then reads through Opened what the script wrote. PATH, TILEKEEP_OPENED
 * and the log sink belong to the whole process, so SetUp changes them and TearDown puts them back.
 */
#include "platform/browser.h"

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A desktop window as far as the page opener can tell.
class WindowBackend : public HeadlessBackend
{
public:
    bool Draws() const override { return true; }
};

// A stand-in for the system's opener, first on PATH: each run leaves a file holding its argument
// count and its first argument.
class BrowserTest : public ::testing::Test
{
protected:
    fs::path dir;
    fs::path opened;
    std::string oldPath;
    std::vector<std::string> warnings;
    Log::Sink oldSink;

    void SetUp() override
    {
        // The process id and test name keep test processes running side by side out of each
        // other's directory; remove_all clears what an earlier process with the same id may have
        // left.
        dir = fs::temp_directory_path() / ("tilekeep_browser_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        opened = dir / "opened";
        fs::create_directories(opened);
        fs::path opener = dir / "xdg-open";
        // The script writes to a .tmp name and then renames it, so a .url file is complete as soon
        // as it can be seen. The unnamed stream closes at the end of this statement; a script
        // still open for writing could fail to start.
        std::ofstream(opener)
            << "#!/bin/sh\n"
               "f=\"$TILEKEEP_OPENED/$$\"\n"
               "{ printf '%s\\n' \"$#\"; printf '%s' \"$1\"; } > \"$f.tmp\" && mv \"$f.tmp\" "
               "\"$f.url\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        setenv("TILEKEEP_OPENED", opened.c_str(), 1);
        // The sink captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        oldSink = Log::SetSink(
            [this](Log::Level level, std::string_view line)
            {
                if (level == Log::Level::Warning)
                    warnings.emplace_back(line);
            });
        Log::SetQuiet(true);
    }

    void TearDown() override
    {
        Log::SetSink(oldSink);
        Log::SetQuiet(false);
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("TILEKEEP_OPENED");
        fs::remove_all(dir);
    }

    // What every finished run of the opener received, waiting for at least `count` of them.
    std::vector<std::string> Opened(std::size_t count)
    {
        std::vector<std::string> runs;
        // Gives up after about 10 seconds (1000 waits of 10 ms) and returns what is there, so a
        // missing run fails the caller's comparison instead of hanging.
        for (int i = 0; i < 1000; ++i)
        {
            runs.clear();
            for (const auto& entry : fs::directory_iterator(opened))
                if (entry.path().extension() == ".url")
                {
                    std::ostringstream text;
                    text << std::ifstream(entry.path()).rdbuf();
                    runs.push_back(text.str());
                }
            if (runs.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return runs;
    }

    // True once no child of ours is left, running or a zombie: every opener started has finished
    // and was collected.
    static bool NoChildLeft()
    {
        for (int i = 0; i < 1000; ++i)
        {
            siginfo_t info{};
            // WNOWAIT leaves a finished child uncollected, so this probe cannot do the reaping it
            // checks for. ECHILD means no child remains.
            if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(BrowserTest, TheAddressArrivesAsOneArgumentUntouchedAndTheOpenerIsCollected)
{
    // A shell that interpreted any of the touch commands in the address would create this file.
    const fs::path trap = dir / "trap";
    const std::string url = "https://example.com/a page?q=\"quoted\"&s='single';touch " + trap.string() +
                            ";$(touch " + trap.string() + ")`touch " + trap.string() + "`|x>y";
    EXPECT_TRUE(OpenUrl(url));
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(Opened(1), std::vector<std::string>{"1\n" + url});
    EXPECT_FALSE(fs::exists(trap));
}

TEST_F(BrowserTest, OnlyWebPagesOpen)
{
    // Several are near misses: a leading space, one letter too many, one slash too few. "-h" would
    // reach the opener as an option.
    const char* refused[] = {"",
                             "file:///etc/passwd",
                             "javascript:alert(1)",
                             "mailto:someone@example.com",
                             "ftp://example.com/",
                             "-h",
                             " https://example.com/",
                             "httpx://example.com/",
                             "https:/example.com/"};
    for (const char* url : refused)
        EXPECT_FALSE(OpenUrl(url)) << url;
    EXPECT_EQ(warnings.size(), std::size(refused));

    EXPECT_TRUE(OpenUrl("HTTP://EXAMPLE.COM/"));
    EXPECT_TRUE(NoChildLeft());
    // Opened returns all finished runs, so a single entry also proves that no refused address got
    // through.
    EXPECT_EQ(Opened(1), std::vector<std::string>{"1\nHTTP://EXAMPLE.COM/"});
}

TEST_F(BrowserTest, AHeadlessRunOpensNothingAWindowDoes)
{
    {
        Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
        EXPECT_FALSE(OpenUrl("https://example.com/headless"));
    }
    {
        Engine engine{EngineSetup{}, std::make_unique<WindowBackend>()};
        EXPECT_TRUE(OpenUrl("https://example.com/window"));
    }
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(Opened(1), std::vector<std::string>{"1\nhttps://example.com/window"});
}
} // namespace
