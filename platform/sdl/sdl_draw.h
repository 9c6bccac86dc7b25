#pragma once
// Draws a DrawList with an SDL renderer, the portrait view letterboxed in the output.

#include "platform/bitmap.h"
#include "platform/math.h"
#include "platform/render.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

// Where the view lies in an output of some size: scaled uniformly, centred, bars around it.
struct Letterbox
{
    float x = 0, y = 0; // output pixels of the view's top-left
    float scale = 1;    // output pixels per view pixel

    Vec2 ToView(Vec2 output) const { return {(output.x - x) / scale, (output.y - y) / scale}; }
    Vec2 ToOutput(Vec2 view) const { return {x + view.x * scale, y + view.y * scale}; }
};
Letterbox FitView(int outputWidth, int outputHeight);

class SdlDraw
{
public:
    explicit SdlDraw(SDL_Renderer* renderer);
    ~SdlDraw();
    SdlDraw(const SdlDraw&) = delete;
    SdlDraw& operator=(const SdlDraw&) = delete;

    // Clears the whole output (bars included) and draws the list into the letterboxed view.
    void Draw(const DrawList& list, int outputWidth, int outputHeight);

private:
    struct CachedTexture
    {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<const Picture> picture;
        bool owned = false; // the item kept its picture alive, so its end can be seen
        int64_t lastFrame = 0;
    };
    SDL_Texture* TextureFor(const DrawItem& item);
    void EvictUnused();

    SDL_Renderer* _renderer;
    std::unordered_map<uint64_t, CachedTexture> _textures; // by Picture::Id()
    int64_t _frame = 0;
};

// The list drawn with SDL's software renderer into a bitmap: needs no display.
Bitmap RenderOffscreen(const DrawList& list, int width, int height);
// The list drawn offscreen at the view's size and written as a PNG.
bool WriteScreenshot(const DrawList& list, const std::string& path, std::string& error);
