/*
 * Builds the battle's pause panel, fills it with the deck's units, their skills and the powers
 * taken, and stops or restarts the game clock around it. The constructor creates the widgets once
 * through Build. An opening then rewrites the unit rows and rebuilds the skill and power tiles
 * when its animation completes, and stops the clock last. Both tile kinds share the toggling of a
 * description in DescribedTile and differ in how they choose one of three panels from their place.
 * Continue hands the clock back to GameManager, while Home deletes the saved battle and loads the
 * select scene.
 */
#include "battle/pause_manager.h"

#include "battle/game_manager.h"
#include "battle/stage_manager.h"
#include "board/spawn_manager.h"
#include "core/enforce_manager.h"
#include "core/palette.h"
#include "core/save_keys.h"
#include "core/scene_names.h"
#include "core/sound_manager.h"
#include "core/sound_switches.h"
#include "growth/enforce_powers.h"
#include "growth/skill_art.h"
#include "platform/art.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "units/character_pool.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

namespace
{
constexpr Color kCaption = Color::Hex(0x9fb7d0);
constexpr int kPanelOrder = 90; // under the result panels, which may open while paused
constexpr float kPanelSeconds = 0.3f;

constexpr Vec2 kPauseButtonAt{205, 318}; // under the speed button, across from the damage button
constexpr Vec2 kPanelSize{500, 900};
// Unit rows from top to bottom, 90 apart: a row is 84 high, which leaves a gap of 6.
constexpr float kRowY[4] = {318, 228, 138, 48};
constexpr int kSkillColumns = 7;
constexpr float kSkillTile = 42;
constexpr float kSkillStep = 48;
constexpr int kPowerColumns = 6;
constexpr int kPowerRows = 4;
constexpr float kPowerTile = 56;
// Six columns take 5 * 66 + 56 = 386 of the panel's 500. Four rows starting at -74 put the last
// centre at -260 and its lower edge at -288, clear of the sound switches at -330.
constexpr Vec2 kPowerStep{66, 62};
constexpr float kDescWidth = 240;

// Climbs from obj through its parents, obj itself included. A null obj gives false, so a press on
// no widget counts as outside.
bool IsWithin(const GameObject* obj, const GameObject* root)
{
    for (; obj; obj = obj->Parent())
        if (obj == root)
            return true;
    return false;
}

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: an empty one matches at every position
// and the loop would not end.
std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Pictures are drawn at twice the reference size, so they stay sharp in a large window.
constexpr float kDetail = 2;

// Takes reference units and returns a bitmap of twice that size, so {64, 64} gives 128 by 128
// pixels. Whatever is painted on it is measured in those doubled pixels.
Bitmap Canvas(Vec2 size)
{
    return Bitmap(static_cast<int>(size.x * kDetail), static_cast<int>(size.y * kDetail));
}

// A rounded card lit from above, with a rim.
PictureRef Card(Vec2 size, float radius, Color top, Color bottom, Color rim, float rimWidth = 2)
{
    Bitmap bmp = Canvas(size);
    Painter p(bmp);
    float w = size.x * kDetail, h = size.y * kDetail, r = radius * kDetail, line = rimWidth * kDetail;
    p.FillRoundRect({0, 0, w, h}, r, Paint::Linear({0, 0}, {0, h}, top, bottom));
    // A stroke lies half on each side of its path, so the path is moved in by half the line to
    // keep the rim inside the bitmap, and the radius shrinks equally to keep the corners parallel.
    // For the grade backs the line is 6 pixels: the path starts at 3, is 122 wide and has radius
    // 24 - 3 = 21.
    p.StrokeRoundRect({line / 2, line / 2, w - line, h - line}, r - line / 2, line, rim);
    return MakePicture(std::move(bmp), kDetail);
}

PictureRef GradeBackPicture(uint32_t light, uint32_t dark, uint32_t rim)
{
    return Card({64, 64}, 12, Color::Hex(light), Color::Hex(dark), Color::Hex(rim), 3);
}

// An empty place in a grid; a padlock marks a skill still to be unlocked in the collection.
PictureRef SlotPicture(bool padlock)
{
    // The numbers below are bitmap pixels, already doubled: the slot's 124 pixels leave a margin
    // of 2 on each side of the 128.
    Bitmap bmp = Canvas({64, 64});
    Painter p(bmp);
    p.FillRoundRect({2, 2, 124, 124}, 22, Color::Hex(0x0c1420, 0.75f));
    p.StrokeRoundRect({3, 3, 122, 122}, 21, 3, Color::Hex(0x2e4560));
    if (padlock)
    {
        const Color lock = Color::Hex(0x3d5674);
        p.FillArc({64, 56}, 22, 13, -90, 90, lock);
        p.FillRoundRect({38, 54, 52, 40}, 7, lock);
        p.FillCircle({64, 71}, 5, Color::Hex(0x0c1420));
        p.FillRect({62, 72, 4, 10}, Color::Hex(0x0c1420));
    }
    return MakePicture(std::move(bmp), kDetail);
}

PictureRef PauseIconPicture()
{
    Bitmap bmp = Canvas({32, 32});
    Painter p(bmp);
    p.FillRoundRect({14, 10, 13, 44}, 4, Color::White());
    p.FillRoundRect({37, 10, 13, 44}, 4, Color::White());
    DropShadow(bmp, {0, 2}, 1.5f, kPanelInk.WithAlpha(0.6f));
    return MakePicture(std::move(bmp), kDetail);
}

// Gives the index into gradeBack. The numbers must stay in the order in which the constructor
// fills that array, and 3 is the fallback for any other grade.
int GradeIndex(UnitGrades grade)
{
    switch (grade)
    {
    case UnitGrades::G:
        return 0;
    case UnitGrades::B:
        return 1;
    case UnitGrades::P:
        return 2;
    }
    return 3;
}

// "G", "B" or "P" in any case; anything else is the grey background.
int GradeIndex(std::string_view grade)
{
    // Only a single letter counts, so an empty field or a longer word beginning with G also falls
    // back to 3.
    if (grade.size() != 1)
        return 3;
    switch (grade[0])
    {
    case 'G':
    case 'g':
        return 0;
    case 'B':
    case 'b':
        return 1;
    case 'P':
    case 'p':
        return 2;
    default:
        return 3;
    }
}

// Where a grid's tiles go; its first tile sits at its centre.
Widget* MakeGrid(const std::string& name, GameObject* parent, Vec2 at)
{
    auto* grid = Instantiate<Widget>(name);
    grid->SetParent(parent);
    grid->localPosition = {at.x, at.y, 0};
    return grid;
}

const TextStyle kDescStyle{.pixelSize = 17, .bold = false, .color = Color::Hex(0xe8f0ff)};
} // namespace

