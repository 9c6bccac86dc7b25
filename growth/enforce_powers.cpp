/*
 * Applies a chosen general power to the shared EnforceState and keeps the list of icons that show
 * what was taken. ApplyPower picks a method by type; most of these change the state, tell the
 * board or castle if present, then call SkillInstance with the new total to create or refresh an
 * icon. Moves and level-ups act at once and leave no icon. Saving writes the state with each
 * icon's type and key, and loading restores the state first and then rebuilds the icons without
 * applying the powers again.
 */
#include "growth/enforce_powers.h"

#include "board/count_manager.h"
#include "board/grid_manager.h"
#include "board/spawn_manager.h"
#include "core/family_powers.h"
#include "core/save_keys.h"
#include "enemies/castle_manager.h"
#include "growth/power_art.h"
#include "growth/reward_offers.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/store.h"
#include "units/character_pool.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
using T = PowerTypes;

bool IsGroupDamage(T t)
{
    return t == T::GroupDamage1 || t == T::GroupDamage2 || t == T::GroupDamage3;
}
bool IsGroupRate(T t)
{
    return t == T::GroupAtkSpeed1 || t == T::GroupAtkSpeed2 || t == T::GroupAtkSpeed3;
}

// Shortest general form: 15, 0.5, 1.25.
std::string Number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Icons go in pairs through three slots: 1 and 2 get the first, 3 and 4 the second, 5 and 6 the
// third, and 7 starts again at the first. Counts outside 1 to 24 get none.
DescSlot SlotFor(int instanceCount)
{
    if (instanceCount < 1 || instanceCount > 24)
        return DescSlot::None;
    return static_cast<DescSlot>(((instanceCount - 1) / 2) % 3);
}

// The shared group icons' grade by the total: green up to 10, blue above 11 up to 20, purple
// otherwise (so a total of 11 shows purple, as the rule has always read).
UnitGrades GroupGrade(float total)
{
    if (total <= 10)
        return UnitGrades::G;
    return total > 11 && total <= 20 ? UnitGrades::B : UnitGrades::P;
}

// Level-ups change what stands on the board, so a settling is queued with the board's other work
// instead of being run here. Without a SpawnManager nothing happens.
void QueueSettle()
{
    if (SpawnManager* spawn = SpawnManager::Instance)
        spawn->AddToQueue(spawn->PositionUpCharacterObject());
}
} // namespace

EnforcePowers::EnforcePowers() : GameObject("EnforcePowers") {}
EnforcePowers::~EnforcePowers() = default;

// v is the value drawn for the offer. Several types ignore it: on/off powers need none, StepLimit
// adds 1 and CastleMaxHp adds 200 whatever was drawn. Types not listed go to the state as family
// powers and get no icon here.
void EnforcePowers::ApplyPower(Data& data, int v)
{
    EnforceState& e = EnforceManager::Instance();
    switch (data.Type)
    {
    case T::GroupDamage1:
    case T::GroupDamage2:
    case T::GroupDamage3:
        return IncreaseGroupDamage(data, v);
    case T::GroupAtkSpeed1:
    case T::GroupAtkSpeed2:
    case T::GroupAtkSpeed3:
        return IncreaseGroupRate(data, static_cast<float>(v));
    case T::Step1:
    case T::Step2:
    case T::Step3:
        return RewardMoveCount(v);
    case T::RandomLevelUp:
        return RandomCharacterLevelUp(v);
    case T::GroupLevelUp:
        return CharacterGroupLevelUp(v);
    case T::Exp:
        return IncreaseExpBuff(data, v);
    case T::Gold:
        return AddGold(data);
    case T::CastleMaxHp:
        return IncreaseCastleMaxHp(data);
    case T::CastleRecovery:
        return RecoveryCastle(data);
    case T::Match5Upgrade:
        return Match5Upgrade(data);
    case T::Slow:
        return SlowCount(data);
    case T::StepLimit:
        return PermanentIncreaseMoveCount(data, 1);
    case T::StepDirection:
        return DiagonalMovement(data);
    case T::NextStage:
        return NextCharacterUpgrade(data, v);
    case T::LevelUpPattern:
        return PermanentIncreaseCharacter(data, v);
    case T::AddRow:
        return AddRow(data);
    default:
        e.TakeFamilyPower(data.Type);
    }
}

