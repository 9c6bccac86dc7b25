// Every game source includes only its own folder and the folders below it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Rules = std::map<std::string, std::set<std::string>>;

// The first word of a line is a folder and the words after it are the folders it may include:
// "board units core" gives board the set {board, core, units}. A file that can't be opened gives
// empty rules, with which Violations finds nothing; the test of the folders' places is the one
// that fails then.
Rules ReadRules(const fs::path& file)
{
    Rules rules;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
    {
        // A '#' marks a comment only in the first column; after a blank it would be read as a
        // folder name.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string folder, allowed;
        words >> folder;
        // A folder named on two lines keeps one set, the sum of both. Its own name goes in too, so
        // that a folder's includes of itself pass without being written down.
        auto& set = rules[folder];
        set.insert(folder);
        while (words >> allowed)
            set.insert(allowed);
    }
    return rules;
}

// "file: includes folder/x.h" for each include that goes against the rules; a folder the rules do
// not know is itself a finding, so a new folder must take its place in the stack.
std::vector<std::string> Violations(const fs::path& root, const Rules& rules)
{
    // Group 1 is the first folder of a quoted path: "core/keys.h" gives "core". Blanks around the
    // '#' are allowed. An include in angle brackets or without a slash doesn't match and is thus
    // never a finding.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]+")");
    std::vector<std::string> found;
    for (const auto& [folder, allowed] : rules)
    {
        // The iterator below throws on a missing folder, and a throwaway tree holds just one of
        // those the rules name.
        if (!fs::exists(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line))
            {
                ++number;
                std::smatch m;
                // The include is held against the set of its own folder alone. Rules don't chain:
                // if board may include units and units may include core, board still needs core on
                // its own line.
                if (std::regex_search(line, m, include) && !allowed.count(m[1].str()))
                    found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) +
                                    ": includes " + m[1].str() + "/");
            }
        }
    }
    return found;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

const fs::path kRoot = TILEKEEP_SOURCE_ROOT;
const fs::path kRules = kRoot / "tests/layers/allowed_includes.txt";

// A throwaway tree with one source file.
struct Tree
{
    // The name is the same for each tree of a test run, so one tree must be gone before the next
    // is built. Two alive at once would share a folder, and the first destructor would delete
    // both.
    fs::path root = fs::temp_directory_path() /
                    ("tilekeep_layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    Tree(const std::string& file, const std::string& text)
    {
        fs::create_directories((root / file).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on the disk
        // before Violations reads it.
        std::ofstream(root / file) << text;
    }
    ~Tree() { fs::remove_all(root); }
};
} // namespace

TEST(Layers, EveryGameFolderHasItsPlaceInTheStack)
{
    // Checked from both sides: the folders named here must stand in the rules, and a folder on the
    // disk that holds sources must stand there too.
    const Rules rules = ReadRules(kRules);
    for (const char* folder :
         {"platform", "core", "units", "enemies", "fight", "board", "growth", "battle", "lobby", "app"})
        EXPECT_TRUE(rules.count(folder)) << folder;
    for (const auto& entry : fs::directory_iterator(kRoot))
    {
        const std::string name = entry.path().filename().string();
        bool hasSources = false;
        // The prefix test skips each name that starts with "build", such as "build-debug".
        if (entry.is_directory() && name[0] != '.' && name.rfind("build", 0) != 0 && name != "tests" &&
            name != "bench")
            for (const auto& file : fs::recursive_directory_iterator(entry.path()))
                hasSources =
                    hasSources || file.path().extension() == ".cpp" || file.path().extension() == ".h";
        EXPECT_TRUE(!hasSources || rules.count(name))
            << name << "/ holds sources but has no place in the stack";
    }
}

TEST(Layers, NoSourceIncludesAFolderAboveIt)
{
    const std::vector<std::string> found = Violations(kRoot, ReadRules(kRules));
    EXPECT_TRUE(found.empty()) << Joined(found);
}

TEST(Layers, AnIncludeAgainstTheStackIsFound)
{
    struct Case
    {
        const char* file;
        const char* text;
        size_t violations;
    };
    // The cases run against the real rules, so they also pin parts of the stack: units may not
    // include battle, while enemies may include units and core. The second case checks that blanks
    // around the '#' don't hide an include.
    const Case cases[] = {
        {"units/a.cpp", "#include \"battle/game_manager.h\"\n", 1},
        {"board/b.h", "#pragma once\n  #  include \"growth/common_reward_manager.h\"\n", 1},
        {"enemies/c.cpp",
         "#include \"units/character_base.h\"\n#include \"core/keys.h\"\n#include <vector>\n", 0},
        {"core/d.cpp", "#include \"core/d.h\"\n", 0},
    };
    const Rules rules = ReadRules(kRules);
    for (const Case& c : cases)
    {
        // Built inside the loop, so the tree is removed before the next case writes to the same
        // path.
        Tree tree(c.file, c.text);
        EXPECT_EQ(Violations(tree.root, rules).size(), c.violations) << c.file;
    }
}
