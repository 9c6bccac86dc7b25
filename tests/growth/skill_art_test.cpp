/*
 * Checks that a skill's icon follows from the power named in its type, and that the six kinds of
 * power look different from each other.
 */
#include "growth/skill_art.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The family in front does not matter, only the power after it. A name without a known power gives
// no picture, and neither does one in lower case.
TEST(SkillArtTest, ASkillTypeShowsWhatItsPowerDoes)
{
    struct Case
    {
        const char* type;
        PictureRef icon;
    } const cases[] = {
        {"OgreThirdAttackDamageBoost", DamageIconPicture()},
        {"OrcAttackSpeedBoost", AttackSpeedIconPicture()},
        {"OgreRangeIncrease", AttackRangeIconPicture()},
        {"OrcBleedDuration", SkillIconPicture(PowerKind::Duration)},
        {"OgreKnockBackChance", SkillIconPicture(PowerKind::Chance)},
        {"DarkElfStatusPoison", SkillIconPicture(PowerKind::Status)},
        {"OgreE", nullptr},
        {"ogrerangeincrease", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillIconPicture(c.type), c.icon) << c.type;
}

TEST(SkillArtTest, EveryKindHasAnIconOfItsOwn)
{
    std::set<PictureRef> icons;
    for (PowerKind kind : {PowerKind::Damage, PowerKind::Speed, PowerKind::Duration, PowerKind::Range,
                           PowerKind::Chance, PowerKind::Status})
    {
        const PictureRef icon = SkillIconPicture(kind);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Size(), (Vec2{28, 28})) << "28 reference pixels across";
        // The set drops repeats, so six remain only if no two kinds share a picture.
        icons.insert(icon);
    }
    EXPECT_EQ(icons.size(), 6u);
}
} // namespace
