/*
 * Draws a list of pictures through an SDL renderer, with the view scaled and centred in the
 * output. For each item SdlDraw::Draw picks a halved level with HalvingsFor, gets its texture from
 * TextureFor, places it with PlaceQuad and may swap in a ready-stretched copy from StretchedFor.
 * Both texture caches share the frame counter that Draw advances; it tells steady sprites from
 * changing ones and lets EvictUnused drop idle entries. OffscreenRenderer runs the same drawing on
 * a memory surface, which RenderOffscreen and WriteScreenshot use for single pictures. A renderer
 * has to outlive the SdlDraw made on it.
 */
#include "platform/sdl/sdl_draw.h"

#include "platform/png.h"

#include "platform/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const Color kBarColor = Color::Hex(0x0b1118);
// With a sweep every 60 frames, a texture last drawn on frame 10 survives the sweep at 300, being
// 290 frames old, and goes at 360.
constexpr int64_t kEvictAfterFrames = 300;
constexpr int64_t kSweepEveryFrames = 60;

Uint8 ToByte(float v)
{
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255));
}

void SetDrawColor(SDL_Renderer* renderer, Color c)
{
    SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
}

// Transparent pixels take the colour of their visible neighbours, so linear filtering does not
// pull a dark fringe into the edges of shapes.
Bitmap BleedEdges(const Bitmap& source)
{
    // Neighbours are read from the source and results go to the copy; working in place would smear
    // colours on across the picture as the loop advances.
    Bitmap out = source;
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
        {
            if (source.Get(x, y) >> 24)
                continue;
            int r = 0, g = 0, b = 0, n = 0;
            for (int ny = std::max(0, y - 1); ny <= std::min(source.Height() - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(source.Width() - 1, x + 1); ++nx)
                {
                    uint32_t p = source.Get(nx, ny);
                    if (p >> 24)
                    {
                        r += p & 0xff;
                        g += (p >> 8) & 0xff;
                        b += (p >> 16) & 0xff;
                        ++n;
                    }
                }
            // The top byte stays 0, so the pixel remains clear and only its hidden colour changes.
            // A clear pixel with no visible neighbour is left alone.
            if (n > 0)
                out.Set(x, y,
                        static_cast<uint32_t>(r / n) | static_cast<uint32_t>(g / n) << 8 |
                            static_cast<uint32_t>(b / n) << 16);
        }
    return out;
}

// Cuts a copy drawn pixel for pixel down to the part of its texture that is visible; false when none
// of it is. The renderer cuts the place to whole pixels, so the part goes where it lies in the whole.
template <class Box> bool ClipToVisible(const Box& visible, SDL_Rect& src, SDL_FRect& dst)
{
    // For src {0, 0, 100, 50}, a visible box {10, 5, 30, 20} and dst at (200.6, 300), the overlap
    // runs from (10, 5) to (40, 25). So dst becomes {210, 305, 30, 20} and src becomes {10, 5, 30,
    // 20}.
    const int left = std::max(src.x, visible.left), top = std::max(src.y, visible.top);
    const int right = std::min(src.x + src.w, visible.left + visible.width);
    const int bottom = std::min(src.y + src.h, visible.top + visible.height);
    if (right <= left || bottom <= top)
        return false;
    dst = {static_cast<float>(static_cast<int>(dst.x) + left - src.x),
           static_cast<float>(static_cast<int>(dst.y) + top - src.y), static_cast<float>(right - left),
           static_cast<float>(bottom - top)};
    // Set after dst, which is worked out from the old src corner.
    src = {left, top, right - left, bottom - top};
    return true;
}
} // namespace

Letterbox FitView(int outputWidth, int outputHeight)
{
    Letterbox box;
    // The smaller ratio makes the whole view fit. In a 1080 x 1080 output the 540 x 960 view gets
    // min(2, 1.125), so it is 607.5 wide with x = 236.25 and y = 0. The lower bound keeps ToView
    // from dividing by zero when the output has no size.
    box.scale = std::max(1e-3f, std::min(outputWidth / kViewWidth, outputHeight / kViewHeight));
    box.x = (outputWidth - kViewWidth * box.scale) / 2;
    box.y = (outputHeight - kViewHeight * box.scale) / 2;
    return box;
}

