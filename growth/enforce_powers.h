#pragma once
// The operations that change the enhancement state (core/enforce_manager.h) as the level-up
// choice and the boxes apply a power, with the acquired-power list they keep, and the state's save
// under "EnforceData". One per battle scene.

#include "core/enforce_record.h"
#include "growth/power_type_manager.h"
#include "platform/instance.h"
#include "platform/object.h"

#include <optional>
#include <string>
#include <vector>

// Where an icon's description shows: the grid's three columns take two icons each in turn.
enum class DescSlot
{
    Left,
    Center,
    Right,
    None // from the 25th icon on
};

// One icon of the acquired-power list.
struct SkillIcon
{
    PowerTypes type;
    int key = 0; // the shown value truncated, or 0
    PictureRef picture;
    std::string text;
    DescSlot slot = DescSlot::None;
    std::string value; // "15%", "400", or empty
    int instanceCount = 0;
};

class EnforcePowers : public GameObject, public SingleInstance<EnforcePowers>
{
public:
    EnforcePowers();
    ~EnforcePowers() override;

    // The power applied as a choice or a box applies it, v being its drawn value.
    void ApplyPower(Data& data, int v);

    void AddRow(Data& data);
    void IncreaseGroupDamage(Data& data, int increaseAmount);
    void IncreaseGroupRate(Data& data, float increaseRateAmount);
    void RewardMoveCount(int moveCount);
    void PermanentIncreaseMoveCount(Data& data, int increaseStepAmount);
    void DiagonalMovement(Data& data);
    void RandomCharacterLevelUp(int characterCount);
    void CharacterGroupLevelUp(int characterListIndex);
    void PermanentIncreaseCharacter(Data& data, int characterListIndex);
    void IncreaseExpBuff(Data& data, int increaseAmount);
    void RecoveryCastle(Data& data);
    void IncreaseCastleMaxHp(Data& data);
    void Match5Upgrade(Data& data);
    void SlowCount(Data& data);
    void NextCharacterUpgrade(Data& data, int moveCharacterCount);
    void AddGold(Data& data);

    // Adds or updates the icon of a power.
    void SkillInstance(const Data& data, std::optional<float> value);
    const std::vector<SkillIcon>& Icons() const { return _instantiatedSkills; }

    // The first entry of that type in the green, else the blue, else the purple list.
    static Data* FindSkillDataByType(PowerTypes type);

    void SaveEnforceData();
    void LoadEnforceData();

private:
    SkillIcon* FindIcon(PowerTypes type);
    SkillIcon& NewIcon(PowerTypes type, const Data& data);
    // The deck unit's family at a deck position, or nullopt (logged) outside the deck.
    std::optional<UnitGroups> DeckFamily(int characterListIndex, const char* operation) const;

    float _property = 0;
    // In the order the icons were made; a re-keyed icon keeps its place.
    std::vector<SkillIcon> _instantiatedSkills;
    int _skillInstanceCounter = 0;
};