void EnforcePowers::AddRow(Data& data)
{
    // The flag is kept in the state even when there is no grid to extend yet.
    EnforceManager::Instance().addRow = true;
    if (GridManager::Instance)
        GridManager::Instance->AddRow();
    SkillInstance(data, 1);
}

void EnforcePowers::IncreaseGroupDamage(Data& data, int increaseAmount)
{
    EnforceState& e = EnforceManager::Instance();
    e.increaseAtkDamage += static_cast<float>(increaseAmount);
    // The icon gets the total so far, not this pick's share: after 10 and then 5 it reads 15%.
    SkillInstance(data, e.increaseAtkDamage);
}

void EnforcePowers::IncreaseGroupRate(Data& data, float increaseRateAmount)
{
    EnforceState& e = EnforceManager::Instance();
    e.increaseAtkRate += increaseRateAmount;
    SkillInstance(data, e.increaseAtkRate);
}

void EnforcePowers::RewardMoveCount(int moveCount)
{
    // The wave's running total is granted each time (3, then 2, gives 3 + 5 moves), as the game has it.
    EnforceState& e = EnforceManager::Instance();
    e.rewardMoveCount += moveCount;
    if (CountManager::Instance)
        CountManager::Instance->IncreaseMoveCount(e.rewardMoveCount);
}

void EnforcePowers::PermanentIncreaseMoveCount(Data& data, int increaseStepAmount)
{
    EnforceState& e = EnforceManager::Instance();
    e.permanentIncreaseMovementCount += increaseStepAmount;
    SkillInstance(data, static_cast<float>(e.permanentIncreaseMovementCount));
}

void EnforcePowers::DiagonalMovement(Data& data)
{
    EnforceManager::Instance().diagonalMovement = true;
    SkillInstance(data, std::nullopt);
}

void EnforcePowers::RandomCharacterLevelUp(int characterCount)
{
    if (!CharacterPool::Instance)
        return;
    std::vector<CharacterBase*> candidates;
    // Units of level 5 and above and treasure pieces are never raised by this power.
    for (CharacterBase* unit : CharacterPool::Instance->UsePoolCharacterList())
        if (unit->unitPuzzleLevel <= 4 && unit->Type != CharacterBase::Types::Treasure)
            candidates.push_back(unit);
    if (candidates.empty())
        return;
    // The same unit may be drawn more than once, so a count of 3 can raise one unit several times.
    // Units that have reached level 5 leave the candidates after each draw, and the loop stops
    // early when none are left.
    for (int i = 0; i < characterCount && !candidates.empty(); ++i)
    {
        CharacterBase* unit =
            candidates[static_cast<size_t>(Rng().Range(0, static_cast<int>(candidates.size())))];
        unit->LevelUpScale(unit);
        std::erase_if(candidates, [](CharacterBase* c) { return c->unitPuzzleLevel >= 5; });
    }
    QueueSettle();
}

// Deck indexes come from drawn values and from the saved record, so they are checked here before
// use. The operation's name only serves the log line.
std::optional<UnitGroups> EnforcePowers::DeckFamily(int characterListIndex, const char* operation) const
{
    const std::vector<UnitGroups>& deck = EnforceManager::Instance().characterList;
    if (characterListIndex < 0 || characterListIndex >= static_cast<int>(deck.size()))
    {
        Log::Warning(std::string(operation) + ": deck index " + std::to_string(characterListIndex) +
                     " is outside the deck; refused");
        return std::nullopt;
    }
    return deck[static_cast<size_t>(characterListIndex)];
}

void EnforcePowers::CharacterGroupLevelUp(int characterListIndex)
{
    std::optional<UnitGroups> family = DeckFamily(characterListIndex, "CharacterGroupLevelUp");
    if (!family || !CharacterPool::Instance)
        return;
    // Only level 1 units of the family are raised; those already higher stay as they are.
    for (CharacterBase* unit : CharacterPool::Instance->UsePoolCharacterList())
        if (unit->unitGroup == *family && unit->unitPuzzleLevel == 1)
            unit->LevelUpScale(unit);
    QueueSettle();
}

void EnforcePowers::PermanentIncreaseCharacter(Data& data, int characterListIndex)
{
    if (!DeckFamily(characterListIndex, "PermanentIncreaseCharacter"))
        return;
    std::vector<int>& index = EnforceManager::Instance().index;
    // Each deck index is held once at most; a repeat changes neither the state nor the icons.
    if (std::find(index.begin(), index.end(), characterListIndex) != index.end())
        return;
    index.push_back(characterListIndex);
    SkillInstance(data, static_cast<float>(characterListIndex));
}

