#pragma once
// The castle wall across the bottom of the field, drawn by code and made once.

#include "platform/bitmap.h"

inline constexpr float kCastleWidthUnits = 8;
inline constexpr float kCastleHeightUnits = 1.5f;

// Stone wall with battlements along its top edge, a gate in the middle, towers at the ends and
// small banners; kCastleWidthUnits by kCastleHeightUnits at 128 pixels a unit, pivot at the centre.
PictureRef CastlePicture();
