#pragma once
// What the backdrop's pictures share: the places and their looks, the grid each picture is drawn on,
// the scenery's dice, and the castle's parts that the fallen castle reuses. For battle/backdrop_*.cpp only.

#include "battle/backdrop_art.h"
#include "platform/art.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Backdrop
{
constexpr float kCastlePixels = 128;
// One outline weight for the castle's parts, a thinner one for the details on them.
constexpr float kOutline = 3.5f;
constexpr float kDetail = 2;

// Castle layout in world x (the castle is centred on x 2.5) and y from the wall's top edge.
constexpr float kCastleCentre = 2.5f;
constexpr float kWallLeft = -1.0f, kWallRight = 6.0f;
constexpr float kMerlonHeight = 0.24f, kMerlonWidth = 0.28f, kMerlonGap = 0.17f;
constexpr std::array<float, 2> kTowerCentres{-1.57f, 6.57f};
constexpr float kTowerHalf = 0.68f, kTowerTop = 0.3f, kRoofTop = 1.05f, kRoofHalf = 0.8f;
constexpr float kGateHouseLeft = 1.55f, kGateHouseRight = 3.45f, kGateHouseTop = 0.34f;
constexpr float kGateHalf = 0.5f, kGateTop = -0.78f;
constexpr std::array<float, 2> kBannerXs{0.3f, 4.7f};
constexpr float kFootTop = -1.8f;

inline Color Mix(Color a, Color b, float t)
{
    return Color::Lerp(a, b, t);
}

// A picture's own grid: units to pixels, y up in units and down in pixels.
struct Frame
{
    float pixels; // per unit
    float left;   // the unit x of the left edge
    float top;    // the unit y of the top edge

    Vec2 P(float x, float y) const { return {(x - left) * pixels, (top - y) * pixels}; }
    Vec2 P(Vec2 v) const { return P(v.x, v.y); }
    float L(float units) const { return units * pixels; }
    PixelRect R(float x0, float yTop, float x1, float yBottom) const
    {
        Vec2 a = P(x0, yTop);
        return {a.x, a.y, L(x1 - x0), L(yTop - yBottom)};
    }
    Contour C(const std::vector<Vec2>& units) const
    {
        Contour out;
        for (Vec2 v : units)
            out.push_back(P(v));
        return out;
    }
};

// The scenery's own dice: drawing never moves the game's random source, and every run draws alike.
class Dice
{
public:
    explicit Dice(uint32_t seed) : _state(seed * 2654435761u | 1u) {}
    float Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return float(_state >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    uint32_t _state;
};

// A vertical run of colours by unit y, highest first.
struct Band
{
    float y;
    Color color;
};

enum class Far
{
    Hills,
    Mesas,
    Peaks,
    Woods,
    Volcano
};

enum class Ground
{
    Meadow,
    Sand,
    Snow,
    Marsh,
    Ash
};

enum class Motif
{
    Clover,
    Ripples,
    Snowflake,
    Rings,
    Facets
};

struct CastleLook
{
    Color stoneLight, stoneDark, mortar;
    Color roof, roofDark;
    Color banner, trim;
    Color wood;
    Color window;
    bool lit = false;  // windows glow with lamplight
    bool snow = false; // snow on every top edge
    bool moss = false; // moss along the foot of the walls
};

struct Place
{
    uint32_t seed;
    // Sky from the zenith down to the horizon; a sun or moon with its glow; stars and clouds.
    Color zenith, midSky, horizon;
    Color sun, sunGlow;
    // World x, height in the sky band; clear of the counters and buttons above the board.
    Vec2 sunAt;
    float sunRadius;
    bool moon;
    int stars;
    Color cloud;
    int clouds;
    Far far;
    Color farColor, nearColor;
    // The field from far to near, its path, its scenery colours, and the courtyard's paving.
    Ground ground;
    Color groundFar, groundNear;
    Color path, pathEdge;
    Color detail, detailDark, accent, accent2;
    Color pave, paveLight, paveGap;
    CastleLook castle;
    Color tile1, tile2;
    Motif motif;
};

const std::array<Place, kBackdropSetCount>& Places();

// Every row one colour: the large gradients, far cheaper than filling them shape by shape.
void FillRows(Bitmap& bmp, const Frame& f, const std::vector<Band>& bands);
// Washes rows from yTop down to yBottom with a colour whose strength runs from one alpha to another.
void TintRows(Bitmap& bmp, const Frame& f, float x0, float yTop, float x1, float yBottom, Color color,
              float fromAlpha, float toAlpha);
// A rounded lump of stone or earth: a wobbly circle.
Contour Lump(const Frame& f, Vec2 at, Vec2 radii, Dice& dice, int points = 9);
void Glow(Painter& p, Vec2 centre, float radius, Color color);

// The pictures of one place.
PictureRef TopPicture(const Place& place);
PictureRef BackPicture(const Place& place);
PictureRef TilePicture(Color base, Motif motif);
PictureRef CastleWhole(const Place& place);
PictureRef CastleFallen(const Place& place);

// The castle's parts, in the castle's own grid (its wall's top edge at y 0).
// A stone face: the gradient, staggered courses of blocks, the outline.
void Masonry(Painter& p, const Frame& f, const CastleLook& look, float x0, float yTop, float x1,
             float yBottom);
// With dice, about half of them are knocked off.
void Merlons(Painter& p, const Frame& f, const CastleLook& look, float x0, float x1, float yTop,
             Dice* broken = nullptr);
void Tower(Painter& p, const Frame& f, const CastleLook& look, float cx, float bottom, bool roof);
void Gate(Painter& p, const Frame& f, const CastleLook& look, float bottom, bool broken);
void GateHouse(Painter& p, const Frame& f, const CastleLook& look, float bottom);
void Banner(Painter& p, const Frame& f, const CastleLook& look, float cx, float length, float tilt = 0);
void Foot(Painter& p, const Frame& f, const CastleLook& look);
// A castle picture reaching `above` units over the wall's top edge, pivoted on that edge, drawn by
// `draw` into a clear bitmap of its size when first shown (a headless battle never draws it). `draw`
// may keep references to the places: they live as long as the program.
PictureRef CastlePicture(float above, std::function<void(Bitmap&)> draw);
} // namespace Backdrop
