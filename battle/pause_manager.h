#pragma once
// The battle's pause panel: it stops the game clock and shows the deck's four families with the
// skills each has unlocked in the collection (lit when this battle's powers switched them on), the
// powers taken so far, the music and sound switches, Continue, and Home (abandon the battle).

#include "platform/instance.h"
#include "platform/ui.h"
#include "units/character_base.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SoundSwitches;

// One family skill as the skill table lists it.
struct UnitSkill
{
    std::string grade; // "G", "B" or "P"
    int level = 0;     // the collection level that unlocks it
    std::string type;
    std::string engDesc;
    std::string popupDesc;
};

// A tile whose tap shows or hides its description panel; a press anywhere but on the tile or the
// panel hides it.
class DescribedTile : public Widget
{
public:
    // Takes the tap; named after the tile with "Button" after it.
    Button* button = nullptr;
    Panel* activeSkillInfoPanel = nullptr; // the description shown now

    // The panel that holds this tile's description; null when it has none.
    virtual Panel* DescriptionPanel() const = 0;
    void Update() override;

protected:
    DescribedTile(std::string name, Vec2 tileSize);
    // A hidden description panel above the tile, reaching out to the right (+1), to both sides
    // (0) or to the left (-1) so that it stays on the screen.
    Panel* MakeDescription(const std::string& panelName, int reach, Text*& text);

private:
    void ToggleDescription();
    void HideDescription();
};

// A skill of a deck family in the pause panel.
class UnitSkillObject : public DescribedTile
{
public:
    explicit UnitSkillObject(std::string name = "UnitSkillObject");

    Image* skillBackground = nullptr; // the grade's colour when the power is taken, else grey
    Image* skillIcon = nullptr;
    Text* skillType = nullptr; // the level badge
    Panel* descLeft = nullptr;
    Panel* descCenter = nullptr;
    Panel* descRight = nullptr;
    Text* leftDesc = nullptr;
    Text* centerDesc = nullptr;
    Text* rightDesc = nullptr;
    int skillLevel = 0;

    void SetSkillLevel(int level);
    // Right for levels up to 3, centre for 5, left for the others.
    Panel* DescriptionPanel() const override;
    Text* DescriptionText() const;
};

// A power taken in this battle; the enhancement state makes these in PauseManager::skillGrid and
// writes their texts.
class PauseSkillObjectScript : public DescribedTile
{
public:
    explicit PauseSkillObjectScript(std::string name = "PauseSkillObject");

    Image* skillIcon = nullptr;
    Text* value = nullptr;
    int instanceCount = 0; // the place in the grid six wide, from 1
    Panel* descPanelLeft = nullptr;
    Panel* descPanelCenter = nullptr;
    Panel* descPanelRight = nullptr;
    Text* leftDesc = nullptr;
    Text* centerDesc = nullptr;
    Text* rightDesc = nullptr;

    // Takes that place in the grid.
    void SetInstanceCount(int count);
    // By column pair: left for 1, 2, 7, 8, ..., centre for 3, 4, 9, 10, ..., right for 5, 6, 11,
    // 12, ...; none past 24.
    Panel* DescriptionPanel() const override;
};

class PauseManager : public GameObject, public SingleInstance<PauseManager>
{
public:
    // Builds the pause button and the hidden panel; the deck and the stage must exist already.
    PauseManager();
    ~PauseManager() override;

    Panel* pausePanel = nullptr;
    Button* pauseBtn = nullptr;
    // The music and sound switches' buttons.
    Button* soundBtn = nullptr;
    Button* musicBtn = nullptr;
    Button* homeBtn = nullptr;
    Button* continueBtn = nullptr;
    // G, B, P, and grey for a skill not switched on.
    std::array<PictureRef, 4> gradeBack;
    // Per deck position: the skill grid, the grade background and the family's picture.
    std::array<Widget*, 4> unitSkillGrid{};
    std::array<Image*, 4> unitBack{};
    std::array<Image*, 4> unitImage{};
    // The powers taken, six wide.
    Widget* skillGrid = nullptr;

    // Nothing in the tutorial. The panel grows on the game clock; once open, the clock stops.
    void OnPausePanel();
    // The panel shrinks away and the clock runs again at once (1, or 2 in a sped-up battle phase).
    void Continue();
    // Abandons the battle for the lobby.
    static void Home();

    void UnitSkillView();
    // A tile per icon of the acquired-power list, replacing the grid's tiles.
    void PowerSkillView();
    void UpdateUnitSkillView(CharacterBase& unit, Image* back, Image* image, Widget* grid);
    // The family's rows of the "SkillData" table, by level then grade; none without the table.
    static std::vector<UnitSkill> UnitSkills(const CharacterBase& unit);
    static std::vector<UnitSkill> ParseUnitSkills(std::string_view table, UnitGroups family);
    // A tile per skill the family has unlocked in the collection, replacing the grid's tiles.
    void PopulateUnitSkillObject(const std::vector<UnitSkill>& skills, CharacterBase& unit, Widget* grid);

private:
    void Build();

    Image* _shade = nullptr;
    std::array<Text*, 4> _unitName{};
    std::array<Text*, 4> _unitLevel{};
    std::unique_ptr<SoundSwitches> _switches;
};
