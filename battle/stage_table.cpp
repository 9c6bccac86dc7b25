/*
 * Turns the stage table's text into a map from stage to wave to row. LoadCsvData fetches the text
 * and hands it to ParseStageData, which cuts it into lines and fields and fills one StageRow per
 * usable line. A bad stage, wave, count or field total drops the line, while an unknown class or
 * zone is replaced or left out, so a typing slip there costs a warning and not the wave. The wave
 * counts at the end are fixed in code and do not depend on the rows read.
 */
#include "battle/stage_table.h"

#include "platform/assets.h"
#include "platform/log.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace
{
// Stage and wave, three sets of three fields, then the boss: 2 + 3 * 3 + 1 = 12. ParseStageData's
// field indexes rely on this layout.
constexpr int FieldCount = 12;
// Far above any wave of the table: a bigger count would keep its wave from ever ending.
constexpr int MaxSetCount = 100;

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Accepts a whole decimal number with blanks around it. Empty text and values too large for an int
// give nullopt.
std::optional<int> ParseInt(std::string_view text)
{
    text = TrimSpaces(text);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what rejects
    // "12x" instead of reading it as 12.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The match is exact: a lower-case "a" is unknown.
std::optional<EnemyBase::SpawnZones> ParseZone(std::string_view word)
{
    using Z = EnemyBase::SpawnZones;
    static constexpr std::pair<std::string_view, Z> names[] = {
        {"A", Z::A}, {"B", Z::B}, {"C", Z::C}, {"D", Z::D}, {"E", Z::E}, {"F", Z::F},
    };
    for (const auto& [name, zone] : names)
        if (name == word)
            return zone;
    return std::nullopt;
}

void Warn(size_t lineNumber, std::string_view what)
{
    Log::Warning("StageData line " + std::to_string(lineNumber) + ": " + std::string(what));
}

// False when the count is there but not a number: the line is unusable.
bool ParseSet(const std::vector<std::string>& fields, size_t first, size_t lineNumber, SpawnSet& set)
{
    // An empty count stays nullopt, which keeps it distinct from a written 0.
    if (!TrimSpaces(fields[first]).empty())
    {
        set.count = ParseInt(fields[first]);
        if (!set.count || *set.count < 0 || *set.count > MaxSetCount)
        {
            Warn(lineNumber, "count \"" + fields[first] + "\" is not a number from 0 to " +
                                 std::to_string(MaxSetCount) + "; line skipped");
            return false;
        }
    }
    if (!fields[first + 1].empty())
    {
        set.enemyClass = ParseEnemyClass(fields[first + 1]);
        if (!set.enemyClass)
        {
            Warn(lineNumber, "unknown enemy class \"" + fields[first + 1] + "\" reads as Farmer");
            set.enemyClass = EnemyBase::EnemyClasses::Farmer;
        }
    }
    // ParseSpawnZones drops unknown words silently, so the field is split again below to name
    // them: "A X C" gives zones A and C and one warning for X.
    set.zones = ParseSpawnZones(fields[first + 2]);
    const std::vector<std::string> words = SplitFields(fields[first + 2], ' ');
    for (const std::string& word : words)
        if (!word.empty() && !ParseZone(word))
            Warn(lineNumber, "unknown zone \"" + word + "\" skipped");
    // A set with zones named and none known would bring no enemy: it enters through them all.
    if (set.zones.empty() &&
        std::any_of(words.begin(), words.end(), [](const std::string& w) { return !w.empty(); }))
    {
        Warn(lineNumber, "no known zone in \"" + fields[first + 2] + "\"; the set enters through A to F");
        set.zones = ParseSpawnZones("A B C D E F");
    }
    return true;
}
} // namespace

// Order and repeats are kept: "B A B" gives B, A, B.
std::vector<EnemyBase::SpawnZones> ParseSpawnZones(std::string_view text)
{
    std::vector<EnemyBase::SpawnZones> zones;
    for (const std::string& word : SplitFields(StripQuotes(text), ' '))
        if (auto zone = ParseZone(word))
            zones.push_back(*zone);
    return zones;
}

StageTable ParseStageData(std::string_view text)
{
    StageTable table;
    // The table may arrive with CR LF or CR endings (edited on another system): splitting at line
    // feeds alone would leave a '\r' on the boss field of every row, which then names no boss.
    const std::vector<std::string> lines = SplitLinesAny(text);
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const size_t lineNumber = i + 1;
        if (TrimSpaces(lines[i]).empty())
            continue;
        std::vector<std::string> fields = SplitFields(lines[i]);
        if (fields.size() != FieldCount)
        {
            Warn(lineNumber, std::to_string(fields.size()) + " fields instead of 12; line skipped");
            continue;
        }
        // Quotes must go before any parsing, since ParseInt would refuse a quoted number.
        for (std::string& field : fields)
            field = StripQuotes(field);
        const std::optional<int> stage = ParseInt(fields[0]);
        const std::optional<int> wave = ParseInt(fields[1]);
        if (!stage || !wave)
        {
            Warn(lineNumber, "stage or wave is not a number; line skipped");
            continue;
        }
        StageRow row;
        bool usable = true;
        // Sets start at fields 2, 5 and 8. The first unusable one ends the loop and drops the
        // whole row, not just that set.
        for (size_t set = 0; set < row.sets.size() && usable; ++set)
            usable = ParseSet(fields, 2 + 3 * set, lineNumber, row.sets[set]);
        if (!usable)
            continue;
        if (!fields[11].empty())
        {
            row.bossClass = ParseEnemyClass(fields[11]);
            if (!row.bossClass)
            {
                Warn(lineNumber, "unknown boss class \"" + fields[11] + "\" reads as Farmer");
                row.bossClass = EnemyBase::EnemyClasses::Farmer;
            }
        }
        // Stored only once the whole line has parsed, so a skipped line leaves an earlier row for
        // the same wave in place.
        table[*stage][*wave] = std::move(row);
    }
    return table;
}

StageTable LoadCsvData(std::string_view name)
{
    const std::optional<std::string> text = GameAssets().LoadText(name);
    if (!text)
    {
        Log::Error("Table " + std::string(name) + " could not be read; no wave has enemies");
        return {};
    }
    return ParseStageData(*text);
}

// Callers must handle nullopt, for instance for stage 0 or 21.
std::optional<int> WaveCountOfStage(int stage)
{
    if (stage == 1)
        return 10;
    if (stage >= 2 && stage <= 9)
        return 20;
    if (stage >= 10 && stage <= 20)
        return 30;
    return std::nullopt;
}
