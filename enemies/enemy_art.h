#pragma once
// The enemies' pictures, drawn by code and made once: a small soldier per class whose hat, weapon and
// colour tell it apart, the bosses twice the size under a crown with a banner, the health bar, the
// resistance icons and the ice over a frozen enemy. One world unit is kEnemyPixels pixels.

#include "enemies/enemy_base.h"
#include "platform/bitmap.h"

inline constexpr int kEnemyPixels = 128;

// About 0.8 of a tile tall (a boss twice that), centred on the enemy.
PictureRef EnemyPicture(EnemyBase::EnemyClasses cls, bool boss);
// 0.8 by 0.1 of a tile, centred; the fill's pivot is its left edge, so its x scale is the share left.
PictureRef HpBarBackPicture();
PictureRef HpBarFillPicture();
// The element an enemy resists as a small icon (64 px); none for None.
PictureRef ResistanceIcon(EnemyBase::RegistryTypes type);
// A block of ice a little larger than an enemy, shown over it while frozen.
PictureRef IcePicture();
