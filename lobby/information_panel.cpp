#include "lobby/information_panel.h"

#include "battle/pause_manager.h"
#include "core/palette.h"
#include "core/power_types.h"
#include "core/sound_manager.h"
#include "core/wallet.h"
#include "growth/power_art.h"
#include "lobby/collection_art.h"
#include "lobby/collection_icon.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/text.h"
#include "platform/tween.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace
{
constexpr int kPanelOrder = 60; // over the collection, under the settings
constexpr Vec2 kPanelSize{500, 900};
constexpr float kDescWidth = 430;
constexpr float kRowWidth = 460;
constexpr float kRowStep = 44;
constexpr float kRowsTop = 18; // the first row's centre
constexpr int kMostRows = 6;
constexpr float kSkillY = -304;
constexpr float kSkillStep = 64;
constexpr float kSkillScale = 1.3f; // the pause panel's tiles, larger
constexpr float kLevelUpY = -388;
constexpr const char* kNull = "Null";

constexpr std::array<std::string_view, kEffectCount> kEffects = {"Slow", "Burn", "Poison", "Bleed"};
constexpr std::array<const char*, kEffectCount> kDurationTitles = {"SlowDown Duration", "Burning Duration",
                                                                   "Poison Duration", "Bleed Duration"};
constexpr std::array<const char*, kEffectCount> kIntensityTitles = {"SlowDown Intensity", "Burning Damage",
                                                                    "Poison Damage", "Bleed Damage"};

const TextStyle kCaption{.pixelSize = 17, .color = Color::Hex(0x9fb7d0)};

void PlaySound(const char* clip)
{
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(clip);
}

const char* PropertyName(UnitProperties property)
{
    switch (property)
    {
    case UnitProperties::Darkness:
        return "Darkness";
    case UnitProperties::Physics:
        return "Physical";
    case UnitProperties::Water:
        return "Water";
    case UnitProperties::Poison:
        return "Poison";
    case UnitProperties::Fire:
        return "Fire";
    case UnitProperties::None:
        break;
    }
    return "";
}

// The effect's place in the icon and title lists; -1 for "Null" and any other text.
int EffectIndex(std::string_view type)
{
    for (std::size_t i = 0; i < kEffects.size(); ++i)
        if (type == kEffects[i])
            return static_cast<int>(i);
    return -1;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::optional<UnitGrades> SkillGrade(std::string_view grade)
{
    if (grade == "G")
        return UnitGrades::G;
    if (grade == "B")
        return UnitGrades::B;
    if (grade == "P")
        return UnitGrades::P;
    return std::nullopt;
}

void SkipLine(std::size_t index, const std::string& why)
{
    Log::Warning("UnitInformationData line " + std::to_string(index + 1) + " " + why +
                 "; the line is skipped");
}

// The family's rows of the table; none without the table.
std::vector<InfoRow> UnitData(const CharacterBase& family)
{
    std::optional<std::string> table = GameAssets().LoadText("UnitInformationData");
    if (!table)
    {
        Log::Warning("UnitInformationData table not found: the information panel shows no figures");
        return {};
    }
    return FigureRows(ParseUnitInformation(*table), family);
}

std::vector<UnitSkill> UnitSkills(const CharacterBase& family)
{
    std::optional<std::string> table = GameAssets().LoadText("SkillData");
    if (!table)
    {
        Log::Warning("SkillData table not found: the information panel shows no skills");
        return {};
    }
    return PauseManager::ParseUnitSkills(*table, family.unitGroup);
}
} // namespace

std::vector<UnitInformation> ParseUnitInformation(std::string_view table)
{
    std::vector<UnitInformation> result;
    const std::vector<std::string> lines = SplitLinesAny(table);
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        if (lines[i].empty())
        {
            SkipLine(i, "is empty");
            continue;
        }
        std::vector<std::string> f = SplitFields(lines[i]);
        if (f.size() != 8)
        {
            SkipLine(i, "has " + std::to_string(f.size()) + " fields instead of 8");
            continue;
        }
        const std::optional<UnitGroups> family = ParseUnitGroup(f[0]);
        if (!family || *family == UnitGroups::None)
        {
            SkipLine(i, "names no family (\"" + f[0] + "\")");
            continue;
        }
        if (f[4] != kNull && EffectIndex(f[4]) < 0)
        {
            SkipLine(i, "has the unknown Type \"" + f[4] + "\" (Slow, Burn, Poison, Bleed or Null)");
            continue;
        }
        if (f[4] == kNull && (f[5] != kNull || f[6] != kNull))
        {
            SkipLine(i, "gives a Duration or Intensity without a Type");
            continue;
        }
        result.push_back({*family, f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    return result;
}

std::vector<InfoRow> FigureRows(const std::vector<UnitInformation>& lines, const CharacterBase& family)
{
    std::vector<InfoRow> rows;
    auto add = [&rows](const std::string& value, const char* title, PictureRef icon)
    {
        if (value != kNull)
            rows.push_back({title, value, std::move(icon)});
    };
    for (const UnitInformation& line : lines)
    {
        if (line.family != family.unitGroup)
            continue;
        add(line.attackRange, "Attack Range", AttackRangeIconPicture());
        // The Skeleton's bonus counts from the first level: the figure shows it as soon as it is there.
        const long bonus = std::lround(family.UnitLevelDamage);
        add(bonus > 0 ? line.damage + "(+" + std::to_string(bonus) + ")" : line.damage, "Damage",
            DamageIconPicture());
        add(line.attackSpeed, "Attack Speed (Per Second)", AttackSpeedIconPicture());
        if (const int effect = EffectIndex(line.type); effect >= 0)
        {
            add(line.duration, kDurationTitles[effect], DurationIconPicture(effect));
            add(line.intensity, kIntensityTitles[effect], IntensityIconPicture(effect));
        }
        add(line.bounce, "Bounces", BounceIconPicture());
    }
    return rows;
}

InfoObject::InfoObject(const InfoRow& row) : Widget("InfoObject")
{
    size = {kRowWidth, kRowStep - 6};
    infoIcon = MakeImage("InfoIcon", this, {-kRowWidth / 2 + 24, 0}, {32, 32}, row.icon);
    infoTitle = MakeText("InfoTitle", row.title, this, {-30, 0}, {300, 30},
                         {.pixelSize = 19, .color = Color::Hex(0xe8f0ff), .align = TextAlign::Left});
    infoDesc = MakeText("InfoDesc", row.value, this, {kRowWidth / 2 - 82, 0}, {150, 32},
                        {.pixelSize = 22,
                         .color = Color::Hex(0xffe08a),
                         .outlineWidth = 2,
                         .outlineColor = kPanelInk,
                         .align = TextAlign::Right});
}

bool CanLevelUp(const CharacterBase& family)
{
    return family.unLock && family.unitPieceLevel < 14 &&
           family.UnitPieceCount >= family.UnitPieceMaxPiece() &&
           Wallet::Coins() >= family.CharacterLevelUpCoin();
}

InformationPanel::InformationPanel(CharacterBase& family) : Panel("InformationPanel"), characterBase(&family)
{
    // Dims the lobby and keeps the pointer off it.
    _shade = Instantiate<Image>("InformationShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.8f);
    _shade->sortingOrder = kPanelOrder - 1;
    _shade->raycastTarget = true;

    size = kPanelSize;
    color = Color::Hex(0x1b2738);
    cornerRadius = 26;
    sortingOrder = kPanelOrder;
    raycastTarget = true;
    _nameText = MakeText(
        "InfoName", "", this, {0, 400}, {340, 60},
        {.pixelSize = 40, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    closeBtn = MakeButton("InfoCloseButton", "", this, {208, 402}, {56, 56}, Color::Hex(0xb0523f));
    MakeText("InfoCloseMark", "X", closeBtn, {}, {56, 56}, {.pixelSize = 28});
    MakeImage("InfoTitleRule", this, {0, 364}, {440, 3})->color = Color::Hex(0x2e4560);

    // The portrait on its card, with its level and element as the collection's cards show them.
    _unitBack = MakeImage("InfoUnitBack", this, {-128, 262}, {140, 182});
    _unitImage = MakeImage("InfoUnitImage", _unitBack, {0, 18}, {116, 116});
    unitLevelText = MakeText("InfoUnitLevel", "", _unitBack, {0, -66}, {130, 34},
                             {.pixelSize = 26, .outlineWidth = 2, .outlineColor = kPanelInk});
    _frameProperty = MakeImage("InfoFrameProperty", _unitBack, {54, 74}, {34, 34});

    MakeText("InfoElementCaption", "ELEMENT", this, {92, 332}, {260, 24}, kCaption);
    _unitPropertyImage = MakeImage("InfoProperty", this, {12, 296}, {42, 42});
    unitPropertyText = MakeText("InfoPropertyText", "", this, {116, 296}, {150, 34},
                                {.pixelSize = 24, .color = Color::Hex(0xe8f0ff), .align = TextAlign::Left});
    MakeText("InfoPiecesCaption", "PIECES", this, {92, 246}, {260, 24}, kCaption);
    _pieceSlider = MakePieceBar("InfoPieceSlider", this, {92, 210}, {250, 30}, 19, unitPieceText);

    MakeImage("InfoDescBack", this, {0, 122}, {kRowWidth, 92}, StripPicture({kRowWidth, 92}));
    _unitNoticeText = MakeText("InfoDesc", "", this, {0, 122}, {kDescWidth, 84},
                               {.pixelSize = 18, .bold = false, .color = Color::Hex(0xe8f0ff)});

    MakeText("InfoStatsCaption", "STATS", this, {0, 56}, {300, 24}, kCaption);
    const float rowsHeight = kMostRows * kRowStep + 12;
    const float rowsY = kRowsTop + kRowStep / 2 + 6 - rowsHeight / 2;
    MakeImage("InfoStatsBack", this, {0, rowsY}, {kRowWidth + 10, rowsHeight},
              StripPicture({kRowWidth + 10, rowsHeight}));
    unitInformationGrid = Instantiate<Widget>("UnitInformationGrid");
    unitInformationGrid->SetParent(this);
    unitInformationGrid->localPosition = {0, kRowsTop, 0};

    MakeText("InfoSkillsCaption", "SKILLS", this, {0, -256}, {300, 24}, kCaption);
    unitSkillGrid = Instantiate<Widget>("UnitSkillGrid");
    unitSkillGrid->SetParent(this);
    unitSkillGrid->localPosition = {-3 * kSkillStep, kSkillY, 0};

    levelUpBtn = MakeButton("InfoLevelUpButton", "", this, {0, kLevelUpY}, {320, 76}, Color::Hex(0x4f9a5c),
                            {.pixelSize = 30, .outlineWidth = 2, .outlineColor = kPanelInk});
    _levelUpCaption =
        MakeText("InfoLevelUpCaption", "LEVEL UP", levelUpBtn, {0, 20}, {300, 22},
                 {.pixelSize = 16, .color = kCream, .outlineWidth = 1.5f, .outlineColor = kPanelInk});
    _coin = MakeImage("InfoLevelUpCoin", levelUpBtn, {-50, -9}, {32, 32}, CoinPicture());
    closeBtn->onClick.AddListener([this] { ClosePanel(); });

    CheckForLevelUp();
    OpenPanel(*this);
}

InformationPanel::~InformationPanel() {}

void InformationPanel::CheckForLevelUp()
{
    levelUpBtn->onClick.RemoveAllListeners();
    const bool can = CanLevelUp(*characterBase);
    levelUpBtn->interactable = can;
    levelUpBtn->color = can ? Color::Hex(0x4f9a5c) : Color::Hex(0x5a6572);
    if (can)
        levelUpBtn->onClick.AddListener([this] { LevelUp(); });
    Information();
}

void InformationPanel::Information()
{
    CharacterBase& family = *characterBase;
    _nameText->text = std::string(UnitGroupName(family.unitGroup));
    _unitBack->picture = family.unLock ? CardBackPicture(family.UnitGrade) : LockedCardBackPicture();
    _unitImage->picture = family.GetSpriteForLevel(family.unitPieceLevel);
    unitLevelText->text = "LV." + std::to_string(family.unitPieceLevel);
    ShowPieces(*_pieceSlider, *unitPieceText, family);
    _frameProperty->picture = _unitPropertyImage->picture = PropertyBadgePicture(family.UnitProperty);
    unitPropertyText->text = PropertyName(family.UnitProperty);
    _unitNoticeText->text = WrapText(family.UnitDesc, _unitNoticeText->style, kDescWidth);

    PopulateUnitInfoObject(UnitData(family));
    PopulateUnitSkillObject();

    const bool top = family.unitPieceLevel > 13;
    Text* label = levelUpBtn->Label();
    label->text = top ? "Max Level" : std::to_string(family.CharacterLevelUpCoin());
    label->localPosition = {top ? 0.0f : 16.0f, top ? 0.0f : -9.0f, 0};
    _coin->SetActive(!top);
    _levelUpCaption->SetActive(!top);
}

void InformationPanel::PopulateUnitInfoObject(const std::vector<InfoRow>& rows)
{
    for (GameObject* child : std::vector<GameObject*>(unitInformationGrid->Children()))
        Destroy(child);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        auto* row = Instantiate<InfoObject>(rows[i]);
        row->SetParent(unitInformationGrid);
        row->localPosition = {0, -static_cast<float>(i) * kRowStep, 0};
    }
}

void InformationPanel::PopulateUnitSkillObject()
{
    CharacterBase& family = *characterBase;
    for (GameObject* child : std::vector<GameObject*>(unitSkillGrid->Children()))
        Destroy(child);
    _skills.clear();
    const std::vector<UnitSkill> skills = UnitSkills(family);
    for (std::size_t i = 0; i < skills.size(); ++i)
    {
        const UnitSkill& skill = skills[i];
        const bool open = family.unitPieceLevel >= skill.level;
        auto* tile = Instantiate<UnitSkillObject>(std::string(UnitGroupName(family.unitGroup)) + "Skill" +
                                                  std::to_string(skill.level));
        tile->SetParent(unitSkillGrid);
        tile->localPosition = {static_cast<float>(i) * kSkillStep, 0, 0};
        tile->localScale = {kSkillScale, kSkillScale, 1};
        tile->SetSkillLevel(skill.level);
        const std::optional<UnitGrades> grade = SkillGrade(skill.grade);
        tile->skillBackground->picture = open && grade ? SkillBackPicture(*grade) : LockedSkillBackPicture();
        // The power's own icon; a skill whose type is no power keeps the family's skill picture.
        if (const std::optional<PowerTypes> type = ParsePowerType(skill.type))
            tile->skillIcon->picture = PowerIcon(*type);
        else if (auto icons = family.UnitSkillDict.find(skill.level);
                 icons != family.UnitSkillDict.end() && !icons->second.empty())
            tile->skillIcon->picture = open ? icons->second.begin()->first : icons->second.begin()->second;
        tile->skillIcon->color = open ? Color::White() : Color::Hex(0x6a7380, 0.8f);
        if (!open)
            MakeImage("SkillLock", tile, {-13, 13}, {18, 18}, PadlockBadgePicture());
        tile->DescriptionText()->text = Replaced(skill.popupDesc, "||", "\n");
        _skills.push_back({tile, skill.level, skill.grade, open});
    }
}

void InformationPanel::LevelUp()
{
    if (!CanLevelUp(*characterBase))
        return;
    PlaySound(SoundManager::levelUpBtnSound);
    // The payment is done within the start; the routine only waits a frame after it.
    StartRoutine(characterBase->UnitLevelUp(characterBase->unitGroup));
    CheckForLevelUp();
    if (onLevelUp)
        onLevelUp();
}

void InformationPanel::ClosePanel()
{
    PlaySound(SoundManager::popupClose);
    levelUpBtn->interactable = closeBtn->interactable = false;
    ::ClosePanel(*this).OnComplete(
        [this]
        {
            Destroy(_shade);
            Destroy(this);
            if (onClosed)
                onClosed();
        });
}
