/*
 * Turns the "SkillData" text into three lists of powers, one per grade. The constructor makes the
 * grade backgrounds, then Read cuts the text into lines and ReadLine checks each row and files it
 * as an entry. A bad row is logged and dropped without stopping the rest, and a missing table
 * leaves all three lists empty. An entry holds its possible values and draws one of them only when
 * Property is first asked.
 */
#include "growth/power_type_manager.h"

#include "growth/power_art.h"
#include "platform/assets.h"
#include "platform/log.h"

#include <charconv>

::Random Data::Random{1};

Data::Data(UnitGroups skillGroup, int skillLevel, int code, PowerTypes type, PictureRef backGroundColor,
           std::string desc, std::string popupDesc, std::vector<int> property)
    : Type(type), _property(std::move(property)), SkillGroup(skillGroup), SkillLevel(skillLevel), Code(code),
      BackGroundColor(std::move(backGroundColor)), Icon(PowerIcon(type)), Desc(std::move(desc)),
      PopupDesc(std::move(popupDesc))
{
}

std::vector<int> Data::Property()
{
    // The draw is stored, so the text on a card and a later reading of the same offer give the
    // same number. Until ChosenProperty is reset, further calls draw nothing.
    if (!ChosenProperty)
        ChosenProperty = RandomChanceMethod(_property);
    return {*ChosenProperty};
}

int Data::RandomChanceMethod(const std::vector<int>& values)
{
    // An entry without values counts as 0. The check must come before the draw, which needs at
    // least one index to choose from.
    if (values.empty())
        return 0;
    return values[static_cast<size_t>(Random.Range(0, static_cast<int>(values.size())))];
}

namespace
{
// The whole field as a whole number, nothing before or after it.
std::optional<int> ParseWhole(std::string_view text)
{
    int value = 0;
    // from_chars takes a minus sign but no leading space or plus. "12" gives 12; "12a" stops
    // before the end and "99999999999" overflows int, so both give nullopt.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::vector<int>> ParseValues(std::string_view text)
{
    std::vector<int> values;
    for (const std::string& part : SplitFields(text, ';'))
    {
        // One bad part rejects the whole field: "10;x;20" gives nullopt, not 10 and 20.
        std::optional<int> value = ParseWhole(part);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// Family names are matched with their case here, unlike the panels that list a family's powers.
std::optional<UnitGroups> ParseFamilyExact(std::string_view name)
{
    std::optional<UnitGroups> family = ParseUnitGroup(name);
    // The parsed family is turned back into its name and compared with the input, which catches a
    // difference in case that ParseUnitGroup lets through.
    if (family && UnitGroupName(*family) != name)
        return std::nullopt;
    return family;
}

// ReadLine indexes up to f[8], so a shorter row must be refused before any field is read. Further
// fields are ignored.
constexpr size_t kFieldCount = 9;
} // namespace

PowerTypeManager::PowerTypeManager() : PowerTypeManager(GameAssets().LoadText("SkillData")) {}

PowerTypeManager::PowerTypeManager(const std::optional<std::string>& table)
    : GameObject("PowerTypeManager"), greenBack(GradeBackground(UnitGrades::G)),
      blueBack(GradeBackground(UnitGrades::B)), purpleBack(GradeBackground(UnitGrades::P))
{
    // Must follow the backgrounds' initialisation, since each entry copies its grade's picture
    // while the rows are read.
    Read(table);
}

PowerTypeManager::~PowerTypeManager() = default;

void PowerTypeManager::Read(const std::optional<std::string>& table)
{
    if (!table)
    {
        Log::Error("File not found in Resources folder");
        return;
    }
    std::vector<std::string> lines = SplitLinesAny(*table);
    for (size_t i = 1; i < lines.size(); ++i)
        ReadLine(lines[i], static_cast<int>(i));
}

void PowerTypeManager::ReadLine(std::string_view line, int number)
{
    auto skip = [number](const std::string& why)
    { Log::Warning("SkillData line " + std::to_string(number) + " skipped: " + why); };
    // A blank line has no family field; after a final line break too, so the shipped table ends without one.
    if (line.empty())
        return skip("blank line");
    std::vector<std::string> f = SplitFields(line);
    if (f.size() < kFieldCount)
        return skip("it has " + std::to_string(f.size()) + " fields, not " + std::to_string(kFieldCount));
    std::optional<UnitGroups> family = ParseFamilyExact(f[0]);
    if (!family)
        return skip("unknown family \"" + f[0] + "\"");
    std::optional<int> level = ParseWhole(f[1]);
    std::optional<int> code = ParseWhole(f[2]);
    if (!level || !code)
        return skip("level and code must be whole numbers");
    std::optional<PowerTypes> type = ParsePowerType(f[3]);
    if (!type)
        return skip("unknown power type \"" + f[3] + "\"");
    std::optional<std::vector<int>> values = ParseValues(f[8]);
    if (!values)
        return skip("values must be whole numbers separated by ';'");

    // The grade letter picks list, subclass and background together, and the three must agree: a
    // "B" row becomes a BlueData in _blue with blueBack.
    const std::string& grade = f[4];
    if (grade == "G")
        _green.push_back(
            std::make_unique<GreenData>(*family, *level, *code, *type, greenBack, f[6], f[7], *values));
    else if (grade == "B")
        _blue.push_back(
            std::make_unique<BlueData>(*family, *level, *code, *type, blueBack, f[6], f[7], *values));
    else if (grade == "P")
        _purple.push_back(
            std::make_unique<PurpleData>(*family, *level, *code, *type, purpleBack, f[6], f[7], *values));
    else
        Log::Warning("Unknown color type: " + grade);
}
