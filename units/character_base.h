#pragma once
// The base of every unit: the eleven families and the treasure piece. One class serves the lobby
// (a template per family, holding its collection progress) and the battle (pooled copies on the
// board, with the statistics their family computes from board level, collection level and the
// battle's enhancements).

#include "core/save_keys.h"
#include "core/unit_kinds.h"
#include "platform/bitmap.h"
#include "platform/object.h"
#include "platform/recycling_allocator.h"
#include "platform/routine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CharacterBase : public GameObject
{
public:
    using UnitGroups = ::UnitGroups;
    using UnitGrades = ::UnitGrades;
    enum class Types
    {
        Character = 0,
        Treasure = 1
    };
    using UnitAtkTypes = ::UnitAtkTypes;
    using UnitProperties = ::UnitProperties;
    using UnitEffects = ::UnitEffects;

    static constexpr std::string_view LevelKey = SaveKeys::LevelSuffix;
    static constexpr std::string_view SelectKey = SaveKeys::SelectSuffix;
    static constexpr std::string_view UnLockKey = SaveKeys::UnlockSuffix;
    static constexpr std::string_view PieceKey = SaveKeys::PieceSuffix;
    static constexpr int kFamilyCount = 11;

    explicit CharacterBase(std::string name);

    // The child overlay drawn over the unit during the battle phase (hidden otherwise).
    GameObject* cover = nullptr;
    int unitPieceLevel = 1;
    int UnitPieceCount = 0;
    UnitGrades UnitGrade = UnitGrades::G;
    bool unLock = false;
    bool selected = false;
    int unitPuzzleLevel = 1;
    Types Type = Types::Character;
    UnitGroups unitGroup = UnitGroups::None;
    UnitAtkTypes UnitAtkType = UnitAtkTypes::None;
    UnitProperties UnitProperty = UnitProperties::None;
    UnitEffects UnitEffect = UnitEffects::None;

    int baseDamage = 0;
    float dotDamage = 0;
    int effectChance = 0;
    int effectStack = 0;
    float slowTime = 0, slowPower = 0;
    float bindTime = 0, freezeTime = 0;
    float knockBackPower = 0, knockBackTime = 0;
    float bleedTime = 0, poisonTime = 0, burnTime = 0;
    float stunTime = 0;
    float defaultAtkRate = 0;
    float projectileSpeed = 0;
    float swingSpeed = 0;
    float defaultAtkDistance = 0;
    Vec3 _initialScale{1, 1, 1};
    Vec3 _levelUpScale{1.3f, 1.3f, 0};
    GameObject* CurrentWeapon = nullptr;
    bool IsClicked = false;
    std::string UnitDesc;
    float UnitLevelDamage = 0;
    RecyclingMap<GameObject*, int> AttackCounts;

    // The result of the most recent detection by any unit.
    static std::vector<GameObject*> DetectedEnemies;

protected:
    std::vector<GameObject*> _detected; // what DetectEnemies last found, kept to be filled again

public:
    // Pieces and coins needed for the next collection level (0 outside 1 to 13).
    int UnitPieceMaxPiece() const;
    int CharacterLevelUpCoin() const;
    // baseDamage with the battle-wide damage percentage; writing truncates into baseDamage.
    float DefaultDamage() const;
    void SetDefaultDamage(float value);
    // The highest board level of the grade: 5, 6 or 7.
    int MaxPuzzleLevel() const;

    virtual void Initialize();
    virtual void LevelUp();
    virtual void CharacterReset();
    // The enemies in the unit's area now; the list is the unit's own, refilled at the next call.
    virtual const std::vector<GameObject*>& DetectEnemies();
    virtual PictureRef GetSpriteForLevel(int characterObjectLevel);
    virtual PictureRef GetSprite(int level);
    virtual PictureRef GetBasicSprite();
    virtual void SetLevel(int level);

    // Board level + 1 at once, with the grow-and-back animation (0.3 s + 0.3 s).
    void LevelUpScale(GameObject* levelUpObject);
    // Collection level + 1, paying pieces and coins (the information panel's button).
    Routine UnitLevelUp(UnitGroups unitGroups);

    // The per-family key "{0}{1}", e.g. "OgreUnlock".
    static std::string Key(UnitGroups group, std::string_view suffix);
};
