#pragma once
// A family's information panel, opened from the collection's cards and the main panel's deck: its
// portrait and level, pieces, element and description, its combat figures from the table
// "UnitInformationData", its seven skills from "SkillData" (open from their level on, locked
// before) and the level-up button with its coin cost ("Max Level" at the top level).

#include "platform/ui.h"
#include "units/character_base.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class UnitSkillObject;

// One line of "UnitInformationData": the figures as the panel shows them, "Null" where one does
// not apply. Type names the status effect the Duration and Intensity describe.
struct UnitInformation
{
    UnitGroups family = UnitGroups::None;
    std::string attackRange, damage, attackSpeed, type, duration, intensity, bounce;
};

// The table's data lines. A broken line (not 8 fields, no family, an unknown Type, or a Duration or
// Intensity without a Type) is logged with its line number and skipped.
std::vector<UnitInformation> ParseUnitInformation(std::string_view table);

// A figure row as the panel shows it.
struct InfoRow
{
    std::string title;
    std::string value;
    PictureRef icon;
};

// The rows of the family's lines, in the table's order of figures; "Null" makes none. The damage
// carries the collection level's bonus as "(+n)" once there is one.
std::vector<InfoRow> FigureRows(const std::vector<UnitInformation>& lines, const CharacterBase& family);

// One figure row of the panel.
class InfoObject : public Widget
{
public:
    explicit InfoObject(const InfoRow& row);

    Image* infoIcon = nullptr;
    Text* infoTitle = nullptr;
    Text* infoDesc = nullptr;
};

// A skill tile as shown: its table row's level and grade, and whether the family has reached it.
struct ShownSkill
{
    UnitSkillObject* tile = nullptr;
    int level = 0;
    std::string grade;
    bool open = false;
};

class InformationPanel : public Panel
{
public:
    // Shown at once, growing from nothing, over a shade that keeps the pointer off the lobby.
    explicit InformationPanel(CharacterBase& family);
    ~InformationPanel() override;

    CharacterBase* characterBase = nullptr;
    Button* levelUpBtn = nullptr;
    Button* closeBtn = nullptr;
    Text* unitLevelText = nullptr;
    Text* unitPieceText = nullptr;
    Text* unitPropertyText = nullptr;
    Widget* unitInformationGrid = nullptr; // the InfoObject rows
    Widget* unitSkillGrid = nullptr;       // the skill tiles
    // After each level-up it pays for, and once it has closed.
    std::function<void()> onLevelUp;
    std::function<void()> onClosed;

    // The button takes a press only when the family can level; then the panel is filled.
    void CheckForLevelUp();
    // Plays its sound, shrinks away and is destroyed with its shade.
    void ClosePanel();
    const std::vector<ShownSkill>& Skills() const { return _skills; }

private:
    void Information();
    void Layout(std::size_t rows);
    void PopulateUnitInfoObject(const std::vector<InfoRow>& rows);
    void PopulateUnitSkillObject();
    void LevelUp();

    Image* _shade = nullptr;
    Widget* _top = nullptr;
    Text* _statsCaption = nullptr;
    Image* _statsBack = nullptr;
    Text* _skillsCaption = nullptr;
    Text* _nameText = nullptr;
    Image* _unitBack = nullptr;
    Image* _unitImage = nullptr;
    Image* _frameProperty = nullptr;
    Image* _unitPropertyImage = nullptr;
    Text* _unitNoticeText = nullptr;
    Slider* _pieceSlider = nullptr;
    Text* _levelUpCaption = nullptr;
    Image* _coin = nullptr;
    std::vector<ShownSkill> _skills;
};

// Pieces and coins enough, and below the top level.
bool CanLevelUp(const CharacterBase& family);