// The tile's size has to be set here, before a derived constructor calls MakeDescription, which
// computes the panel's offset from it.
DescribedTile::DescribedTile(std::string name_, Vec2 tileSize) : Widget(std::move(name_))
{
    size = tileSize;
    // Beside the description panels rather than over them, so a tap on a panel is no tap on the tile.
    button = Instantiate<Button>(this->name + "Button");
    button->SetParent(this);
    button->size = tileSize;
    button->color = Color::Clear(); // the tile's parts draw it
    button->onClick.AddListener([this] { ToggleDescription(); });
}

// Creates a hidden description panel and hands its text back through the last parameter. A reach
// of 1 aligns the left edges of panel and tile so that it extends to the right, -1 aligns the
// right edges, and 0 centres it. For a 42-wide tile the offset is (240 - 42) / 2 = 99, so the
// panel runs from -21 to 219.
Panel* DescribedTile::MakeDescription(const std::string& panelName, int reach, Text*& text)
{
    auto* panel = Instantiate<Panel>(panelName);
    panel->SetParent(this);
    panel->size = {kDescWidth, 60};
    panel->localPosition = {reach * (kDescWidth - size.x) / 2, 0, 0};
    panel->color = Color::Hex(0x0a111c, 0.97f);
    panel->cornerRadius = 12;
    text = MakeText(panelName + "Text", "", panel, {}, {kDescWidth - 24, 40}, kDescStyle);
    panel->SetActive(false);
    return panel;
}

