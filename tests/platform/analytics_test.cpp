/*
 * Checks that analytics events and crash reports end up as JSON lines in a file, and that trouble
 * is reported in the log without stopping the work. The fixture gives each test its own temporary
 * directory and a log sink that records level and text. Tests write through the classes, read the
 * file back and compare it with the recorded log. A fixed clock makes whole JSON objects
 * comparable.
 */
#include "platform/analytics.h"

#include "platform/log.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct LogLine
{
    Log::Level level;
    std::string text;
};

class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite and test name keep tests apart when they run in parallel. Removing the
        // directory first clears what an aborted run left behind.
        dir = fs::temp_directory_path() /
              (std::string("tilekeep-") + test->test_suite_name() + "-" + test->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        _previousSink = Log::SetSink(
            [this](Log::Level level, std::string_view text) {
                logLines.push_back({level, std::string(text)});
            });
        Log::SetQuiet(true);
    }

    void TearDown() override
    {
        Log::SetQuiet(false);
        // Restored before the fixture goes, because the installed sink writes into its logLines.
        Log::SetSink(std::move(_previousSink));
        fs::remove_all(dir);
    }

    static std::vector<nlohmann::json> ReadLines(const fs::path& path)
    {
        std::vector<nlohmann::json> lines;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::vector<std::string> Texts(Log::Level level) const
    {
        std::vector<std::string> texts;
        for (const LogLine& line : logLines)
        {
            if (line.level == level)
                texts.push_back(line.text);
        }
        return texts;
    }

    static std::string Now() { return "2024-05-01T12:00:00Z"; }

    fs::path dir;
    std::vector<LogLine> logLines;

private:
    Log::Sink _previousSink;
};

TEST_F(AnalyticsTest, EventsBecomeJsonLinesAndLogLines)
{
    const fs::path path = dir / "analytics.jsonl";
    {
        // The inner scope closes the file before the second object opens the same path.
        JsonLinesAnalytics analytics(path.string(), Now);
        analytics.LogEvent("game_started");
        analytics.LogEvent("stage_cleared", "stage", 12);
    }
    {
        // A later run appends.
        JsonLinesAnalytics analytics(path.string(), Now);
        analytics.LogEvent("ad_rewarded", "gems", -3);
    }

    const std::vector<nlohmann::json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    // Equality covers every key, so this also shows that an event without a parameter has no
    // "parameter" or "value" entry.
    EXPECT_EQ(lines[0], (nlohmann::json{{"time", Now()}, {"name", "game_started"}}));
    EXPECT_EQ(
        lines[1],
        (nlohmann::json{{"time", Now()}, {"name", "stage_cleared"}, {"parameter", "stage"}, {"value", 12}}));
    EXPECT_EQ(lines[2]["value"], -3);
    EXPECT_EQ(Texts(Log::Level::Info),
              (std::vector<std::string>{"analytics: game_started", "analytics: stage_cleared stage=12",
                                        "analytics: ad_rewarded gems=-3"}));
    EXPECT_TRUE(Texts(Log::Level::Warning).empty());
}

TEST_F(AnalyticsTest, EventNamesAreLowerCaseWithUnderscores)
{
    // Digits and underscores are accepted inside a name but not at its start: "wave_5" passes
    // while "5th_wave" and "_stage" fail. Bytes outside ASCII are refused too.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"stage_cleared", true},  {"wave_5", true},         {"a", true},         {"", false},
        {"Stage", false},         {"stage cleared", false}, {"5th_wave", false}, {"_stage", false},
        {"stage-cleared", false}, {"st\xc3\xa4ge", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidEventName(name), valid) << '"' << name << '"';
}

TEST_F(AnalyticsTest, BadNamesAreRefusedWithAWarning)
{
    const fs::path path = dir / "analytics.jsonl";
    JsonLinesAnalytics analytics(path.string(), Now);
    analytics.LogEvent("StageCleared");
    // A bad parameter name drops the whole event, not just the parameter, so only the third call
    // reaches the file.
    analytics.LogEvent("stage_cleared", "Stage Number", 1);
    analytics.LogEvent("stage_cleared", "stage", 2);

    // The writer is still open here, so each event has to be flushed as it is logged for this read
    // to find it.
    const std::vector<nlohmann::json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["value"], 2);
    const std::vector<std::string> warnings = Texts(Log::Level::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("StageCleared"), std::string::npos);
    EXPECT_NE(warnings[1].find("Stage Number"), std::string::npos);
}

