#pragma once
// The collection's pictures, drawn by code: the family cards by grade (and locked), their action
// overlay, the element badges, the deck's marks, the coin and the empty deck place. Every picture
// is made once, at twice its reference size so that it stays sharp in a large window.

#include "platform/bitmap.h"
#include "platform/math.h"
#include "units/character_base.h"

// The size every family card is drawn at, in reference pixels.
inline constexpr Vec2 kCardSize{112, 146};

// The card's back: lit from above in the grade's colour (G green, B blue, P purple) inside a rim of
// its lighter tone, or slate for a locked family.
PictureRef CardBackPicture(UnitGrades grade);
PictureRef LockedCardBackPicture();
// Darker, for the action overlay of an open card.
PictureRef OverlayBackPicture(UnitGrades grade);
// The element on a small disc: a crescent for darkness, a flame for fire, a burst for the physical,
// bubbles for poison and a drop for water; each its own shape, so colour is not needed to tell them.
PictureRef PropertyBadgePicture(UnitProperties property);
// A gold disc with a tick: the family is in the deck.
PictureRef DeployedBadgePicture();
// A green disc with an arrow up: enough pieces and coins for the next level.
PictureRef LevelUpBadgePicture();
// A gold ring round a card: the family waiting to swap into the deck.
PictureRef SwapRingPicture();
// An empty place of the deck.
PictureRef EmptyDeckSlotPicture();
// A rounded strip lit from above with a rim, for rows and sections.
PictureRef StripPicture(Vec2 size);

// A skill tile's back: the grade's colours, or slate while the skill is locked.
PictureRef SkillBackPicture(UnitGrades grade);
PictureRef LockedSkillBackPicture();
// A small padlock on a dark disc, over a skill still locked.
PictureRef PadlockBadgePicture();