void EnforcePowers::IncreaseExpBuff(Data& data, int increaseAmount)
{
    EnforceState& e = EnforceManager::Instance();
    e.expPercentage += increaseAmount;
    SkillInstance(data, static_cast<float>(e.expPercentage));
}

void EnforcePowers::RecoveryCastle(Data& data)
{
    EnforceManager::Instance().recoveryCastle = true;
    SkillInstance(data, std::nullopt);
}

void EnforcePowers::IncreaseCastleMaxHp(Data& data)
{
    EnforceState& e = EnforceManager::Instance();
    // The amount is fixed. It is added to the state before CastleManager is told, since that call
    // carries no amount.
    e.castleMaxHp += 200;
    if (CastleManager::Instance)
        CastleManager::Instance->IncreaseMaxHp();
    SkillInstance(data, e.castleMaxHp);
}

void EnforcePowers::Match5Upgrade(Data& data)
{
    EnforceManager::Instance().match5Upgrade = true;
    SkillInstance(data, std::nullopt);
}

void EnforcePowers::SlowCount(Data& data)
{
    EnforceState& e = EnforceManager::Instance();
    // Stops at 4, so the icon runs 15, 30, 45, 60 and stays at 60.
    e.slowCount = std::min(e.slowCount + 1, 4);
    SkillInstance(data, static_cast<float>(e.slowCount * 15));
}

void EnforcePowers::NextCharacterUpgrade(Data& data, int moveCharacterCount)
{
    EnforceState& e = EnforceManager::Instance();
    // Two separate counts: this one adds up the drawn values and is shown on the icon, while
    // selectedCount counts picks and is what limits further offers.
    e.highLevelCharacterCount += moveCharacterCount;
    e.selectedCount += 1;
    SkillInstance(data, static_cast<float>(e.highLevelCharacterCount));
}

void EnforcePowers::AddGold(Data& data)
{
    EnforceState& e = EnforceManager::Instance();
    e.addGold = true;
    SkillInstance(data, static_cast<float>(e.addGoldCount));
}

// Gives the first icon of the type. LevelUpPattern can have several, one for each deck index, so
// SkillInstance searches those by key as well.
SkillIcon* EnforcePowers::FindIcon(PowerTypes type)
{
    for (SkillIcon& icon : _instantiatedSkills)
        if (icon.type == type)
            return &icon;
    return nullptr;
}

// The counter only goes up, so an icon's number and slot follow the order in which icons were
// first made; refreshing an icon does not move it.
SkillIcon& EnforcePowers::NewIcon(PowerTypes type, const Data& data)
{
    ++_skillInstanceCounter;
    SkillIcon& icon = _instantiatedSkills.emplace_back();
    icon.type = type;
    icon.picture = data.Icon;
    icon.instanceCount = _skillInstanceCounter;
    icon.slot = SlotFor(_skillInstanceCounter);
    return icon;
}

