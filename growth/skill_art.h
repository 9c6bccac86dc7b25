#pragma once
// The skill and figure icons that the collection's information panel and the battle's pause panel
// share, drawn by code and made once at twice their reference size (28 pixels across).

#include "growth/power_art.h"
#include "platform/bitmap.h"

#include <string_view>

// A disc of the colour with a dark ring, 56 pixels across, ready for a symbol about 40 pixels
// across at its centre; the badges of the collection are drawn on it too.
Bitmap IconDisc(Color fill);

// The figure icons, each its own shape on a disc: a sword (damage), a target (range), a bolt
// (attack speed) and a zigzag arrow (bounces); for each status effect (slow, burn, poison, bleed,
// in that order) an hourglass (how long) and the effect's glyph (how strong), on the effect's colour.
PictureRef DamageIconPicture();
PictureRef AttackRangeIconPicture();
PictureRef AttackSpeedIconPicture();
PictureRef BounceIconPicture();
inline constexpr int kEffectCount = 4;
PictureRef DurationIconPicture(int effect);
PictureRef IntensityIconPicture(int effect);

// A skill's icon by what the power does: the damage's sword, the attack speed's bolt and the range's
// target as the figure rows show them, a clock for a longer effect, a diamond for a chance and a
// star for a new status.
PictureRef SkillIconPicture(PowerKind kind);
// The icon of a skill table's type; none for a type that names no power.
PictureRef SkillIconPicture(std::string_view type);
