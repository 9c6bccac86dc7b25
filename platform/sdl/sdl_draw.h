#pragma once
// Draws a DrawList with an SDL renderer, the portrait view letterboxed in the output.

#include "platform/bitmap.h"
#include "platform/math.h"
#include "platform/render.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

struct OutputRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a quad of size output pixels lands: one showing its picture pixel for pixel is moved onto
// whole pixels, so filtering cannot soften it (text and widgets are made at the output scale).
struct OutputQuad
{
    float x = 0, y = 0, width = 0, height = 0;
};
OutputQuad PlaceQuad(Vec2 topLeft, Vec2 size, int pixelsWide, int pixelsHigh, float rotation);

// How many times a picture can be halved and still be at least as large as it is drawn: size is
// its drawn size in output pixels.
int HalvingsFor(int pictureWidth, int pictureHeight, Vec2 size);
// Half the size, each pixel the average of four weighted by their alpha (odd edges count clear).
Bitmap HalveBitmap(const Bitmap& source);

// Where the view lies in an output of some size: scaled uniformly, centred, bars around it.
struct Letterbox
{
    float x = 0, y = 0; // output pixels of the view's top-left
    float scale = 1;    // output pixels per view pixel

    Vec2 ToView(Vec2 output) const { return {(output.x - x) / scale, (output.y - y) / scale}; }
    Vec2 ToOutput(Vec2 view) const { return {x + view.x * scale, y + view.y * scale}; }
    // The whole output pixels the view covers; the bars get the rest.
    OutputRect Pixels() const;
};
Letterbox FitView(int outputWidth, int outputHeight);

// A point in window units (what mouse events give) in view pixels. On a high-DPI screen the output
// has more pixels than the window has units.
Vec2 WindowToView(Vec2 window, int windowWidth, int windowHeight, int outputWidth, int outputHeight);

class SdlDraw
{
public:
    explicit SdlDraw(SDL_Renderer* renderer);
    ~SdlDraw();
    SdlDraw(const SdlDraw&) = delete;
    SdlDraw& operator=(const SdlDraw&) = delete;

    // Clears the whole output (bars included) and draws the list into the letterboxed view.
    void Draw(const DrawList& list, int outputWidth, int outputHeight);
    // Pictures turned into textures so far; steady frames should add none.
    int64_t Uploads() const { return _uploads; }
    size_t CachedTextures() const { return _textures.size(); }
    // Copies stretched to a drawn size so far; a steady sprite adds one on its second frame only.
    int64_t Stretches() const { return _stretches; }

private:
    // The box around a texture's pixels that are not fully clear. A clear pixel leaves what is
    // beneath as it was, so a copy drawn pixel for pixel need only draw this part, where it lies.
    struct VisibleBox
    {
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct Level
    {
        SDL_Texture* texture = nullptr;
        VisibleBox visible;
    };
    // A picture's textures: the picture itself and, made when first drawn that small, copies of
    // half its size, a quarter, and so on (filtering alone would skip pixels and glitter).
    struct CachedTexture
    {
        std::vector<Level> levels; // by halvings; no texture until needed
        std::weak_ptr<const Picture> picture;
        bool owned = false; // the item kept its picture alive, so its end can be seen
        bool failed = false;
        int64_t lastFrame = 0;
    };
    // A part of a picture already stretched to the whole pixels it is drawn at, so a steady sprite
    // is copied instead of scaled every frame. Made once the same size is asked for on two frames
    // running, so a size that changes every frame (a tween) makes none.
    struct StretchKey
    {
        uint64_t id = 0;
        int level = 0, x = 0, y = 0, w = 0, h = 0, width = 0, height = 0;
        bool operator==(const StretchKey&) const = default;
    };
    struct StretchKeyHash
    {
        size_t operator()(const StretchKey& k) const;
    };
    struct StretchedTexture
    {
        Level copy;
        int64_t lastFrame = 0;
    };
    const Level* TextureFor(const DrawItem& item, int level);
    const Level* StretchedFor(const DrawItem& item, const StretchKey& key);
    // The texture made from the pixels, with their visible box; null when SDL cannot make one.
    Level MakeLevel(const Bitmap& pixels, bool scaledBySdl);
    void EvictUnused();

    SDL_Renderer* _renderer;
    std::unordered_map<uint64_t, CachedTexture> _textures; // by Picture::Id()
    std::unordered_map<StretchKey, StretchedTexture, StretchKeyHash> _stretched;
    int64_t _frame = 0;
    int64_t _uploads = 0;
    int64_t _stretches = 0;
};

// SDL's software renderer drawing into a bitmap: needs no display. Its textures are kept from one
// drawing to the next, as a window's are, so steady frames upload none.
class OffscreenRenderer
{
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // The list drawn; empty when no renderer could be made.
    const Bitmap& Draw(const DrawList& list);

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlDraw> _draw;
    Bitmap _pixels;
};

// The list drawn once with a fresh software renderer.
Bitmap RenderOffscreen(const DrawList& list, int width, int height);
// The list drawn offscreen at the view's size and written as a PNG.
bool WriteScreenshot(const DrawList& list, const std::string& path, std::string& error);
