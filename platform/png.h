#pragma once
// Pictures to and from PNG files (screenshots, golden pictures in tests), and how far two differ.

#include "platform/bitmap.h"

#include <optional>
#include <string>

// False, with the reason in error, when the file cannot be written.
bool WritePng(const Bitmap& bitmap, const std::string& path, std::string& error);
// Any 8-bit grey, RGB, RGBA or palette PNG as RGBA; nothing, with the reason in error, for a missing,
// damaged or foreign file.
std::optional<Bitmap> ReadPng(const std::string& path, std::string& error);

struct ImageDifference
{
    bool sameSize = true;
    double meanAbsolute = 0;      // mean of |a - b| over every channel of every pixel, 0..255
    double fractionDifferent = 0; // share of pixels with some channel off by more than the threshold
    int maxChannel = 0;           // largest difference of any one channel, 0..255
};

// Pictures of different sizes come out as different as can be (every pixel, by 255).
ImageDifference CompareBitmaps(const Bitmap& a, const Bitmap& b, int channelThreshold = 8);
