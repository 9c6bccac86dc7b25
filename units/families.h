#pragma once
// The eleven families. Each fixes its identity, pictures, detection area and the statistics its
// SetLevel computes.

#include "units/character_base.h"

#include <vector>

class Collider;

// A new unit object of the family in the object world, initialised (board level 1). None gives
// the treasure piece.
CharacterBase* MakeFamilyUnit(UnitGroups group);

// The detection area of a family unit: a box of `size` centred on the unit, or for the Orc a
// circle whose radius is size.x.
struct DetectionArea
{
    Vec2 center;
    Vec2 size;
    bool circle = false;
};

// What every family shares: its identity, board pictures by level, portraits by collection level
// and the detection query. Each family adds its SetLevel and its detection area.
class FamilyUnit : public CharacterBase
{
public:
    void Initialize() override;
    void LevelUp() override;
    void CharacterReset() override;
    const std::vector<GameObject*>& DetectEnemies() override;
    PictureRef GetSpriteForLevel(int characterObjectLevel) override;
    PictureRef GetSprite(int level) override;
    PictureRef GetBasicSprite() override;

    // Read at every detection, so enhancements taken mid-wave count at once.
    virtual DetectionArea GetDetectionProperties() = 0;

    // The board levels that have a picture of their own (five, six or seven).
    int PictureCount() const { return _pictureCount; }
    // The board picture of a level from 1 to PictureCount(), and the same without the board level's
    // numeral: the portraits of the collection levels and skills. Each is drawn when first asked
    // for, once for all units of the family, so a lobby that shows a family's portrait alone does
    // not draw its board.
    PictureRef BoardPicture(int level) const;
    PictureRef PortraitPicture(int level) const;

protected:
    FamilyUnit(UnitGroups family, int pictureCount);

private:
    int _pictureCount = 0;
    std::vector<Collider*> _hits; // the detection query's finds, kept to be filled again
};

// Class names as the families are known; the namespace keeps them apart from the enemy classes.
namespace Families
{
class Octopus : public FamilyUnit
{
public:
    Octopus();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
    int atkCount = 0; // shots towards the third-shot enhancements
};

class Ogre : public FamilyUnit
{
public:
    Ogre();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
    int atkCount = 0;
};

class DeathChiller : public FamilyUnit
{
public:
    DeathChiller();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;

private:
    float _detectionWidth = 1; // a scene value: one board column
};

class Orc : public FamilyUnit
{
public:
    Orc();
    void SetLevel(int level) override;
    // size.x is the radius of the circle.
    DetectionArea GetDetectionProperties() override;
    float groupDAtkRate = 0; // grows during a wave, counts at the next SetLevel
};

class Fishman : public FamilyUnit
{
public:
    static constexpr float DetectionWidth = 0.8f;
    Fishman();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
};

class Skeleton : public FamilyUnit
{
public:
    Skeleton();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
    float groupFDamage = 0; // grows during a wave, counts at the next SetLevel
};

class Phoenix : public FamilyUnit
{
public:
    Phoenix();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
};

class Beholder : public FamilyUnit
{
public:
    Beholder();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
};

class Cobra : public FamilyUnit
{
public:
    Cobra();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
};

class Berserker : public FamilyUnit
{
public:
    Berserker();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
    int atkCount = 0;
};

class DarkElf : public FamilyUnit
{
public:
    static constexpr float DetectionWidth = 0.5f;
    DarkElf();
    void SetLevel(int level) override;
    DetectionArea GetDetectionProperties() override;
};
} // namespace Families