// Closes an open description on a press elsewhere. A press on another tile counts as elsewhere
// too.
void DescribedTile::Update()
{
    const Input& input = GameInput();
    if (!input.GetPointerDown() || !activeSkillInfoPanel || !activeSkillInfoPanel->ActiveSelf())
        return;
    // Stays null when the pointer is over no widget; both tests below then fail and the
    // description closes.
    const Widget* under = input.IsPointerOverUI() ? GameUi().WidgetAt(input.PointerPosition()) : nullptr;
    // A press on the tile itself is left to its tap, which closes the panel.
    if (!IsWithin(under, activeSkillInfoPanel) && !IsWithin(under, this))
        HideDescription();
}

void DescribedTile::ToggleDescription()
{
    Panel* panel = DescriptionPanel();
    // A tile whose place has no panel ignores the tap.
    if (!panel)
        return;
    if (panel->ActiveSelf())
    {
        HideDescription();
        return;
    }
    // Sized to its text, just above the tile.
    auto* text = dynamic_cast<Text*>(panel->Children().front()); // its one child
    // The text is filled in after the tile is built, so wrapping and measuring wait until the
    // panel is opened.
    text->text = WrapText(text->text, text->style, text->size.x);
    // The minimum of 24 keeps an empty or very short description from collapsing the panel.
    float height = std::max(MeasureText(text->text, text->style).y, 24.0f);
    text->size.y = height;
    panel->size.y = height + 22;
    // Keeps a gap of 6 between the tile's top and the panel's bottom, whatever the text's height.
    // With a 42-high tile and a text 40 high, the panel is 62 high and its centre lies at 21 + 6 +
    // 31 = 58, so its bottom is at 27 and the tile's top at 21.
    panel->localPosition.y = size.y / 2 + 6 + panel->size.y / 2;
    panel->SetActive(true);
    activeSkillInfoPanel = panel;
}

// Clearing the pointer as well lets Update return early until a description is opened again.
void DescribedTile::HideDescription()
{
    if (activeSkillInfoPanel)
        activeSkillInfoPanel->SetActive(false);
    activeSkillInfoPanel = nullptr;
}

UnitSkillObject::UnitSkillObject(std::string name_)
    : DescribedTile(std::move(name_), {kSkillTile, kSkillTile})
{
    skillBackground = MakeImage("SkillBackground", this, {}, size, nullptr);
    skillIcon = MakeImage("SkillIcon", this, {0, 2}, {32, 32}, nullptr);
    skillType = MakeText("SkillLevel", "", this, {12, -13}, {24, 18},
                         {.pixelSize = 13, .outlineWidth = 2, .outlineColor = kPanelInk});
    descRight = MakeDescription("DescRight", 1, rightDesc);
    descCenter = MakeDescription("DescCenter", 0, centerDesc);
    descLeft = MakeDescription("DescLeft", -1, leftDesc);
}

// The level also decides which description panel the tile uses, so it must be set before
// DescriptionText is asked for.
void UnitSkillObject::SetSkillLevel(int level)
{
    skillLevel = level;
    skillType->text = std::to_string(level);
}

// Chosen by level so that the panel stays within the pause panel: levels up to 3 open to the
// right, 5 is centred, and 4 and those above 5 open to the left. A level 7 tile in the seventh
// column sits at 162, and its panel reaches left from 183 to -57.
Panel* UnitSkillObject::DescriptionPanel() const
{
    return skillLevel <= 3 ? descRight : skillLevel == 5 ? descCenter : descLeft;
}

// Must make the same choice as DescriptionPanel, or the text would be written into a panel the tap
// does not open.
Text* UnitSkillObject::DescriptionText() const
{
    return skillLevel <= 3 ? rightDesc : skillLevel == 5 ? centerDesc : leftDesc;
}

PauseSkillObjectScript::PauseSkillObjectScript(std::string name_)
    : DescribedTile(std::move(name_), {kPowerTile, kPowerTile})
{
    MakeImage("Frame", this, {}, size, SlotPicture(false));
    skillIcon = MakeImage("SkillIcon", this, {0, 3}, {44, 44}, nullptr);
    value = MakeText(
        "Value", "", this, {0, -19}, {kPowerTile, 20},
        {.pixelSize = 15, .color = Color::Hex(0xffe8a3), .outlineWidth = 2, .outlineColor = kPanelInk});
    // These three are named for the part of the grid the tile stands in, not for the direction of
    // the panel: a tile on the left opens to the right.
    descPanelLeft = MakeDescription("DescPanelLeft", 1, leftDesc);
    descPanelCenter = MakeDescription("DescPanelCenter", 0, centerDesc);
    descPanelRight = MakeDescription("DescPanelRight", -1, rightDesc);
}

