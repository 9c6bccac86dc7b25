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
            if (n > 0)
                out.Set(x, y,
                        static_cast<uint32_t>(r / n) | static_cast<uint32_t>(g / n) << 8 |
                            static_cast<uint32_t>(b / n) << 16);
        }
    return out;
}
} // namespace

Letterbox FitView(int outputWidth, int outputHeight)
{
    Letterbox box;
    box.scale = std::max(1e-3f, std::min(outputWidth / kViewWidth, outputHeight / kViewHeight));
    box.x = (outputWidth - kViewWidth * box.scale) / 2;
    box.y = (outputHeight - kViewHeight * box.scale) / 2;
    return box;
}

SdlDraw::SdlDraw(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlDraw::~SdlDraw()
{
    for (auto& [id, cached] : _textures)
        if (cached.texture)
            SDL_DestroyTexture(cached.texture);
}

SDL_Texture* SdlDraw::TextureFor(const DrawItem& item)
{
    auto [it, added] = _textures.try_emplace(item.picture->Id());
    CachedTexture& cached = it->second;
    cached.lastFrame = _frame;
    if (!added)
        return cached.texture;
    cached.picture = item.keepAlive;
    cached.owned = item.keepAlive != nullptr;
    Bitmap pixels = BleedEdges(item.picture->bitmap());
    cached.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       pixels.Width(), pixels.Height());
    if (!cached.texture)
    {
        // Kept as a failed entry, so the error is not repeated every frame.
        Log::Error(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(cached.texture, nullptr, pixels.Data(), pixels.Width() * 4);
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    return cached.texture;
}

void SdlDraw::EvictUnused()
{
    for (auto it = _textures.begin(); it != _textures.end();)
    {
        const CachedTexture& cached = it->second;
        bool gone = cached.owned && cached.picture.expired();
        if (gone || _frame - cached.lastFrame > kEvictAfterFrames)
        {
            if (cached.texture)
                SDL_DestroyTexture(cached.texture);
            it = _textures.erase(it);
        }
        else
            ++it;
    }
}

void SdlDraw::Draw(const DrawList& list, int outputWidth, int outputHeight)
{
    ++_frame;
    Letterbox box = FitView(outputWidth, outputHeight);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SetDrawColor(_renderer, kBarColor);
    SDL_RenderClear(_renderer);
    SDL_Rect view{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)),
                  static_cast<int>(std::lround(kViewWidth * box.scale)),
                  static_cast<int>(std::lround(kViewHeight * box.scale))};
    SetDrawColor(_renderer, list.clearColor);
    SDL_RenderFillRect(_renderer, &view);
    SDL_RenderSetClipRect(_renderer, &view);
    for (const DrawItem& item : list.items)
    {
        if (!item.picture || item.picture->bitmap().Empty() || item.tint.a <= 0 || item.size.x <= 0 ||
            item.size.y <= 0)
            continue;
        SDL_Texture* texture = TextureFor(item);
        if (!texture)
            continue;
        const Bitmap& bitmap = item.picture->bitmap();
        int left = static_cast<int>(std::lround(item.u0 * bitmap.Width()));
        int top = static_cast<int>(std::lround(item.v0 * bitmap.Height()));
        SDL_Rect src{left, top, static_cast<int>(std::lround(item.u1 * bitmap.Width())) - left,
                     static_cast<int>(std::lround(item.v1 * bitmap.Height())) - top};
        if (src.w <= 0 || src.h <= 0)
            continue;
        Vec2 topLeft = box.ToOutput(item.center - item.size / 2);
        SDL_FRect dst{topLeft.x, topLeft.y, item.size.x * box.scale, item.size.y * box.scale};
        SDL_SetTextureColorMod(texture, ToByte(item.tint.r), ToByte(item.tint.g), ToByte(item.tint.b));
        SDL_SetTextureAlphaMod(texture, ToByte(item.tint.a));
        int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
        // SDL turns clockwise; our rotation is counter-clockwise on screen.
        SDL_RenderCopyExF(_renderer, texture, &src, &dst, -item.rotation, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_frame % kSweepEveryFrames == 0)
        EvictUnused();
}

Bitmap RenderOffscreen(const DrawList& list, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer)
    {
        Log::Error(std::string("cannot draw offscreen: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return {};
    }
    Bitmap bitmap(width, height);
    {
        SdlDraw draw(renderer);
        draw.Draw(list, width, height);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, bitmap.Data(), width * 4);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return bitmap;
}

bool WriteScreenshot(const DrawList& list, const std::string& path, std::string& error)
{
    Bitmap pixels = RenderOffscreen(list, static_cast<int>(kViewWidth), static_cast<int>(kViewHeight));
    if (pixels.Empty())
    {
        error = "cannot draw the screenshot";
        return false;
    }
    return WritePng(pixels, path, error);
}
