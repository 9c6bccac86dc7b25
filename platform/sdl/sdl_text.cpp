/*
 * Turns UTF-8 text into bitmaps with SDL_ttf, measures it and breaks it into lines that fit a
 * width. Drawing and measuring both go through MakeLayout, which takes fonts from one shared cache
 * and fixes the box and each line's left edge, so a measured size matches the bitmap drawn.
 * Wrapping measures candidate lines the same way, outline included. Fonts open on first use;
 * changing the font directory closes those already open.
 */
#include "platform/text.h"

#include "platform/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace
{
constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";

std::string InitialFontDir()
{
    const char* env = std::getenv("TILEKEEP_FONT_DIR");
    // A variable that is set but empty counts as unset.
    return env && *env ? env : kDefaultFontDir;
}

// Opened fonts by size, weight and outline. SDL_ttf needs no video subsystem, so this works
// headless; it starts on first use and closes with the program.
class FontCache
{
public:
    ~FontCache()
    {
        // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        CloseAll();
        if (_ttfStarted)
            TTF_Quit();
    }

    void SetDirectory(std::string dir)
    {
        // The cache key holds no directory, so fonts kept from the old one would still be
        // returned. Pointers handed out earlier by Get dangle after this.
        CloseAll();
        _dir = std::move(dir);
        _reported.clear();
    }

    // The cache keeps ownership of the returned font; callers must not close it. Null means
    // failure, which is not cached, so the next call tries again.
    TTF_Font* Get(int pixelSize, bool bold, int outline)
    {
        if (!Start())
            return nullptr;
        // The outline is a setting on the font itself, so plain and outlined text of one size need
        // separate fonts.
        auto key = std::make_tuple(pixelSize, bold, outline);
        auto found = _fonts.find(key);
        if (found != _fonts.end())
            return found->second;
        std::string path = _dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font)
        {
            // The path has no size in it, so a missing file is logged once, not once per size,
            // until the directory is set again.
            if (_reported.insert(path).second)
                Log::Error("cannot open font " + path + ": " + TTF_GetError());
            return nullptr;
        }
        TTF_SetFontOutline(font, outline);
        _fonts.emplace(key, font);
        return font;
    }

private:
    bool Start()
    {
        if (_ttfStarted)
            return true;
        if (TTF_Init() != 0)
        {
            if (_reported.insert("TTF_Init").second)
                Log::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
            return false;
        }
        _ttfStarted = true;
        return true;
    }

    void CloseAll()
    {
        for (auto& [key, font] : _fonts)
            TTF_CloseFont(font);
        _fonts.clear();
    }

    std::string _dir = InitialFontDir();
    bool _ttfStarted = false;
    std::map<std::tuple<int, bool, int>, TTF_Font*> _fonts;
    std::set<std::string> _reported; // failures already logged
};

FontCache& Fonts()
{
    // Built on the first call, which is also when the environment variable is read.
    static FontCache cache;
    return cache;
}