OutputRect Letterbox::Pixels() const
{
    // Both edges rounded, not the size, so the view and the bars meet without a gap.
    int left = static_cast<int>(std::lround(x)), top = static_cast<int>(std::lround(y));
    int right = static_cast<int>(std::lround(x + kViewWidth * scale));
    int bottom = static_cast<int>(std::lround(y + kViewHeight * scale));
    return {left, top, right - left, bottom - top};
}

Vec2 WindowToView(Vec2 window, int windowWidth, int windowHeight, int outputWidth, int outputHeight)
{
    // In a window 540 units wide with 1080 output pixels, x = 270 becomes output pixel 540. The
    // divisors are at least 1 for a window without size.
    Vec2 output{window.x * outputWidth / std::max(1, windowWidth),
                window.y * outputHeight / std::max(1, windowHeight)};
    return FitView(outputWidth, outputHeight).ToView(output);
}

SdlDraw::SdlDraw(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlDraw::~SdlDraw()
{
    for (auto& [key, stretched] : _stretched)
        if (stretched.copy.texture)
            SDL_DestroyTexture(stretched.copy.texture);
    for (auto& [id, cached] : _textures)
        for (const Level& level : cached.levels)
            if (level.texture)
                SDL_DestroyTexture(level.texture);
}

OutputQuad PlaceQuad(Vec2 topLeft, Vec2 size, int pixelsWide, int pixelsHigh, float rotation)
{
    // Down, as the software renderer cuts positions, so both renderers put text on the same pixels.
    if (rotation == 0 && std::abs(size.x - pixelsWide) < 0.5f && std::abs(size.y - pixelsHigh) < 0.5f)
        return {std::floor(topLeft.x), std::floor(topLeft.y), static_cast<float>(pixelsWide),
                static_cast<float>(pixelsHigh)};
    return {topLeft.x, topLeft.y, size.x, size.y};
}

int HalvingsFor(int pictureWidth, int pictureHeight, Vec2 size)
{
    int halvings = 0;
    // Both sides must stay large enough. A 400 x 200 picture drawn at 90 x 45 goes to 200 x 100,
    // then 100 x 50, and stops there with 2. The test against 1 ends the loop for tiny sizes, as a
    // side of 1 halves to 1 again.
    while ((pictureWidth > 1 || pictureHeight > 1) && pictureWidth / 2.0f >= size.x &&
           pictureHeight / 2.0f >= size.y)
    {
        pictureWidth = (pictureWidth + 1) / 2;
        pictureHeight = (pictureHeight + 1) / 2;
        ++halvings;
    }
    return halvings;
}

Bitmap HalveBitmap(const Bitmap& source)
{
    // Rounded up like the sizes in HalvingsFor, so an odd last row or column keeps a place and no
    // side reaches 0.
    Bitmap half((source.Width() + 1) / 2, (source.Height() + 1) / 2);
    for (int y = 0; y < half.Height(); ++y)
        for (int x = 0; x < half.Width(); ++x)
        {
            // Colour weighted by alpha, so clear pixels do not darken the edges.
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = 2 * y; sy < std::min(2 * y + 2, source.Height()); ++sy)
                for (int sx = 2 * x; sx < std::min(2 * x + 2, source.Width()); ++sx)
                {
                    uint32_t p = source.Get(sx, sy), pa = p >> 24;
                    r += (p & 0xff) * pa;
                    g += ((p >> 8) & 0xff) * pa;
                    b += ((p >> 16) & 0xff) * pa;
                    a += pa;
                }
            // One opaque red pixel among three clear ones gives r = 255 * 255 and a = 255: the red
            // stays 255 while the alpha becomes (255 + 2) / 4 = 64. With a = 0 there is nothing to
            // divide by, and the pixel is left as the bitmap was made.
            if (a > 0)
                half.Set(x, y,
                         (r + a / 2) / a | (g + a / 2) / a << 8 | (b + a / 2) / a << 16 | (a + 2) / 4 << 24);
        }
    return half;
}

