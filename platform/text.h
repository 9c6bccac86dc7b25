#pragma once
// Text drawn with the game's fonts (DejaVu Sans and Sans Bold) into bitmaps.

#include "platform/bitmap.h"
#include "platform/math.h"

#include <string>
#include <string_view>

enum class TextAlign
{
    Left,
    Center,
    Right
};

struct TextStyle
{
    int pixelSize = 24;
    bool bold = true;
    Color color = Color::White();
    float outlineWidth = 0; // pixels around each glyph, drawn under it
    Color outlineColor = Color::Black();
    TextAlign align = TextAlign::Center; // of the lines of a text with '\n'

    bool operator==(const TextStyle&) const = default;
};

// The text at the style's size, one line per '\n'. Empty when the text is empty or the font
// cannot be opened (the error is logged once).
Bitmap RenderText(std::string_view utf8, const TextStyle& style);
// The size RenderText's bitmap would have.
Vec2 MeasureText(std::string_view utf8, const TextStyle& style);
// The text broken at its spaces so that no line is wider than width at the style; its own '\n'
// breaks stay. A word wider than width has a line to itself.
std::string WrapText(std::string_view utf8, const TextStyle& style, float width);
// Where the font files are; by default $TILEKEEP_FONT_DIR, else the system's DejaVu folder.
void SetFontDirectory(std::string path);