// The count is a place in the grid starting from 1, filled row by row; 0 or less is put on the
// first place. A count of 8 gives place 7, which is column 1 of row 1, at (66, -62).
void PauseSkillObjectScript::SetInstanceCount(int count)
{
    instanceCount = count;
    int place = std::max(count - 1, 0);
    localPosition = {(place % kPowerColumns) * kPowerStep.x, -(place / kPowerColumns) * kPowerStep.y, 0};
}

Panel* PauseSkillObjectScript::DescriptionPanel() const
{
    // Counts outside the 24 places of the grid have no description.
    if (instanceCount < 1 || instanceCount > kPowerColumns * kPowerRows)
        return nullptr;
    // Takes the columns in pairs: the first two open to the right, the middle two are centred, the
    // last two open to the left. A count of 9 gives 8 % 6 = 2, then 2 / 2 = 1, the centre.
    switch ((instanceCount - 1) % kPowerColumns / 2)
    {
    case 0:
        return descPanelLeft;
    case 1:
        return descPanelCenter;
    default:
        return descPanelRight;
    }
}

PauseManager::PauseManager() : GameObject("PauseManager")
{
    // In the order GradeIndex returns. This must come before Build, which already puts the last,
    // grey picture behind the portraits.
    gradeBack = {
        GradeBackPicture(0x7fd36a, 0x2f7d36, 0xc9f2b8), GradeBackPicture(0x66b4f0, 0x2a5ea6, 0xc4e4ff),
        GradeBackPicture(0xb886ec, 0x5b3394, 0xe6d0ff), GradeBackPicture(0x8d949c, 0x4a5159, 0xc2c7cc)};
    Build();

    // The battle's music starts here, muted while the music is off.
    _switches->Show();
    // Hidden only once everything is built; from then on OnPausePanel and Continue show and hide
    // it.
    pausePanel->SetActive(false);

    UnitSkillView();
    homeBtn->onClick.AddListener([] { Home(); });
    continueBtn->onClick.AddListener([this] { Continue(); });
    pauseBtn->onClick.AddListener([this] { OnPausePanel(); });
}

PauseManager::~PauseManager() {}

