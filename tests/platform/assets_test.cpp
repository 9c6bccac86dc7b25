/*
 * Checks how asset text is split into lines and fields, how tables are loaded by plain name, and
 * where the assets folder is looked for. The splitting tests feed case tables to free functions
 * and need no disk. The loading and folder tests build small trees under a fresh temporary root
 * that the shared fixture deletes afterwards. Tests that inspect log messages swap the log sink
 * for one that collects into a local vector, then put the earlier sink back.
 */
#include "platform/assets.h"

#include "platform/log.h"
#include "tests/support/expect_error_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
using Lines = std::vector<std::string>;

void WriteFile(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps CRLF and the byte order mark exactly as given, and the temporary stream
    // closes at the end of the statement, so the file is complete before a test loads it.
    std::ofstream(path, std::ios::binary) << text;
}

class TempDirTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tilekeep-assets-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _root = pattern;
    }
    void TearDown() override { fs::remove_all(_root); }

    fs::path _root;
};
} // namespace

TEST(SplitTest, LineRules)
{
    struct Case
    {
        const char* text;
        bool anyBreak;
        BlankLines blank;
        Lines expected;
    };
    // With Keep, n breaks give n + 1 lines, so "a\nb\n" ends in an empty one. Skip drops empty
    // lines but keeps those holding only blanks or tabs. The LF splitter leaves a CR in the line,
    // while the other takes CRLF as one break.
    const Case cases[] = {
        {"a\nb\n", false, BlankLines::Keep, {"a", "b", ""}},
        {"a\nb\n", false, BlankLines::Skip, {"a", "b"}},
        {"a\r\nb", false, BlankLines::Keep, {"a\r", "b"}},
        {"a\n\n\nb", false, BlankLines::Skip, {"a", "b"}},
        {"a\rb", false, BlankLines::Keep, {"a\rb"}},
        {"", false, BlankLines::Keep, {""}},
        {"", false, BlankLines::Skip, {}},
        {"a\r\nb\rc\nd", true, BlankLines::Keep, {"a", "b", "c", "d"}},
        {"a\r\n\r\nb", true, BlankLines::Keep, {"a", "", "b"}},
        {"a\r\n\r\nb\r\n", true, BlankLines::Skip, {"a", "b"}},
        {"a\n\rb", true, BlankLines::Keep, {"a", "", "b"}}, // LF then CR: two breaks
        {"a\r", true, BlankLines::Keep, {"a", ""}},
        {" \n\t", true, BlankLines::Skip, {" ", "\t"}},
    };
    for (const Case& c : cases)
    {
        Lines lines = c.anyBreak ? SplitLinesAny(c.text, c.blank) : SplitLinesLF(c.text, c.blank);
        EXPECT_EQ(lines, c.expected) << testing::PrintToString(std::string(c.text))
                                     << (c.anyBreak ? " any" : " LF")
                                     << (c.blank == BlankLines::Skip ? " skip" : " keep");
    }
}

TEST(SplitTest, FieldAndQuoteRules)
{
    struct Case
    {
        const char* line;
        char separator;
        Lines expected;
    };
    // n separators give n + 1 fields, so "a,b,,c" gives four and an empty line still gives one
    // empty field.
    const Case cases[] = {
        {"a,b,,c", ',', {"a", "b", "", "c"}},
        {"", ',', {""}},
        {",", ',', {"", ""}},
        {" a , b ", ',', {" a ", " b "}},
        {"a;b,c", ';', {"a", "b,c"}},
        {"\"x,y\",z", ',', {"\"x", "y\"", "z"}}, // no quoting
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFields(c.line, c.separator), c.expected) << c.line;

    EXPECT_EQ(StripQuotes("\"Octopus\""), "Octopus");
    // Quotes go wherever they stand, not just as an outer pair.
    EXPECT_EQ(StripQuotes("a\"\"b\""), "ab");
    EXPECT_EQ(StripQuotes("plain"), "plain");
}

using AssetsTest = TempDirTest;

