#pragma once
// The power catalogue: every power the level-up choice and the boxes can offer, read from the
// "SkillData" table when the battle scene starts and sorted by grade.

#include "core/power_types.h"
#include "core/unit_kinds.h"
#include "platform/bitmap.h"
#include "platform/instance.h"
#include "platform/object.h"
#include "platform/rng.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of the catalogue; the subclass is its grade.
class Data
{
public:
    // Shared by every entry for drawing its value; tests seed it.
    static ::Random Random;

    Data(UnitGroups skillGroup, int skillLevel, int code, PowerTypes type, PictureRef backGroundColor,
         std::string desc, std::string popupDesc, std::vector<int> property);
    virtual ~Data() = default;
    virtual UnitGrades Grade() const = 0;

    // The value of the current offer: drawn once, then kept until the choice resets ChosenProperty.
    std::vector<int> Property();
    static int RandomChanceMethod(const std::vector<int>& values);

    std::optional<int> ChosenProperty;
    PowerTypes Type;
    std::vector<int> _property;
    UnitGroups SkillGroup;
    int SkillLevel;
    int Code;
    PictureRef BackGroundColor;
    PictureRef Icon;
    std::string Desc;
    std::string PopupDesc;
};

class GreenData : public Data
{
public:
    using Data::Data;
    UnitGrades Grade() const override { return UnitGrades::G; }
};
class BlueData : public Data
{
public:
    using Data::Data;
    UnitGrades Grade() const override { return UnitGrades::B; }
};
class PurpleData : public Data
{
public:
    using Data::Data;
    UnitGrades Grade() const override { return UnitGrades::P; }
};

using DataList = std::vector<std::unique_ptr<Data>>;

class PowerTypeManager : public GameObject, public SingleInstance<PowerTypeManager>
{
public:
    using Types = PowerTypes;

    // Reads "SkillData" from the game's assets.
    PowerTypeManager();
    // Reads the given table text (tests); nullopt reads as a missing table.
    explicit PowerTypeManager(const std::optional<std::string>& table);
    ~PowerTypeManager() override;

    const DataList& GreenList() const { return _green; }
    const DataList& BlueList() const { return _blue; }
    const DataList& PurpleList() const { return _purple; }

    PictureRef greenBack, blueBack, purpleBack;

private:
    void Read(const std::optional<std::string>& table);
    void ReadLine(std::string_view line, int number);

    DataList _green, _blue, _purple;
};