// A picture halved level times, its clear pixels coloured from their neighbours.
static Bitmap LevelPixels(const Picture& picture, int level)
{
    Bitmap pixels = picture.bitmap();
    for (int i = 0; i < level; ++i)
        pixels = HalveBitmap(pixels);
    // Done after the halving, because each halving weights colour by alpha and would throw the
    // bled colours away.
    return BleedEdges(pixels);
}

// Covers the same fields that equality compares. Keys that collide cost only time, as the map
// still compares them in full.
size_t SdlDraw::StretchKeyHash::operator()(const StretchKey& k) const
{
    size_t h = std::hash<uint64_t>()(k.id);
    for (int v : {k.level, k.x, k.y, k.w, k.h, k.width, k.height})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

const SdlDraw::Level* SdlDraw::StretchedFor(const DrawItem& item, const StretchKey& key)
{
    auto [it, added] = _stretched.try_emplace(key);
    StretchedTexture& stretched = it->second;
    // Read before lastFrame is overwritten. A second item with the same key in one frame finds
    // lastFrame equal to _frame, so it does not count as seen on the frame before.
    bool seenLastFrame = stretched.lastFrame == _frame - 1;
    stretched.lastFrame = _frame;
    // A new entry is ruled out by added, not by its frame number: on frame 1 its lastFrame of 0
    // equals _frame - 1. A null result makes Draw let SDL scale the level's texture for this
    // frame.
    if (stretched.copy.texture || added || !seenLastFrame)
        return stretched.copy.texture ? &stretched.copy : nullptr;
    // The part is cut out first, as SDL's own scaled copy does, so its edges sample only the part.
    Bitmap level = LevelPixels(*item.picture, key.level);
    Bitmap part(key.w, key.h);
    for (int y = 0; y < key.h; ++y)
        for (int x = 0; x < key.w; ++x)
            part.Set(x, y, level.Get(key.x + x, key.y + y));
    Bitmap sized(key.width, key.height);
    // Both surfaces borrow the bitmaps' memory, so the stretch writes straight into sized, and
    // freeing the surfaces leaves the pixels in place.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(part.Data(), part.Width(), part.Height(), 32,
                                                           part.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(sized.Data(), sized.Width(), sized.Height(), 32,
                                                         sized.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    bool stretchedOk = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    // The entry stays without a texture, so a sprite still drawn at this size tries again next
    // frame.
    if (!stretchedOk)
        return nullptr;
    stretched.copy = MakeLevel(sized, false);
    if (!stretched.copy.texture)
        return nullptr;
    ++_stretches;
    return &stretched.copy;
}

SdlDraw::Level SdlDraw::MakeLevel(const Bitmap& pixels, bool scaledBySdl)
{
    Level made;
    made.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     pixels.Width(), pixels.Height());
    if (!made.texture)
        return made;
    SDL_UpdateTexture(made.texture, nullptr, pixels.Data(), pixels.Width() * 4);
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    // Linear filtering is asked for only where SDL will scale the texture; a stretched copy is
    // drawn at its own size.
    if (scaledBySdl)
        SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
    // Starts inside out, so the first visible pixel sets all four sides. If right is still -1 the
    // picture is fully clear, and the box keeps its zero size, which ClipToVisible rejects.
    int left = pixels.Width(), top = pixels.Height(), right = -1, bottom = -1;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            if (pixels.Get(x, y) >> 24)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right >= 0)
        made.visible = {left, top, right - left + 1, bottom - top + 1};
    return made;
}