// value is the total to show, or nothing for an on/off power. The text is rebuilt from the
// catalogue's template on each call, so its placeholders are always filled from scratch and not
// from an already filled text.
void EnforcePowers::SkillInstance(const Data& data, std::optional<float> value)
{
    _property = value.value_or(0);
    const T type = data.Type;
    std::string text = data.Desc;
    // The sentence names the gain of a single pick, always 1, while the icon's value further down
    // shows the total.
    if (type == T::StepLimit)
        ReplaceAll(text, "{p}", "1");
    else if (IsGroupDamage(type) || IsGroupRate(type) || type == T::Step1 || type == T::Step2 ||
             type == T::Step3 || type == T::Exp || type == T::CastleMaxHp)
        ReplaceAll(text, "{p}", Number(_property));
    else if (type == T::NextStage)
    {
        ReplaceAll(text, "{p}", Number(_property));
        ReplaceAll(text, "{nextStage}", std::to_string(EnforceManager::Instance().highLevelCharacterCount));
    }
    ReplaceAll(text, "||", "\n");
    auto percent = [this] { return Number(_property) + "%"; };
    // The whole part of the total. This is the number the saved record keeps, so an icon restored
    // from it shows no fraction.
    const int key = static_cast<int>(_property);

    if (IsGroupDamage(type) || IsGroupRate(type))
    {
        // The three grades of a group power add to one total and therefore share one icon, filed
        // under the first type.
        const T shared = IsGroupDamage(type) ? T::GroupDamage1 : T::GroupAtkSpeed1;
        SkillIcon* icon = FindIcon(shared);
        if (icon && icon->key == 0)
            icon = nullptr; // a key (K, 0) cannot be told from none
        if (!icon)
            icon = &NewIcon(shared, data);
        if (value)
        {
            icon->key = key;
            icon->value = percent();
        }
        UnitGrades grade = GroupGrade(_property);
        // Picks the picture by the total's grade and not by the grade of the power just taken. The
        // three types must therefore follow one another in the order of the grades. A total of 15,
        // for example, shows the blue picture.
        icon->picture = PowerIcon(static_cast<T>(static_cast<int>(shared) + static_cast<int>(grade)));
        icon->text = text;
        return;
    }
    if (type == T::LevelUpPattern)
    {
        // Here the key is a deck index, and the family at that place supplies the two unit names.
        // If the index or the names are not found, the placeholders stay in the text.
        std::optional<UnitGroups> family = DeckFamily(key, "LevelUpPattern");
        if (auto names = family ? LevelUpDict().find(*family) : LevelUpDict().end();
            names != LevelUpDict().end())
        {
            ReplaceAll(text, "{unit_N}", names->second.first);
            ReplaceAll(text, "{0level_unit_N}", names->second.second);
        }
        // One icon for each deck index; if it is already there, it is left as it is.
        for (SkillIcon& icon : _instantiatedSkills)
            if (icon.type == type && icon.key == key)
                return;
        SkillIcon& icon = NewIcon(type, data);
        icon.key = key;
        icon.text = text;
        return;
    }
    SkillIcon* icon = FindIcon(type);
    if (!icon)
    {
        icon = &NewIcon(type, data);
        icon->text = text;
        // A new icon for an on/off power is finished here, with its key and value left as created.
        if (!value)
            return;
    }
    if (value)
        icon->key = key;
    // Slow and Exp are shown as percentages, so 30 reads "30%", while two StepLimit picks read
    // "2". A zero of any other type is shown as an empty value.
    icon->value = type == T::Slow || type == T::Exp ? percent() : (_property == 0 ? "" : Number(_property));
    icon->text = text;
}

// Searches green, then blue, then purple and gives the first match; null when there is no
// catalogue or no entry of the type.
Data* EnforcePowers::FindSkillDataByType(PowerTypes type)
{
    PowerTypeManager* catalogue = PowerTypeManager::Instance;
    if (!catalogue)
        return nullptr;
    for (const DataList* list : {&catalogue->GreenList(), &catalogue->BlueList(), &catalogue->PurpleList()})
        for (const std::unique_ptr<Data>& data : *list)
            if (data->Type == type)
                return data.get();
    return nullptr;
}

void EnforcePowers::SaveEnforceData()
{
    std::vector<SkillObject> skills;
    // Only type and key are stored; pictures and texts are rebuilt from the catalogue on loading.
    // The list order is kept, so the icons come back in the same slots as long as none is skipped.
    for (const SkillIcon& icon : _instantiatedSkills)
        skills.push_back({static_cast<int>(icon.type), icon.key});
    // Committed with the rest of the wave's snapshot.
    Prefs().SetString(SaveKeys::EnforceData, WriteEnforceRecord(EnforceManager::Instance(), skills));
}

void EnforcePowers::LoadEnforceData()
{
    Store& store = Prefs();
    if (!store.HasKey(SaveKeys::EnforceData))
        return;
    // Reading fills the shared state directly. It comes before the icons because their texts and
    // deck checks read that state.
    std::optional<std::vector<SkillObject>> skills =
        ReadEnforceRecord(store.GetString(SaveKeys::EnforceData), EnforceManager::Instance());
    if (!skills)
        return;
    for (const SkillObject& skill : *skills)
    {
        // A number that is no known power, or a power missing from the catalogue, costs only its
        // own icon; the loaded state and the other icons stay.
        std::optional<PowerTypes> type = PowerTypeFromNumber(skill.type);
        Data* data = type ? FindSkillDataByType(*type) : nullptr;
        if (!data)
        {
            Log::Warning("EnforceData: power " + std::to_string(skill.type) +
                         " is not in the catalogue; its icon is skipped");
            continue;
        }
        // Calls SkillInstance and not ApplyPower, which would add the amounts to the restored
        // totals a second time. An on/off power saved with key 0 comes back with an empty value.
        SkillInstance(*data, static_cast<float>(skill.value));
    }
}