TEST_F(AssetsTest, LoadsByPlainNameCsvFirst)
{
    fs::path tables = _root / "tables";
    WriteFile(tables / "Stage.csv", "a,b\r\n1,2\r\n");
    WriteFile(tables / "Notes.txt", "notes");
    WriteFile(tables / "Both.csv", "csv");
    WriteFile(tables / "Both.txt", "txt");
    // These three bytes are the UTF-8 byte order mark, which must not end up in the first column's
    // name.
    WriteFile(tables / "Marked.csv", "\xEF\xBB\xBFkey,value");
    Assets assets(tables.string());

    EXPECT_EQ(assets.Dir(), tables.string());
    EXPECT_EQ(assets.LoadText("Stage"), "a,b\r\n1,2\r\n");
    EXPECT_EQ(assets.LoadText("Notes"), "notes");
    EXPECT_EQ(assets.LoadText("Both"), "csv");
    EXPECT_EQ(assets.LoadText("Marked"), "key,value");
    EXPECT_EQ(assets.LoadText("Missing"), std::nullopt);
}

TEST_F(AssetsTest, ATableThatIsAFolderIsNotReadAndSaysSo)
{
    fs::path tables = _root / "tables";
    // A folder carrying the table's file name passes a plain existence check, so the loader has to
    // tell the two apart.
    fs::create_directories(tables / "Stage.csv");
    std::vector<std::string> warnings;
    Log::Sink previous = Log::SetSink(
        [&](Log::Level level, std::string_view message)
        {
            if (level == Log::Level::Warning)
                warnings.emplace_back(message);
        });
    EXPECT_EQ(Assets(tables.string()).LoadText("Stage"), std::nullopt);
    // The sink writes to a local vector by reference, so it must be replaced before that vector
    // goes away.
    Log::SetSink(previous);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Stage.csv\" is not a file"), std::string::npos) << warnings[0];
}

TEST_F(AssetsTest, NamesNeverReachOutsideTheFolder)
{
    const ExpectErrorLog refusalsAreLogged;
    fs::path tables = _root / "tables";
    WriteFile(tables / "sub" / "Inner.csv", "inner");
    WriteFile(_root / "Outside.csv", "outside");
    Assets assets(tables.string());
    std::vector<std::string> errors;
    Log::Sink previous = Log::SetSink(
        [&](Log::Level level, std::string_view message)
        {
            if (level == Log::Level::Error)
                errors.emplace_back(message);
        });
    Log::SetQuiet(true);

    // Outside.csv and sub/Inner.csv exist, so an empty result for them means refusal and not a
    // missing file. The explicit length 7 keeps the embedded NUL, which a plain C string would cut
    // off after "Stage".
    for (const std::string& name :
         std::vector<std::string>{"../Outside", "sub/Inner", "sub\\Inner", "..", "", "sub/../../Outside",
                                  std::string("Stage\0x", 7), (_root / "Outside").string()})
        EXPECT_EQ(assets.LoadText(name), std::nullopt) << name;
    EXPECT_EQ(errors.size(), 8u) << "every refusal is logged";

    Log::SetQuiet(false);
    Log::SetSink(std::move(previous));
}

class FindAssetsDirTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (const char* value = std::getenv("TILEKEEP_ASSETS"))
            _savedEnv = value;
        // The old value was copied first because the pointer from getenv may not outlive this
        // call.
        unsetenv("TILEKEEP_ASSETS");
        fs::create_directories(_root / "bin");
        _exe = (_root / "bin" / "tilekeep").string();
    }
    void TearDown() override
    {
        if (_savedEnv)
            setenv("TILEKEEP_ASSETS", _savedEnv->c_str(), 1);
        TempDirTest::TearDown();
    }

    std::optional<std::string> _savedEnv;
    std::string _exe;
};

// Each step adds a higher-ranking place while the lower ones stay, so every check proves
// precedence and not mere discovery.
TEST_F(FindAssetsDirTest, PrefersEnvThenExeFolderThenShare)
{
    // With nothing beside the program, only the build's own folders (if any) can be found.
    EXPECT_FALSE(FindAssetsDir(_exe.c_str()).starts_with(_root.string()));

    fs::create_directories(_root / "share" / "tilekeep" / "assets");
    EXPECT_EQ(FindAssetsDir(_exe.c_str()), (_root / "share" / "tilekeep" / "assets").string());

    fs::create_directories(_root / "bin" / "assets");
    EXPECT_EQ(FindAssetsDir(_exe.c_str()), (_root / "bin" / "assets").string());

    // The test does not create this folder: the variable's value is returned as it stands.
    setenv("TILEKEEP_ASSETS", "/somewhere/chosen", 1);
    EXPECT_EQ(FindAssetsDir(_exe.c_str()), "/somewhere/chosen");
}
