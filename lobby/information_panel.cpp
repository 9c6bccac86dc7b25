/*
 * Shows one family in a popup over the lobby and lets the player level it up. The constructor
 * builds the fixed widgets, then CheckForLevelUp sets the button and calls Information, which
 * fills the texts, reads the two tables, rebuilds the rows and skill tiles and has Layout derive
 * the panel's height from the number of rows. A level-up goes through CheckForLevelUp again, so
 * the first filling and later refreshes share one path, and then reports through onLevelUp.
 * Closing plays the animation first, then destroys the shade and the panel and calls onClosed.
 */
#include "lobby/information_panel.h"

#include "battle/pause_manager.h"
#include "core/palette.h"
#include "core/sound_manager.h"
#include "core/wallet.h"
#include "growth/skill_art.h"
#include "lobby/collection_art.h"
#include "lobby/collection_icon.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "units/goods.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace
{
constexpr int kPanelOrder = 60; // over the collection, under the settings
constexpr float kPanelWidth = 500;
constexpr float kDescWidth = 430;
constexpr float kRowWidth = 460;
constexpr float kRowStep = 44;
// From the panel's top edge down.
constexpr float kStatsCaptionY = -394;
constexpr float kRowsTop = -404; // the figures' box
constexpr float kSkillStep = 66;
constexpr float kCoinSize = 32;
constexpr float kSkillScale = 1.45f; // the pause panel's tiles, larger
// The table's word for a value that is not there; FigureRows makes no row for it.
constexpr const char* kNull = "Null";

// EffectIndex returns a position in this list, and the same number picks the titles below and the
// duration and intensity icons, so they must all keep one order.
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
    // None, and a value outside the list, show as empty text.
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

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one would be found without
// end.
std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// An unknown letter gives no grade; the skill tile then falls back to the locked background.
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

// The pause panel's skill tile in a row of seven across this panel: the description reaches right
// from the first two, left from the last two and both ways from the middle three, so that it stays
// on the screen.
class InfoSkillObject : public UnitSkillObject
{
public:
    using UnitSkillObject::UnitSkillObject;

    // Levels up to 3 open to the right, 4 to 10 to both sides, and 11 upwards to the left.
    Panel* DescriptionPanel() const override
    {
        return skillLevel <= 3 ? descRight : skillLevel >= 11 ? descLeft : descCenter;
    }
    // The text of that description (the pause panel's tiles place theirs by another rule).
    Text* DescriptionText() const
    {
        // The limits must match those of DescriptionPanel, or the text would be written into a
        // different description from the one that opens.
        return skillLevel <= 3 ? rightDesc : skillLevel >= 11 ? leftDesc : centerDesc;
    }
};

// The family's rows of the table; none without the table.
std::vector<InfoRow> UnitData(const CharacterBase& family)
{
    std::optional<std::string> table = GameAssets().LoadText("UnitInformationData");
    // A missing table is not fatal: the empty result makes Layout hide the figures' box and move
    // the skills up.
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

// Returns the lines that pass the checks, in table order. A bad line is logged and left out, and
// the rest is still read.
std::vector<UnitInformation> ParseUnitInformation(std::string_view table)
{
    std::vector<UnitInformation> result;
    const std::vector<std::string> lines = SplitLinesAny(table);
    // Starts at 1 because the first line of the table is not data.
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        if (lines[i].empty())
        {
            SkipLine(i, "is empty");
            continue;
        }
        std::vector<std::string> f = SplitFields(lines[i]);
        // Checked before the fields are used, since the code below reads f[0] to f[7] without
        // another test.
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
        // EffectIndex gives -1 for "Null" as well, so that valid value has to be let through
        // first.
        if (f[4] != kNull && EffectIndex(f[4]) < 0)
        {
            SkipLine(i, "has the unknown Type \"" + f[4] + "\" (Slow, Burn, Poison, Bleed or Null)");
            continue;
        }
        // Without an effect there is no title to show these values under. The reverse is allowed:
        // "Slow" with a Duration of "Null" is kept and just gives no duration row.
        if (f[4] == kNull && (f[5] != kNull || f[6] != kNull))
        {
            SkipLine(i, "gives a Duration or Intensity without a Type");
            continue;
        }
        // Filled by position, so the members of UnitInformation must stay in the order of the
        // table's columns.
        result.push_back({*family, f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    return result;
}

// Collects the rows of each line that names the family, one line after another, and returns none
// when no line does. One line gives up to six rows.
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
        // The bonus is rounded to a whole number first: damage "12" with a bonus of 3.6 shows
        // "12(+4)", while 0.4 rounds to 0 and leaves "12".
        add(bonus > 0 ? line.damage + "(+" + std::to_string(bonus) + ")" : line.damage, "Damage",
            DamageIconPicture());
        add(line.attackSpeed, "Attack Speed (Per Second)", AttackSpeedIconPicture());
        // "Null" gives -1, which skips both rows and keeps the index from reading outside the
        // title lists.
        if (const int effect = EffectIndex(line.type); effect >= 0)
        {
            add(line.duration, kDurationTitles[effect], DurationIconPicture(effect));
            add(line.intensity, kIntensityTitles[effect], IntensityIconPicture(effect));
        }
        add(line.bounce, "Bounces", BounceIconPicture());
    }
    return rows;
}

// A row is 38 high in steps of 44, which leaves 6 between rows. The title's box runs from -180 to
// 120 and the value's from 73 to 223; they overlap, but left and right alignment keep the texts
// apart as long as they are short.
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

// The one rule shared by the collection's cards and this panel. Having exactly the needed pieces
// and coins is enough, and the last step allowed is from level 13 to 14.
bool CanLevelUp(const CharacterBase& family)
{
    return family.unLock && family.unitPieceLevel < 14 &&
           family.UnitPieceCount >= family.UnitPieceMaxPiece() &&
           Wallet::Coins() >= family.CharacterLevelUpCoin();
}

// Keeps a pointer to the family, which therefore has to outlive the panel. Information writes to
// nearly all the widgets, so CheckForLevelUp runs after they are built.
InformationPanel::InformationPanel(CharacterBase& family) : Panel("InformationPanel"), characterBase(&family)
{
    // Dims the lobby and keeps the pointer off it.
    _shade = Instantiate<Image>("InformationShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.8f);
    // One step below the panel, 59 against 60, so the shade covers the lobby but not the panel.
    _shade->sortingOrder = kPanelOrder - 1;
    _shade->raycastTarget = true;

    size = {kPanelWidth, 0}; // the height follows the rows (Layout)
    color = Color::Hex(0x1b2738);
    cornerRadius = 26;
    sortingOrder = kPanelOrder;
    raycastTarget = true;
    // Everything hangs from the panel's top edge, y down from it.
    _top = Instantiate<Widget>("InfoTop");
    _top->SetParent(this);
    _top->size = {};
    _nameText = MakeText(
        "InfoName", "", _top, {0, -50}, {340, 60},
        {.pixelSize = 40, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    closeBtn = MakeButton("InfoCloseButton", "", _top, {208, -48}, {56, 56}, Color::Hex(0xb0523f));
    MakeText("InfoCloseMark", "X", closeBtn, {}, {56, 56}, {.pixelSize = 28});
    MakeImage("InfoTitleRule", _top, {0, -86}, {440, 3})->color = Color::Hex(0x2e4560);

    // The portrait on its card, with its level and element as the collection's cards show them.
    _unitBack = MakeImage("InfoUnitBack", _top, {-128, -188}, {140, 182});
    _unitImage = MakeImage("InfoUnitImage", _unitBack, {0, 18}, {116, 116});
    unitLevelText = MakeText("InfoUnitLevel", "", _unitBack, {0, -66}, {130, 34},
                             {.pixelSize = 26, .outlineWidth = 2, .outlineColor = kPanelInk});
    _frameProperty = MakeImage("InfoFrameProperty", _unitBack, {54, 74}, {34, 34});

    MakeText("InfoElementCaption", "ELEMENT", _top, {92, -118}, {260, 24}, kCaption);
    _unitPropertyImage = MakeImage("InfoProperty", _top, {12, -154}, {42, 42});
    unitPropertyText = MakeText("InfoPropertyText", "", _top, {116, -154}, {150, 34},
                                {.pixelSize = 24, .color = Color::Hex(0xe8f0ff), .align = TextAlign::Left});
    MakeText("InfoPiecesCaption", "PIECES", _top, {92, -204}, {260, 24}, kCaption);
    _pieceSlider = MakePieceBar("InfoPieceSlider", _top, {92, -240}, {250, 30}, 19, unitPieceText);

    MakeImage("InfoDescBack", _top, {0, -328}, {kRowWidth, 92}, StripPicture({kRowWidth, 92}));
    _unitNoticeText = MakeText("InfoDesc", "", _top, {0, -328}, {kDescWidth, 84},
                               {.pixelSize = 18, .bold = false, .color = Color::Hex(0xe8f0ff)});

    _statsCaption = MakeText("InfoStatsCaption", "STATS", _top, {0, kStatsCaptionY}, {300, 24}, kCaption);
    // Made without place or size; Layout sets both once the number of rows is known. The skills'
    // caption and grid and the level-up button wait for it in the same way.
    _statsBack = MakeImage("InfoStatsBack", _top, {}, {});
    unitInformationGrid = Instantiate<Widget>("UnitInformationGrid");
    unitInformationGrid->SetParent(_top);
    // The centre of the first row: -404 less 6 of padding less half a row of 22 gives -432. The
    // same 6 at the bottom makes up the 12 that Layout adds to the box.
    unitInformationGrid->localPosition = {0, kRowsTop - 6 - kRowStep / 2, 0};

    _skillsCaption = MakeText("InfoSkillsCaption", "SKILLS", _top, {}, {300, 24}, kCaption);
    unitSkillGrid = Instantiate<Widget>("UnitSkillGrid");
    unitSkillGrid->SetParent(_top);

    levelUpBtn = MakeButton("InfoLevelUpButton", "", _top, {}, {320, 76}, Color::Hex(0x4f9a5c),
                            {.pixelSize = 30, .outlineWidth = 2, .outlineColor = kPanelInk});
    _levelUpCaption =
        MakeText("InfoLevelUpCaption", "LEVEL UP", levelUpBtn, {0, 20}, {300, 22},
                 {.pixelSize = 16, .color = kCream, .outlineWidth = 1.5f, .outlineColor = kPanelInk});
    _coin = MakeImage("InfoLevelUpCoin", levelUpBtn, {0, -9}, {kCoinSize, kCoinSize},
                      GoodsPicture(GoodsKind::Coin));
    closeBtn->onClick.AddListener([this] { ClosePanel(); });

    CheckForLevelUp();
    // Opened last, when Layout has already given the panel its final height.
    OpenPanel(*this);
}

// Stacks the parts downwards from the top edge and takes the height from where the button ends.
// Four rows give a box of 4 * 44 + 12 = 188 reaching down to -592, the skills' caption at -620,
// the button at -762 and a height of 826. No rows give a height of 600.
void InformationPanel::Layout(std::size_t rows)
{
    // The figures' box fits its rows; the skills and the button follow under it.
    const float boxHeight = static_cast<float>(rows) * kRowStep + 12;
    _statsCaption->SetActive(rows > 0);
    _statsBack->SetActive(rows > 0);
    _statsBack->localPosition.y = kRowsTop - boxHeight / 2;
    _statsBack->size = {kRowWidth + 10, boxHeight};
    _statsBack->picture = StripPicture(_statsBack->size);
    // Without figures the skills' caption takes the place of the hidden stats caption.
    const float skillsCaption = rows > 0 ? kRowsTop - boxHeight - 28 : kStatsCaptionY;
    _skillsCaption->localPosition.y = skillsCaption;
    // Three steps left of centre, at -198, so that seven tiles 66 apart end at 198 and are
    // centred.
    unitSkillGrid->localPosition = {-3 * kSkillStep, skillsCaption - 52, 0};
    levelUpBtn->localPosition.y = skillsCaption - 142;
    // Adds half of the button's height of 76 and 26 of space under it.
    size.y = -levelUpBtn->localPosition.y + 38 + 26;
    // The panel's own origin is its centre, so its top edge lies half the height above; this has
    // to follow each change of size.y.
    _top->localPosition.y = size.y / 2;
}

InformationPanel::~InformationPanel() {}

void InformationPanel::CheckForLevelUp()
{
    // This method runs again after each level-up. Without clearing, the listeners would pile up
    // and one tap would call LevelUp several times.
    levelUpBtn->onClick.RemoveAllListeners();
    const bool can = CanLevelUp(*characterBase);
    levelUpBtn->interactable = can;
    levelUpBtn->color = can ? Color::Hex(0x4f9a5c) : Color::Hex(0x5a6572);
    if (can)
        levelUpBtn->onClick.AddListener([this] { LevelUp(); });
    Information();
}

// Rewrites all that depends on the family, so it can follow any change of level, pieces or coins.
// The same rows fill the grid and give Layout its count, which keeps the box and its contents in
// step.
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

    const std::vector<InfoRow> rows = UnitData(family);
    PopulateUnitInfoObject(rows);
    Layout(rows.size());
    PopulateUnitSkillObject();

    // True from level 14, the level at which CanLevelUp stops; the two limits have to change
    // together. The button then shows just the label, centred, without coin or caption.
    const bool top = family.unitPieceLevel > 13;
    Text* label = levelUpBtn->Label();
    label->text = top ? "Max Level" : std::to_string(family.CharacterLevelUpCoin());
    // The coin and the cost side by side, centred together.
    constexpr float gap = 8;
    label->localPosition = {top ? 0 : (kCoinSize + gap) / 2, top ? 0 : -9.0f, 0};
    // Uses the label's new text and place, so it must come after both. With a text 60 wide the
    // label is centred at 20 and covers -10 to 50; the coin's centre is 20 - 30 - 8 - 16 = -34,
    // covering -50 to -18, so the pair spans -50 to 50.
    _coin->localPosition.x =
        label->localPosition.x - MeasureText(label->text, label->style).x / 2 - gap - kCoinSize / 2;
    _coin->SetActive(!top);
    _levelUpCaption->SetActive(!top);
}

void InformationPanel::PopulateUnitInfoObject(const std::vector<InfoRow>& rows)
{
    // Walks a copy of the child list, because destroying a child may change the list itself.
    for (GameObject* child : std::vector<GameObject*>(unitInformationGrid->Children()))
        Destroy(child);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        auto* row = Instantiate<InfoObject>(rows[i]);
        row->SetParent(unitInformationGrid);
        row->localPosition = {0, -static_cast<float>(i) * kRowStep, 0};
    }
}

// Replaces the tiles with one for each skill of the family, those not yet reached included.
// _skills is emptied along with the old tiles because it holds pointers to them.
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
        // A skill opens on reaching its level: at level 5 the skill of level 5 is open and that of
        // level 6 is not.
        const bool open = family.unitPieceLevel >= skill.level;
        auto* tile = Instantiate<InfoSkillObject>(std::string(UnitGroupName(family.unitGroup)) + "Skill" +
                                                  std::to_string(skill.level));
        tile->SetParent(unitSkillGrid);
        tile->localPosition = {static_cast<float>(i) * kSkillStep, 0, 0};
        tile->localScale = {kSkillScale, kSkillScale, 1};
        // Has to come before DescriptionText below, which picks the text by this level.
        tile->SetSkillLevel(skill.level);
        const std::optional<UnitGrades> grade = SkillGrade(skill.grade);
        // An open skill with an unknown grade gets the locked background too, but keeps its white
        // icon and has no padlock.
        tile->skillBackground->picture = open && grade ? SkillBackPicture(*grade) : LockedSkillBackPicture();
        tile->skillIcon->picture = SkillIconPicture(skill.type);
        tile->skillIcon->color = open ? Color::White() : Color::Hex(0x6a7380, 0.8f);
        if (!open)
            MakeImage("SkillLock", tile, {-14, 14}, {17, 17}, PadlockBadgePicture());
        // The table writes a line break within a description as "||", since a real one would end
        // the table's line.
        tile->DescriptionText()->text = Replaced(skill.popupDesc, "||", "\n");
        _skills.push_back({tile, skill.level, skill.grade, open});
    }
}

void InformationPanel::LevelUp()
{
    // Asked again at the tap, because coins or pieces may have changed since the button was last
    // set.
    if (!CanLevelUp(*characterBase))
        return;
    PlaySound(SoundManager::levelUpBtnSound);
    // The payment is done within the start; the routine only waits a frame after it.
    StartRoutine(characterBase->UnitLevelUp(characterBase->unitGroup));
    // Relies on the payment being done by now: it reads the new level, pieces and coins to set the
    // button and the texts. The owner is told afterwards, so its cards refresh from the same new
    // state.
    CheckForLevelUp();
    if (onLevelUp)
        onLevelUp();
}

// The owner hears of the closing only when the animation has ended, and keeps its pointer to the
// panel until then.
void InformationPanel::ClosePanel()
{
    PlaySound(SoundManager::popupClose);
    // Both buttons are switched off before the animation, so that a tap while the panel closes can
    // neither start a second closing nor buy a level.
    levelUpBtn->interactable = closeBtn->interactable = false;
    ::ClosePanel(*this).OnComplete(
        [this]
        {
            // The shade is not a child of the panel, so it has to be destroyed separately or it
            // would stay over the lobby and keep taking the pointer.
            Destroy(_shade);
            Destroy(this);
            if (onClosed)
                onClosed();
        });
}
