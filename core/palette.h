#pragma once
// The colours the game's pictures share. Three inks: the dark outline of the board, the shots and
// the castle; a warmer one round the enemies' figures; and the deep blue under the panels' text and icons.

#include "platform/math.h"

inline constexpr Color kInk = Color::Hex(0x1b1e2b);
inline constexpr Color kFigureInk = Color::Hex(0x1f1a24);
inline constexpr Color kPanelInk = Color::Hex(0x0b1420);

inline constexpr Color kGold = Color::Hex(0xf2c94c);
inline constexpr Color kCream = Color::Hex(0xfff4d6);
inline constexpr Color kRuby = Color::Hex(0xe8415e);