// Empty lines are kept: "a\n\nb" gives "a", "" and "b", and a trailing newline gives a last empty
// line. The result has at least one entry.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true)
    {
        size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// Lines placed in the text's box: each line's left edge, and the box.
struct Layout
{
    // Both fonts are borrowed from the cache; outlineFont stays null when there is no outline.
    TTF_Font* font = nullptr;
    TTF_Font* outlineFont = nullptr;
    int outline = 0;
    int lineSkip = 0;
    std::vector<std::string> lines;
    std::vector<int> lineX;
    int width = 0, height = 0;
};

// False means there is nothing to draw or a font is missing; the layout may then be half filled.
bool MakeLayout(std::string_view utf8, const TextStyle& style, Layout& layout)
{
    if (utf8.empty() || style.pixelSize <= 0)
        return false;
    // Rounded to whole pixels: 0.4 gives no outline, 1.5 gives 2, and negatives give 0.
    layout.outline = std::max(0, static_cast<int>(std::lround(style.outlineWidth)));
    layout.font = Fonts().Get(style.pixelSize, style.bold, 0);
    if (!layout.font)
        return false;
    if (layout.outline > 0)
    {
        layout.outlineFont = Fonts().Get(style.pixelSize, style.bold, layout.outline);
        if (!layout.outlineFont)
            return false;
    }
    layout.lineSkip = TTF_FontLineSkip(layout.font);
    layout.lines = SplitLines(utf8);
    std::vector<int> widths;
    for (const std::string& line : layout.lines)
    {
        int w = 0, h = 0;
        if (!line.empty())
            TTF_SizeUTF8(layout.font, line.c_str(), &w, &h);
        // The outline adds to both sides: a 40 pixel line with outline 2 takes 44.
        widths.push_back(w + 2 * layout.outline);
        layout.width = std::max(layout.width, widths.back());
    }
    int lineCount = static_cast<int>(layout.lines.size());
    // Three lines with skip 20, font height 18 and outline 2 need 2 * 20 + 18 + 4 = 62 pixels.
    layout.height = (lineCount - 1) * layout.lineSkip + TTF_FontHeight(layout.font) + 2 * layout.outline;
    // A second pass, since the widest line is known only after the first. In a box of 100, a line
    // of 60 starts at 0, 40 or 20 for left, right or centre.
    for (int w : widths)
    {
        int slack = layout.width - w;
        layout.lineX.push_back(style.align == TextAlign::Left    ? 0
                               : style.align == TextAlign::Right ? slack
                                                                 : slack / 2);
    }
    return layout.width > 0;
}

// One line rendered by SDL_ttf, drawn over the target with its top-left at (x, y).
void DrawLine(Bitmap& target, TTF_Font* font, const std::string& line, Color color, int x, int y)
{
    SDL_Color rgb{static_cast<Uint8>(std::lround(Clamp01(color.r) * 255)),
                  static_cast<Uint8>(std::lround(Clamp01(color.g) * 255)),
                  static_cast<Uint8>(std::lround(Clamp01(color.b) * 255)), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), rgb);
    if (!rendered)
        return;
    // RGBA32 puts the bytes in R, G, B, A order on any endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba)
        return;
    Bitmap glyphs(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than its width times 4.
    for (int row = 0; row < rgba->h; ++row)
        std::memcpy(glyphs.Data() + static_cast<size_t>(row) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // The colour's alpha is applied here: SDL_ttf's handling of it differs between versions.
    target.Composite(glyphs, x, y, Clamp01(color.a));
}
} // namespace

Bitmap RenderText(std::string_view utf8, const TextStyle& style)
{
    Layout layout;
    if (!MakeLayout(utf8, style, layout))
        return {};
    Bitmap bitmap(layout.width, layout.height);
    for (size_t i = 0; i < layout.lines.size(); ++i)
    {
        const std::string& line = layout.lines[i];
        // An empty line draws nothing but still takes its height, as y comes from the index.
        if (line.empty())
            continue;
        int x = layout.lineX[i];
        int y = static_cast<int>(i) * layout.lineSkip;
        // The outline goes first so the fill covers its middle. Its glyphs are larger by the
        // outline on each side, hence the fill's shift right and down.
        if (layout.outlineFont)
            DrawLine(bitmap, layout.outlineFont, line, style.outlineColor, x, y);
        DrawLine(bitmap, layout.font, line, style.color, x + layout.outline, y + layout.outline);
    }
    return bitmap;
}

Vec2 MeasureText(std::string_view utf8, const TextStyle& style)
{
    Layout layout;
    if (!MakeLayout(utf8, style, layout))
        return {};
    return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

std::string WrapText(std::string_view utf8, const TextStyle& style, float width)
{
    std::string out;
    std::size_t start = 0;
    while (start <= utf8.size())
    {
        // When no newline is left, find returns npos and min turns it into the text's end; the
        // space search below does the same.
        std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        std::string line;
        std::size_t word = start;
        while (word < end)
        {
            std::size_t space = std::min(utf8.find(' ', word), end);
            std::string_view piece = utf8.substr(word, space - word);
            std::string longer = line.empty() ? std::string(piece) : line + " " + std::string(piece);
            // A word too wide by itself keeps its own line; without the empty check a blank line
            // would precede it. If only "a bb" fits, "a bb ccc" becomes "a bb\nccc".
            if (!line.empty() && MeasureText(longer, style).x > width)
            {
                out += line + "\n";
                line = std::string(piece);
            }
            else
            {
                line = longer;
            }
            word = space + 1;
        }
        out += line;
        // Stops before adding a newline the text did not have. After a trailing newline, start
        // equals the size and one more empty pass ends here.
        if (end == utf8.size())
            break;
        out += "\n";
        start = end + 1;
    }
    return out;
}

void SetFontDirectory(std::string path)
{
    Fonts().SetDirectory(std::move(path));
}