void PauseManager::Build()
{
    pauseBtn = MakeButton("PauseButton", "", nullptr, kPauseButtonAt, {76, 64}, Color::Hex(0x2f5d8a));
    MakeImage("PauseIcon", pauseBtn, {}, {32, 32}, PauseIconPicture());

    // Dims the battle, dark enough that no counter or button reads beside the panel, and keeps the
    // pointer off everything under it.
    _shade = Instantiate<Image>("PauseShade");
    _shade->size = {kViewWidth, kViewHeight};
    _shade->color = Color::Hex(0x050a12, 0.95f);
    // One below the panel, so that the shade covers the battle but not the panel itself.
    _shade->sortingOrder = kPanelOrder - 1;
    _shade->SetActive(false);

    pausePanel = Instantiate<Panel>("PausePanel");
    pausePanel->size = kPanelSize;
    pausePanel->color = Color::Hex(0x1b2738);
    pausePanel->cornerRadius = 26;
    pausePanel->sortingOrder = kPanelOrder;
    pausePanel->modal = true;
    MakeText("PauseTitle", "Paused", pausePanel, {0, 404}, {400, 60},
             {.pixelSize = 44, .color = Color::Hex(0xffe08a), .outlineWidth = 3, .outlineColor = kPanelInk});
    MakeImage("PauseTitleRule", pausePanel, {0, 368}, {440, 3}, nullptr)->color = Color::Hex(0x2e4560);

    const PictureRef rowBack =
        Card({476, 84}, 16, Color::Hex(0x24344a), Color::Hex(0x1a2636), Color::Hex(0x33496a));
    const PictureRef lockedSlot = SlotPicture(true);
    const PictureRef levelDisc = Card({30, 30}, 15, Color::Hex(0x2a3046), kPanelInk, kCream, 2.5f);
    for (int i = 0; i < 4; ++i)
    {
        const std::string n = std::to_string(i + 1);
        Image* row = MakeImage("Unit" + n + "Row", pausePanel, {0, kRowY[i]}, {476, 84}, rowBack);
        // The portrait's background must remain a direct child of the row, since UnitSkillView
        // finds the row to hide through its parent.
        unitBack[i] = MakeImage("Unit" + n + "Back", row, {-194, 0}, {70, 70}, gradeBack[3]);
        unitImage[i] = MakeImage("Unit" + n + "Image", unitBack[i], {}, {62, 62}, nullptr);
        // The collection level the name gives, on the portrait itself.
        Image* disc = MakeImage("Unit" + n + "LevelBadge", unitBack[i], {-27, 27}, {30, 30}, levelDisc);
        _unitLevel[i] = MakeText("Unit" + n + "Level", "", disc, {0, 0}, {30, 30},
                                 {.pixelSize = 17, .color = Color::White()});
        _unitName[i] = MakeText("Unit" + n + "Name", "", row, {-16, 24}, {236, 26},
                                {.pixelSize = 19, .color = Color::Hex(0xe8f0ff), .align = TextAlign::Left});
        // The padlocked slots are permanent, and the skill tiles are laid over them at the same
        // origin and step. A place without a tile therefore shows its padlock.
        for (int s = 0; s < kSkillColumns; ++s)
            MakeImage("Unit" + n + "Slot", row, {-126 + s * kSkillStep, -14}, {kSkillTile, kSkillTile},
                      lockedSlot);
        unitSkillGrid[i] = MakeGrid("Unit" + n + "SkillGrid", row, {-126, -14});
    }

    MakeText("PowersCaption", "POWERS TAKEN", pausePanel, {0, -22}, {400, 28},
             {.pixelSize = 18, .color = kCaption});
    // Centres the six columns: -(5 * 66) / 2 = -165 for the first, which puts the last at 165.
    const Vec2 gridAt{-(kPowerColumns - 1) * kPowerStep.x / 2, -74};
    const PictureRef slot = SlotPicture(false);
    for (int r = 0; r < kPowerRows; ++r)
        for (int c = 0; c < kPowerColumns; ++c)
            MakeImage("PowerSlot", pausePanel, {gridAt.x + c * kPowerStep.x, gridAt.y - r * kPowerStep.y},
                      {kPowerTile, kPowerTile}, slot);
    // Shares its origin with the first empty slot, so that the power tiles, spaced by the same
    // step, cover the slots.
    skillGrid = MakeGrid("SkillGrid", pausePanel, gridAt);

    _switches = std::make_unique<SoundSwitches>(
        SoundSwitchesSetup{.parent = pausePanel,
                           .musicAt = {-56, -330},
                           .soundAt = {56, -330},
                           .restartMusic = [](SoundManager& sounds)
                           {
                               // Without a stage manager there is no stage to take the music from,
                               // and nothing is restarted.
                               if (StageManager::Instance)
                                   sounds.StageSound(StageManager::Instance->selectStage, true);
                           }});
    musicBtn = _switches->musicButton;
    soundBtn = _switches->soundButton;
    const TextStyle label{.pixelSize = 28};
    homeBtn =
        MakeButton("HomeButton", "Home", pausePanel, {-118, -404}, {200, 64}, Color::Hex(0xb0523f), label);
    continueBtn = MakeButton("ContinueButton", "Continue", pausePanel, {118, -404}, {200, 64},
                             Color::Hex(0x4f9a5c), label);
}

void PauseManager::OnPausePanel()
{
    // The tutorial cannot be paused.
    if (SpawnManager::Instance && SpawnManager::Instance->isTutorial)
        return;
    _shade->SetActive(true);
    // A pause may be the last the game sees before it is closed: the log goes into the file.
    Prefs().AskCheckpoint();
    // On the game clock: opened while the clock already stands, the panel waits for it.
    OpenPanel(*pausePanel, false)
        .OnComplete(
            [this]
            {
                // The lists are refilled at the end of the opening, so until then the panel shows
                // what it held before. The clock must stop last: stopped any earlier, it would
                // hold up the opening that leads here.
                UnitSkillView();
                PowerSkillView();
                Time().timeScale = 0;
            });
}

