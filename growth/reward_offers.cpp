/*
 * Takes an offer from chances to words. DrawGrade picks a grade, GradeList gives that grade's
 * entries, SelectRandom picks one that passes the caller's test, and OfferTitle and OfferText word
 * it. Grade and entry come from the game's random source, while the value in the text comes from
 * the entry's own draw in Data::Property. The entries stay owned by the catalogue; only plain
 * pointers and references to them are handed on.
 */
#include "growth/reward_offers.h"

#include "core/enforce_manager.h"
#include "platform/rng.h"
#include "platform/time.h"

#include <cctype>
#include <sstream>

UnitGrades OfferGrade(const GradeChances& chances, int k, int r)
{
    if (k == 0 && chances.forced)
        return *chances.forced;
    // The chances lie end to end along r. With green 70, blue 25 and purple 5, r from 0 to 69 is
    // G, 70 to 94 is B and 95 to 99 is P.
    if (r < chances.green)
        return UnitGrades::G;
    if (r < chances.green + chances.blue)
        return UnitGrades::B;
    return UnitGrades::P;
}

UnitGrades DrawGrade(const GradeChances& chances, int k)
{
    // Checked here as well as in OfferGrade, so that a forced grade uses up no random number.
    if (k == 0 && chances.forced)
        return *chances.forced;
    // The range is the sum of the chances, so they are weights and need not add up to 100.
    return OfferGrade(chances, k, Rng().Range(0, chances.green + chances.blue + chances.purple));
}

bool IsGroupPower(PowerTypes type)
{
    // Relies on the enum's order: the three GroupDamage and three GroupAtkSpeed values must stay
    // together, as a type placed between them would count as a group power too.
    return type >= PowerTypes::GroupDamage1 && type <= PowerTypes::GroupAtkSpeed3;
}

const DataList& GradeList(UnitGrades grade)
{
    // Static because the function returns a reference, which must outlive the call even when there
    // is no catalogue.
    static const DataList none;
    const PowerTypeManager* catalogue = PowerTypeManager::Instance;
    if (!catalogue)
        return none;
    switch (grade)
    {
    case UnitGrades::G:
        return catalogue->GreenList();
    case UnitGrades::B:
        return catalogue->BlueList();
    case UnitGrades::P:
        return catalogue->PurpleList();
    }
    return none;
}

Data* SelectRandom(const DataList& list, const std::function<bool(Data&)>& valid)
{
    // Filtering first and drawing once keeps the passing entries equally likely and always ends,
    // even if none passes. The pointers are good only as long as the list keeps its entries.
    std::vector<Data*> options;
    for (const std::unique_ptr<Data>& data : list)
        if (valid(*data))
            options.push_back(data.get());
    if (options.empty())
        return nullptr;
    return options[static_cast<size_t>(Rng().Range(0, static_cast<int>(options.size())))];
}

std::optional<RewardStage> RewardHooks::Stage() const
{
    return stage ? stage() : std::nullopt;
}

void RewardHooks::GameSpeed() const
{
    if (gameSpeed)
        gameSpeed();
    else
        Time().timeScale = 1;
}

const std::map<UnitGroups, std::pair<std::string, std::string>>& LevelUpDict()
{
    static const std::map<UnitGroups, std::pair<std::string, std::string>> dict{
        {UnitGroups::Octopus, {"Octopus", "Tentacle"}},
        {UnitGroups::Ogre, {"Ogre", "Rock"}},
        {UnitGroups::DeathChiller, {"DeathChiller", "Icicle"}},
        {UnitGroups::Orc, {"Orc", "Sword"}},
        {UnitGroups::Fishman, {"Fishman", "Net"}},
        {UnitGroups::Skeleton, {"Skeleton", "Bone"}},
        {UnitGroups::Phoenix, {"Phoenix", "Egg"}},
        {UnitGroups::Beholder, {"Beholder", "Rune"}},
        {UnitGroups::Cobra, {"Cobra", "Fang"}},
        {UnitGroups::Berserker, {"Berserker", "Axe"}},
        {UnitGroups::DarkElf, {"DarkElf", "Arrow"}},
    };
    return dict;
}

namespace
{
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, or the loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

std::string OfferText(Data& data, std::optional<UnitGroups> family)
{
    std::string text = data.Desc;
    // Shortest general form, as the values are whole numbers: 15, not 15.000000.
    const int value = data.Property().at(0);
    std::ostringstream shown;
    shown << value;
    // Reading the value above may have drawn it, so building the text can fix the entry's
    // ChosenProperty.
    ReplaceAll(text, "{p}", shown.str());
    // The units kept once this offer is taken.
    const int kept =
        EnforceManager::Instance().highLevelCharacterCount + (data.Type == PowerTypes::NextStage ? value : 0);
    // With 2 units kept now, a NextStage offer worth 1 shows 3; any other power shows 2.
    ReplaceAll(text, "{nextStage}", std::to_string(kept));
    // Without a family, or for one not in the dictionary, the two unit placeholders stay in the
    // text as they are.
    if (family)
        if (auto it = LevelUpDict().find(*family); it != LevelUpDict().end())
        {
            ReplaceAll(text, "{unit_N}", it->second.first);
            ReplaceAll(text, "{0level_unit_N}", it->second.second);
        }
    ReplaceAll(text, "||", "\n");
    return text;
}

std::string OfferTitle(PowerTypes type)
{
    using T = PowerTypes;
    // These titles leave out the grade number, so the three grades of a power share one title. A
    // type not listed here falls through to the title built from its name.
    switch (type)
    {
    case T::GroupDamage1:
    case T::GroupDamage2:
    case T::GroupDamage3:
        return "Damage";
    case T::GroupAtkSpeed1:
    case T::GroupAtkSpeed2:
    case T::GroupAtkSpeed3:
        return "Attack Speed";
    case T::Step1:
    case T::Step2:
    case T::Step3:
        return "Moves";
    case T::RandomLevelUp:
        return "Lucky Level Up";
    case T::GroupLevelUp:
        return "Family Level Up";
    case T::Exp:
        return "Experience";
    case T::Gold:
        return "Gold Merges";
    case T::CastleMaxHp:
        return "Castle Walls";
    case T::CastleRecovery:
        return "Castle Repair";
    case T::Match5Upgrade:
        return "Five in a Line";
    case T::Slow:
        return "Slow Enemies";
    case T::StepLimit:
        return "More Moves";
    case T::StepDirection:
        return "Diagonal Swipes";
    case T::NextStage:
        return "Keep the Best";
    case T::LevelUpPattern:
        return "Strong Recruits";
    case T::AddRow:
        return "Extra Row";
    default:
        break;
    }
    // A family power: its name in words.
    std::string title;
    for (char c : PowerTypeName(type))
    {
        // Digits are dropped and a space goes before each capital but the first: a name like
        // "AbCd2" would become "Ab Cd". The casts matter because the character tests are undefined
        // for negative char values.
        if (std::isdigit(static_cast<unsigned char>(c)))
            continue;
        if (std::isupper(static_cast<unsigned char>(c)) && !title.empty())
            title += ' ';
        title += c;
    }
    return title;
}