TEST_F(AnalyticsTest, AnUnwritableFileWarnsOnceAndTheLogCarriesOn)
{
    // The parent directory does not exist, so opening the file fails. The last check shows that
    // the directory is not created either.
    JsonLinesAnalytics analytics((dir / "missing" / "analytics.jsonl").string(), Now);
    analytics.LogEvent("game_started");
    analytics.LogEvent("stage_cleared", "stage", 1);

    // Two events give a single warning, so a lasting failure does not flood the log, and both
    // events still appear as info lines.
    EXPECT_EQ(Texts(Log::Level::Warning).size(), 1u);
    EXPECT_EQ(Texts(Log::Level::Info).size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(AnalyticsTest, FakeRecordsEvents)
{
    FakeAnalytics analytics;
    analytics.LogEvent("game_started");
    analytics.LogEvent("stage_cleared", "stage", 4);
    // An event without a parameter is recorded with an empty name and the value 0.
    EXPECT_EQ(analytics.events,
              (std::vector<AnalyticsEvent>{{"game_started", "", 0}, {"stage_cleared", "stage", 4}}));
}

TEST_F(AnalyticsTest, KeysAreMaskedToTheirLastFourCharacters)
{
    // With more than four characters the last four stay: 19 characters become 15 stars and "0000".
    // Four or fewer are masked completely, since showing the last four would reveal the whole key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fake-crash-key-0000", "***************0000"}, {"abcde", "*bcde"}, {"abcd", "****"}, {"", ""}};
    for (const auto& [key, masked] : cases)
        EXPECT_EQ(MaskKey(key), masked) << key;
}

TEST_F(AnalyticsTest, CrashReportingForwardsLinesAtOrAboveItsLevel)
{
    const ExpectErrorLog errorLinesAreReported;
    const fs::path path = dir / "crash.jsonl";
    {
        CrashReporting crash(path.string(), Now);
        Log::Warning("before the start");
        crash.Start("crash-secret-9876", Log::Level::Warning);
        EXPECT_TRUE(crash.IsStarted());
        Log::Info("routine news");
        Log::Warning("low on memory");
        Log::Error("save failed");
    }
    // Gone, it no longer reports, and the log still reaches its earlier sink.
    Log::Error("after the end");

    const std::vector<nlohmann::json> lines = ReadLines(path);
    // Of the five lines logged, one comes before Start, one is below the warning level and one
    // comes after the object is gone, which leaves two.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              (nlohmann::json{{"time", Now()}, {"level", "warning"}, {"message", "low on memory"}}));
    EXPECT_EQ(lines[1]["level"], "error");
    EXPECT_EQ(lines[1]["message"], "save failed");
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back().text, "after the end");
}

TEST_F(AnalyticsTest, CrashReportingStartsOnceAndMasksItsKey)
{
    CrashReporting crash("", Now);
    crash.Start("crash-secret-9876", Log::Level::Error);
    // The second Start is refused with a warning, and the level of the first one stays in force.
    crash.Start("crash-secret-9876", Log::Level::Info);
    EXPECT_EQ(crash.Level(), Log::Level::Error);

    EXPECT_EQ(Texts(Log::Level::Warning).size(), 1u);
    bool masked = false;
    for (const LogLine& line : logLines)
    {
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
        // One masked line is enough, while the check above must hold for every line. The key has
        // 17 characters, hence 13 stars.
        masked = masked || line.text.find("*************9876") != std::string::npos;
    }
    EXPECT_TRUE(masked);
}

TEST_F(AnalyticsTest, CrashReportingCarriesOnWhenItsFileCannotBeWritten)
{
    const ExpectErrorLog errorLinesAreReported;
    CrashReporting crash((dir / "missing" / "crash.jsonl").string(), Now);
    crash.Start(DefaultCrashApiKey(), Log::Level::Warning);
    Log::Error("save failed");
    Log::Error("save failed again");
    // The warning about the file is itself at a level that gets forwarded, yet it must not set off
    // another one. Two failed writes still give one warning.
    EXPECT_EQ(Texts(Log::Level::Warning).size(), 1u);
    EXPECT_EQ(Texts(Log::Level::Error).size(), 2u);
}
} // namespace