void PauseManager::Continue()
{
    // An opening still running must not stop the clock after this.
    Tweens().Kill(*pausePanel);
    DoScale(*pausePanel, 0, kPanelSeconds)
        .SetEase(Ease::InBack)
        .OnComplete(
            [this]
            {
                // Panel and shade stay active until the closing animation is done, so the shade
                // still covers the battle while the panel shrinks.
                pausePanel->SetActive(false);
                _shade->SetActive(false);
            });
    // The clock runs again at once, without waiting for the panel to close. GameSpeed gives 2 only
    // in a battle phase with double speed chosen, and 1 otherwise.
    if (GameManager::Instance)
        GameManager::Instance->GameSpeed();
    else
        Time().timeScale = 1;
}

// Gives up the battle. With UnitState gone, LoadGame starts a fresh battle instead of resuming,
// and without a stored height the grid is built with its default of 6.
void PauseManager::Home()
{
    Store& store = Prefs();
    store.DeleteKey(SaveKeys::UnitState);
    store.DeleteKey(SaveKeys::MoveCount);
    store.DeleteKey(SaveKeys::GridHeight);
    for (UnitGroups family : EnforceManager::Instance().characterList)
        store.DeleteKey(SaveKeys::FamilyKey(family, SaveKeys::DpsSuffix));
    if (StageManager::Instance)
        store.SetInt(SaveKeys::StageKey(StageManager::Instance->latestStage, SaveKeys::ProgressWaveSuffix),
                     1);
    // Written out before the scene change, so that the next scene finds the battle already
    // discarded.
    store.Save();
    Scenes().LoadScene(kSelectScene);
}

// Runs once from the constructor and again at every opening, so levels and switched-on skills are
// up to date when the panel is read.
void PauseManager::UnitSkillView()
{
    const std::vector<UnitGroups>& deck = EnforceManager::Instance().characterList;
    for (std::size_t i = 0; i < 4; ++i)
    {
        // A deck of three leaves the fourth index without a unit, and that row is hidden. A family
        // for which DeckUnit returns null is treated the same way.
        CharacterBase* unit = i < deck.size() ? CharacterPool::DeckUnit(deck[i]) : nullptr;
        GameObject* row = unitBack[i]->Parent();
        row->SetActive(unit != nullptr);
        if (!unit)
            continue;
        _unitName[i]->text =
            std::string(UnitGroupName(unit->unitGroup)) + "   Lv " + std::to_string(unit->unitPieceLevel);
        _unitLevel[i]->text = std::to_string(unit->unitPieceLevel);
        UpdateUnitSkillView(*unit, unitBack[i], unitImage[i], unitSkillGrid[i]);
    }
}

void PauseManager::PowerSkillView()
{
    // Walks a copy of the list, because destroying a child may change the list it is taken from.
    for (GameObject* child : std::vector<GameObject*>(skillGrid->Children()))
        Destroy(child);
    if (!EnforcePowers::Instance)
        return;
    for (const SkillIcon& icon : EnforcePowers::Instance->Icons())
    {
        auto* tile = Instantiate<PauseSkillObjectScript>(std::string(PowerTypeName(icon.type)) + "Power");
        tile->SetParent(skillGrid);
        // Both the tile's position and the description panel it opens follow from this count.
        tile->SetInstanceCount(icon.instanceCount);
        tile->skillIcon->picture = icon.picture;
        tile->value->text = icon.value;
        // The slot's numeric value is the index here, so the order must match that of DescSlot;
        // None is kept out below. The slot must also agree with the panel DescriptionPanel picks
        // from the count, or a tap opens an empty one.
        Text* const desc[] = {tile->leftDesc, tile->centerDesc, tile->rightDesc};
        if (icon.slot != DescSlot::None)
            desc[static_cast<int>(icon.slot)]->text = icon.text;
    }
}