const SdlDraw::Level* SdlDraw::TextureFor(const DrawItem& item, int level)
{
    auto [it, added] = _textures.try_emplace(item.picture->Id());
    CachedTexture& cached = it->second;
    cached.lastFrame = _frame;
    if (added)
    {
        // Only a weak reference, so the cache does not keep a picture alive. An empty one also
        // counts as expired, which is why owned records whether there was anything to watch.
        cached.picture = item.keepAlive;
        cached.owned = item.keepAlive != nullptr;
    }
    // Growing the vector can move its levels, so a pointer returned earlier for this picture must
    // not be kept past the item it was fetched for.
    if (static_cast<int>(cached.levels.size()) <= level)
        cached.levels.resize(static_cast<size_t>(level) + 1);
    Level& made = cached.levels[level];
    // One failure stops further levels of the picture from being tried while its entry lasts;
    // levels made before it still draw.
    if (made.texture || cached.failed)
        return made.texture ? &made : nullptr;
    ++_uploads;
    made = MakeLevel(LevelPixels(*item.picture, level), true);
    if (!made.texture)
    {
        // Kept as a failed entry, so the error is not repeated every frame.
        cached.failed = true;
        Log::Error(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    return &made;
}

void SdlDraw::EvictUnused()
{
    for (auto it = _textures.begin(); it != _textures.end();)
    {
        const CachedTexture& cached = it->second;
        bool gone = cached.owned && cached.picture.expired();
        if (gone || _frame - cached.lastFrame > kEvictAfterFrames)
        {
            for (const Level& level : cached.levels)
                if (level.texture)
                    SDL_DestroyTexture(level.texture);
            it = _textures.erase(it);
        }
        else
            ++it;
    }
    // Runs after the textures are swept, so stretched copies of a picture just dropped go in the
    // same pass.
    for (auto it = _stretched.begin(); it != _stretched.end();)
    {
        if (!_textures.contains(it->first.id) || _frame - it->second.lastFrame > kEvictAfterFrames)
        {
            if (it->second.copy.texture)
                SDL_DestroyTexture(it->second.copy.texture);
            it = _stretched.erase(it);
        }
        else
            ++it;
    }
}

void SdlDraw::Draw(const DrawList& list, int outputWidth, int outputHeight)
{
    // Advanced before any item is looked up, as both caches stamp entries with the current frame.
    ++_frame;
    Letterbox box = FitView(outputWidth, outputHeight);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SetDrawColor(_renderer, kBarColor);
    SDL_RenderClear(_renderer);
    OutputRect pixels = box.Pixels();
    SDL_Rect view{pixels.x, pixels.y, pixels.width, pixels.height};
    SetDrawColor(_renderer, list.clearColor);
    SDL_RenderFillRect(_renderer, &view);
    SDL_RenderSetClipRect(_renderer, &view);
    for (const DrawItem& item : list.items)
    {
        if (!item.picture || item.picture->bitmap().Empty() || item.tint.a <= 0 || item.size.x <= 0 ||
            item.size.y <= 0)
            continue;
        const Bitmap& bitmap = item.picture->bitmap();
        Vec2 size = item.size * box.scale;
        float shownU = item.u1 - item.u0, shownV = item.v1 - item.v0;
        if (shownU <= 0 || shownV <= 0)
            continue;
        // How small the whole picture is drawn decides which of its halvings is used.
        int level = HalvingsFor(bitmap.Width(), bitmap.Height(), {size.x / shownU, size.y / shownV});
        const Level* texture = TextureFor(item, level);
        if (!texture)
            continue;
        int width = 0, height = 0;
        SDL_QueryTexture(texture->texture, nullptr, nullptr, &width, &height);
        // Both edges are rounded, not the width, so neighbouring parts of a sheet share an edge
        // without gap or overlap. The size is the level's own, since u and v are fractions of the
        // picture.
        int left = static_cast<int>(std::lround(item.u0 * width));
        int top = static_cast<int>(std::lround(item.v0 * height));
        SDL_Rect src{left, top, static_cast<int>(std::lround(item.u1 * width)) - left,
                     static_cast<int>(std::lround(item.v1 * height)) - top};
        if (src.w <= 0 || src.h <= 0)
            continue;
        Vec2 topLeft = box.ToOutput(item.center - item.size / 2);
        OutputQuad quad = PlaceQuad(topLeft, size, src.w, src.h, item.rotation);
        SDL_FRect dst{quad.x, quad.y, quad.width, quad.height};
        // The software renderer cuts the size to whole pixels; a sprite scaled there is scaled once.
        int drawnWidth = static_cast<int>(quad.width), drawnHeight = static_cast<int>(quad.height);
        const bool plain = item.rotation == 0 && !item.flipX && !item.flipY;
        // Not flipped ones: SDL flips and scales those in one pass, filtering a little differently.
        if (plain && (drawnWidth != src.w || drawnHeight != src.h) && drawnWidth > 0 && drawnHeight > 0)
        {
            // The first frame at a size gets no copy and SDL scales it; from the second on, the
            // copy replaces the texture, and src covers the whole of it.
            StretchKey key{item.picture->Id(), level, src.x, src.y, src.w, src.h, drawnWidth, drawnHeight};
            if (const Level* stretched = StretchedFor(item, key))
            {
                texture = stretched;
                src = {0, 0, drawnWidth, drawnHeight};
                dst.w = static_cast<float>(drawnWidth);
                dst.h = static_cast<float>(drawnHeight);
            }
        }
        // Only for unscaled, unturned copies, where one texture pixel is one output pixel. The box
        // tested belongs to the texture now chosen, which may be the stretched copy.
        if (plain && drawnWidth == src.w && drawnHeight == src.h &&
            !ClipToVisible(texture->visible, src, dst))
            continue;
        // Tint is state of the texture, which several items can share, so it is set for each item
        // before its copy.
        SDL_SetTextureColorMod(texture->texture, ToByte(item.tint.r), ToByte(item.tint.g),
                               ToByte(item.tint.b));
        SDL_SetTextureAlphaMod(texture->texture, ToByte(item.tint.a));
        int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
        // SDL turns clockwise; our rotation is counter-clockwise on screen.
        SDL_RenderCopyExF(_renderer, texture->texture, &src, &dst, -item.rotation, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_frame % kSweepEveryFrames == 0)
        EvictUnused();
}

OffscreenRenderer::OffscreenRenderer(int width, int height)
{
    // Leaves _draw null and _pixels empty, so Draw returns the empty bitmap.
    if (width <= 0 || height <= 0)
        return;
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    _renderer = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
    if (!_renderer)
    {
        Log::Error(std::string("cannot draw offscreen: ") + SDL_GetError());
        return;
    }
    _draw = std::make_unique<SdlDraw>(_renderer);
    _pixels = Bitmap(width, height);
}

OffscreenRenderer::~OffscreenRenderer()
{
    _draw.reset(); // its textures go before their renderer
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    // The software renderer draws into this surface without owning it, so it is freed here and
    // last. SDL accepts null when none was made.
    SDL_FreeSurface(_surface);
}

// The reference is to one bitmap that the next call overwrites and that ends with this object;
// copy it to keep a picture.
const Bitmap& OffscreenRenderer::Draw(const DrawList& list)
{
    if (!_draw)
        return _pixels;
    _draw->Draw(list, _pixels.Width(), _pixels.Height());
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, _pixels.Data(), _pixels.Width() * 4);
    return _pixels;
}

Bitmap RenderOffscreen(const DrawList& list, int width, int height)
{
    // The renderer ends with this function, so the result is returned as a copy of its bitmap.
    OffscreenRenderer renderer(width, height);
    return renderer.Draw(list);
}

bool WriteScreenshot(const DrawList& list, const std::string& path, std::string& error)
{
    // At the view's own size the scale is 1 and there are no bars, whatever size the window has.
    Bitmap pixels = RenderOffscreen(list, static_cast<int>(kViewWidth), static_cast<int>(kViewHeight));
    if (pixels.Empty())
    {
        error = "cannot draw the screenshot";
        return false;
    }
    return WritePng(pixels, path, error);
}
