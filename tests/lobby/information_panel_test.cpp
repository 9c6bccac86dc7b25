// The information panel: the shipped "UnitInformationData" against the families' own numbers, the
// figure rows with their titles, icons and the level's bonus, the table's broken lines, the skill
// tiles with their order and locks, and the level-up button.

#include "battle/pause_manager.h"
#include "core/wallet.h"
#include "enemies/enemy_base.h"
#include "fight/atk_manager.h"
#include "fight/weapon_base.h"
#include "growth/skill_art.h"
#include "lobby/collection_art.h"
#include "lobby/collection_icon.h"
#include "lobby/hold_character_list.h"
#include "lobby/information_panel.h"
#include "lobby/select_scene.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/starter_deck.h"
#include "units/families.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Read as binary, so that the line endings reach the parser as they are in the file. If the file
// can't be opened the text is empty, and the count of lines in the test shows it.
std::string ShippedTable()
{
    std::ifstream in(std::string(TILEKEEP_SOURCE_ASSETS) + "/tables/UnitInformationData.csv",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Figure(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The detection area as the table writes it: a square "3x3", a column strip "Column 9" (its reach
// up and down) or the Orc's "Radius 1.5".
std::string RangeText(const DetectionArea& area)
{
    // The circle is asked for first, because its size.x is a radius and could otherwise pass for
    // the width of a column. A column one cell wide and 18 high reaches 9 each way and gives
    // "Column 9"; a size of 3 by 3 gives "3x3".
    if (area.circle)
        return "Radius " + Figure(area.size.x);
    if (area.size.x <= 1)
        return "Column " + Figure(area.size.y / 2);
    return Figure(area.size.x) + "x" + Figure(area.size.y);
}

std::string Percent(float fraction)
{
    return std::to_string(std::lround(fraction * 100)) + "%";
}

std::vector<std::string> Titles(const std::vector<InfoRow>& rows)
{
    std::vector<std::string> titles;
    for (const InfoRow& row : rows)
        titles.push_back(row.title);
    return titles;
}

// Points into the caller's vector, so the rows must outlive the result. Null when no row has the
// title, which a test must rule out before it reads the row.
const InfoRow* RowTitled(const std::vector<InfoRow>& rows, const std::string& title)
{
    for (const InfoRow& row : rows)
        if (row.title == title)
            return &row;
    return nullptr;
}

class InformationPanelTest : public ::testing::Test
{
protected:
    InformationPanelTest() { Log::SetQuiet(true); }
    // The tests set sinks that hold references to their own locals. The sink is taken away here,
    // before the engine member is destroyed, so that nothing logged during its teardown reaches a
    // dead local.
    ~InformationPanelTest() override
    {
        Log::SetSink(nullptr);
        Log::SetQuiet(false);
    }

    // Static, because the engine member is initialised with its result.
    static EngineSetup WithAssets()
    {
        EngineSetup setup;
        setup.assetsDir = TILEKEEP_SOURCE_ASSETS;
        return setup;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }

    // A family template at a collection level, as the collection holds it.
    CharacterBase* Family(UnitGroups group, int level)
    {
        // Two levels are in play: unitPieceLevel is the level in the collection, which the
        // level-up button raises, and SetLevel sets the level on the board.
        CharacterBase* family = MakeFamilyUnit(group);
        family->unLock = true;
        family->unitPieceLevel = level;
        family->SetLevel(1);
        return family;
    }

    // The status a hit of the unit leaves on an enemy with no power held: "Null" for none.
    static std::string EffectOfAHit(CharacterBase& unit)
    {
        auto* enemy = Instantiate<EnemyBase>("Enemy", EnemyBase::EnemyClasses::Farmer);
        // Far more health than the damage figures in the table, which are in the tens, so that the
        // enemy outlives the hit and its status can be read.
        enemy->currentHealth = enemy->maxHealthPoint = 10000;
        auto* weapon = Instantiate<WeaponBase>("Shot");
        weapon->AtkEffect(enemy, &unit);
        // The words are those of the table's Type column, so the result can be compared with a
        // line as it is. Should a hit set two flags, the first in this order would be named.
        const std::string effect = enemy->isSlow     ? "Slow"
                                   : enemy->isBurn   ? "Burn"
                                   : enemy->isPoison ? "Poison"
                                   : enemy->isBleed  ? "Bleed"
                                                     : "Null";
        Destroy(enemy);
        Destroy(weapon);
        return effect;
    }

    Engine engine{WithAssets(), std::make_unique<HeadlessBackend>()};
};

// The figures are worked out again from the units rather than written down a second time, so a
// change to a family's numbers without one to the table, or the reverse, fails here.
TEST_F(InformationPanelTest, EveryShippedLineAgreesWithTheFamilysNumbers)
{
    const std::string table = ShippedTable();
    int warnings = 0;
    // Adds one for each message above Info. The count is read right after the parse, before the
    // rest of the test can log anything.
    Log::SetSink([&warnings](Log::Level level, std::string_view) { warnings += level != Log::Level::Info; });
    const std::vector<UnitInformation> lines = ParseUnitInformation(table);
    EXPECT_EQ(warnings, 0) << "a shipped line was skipped";
    ASSERT_EQ(lines.size(), 11u);
    auto* atk = Instantiate<AtkManager>();

    std::set<UnitGroups> families;
    for (const UnitInformation& line : lines)
    {
        SCOPED_TRACE(std::string(UnitGroupName(line.family)));
        // insert reports false for a family already seen. With eleven lines and no repeat, the
        // count at the end shows eleven different families.
        EXPECT_TRUE(families.insert(line.family).second) << "a family has two lines";
        // Collection level 1 and board level 2, the first that fights; no power held.
        CharacterBase* unit = Family(line.family, 1);
        unit->SetLevel(2);

        // The cast to a reference throws if the unit is no FamilyUnit, so a wrong type can't slip
        // through as a null.
        EXPECT_EQ(line.attackRange, RangeText(dynamic_cast<FamilyUnit&>(*unit).GetDetectionProperties()));
        // The figure leaves out the collection level's bonus: the panel adds it as "(+n)".
        EXPECT_EQ(line.damage, Figure(unit->DefaultDamage() - unit->UnitLevelDamage));
        // The table gives attacks per second, the unit seconds per attack. The tolerance is that
        // of two decimals: an interval of 1.5 s is 0.6667 attacks, and "0.67" is 0.0033 away.
        const float interval = atk->AttackInterval(*unit);
        EXPECT_NEAR(std::stof(line.attackSpeed), 1 / interval, 0.005f);
        if (line.family == UnitGroups::Orc)
        {
            EXPECT_LE(unit->swingSpeed, interval) << "the sword is back before the Orc looks again";
        }

        // The type comes from a real hit and not from a field of the unit, so the table is held to
        // what the fight does.
        EXPECT_EQ(line.type, EffectOfAHit(*unit));
        // Damage over time is written as a share of the unit's damage for each second: 9.5 on a
        // damage of 38 gives "25%/s". It is used for Burn, Poison and Bleed; Slow has its own
        // measure.
        const std::string dot = Percent(unit->dotDamage / unit->DefaultDamage()) + "/s";
        if (line.type == "Slow")
        {
            EXPECT_EQ(line.duration, Figure(unit->slowTime) + " s");
            // slowPower is the part of the speed that is left, while the table tells the part that
            // is lost: 0.7 gives "30%".
            EXPECT_EQ(line.intensity, Percent(1 - unit->slowPower)) << "the walk slows by";
        }
        else if (line.type == "Burn")
        {
            EXPECT_EQ(line.duration, Figure(unit->burnTime) + " s");
            EXPECT_EQ(line.intensity, dot);
        }
        else if (line.type == "Poison")
        {
            EXPECT_EQ(line.duration, Figure(unit->poisonTime) + " s");
            EXPECT_EQ(line.intensity, dot);
        }
        else if (line.type == "Bleed")
        {
            EXPECT_EQ(line.duration, Figure(unit->bleedTime) + " s");
            EXPECT_EQ(line.intensity, dot);
        }
        // Only the Beholder's shot bounces, and only with its power.
        EXPECT_EQ(line.bounce, "Null");
    }
    EXPECT_EQ(families.size(), 11u);
}

struct DamageCase
{
    UnitGroups family;
    int level;
    const char* damage;
};

TEST_F(InformationPanelTest, TheDamageCarriesTheLevelsBonusOnceThereIsOne)
{
    // The base figure stays the same at each level, with the bonus beside it, and a bonus of zero
    // is left out: the Ogre shows "38" at level 1, not "38(+0)". The Octopus at levels 3 and 14
    // goes from 14 to 69, which is 55 over 11 levels.
    const DamageCase cases[] = {
        {UnitGroups::Ogre, 1, "38"},
        {UnitGroups::Ogre, 2, "38(+12)"},
        {UnitGroups::Octopus, 3, "36(+14)"},
        {UnitGroups::Octopus, 14, "36(+69)"},
        // Its bonus counts from the first level, so the fight's 38 shows at level 1 already.
        {UnitGroups::Skeleton, 1, "32(+6)"},
        {UnitGroups::Skeleton, 2, "32(+11)"},
    };
    const std::vector<UnitInformation> lines = ParseUnitInformation(ShippedTable());
    for (const DamageCase& c : cases)
    {
        const std::vector<InfoRow> rows = FigureRows(lines, *Family(c.family, c.level));
        const InfoRow* damage = RowTitled(rows, "Damage");
        // Stops the test here, since the next lines read through the pointer.
        ASSERT_NE(damage, nullptr) << UnitGroupName(c.family);
        EXPECT_EQ(damage->value, c.damage) << UnitGroupName(c.family) << " at level " << c.level;
        EXPECT_EQ(damage->icon, DamageIconPicture());
    }
}

struct EffectCase
{
    const char* type;
    // Picks the icons of both rows, duration and intensity, so the two must count the types in the
    // same order.
    int index;
    const char* duration;
    const char* intensity;
};

TEST_F(InformationPanelTest, TheTypeNamesTheDurationAndIntensityRows)
{
    const EffectCase cases[] = {
        {"Slow", 0, "SlowDown Duration", "SlowDown Intensity"},
        {"Burn", 1, "Burning Duration", "Burning Damage"},
        {"Poison", 2, "Poison Duration", "Poison Damage"},
        {"Bleed", 3, "Bleed Duration", "Bleed Damage"},
    };
    CharacterBase* ogre = Family(UnitGroups::Ogre, 1);
    for (const EffectCase& c : cases)
    {
        // The family is written in lower case on purpose: its name is matched whatever the case,
        // unlike the Type, for which "slow" is refused in the test of the broken lines. The plain
        // line feeds here and the carriage returns there are both accepted.
        const std::string table = "family,AttackRange,Damage,AttackSpeed,Type,Duration,Intensity,Bounce\n"
                                  "ogre,3x3,38,1," +
                                  std::string(c.type) + ",2 s,25%,2";
        const std::vector<InfoRow> rows = FigureRows(ParseUnitInformation(table), *ogre);
        // Comparing the whole list checks the order too: three rows that are always there, two for
        // the status and one for the bounces.
        EXPECT_EQ(Titles(rows),
                  (std::vector<std::string>{"Attack Range", "Damage", "Attack Speed (Per Second)", c.duration,
                                            c.intensity, "Bounces"}))
            << c.type;
        // The title check above lets the test go on after a failure, so the size must hold before
        // rows 3 to 5 are read.
        ASSERT_EQ(rows.size(), 6u) << c.type;
        EXPECT_EQ(rows[3].value, "2 s");
        EXPECT_EQ(rows[3].icon, DurationIconPicture(c.index)) << c.type;
        EXPECT_EQ(rows[4].value, "25%");
        EXPECT_EQ(rows[4].icon, IntensityIconPicture(c.index)) << c.type;
        EXPECT_EQ(rows[5].icon, BounceIconPicture());
    }

    // "Null" makes no row: the shipped Octopus has no status and no bounce.
    const std::vector<InfoRow> octopus =
        FigureRows(ParseUnitInformation(ShippedTable()), *Family(UnitGroups::Octopus, 3));
    EXPECT_EQ(Titles(octopus),
              (std::vector<std::string>{"Attack Range", "Damage", "Attack Speed (Per Second)"}));
    // The first line is taken as the header and gives no data, so a table of one line leaves the
    // Ogre without rows instead of failing.
    EXPECT_TRUE(FigureRows(ParseUnitInformation("header"), *ogre).empty()) << "a family without a line";
}

struct BrokenLine
{
    const char* what;
    const char* line;
    // The part of the warning that tells this fault from the others; the rest of the message is
    // checked in the test.
    const char* message;
};

TEST_F(InformationPanelTest, ABrokenLineIsLoggedAndSkipped)
{
    // The count of fields must be exact, so both one too few and one too many are refused. "None"
    // is refused just like a name that doesn't exist, and a Duration with the Type "Null"
    // contradicts itself.
    const BrokenLine cases[] = {
        {"seven fields", "Ogre,3x3,38,1,Null,Null,Null", "line 3 has 7 fields instead of 8"},
        {"nine fields", "Ogre,3x3,38,1,Null,Null,Null,Null,1", "line 3 has 9 fields instead of 8"},
        {"no such family", "Dragon,3x3,38,1,Null,Null,Null,Null", "line 3 names no family (\"Dragon\")"},
        {"the treasure piece", "None,3x3,38,1,Null,Null,Null,Null", "line 3 names no family (\"None\")"},
        {"unknown Type", "Ogre,3x3,38,1,Freeze,1 s,50%,Null", "line 3 has the unknown Type \"Freeze\""},
        {"Type in another case", "Ogre,3x3,38,1,slow,1 s,50%,Null", "line 3 has the unknown Type \"slow\""},
        {"Duration without Type", "Ogre,3x3,38,1,Null,1 s,Null,Null",
         "line 3 gives a Duration or Intensity without a Type"},
        {"empty line", "", "line 3 is empty"},
    };
    for (const BrokenLine& c : cases)
    {
        std::vector<std::string> warnings;
        // Set anew in each pass, because the sink holds a reference to the vector of that pass.
        Log::SetSink(
            [&warnings](Log::Level level, std::string_view message)
            {
                if (level == Log::Level::Warning)
                    warnings.emplace_back(message);
            });
        // The last line has no line ending and must be read all the same.
        const std::string table = "family,AttackRange,Damage,AttackSpeed,Type,Duration,Intensity,Bounce\r\n"
                                  "Orc,Radius 1.5,23,1,Null,Null,Null,Null\r\n" +
                                  std::string(c.line) + "\r\nFishman,Column 9,17,1,Slow,1.5 s,30%,Null";
        const std::vector<UnitInformation> lines = ParseUnitInformation(table);
        ASSERT_EQ(lines.size(), 2u) << c.what << ": the good lines stay";
        EXPECT_EQ(lines[0].family, UnitGroups::Orc);
        EXPECT_EQ(lines[1].family, UnitGroups::Fishman);
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        // Looks for the text inside the message, so that what surrounds it may change without
        // breaking the test.
        EXPECT_NE(warnings[0].find(std::string("UnitInformationData ") + c.message), std::string::npos)
            << c.what << ": " << warnings[0];
        EXPECT_NE(warnings[0].find("skipped"), std::string::npos) << c.what;
    }
}

struct SkillCase
{
    int level;
    std::vector<bool> open; // levels 1, 3, ... 13
};

// Skill i opens at collection level 2i + 1, so the seven open at 1, 3, 5 and so on to 13. At level
// 6 the first three are open and the fourth, at 7, is still locked; level 14 adds nothing to level
// 13.
TEST_F(InformationPanelTest, SkillsGoByLevelAndOpenAtTheirLevel)
{
    const SkillCase cases[] = {
        {1, {true, false, false, false, false, false, false}},
        {6, {true, true, true, false, false, false, false}},
        {13, {true, true, true, true, true, true, true}},
        {14, {true, true, true, true, true, true, true}},
    };
    // The Ogre's powers: the third attack's damage, the slow as a new status, the range, the attack
    // power, the damage on an ailing enemy, the attack speed, the knock-back's chance.
    const PictureRef kIcons[] = {DamageIconPicture(),
                                 SkillIconPicture(PowerKind::Status),
                                 AttackRangeIconPicture(),
                                 DamageIconPicture(),
                                 DamageIconPicture(),
                                 AttackSpeedIconPicture(),
                                 SkillIconPicture(PowerKind::Chance)};
    for (const SkillCase& c : cases)
    {
        auto* panel = Instantiate<InformationPanel>(*Family(UnitGroups::Ogre, c.level));
        const std::vector<ShownSkill>& skills = panel->Skills();
        // The loop indexes c.open and kIcons with the same i, and both hold seven entries.
        ASSERT_EQ(skills.size(), 7u);
        for (std::size_t i = 0; i < skills.size(); ++i)
        {
            SCOPED_TRACE("level " + std::to_string(c.level) + ", skill " + std::to_string(i));
            EXPECT_EQ(skills[i].level, 2 * static_cast<int>(i) + 1);
            // The grades go by place: the first two skills are G, the next three B and the last
            // two P.
            EXPECT_EQ(skills[i].grade, i < 2 ? "G" : i < 5 ? "B" : "P");
            EXPECT_EQ(skills[i].open, c.open[i]);
            // The padlock is a child of the tile that exists only while the skill is locked, so
            // its presence alone is the test.
            const GameObject* lock = skills[i].tile->FindChild("SkillLock");
            EXPECT_EQ(lock != nullptr, !c.open[i]) << "a padlock over each locked skill";
            const UnitGrades grade = i < 2 ? UnitGrades::G : i < 5 ? UnitGrades::B : UnitGrades::P;
            // A locked tile has one background whatever its grade; the colour of the grade comes
            // with the opening.
            EXPECT_EQ(skills[i].tile->skillBackground->picture,
                      c.open[i] ? SkillBackPicture(grade) : LockedSkillBackPicture());
            EXPECT_EQ(skills[i].tile->skillIcon->picture, kIcons[i]) << "what the power does, open or not";
        }
        // Destroyed and given a frame, so that the next case doesn't start with this panel still
        // around.
        Destroy(panel);
        Frames(1);
    }
}

TEST_F(InformationPanelTest, ASkillsDescriptionStaysOnTheScreen)
{
    // Level 14, so that all seven skills are open while their texts are tried.
    Instantiate<InformationPanel>(*Family(UnitGroups::Ogre, 14));
    Frames(30); // grown to full size
    for (int level : {1, 3, 5, 7, 9, 11, 13})
    {
        // Tiles are named by family and opening level: "OgreSkill7" has the button
        // "OgreSkill7Button".
        const std::string tile = "OgreSkill" + std::to_string(level);
        ASSERT_TRUE(GameUi().PressButton(tile + "Button")) << tile;
        Frames(1);
        const std::vector<Widget*> shown = GameUi().ShownPanels();
        const Widget* desc = nullptr;
        // Other panels are shown as well, so the description is known by two marks: a name that
        // starts with "Desc" and a parent that is the tile just pressed.
        for (const Widget* panel : shown)
            if (panel->name.rfind("Desc", 0) == 0 && panel->Parent() && panel->Parent()->name == tile)
                desc = panel;
        ASSERT_NE(desc, nullptr) << tile;
        const auto* text = dynamic_cast<const Text*>(desc->Children().front());
        EXPECT_FALSE(text->text.empty()) << tile << ": the skill's pop-up text";
        // Measured across the screen: the left edge at 0 or more, the right edge at kViewWidth or
        // less. The tiles at the ends of a row are the ones whose text would run over.
        const Rect rect = desc->ViewRect();
        EXPECT_GE(rect.x, 0) << tile;
        EXPECT_LE(rect.x + rect.width, kViewWidth) << tile;
        // The press works as a switch. Hiding the text again leaves the next tile to start from a
        // clear screen.
        ASSERT_TRUE(GameUi().PressButton(tile + "Button")) << tile << ": a second tap hides it";
    }
}

struct ButtonCase
{
    const char* what;
    int level;
    int pieces;
    int coins;
    const char* label;
    bool enabled;
};

TEST_F(InformationPanelTest, TheLevelUpButtonTakesAPressOnlyWhenTheFamilyCanLevel)
{
    // From level 1 a step costs 5 pieces and 100 coins, so 4 or 99 is just too little and the
    // exact amount is enough. Level 13 is the last that can rise; at 14 no amount helps, the label
    // turns to "Max Level" and the coin is hidden.
    const ButtonCase cases[] = {
        {"enough of both", 1, 5, 100, "100", true},
        {"a piece short", 1, 4, 100, "100", false},
        {"a coin short", 1, 5, 99, "100", false},
        {"level 13", 13, 8000, 15000, "15000", true},
        {"the top level", 14, 9000, 1000000, "Max Level", false},
    };
    for (const ButtonCase& c : cases)
    {
        CharacterBase* ogre = Family(UnitGroups::Ogre, c.level);
        ogre->UnitPieceCount = c.pieces;
        // Pieces and coins are set before the panel is made, as its label and state are read right
        // after.
        Wallet::SetCoins(c.coins);
        auto* panel = Instantiate<InformationPanel>(*ogre);
        EXPECT_EQ(panel->levelUpBtn->Label()->text, c.label) << c.what;
        EXPECT_EQ(panel->levelUpBtn->interactable, c.enabled) << c.what;
        EXPECT_EQ(panel->levelUpBtn->FindChild("InfoLevelUpCoin")->ActiveSelf(), c.level < 14) << c.what;
        EXPECT_EQ(panel->unitLevelText->text, "LV." + std::to_string(c.level)) << c.what;
        // A press on a disabled button does nothing; on an enabled one it pays.
        panel->levelUpBtn->onClick.Invoke();
        EXPECT_EQ(ogre->unitPieceLevel, c.enabled ? c.level + 1 : c.level) << c.what;
        Destroy(panel);
        Frames(1);
    }
}

// Opened from the main panel's copy of a deck card: the level-up pays, and the panel, the card
// and the copy all show the new level at once.
TEST_F(InformationPanelTest, ALevelUpRefreshesThePanelTheCardAndItsCopy)
{
    Store& store = Prefs();
    StoreStarterDeck(store);
    // Level 2 costs 5 pieces and 100 coins, so 7 and 300 leave 2 and 200. The next step asks for
    // 10 and 250: both fall short, and the button must switch itself off right after the purchase.
    store.SetInt("OrcPiece", 7);
    Wallet::SetCoins(300);
    BuildSelectScene();
    HoldCharacterList* list = HoldCharacterList::Instance;
    auto* row = Instantiate<Widget>("MainUnitContent");
    // The row must be handed over before the press below, since the button "MainFamily_Orc"
    // belongs to a copy in it.
    list->SetMainUnitContent(row);
    ASSERT_TRUE(GameUi().PressButton("MainFamily_Orc"));
    InformationPanel* panel = list->OpenInformationPanel();
    ASSERT_NE(panel, nullptr);
    Frames(30);
    EXPECT_EQ(panel->unitPieceText->text, "7/5");
    ASSERT_TRUE(GameUi().PressButton("InfoLevelUpButton"));

    // The new level must be in the store at once and not just in the unit. No frame runs between
    // the press and these checks, so a refresh that waits for the next frame would fail.
    EXPECT_EQ(store.GetInt("Orclevel"), 2);
    EXPECT_EQ(Wallet::Coins(), 200);
    EXPECT_EQ(panel->unitLevelText->text, "LV.2");
    EXPECT_EQ(panel->unitPieceText->text, "2/10");
    EXPECT_EQ(panel->levelUpBtn->Label()->text, "250");
    EXPECT_FALSE(panel->levelUpBtn->interactable);
    const UnitIcon* card = list->CardOf(UnitGroups::Orc);
    EXPECT_EQ(card->unitLevelText->text, "Lv. 2");
    EXPECT_EQ(card->unitPieceText->text, "2/10");
    const UnitIcon* copy = nullptr;
    // The copy has no lookup of its own as the card has, so it is searched for among the row's
    // children by family.
    for (GameObject* child : row->Children())
        if (auto* icon = dynamic_cast<UnitIcon*>(child);
            icon && icon->characterBase->unitGroup == UnitGroups::Orc)
            copy = icon;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->unitLevelText->text, "Lv. 2");
    EXPECT_EQ(copy->unitPieceText->text, "2/10");
}

TEST_F(InformationPanelTest, ClosingShrinksThePanelAwayAndFreesItsShade)
{
    StoreStarterDeck(Prefs());
    BuildSelectScene();
    HoldCharacterList* list = HoldCharacterList::Instance;
    list->SetActive(true);
    ASSERT_TRUE(GameUi().PressButton("Family_Ogre"));
    ASSERT_TRUE(GameUi().PressButton("InfoButton"));
    InformationPanel* panel = list->OpenInformationPanel();
    ASSERT_NE(panel, nullptr);
    Frames(30);
    ASSERT_TRUE(GameUi().PressButton("InfoCloseButton"));
    Frames(16); // 0.27 of its 0.3 s, past the back-in's swell
    // The list holds on to the panel until the shrinking is over; that keeps a second one from
    // opening over it.
    EXPECT_EQ(list->OpenInformationPanel(), panel) << "still shrinking";
    EXPECT_LT(panel->localScale.x, 0.8f);
    EXPECT_FALSE(panel->closeBtn->interactable) << "no second close";
    // 20 frames in all, 0.33 s, just past the end of the shrinking.
    Frames(4);
    EXPECT_EQ(list->OpenInformationPanel(), nullptr);
    for (const Widget* shown : GameUi().ShownPanels())
        EXPECT_NE(shown->name, "InformationPanel");
    // The shade is looked up under its own name, because the panel's end alone doesn't show that
    // the shade is gone too.
    EXPECT_EQ(Objects().Find("InformationShade", false), nullptr);
}
} // namespace