// The portrait's background takes the unit's own grade, while the skill tiles are coloured by the
// grade of the skill.
void PauseManager::UpdateUnitSkillView(CharacterBase& unit, Image* back, Image* image, Widget* grid)
{
    image->picture = unit.GetSpriteForLevel(unit.unitPieceLevel);
    back->picture = gradeBack[GradeIndex(unit.UnitGrade)];
    PopulateUnitSkillObject(UnitSkills(unit), unit, grid);
}

// Reads and parses the table again on every call. If it is missing, the list is empty and the row
// keeps its padlocks.
std::vector<UnitSkill> PauseManager::UnitSkills(const CharacterBase& unit)
{
    std::optional<std::string> table = GameAssets().LoadText("SkillData");
    if (!table)
    {
        // Static, so the warning is written once and not at every opening for every unit.
        static bool logged = false;
        if (!logged)
            Log::Warning("SkillData table not found: the pause panel lists no skills");
        logged = true;
        return {};
    }
    return ParseUnitSkills(*table, unit.unitGroup);
}

// Picks one family's rows out of the table. Rows with fewer than eight fields or an unreadable
// level are dropped without a message, and the rest are still listed.
std::vector<UnitSkill> PauseManager::ParseUnitSkills(std::string_view table, UnitGroups family)
{
    std::vector<UnitSkill> skills;
    std::vector<std::string> lines = SplitLinesAny(table);
    // Starts at 1 to leave out the heading line.
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        std::vector<std::string> fields = SplitFields(lines[i]);
        if (fields.size() < 8 || ParseUnitGroup(fields[0]) != family)
            continue;
        UnitSkill skill;
        const std::string& level = fields[1];
        auto [end, error] = std::from_chars(level.data(), level.data() + level.size(), skill.level);
        // The number must fill the whole field: for "3a" the parser reads 3 but stops before the
        // end, so the row is skipped, as is one with an empty level.
        if (error != std::errc() || end != level.data() + level.size())
            continue;
        skill.grade = fields[4];
        skill.type = fields[3];
        skill.engDesc = fields[6];
        skill.popupDesc = fields[7];
        skills.push_back(std::move(skill));
    }
    // Ordered by level, then by the grade's text, so B comes before G and G before P. Rows equal
    // in both keep the table's order.
    std::stable_sort(skills.begin(), skills.end(),
                     [](const UnitSkill& a, const UnitSkill& b)
                     { return a.level != b.level ? a.level < b.level : a.grade < b.grade; });
    return skills;
}

void PauseManager::PopulateUnitSkillObject(const std::vector<UnitSkill>& skills, CharacterBase& unit,
                                           Widget* grid)
{
    const std::map<int, bool> taken = EnforceManager::Instance().GetActivatedSkills(unit.unitGroup);
    for (GameObject* child : std::vector<GameObject*>(grid->Children()))
        Destroy(child);
    int placed = 0;
    for (const UnitSkill& skill : skills)
    {
        // A skill above the unit's level uses up no place. A level 3 unit with one skill per level
        // gets three tiles, and the remaining four slots show their padlocks.
        if (skill.level > unit.unitPieceLevel)
            continue;
        auto* tile = Instantiate<UnitSkillObject>(std::string(UnitGroupName(unit.unitGroup)) + "Skill" +
                                                  std::to_string(skill.level));
        tile->SetParent(grid);
        // Placed by the number of tiles so far, not by level, so there are no gaps; an eighth tile
        // would start a second row 48 lower.
        tile->localPosition = {(placed % kSkillColumns) * kSkillStep, -(placed / kSkillColumns) * kSkillStep,
                               0};
        ++placed;
        tile->SetSkillLevel(skill.level);
        auto found = taken.find(skill.level);
        // A level missing from the map counts as not switched on, the same as one stored as false.
        const bool on = found != taken.end() && found->second;
        tile->skillBackground->picture = gradeBack[on ? GradeIndex(skill.grade) : 3];
        tile->skillIcon->picture = SkillIconPicture(skill.type);
        // Not switched on in this battle: shown dimmed beside the lit ones.
        tile->skillIcon->color = on ? Color::White() : Color::Hex(0xa8b0ba, 0.85f);
        // The table marks line breaks with two bars. The text goes only into the panel chosen by
        // the level set above; the other two stay empty.
        tile->DescriptionText()->text = Replaced(skill.popupDesc, "||", "\n");
    }
}
