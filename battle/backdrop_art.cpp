/*
 * Paints the battle scenery in code: for each place a sky band, a field with a courtyard, a
 * standing and a ruined castle, and two board tiles. The Places table supplies colours, counts and
 * seeds; each scenic picture function sizes a Bitmap, maps world units to its pixels through a
 * Frame, paints from back to front and hands the result to MakePicture. Random detail comes from a
 * Dice passed along by reference, so adding, removing or reordering a draw changes the scenery
 * painted after it. BackdropSet and FallenCastle are the way in: they paint a place on its first
 * request and keep the pictures in static arrays.
 */
#include "battle/backdrop_art.h"

#include "core/palette.h"
#include "platform/art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
// Pixels per world unit: a 1080 x 1920 window shows 120 a unit in the puzzle framing.
constexpr float kBackPixels = 120;
// This number sets the bitmap size, the Frame and the scale given to MakePicture, so the sky keeps
// its layout when it changes. Star and ember radii are given in plain pixels and would not scale
// with it.
constexpr float kTopPixels = 120;
// Finer than the field's 120 pixels a unit. CastleBitmap, the Frame and MakeCastlePicture have to
// use the same value, or the wall's top edge leaves its anchor.
constexpr float kCastlePixels = 128;
// Side of a square tile in pixels. TileMotif and the tile's corner radii use fixed pixel sizes
// chosen against 128, so a new value here needs those numbers changed too.
constexpr float kTilePixels = 128;

// One outline weight for the castle's parts, a thinner one for the details on them.
constexpr float kOutline = 3.5f;
// Outline weights are pixels, not world units: 3.5 pixels is about 0.027 of a unit on the castle's
// bitmap.
constexpr float kDetail = 2;

// The field keeps its scenery off the board, its rows to come and the strip above the castle.
constexpr float kBoardLeft = -0.75f, kBoardRight = 5.75f, kBoardBottom = -0.85f, kBoardTop = 7.8f;
// Field and courtyard meet along the castle's wall; the paving shows from under the castle's foot.
constexpr float kCourtyardTop = -1.1f, kPavingTop = -2.6f;
// The board's own shadow on the ground, along its bottom edge (it grows upwards).
constexpr float kBoardShadowTop = -0.45f;
// The ruin's smoke rises higher than the castle's roofs.
constexpr float kRuinAbove = 1.6f;

// Castle layout in world x (the castle is centred on x 2.5) and y from the wall's top edge.
constexpr float kCastleCentre = 2.5f;
// The wall is 7 units wide and centred on 2.5. The towers are painted over both its ends, so these
// edges are not seen below the tower tops.
constexpr float kWallLeft = -1.0f, kWallRight = 6.0f;
// A merlon and its gap take 0.45 units together; Merlons fits as many whole ones as it can and
// centres the row.
constexpr float kMerlonHeight = 0.24f, kMerlonWidth = 0.28f, kMerlonGap = 0.17f;
// Each tower reaches 0.68 to either side, so the left one covers -2.25 to -0.89 and overlaps the
// wall's end at -1.0 by 0.11. Moving a tower outwards by more than that opens a slit beside the
// wall.
constexpr std::array<float, 2> kTowerCentres{-1.57f, 6.57f};
// The eaves stand 0.8 from the tower's centre against 0.68 for its body, so the roof overhangs by
// 0.12 on each side.
constexpr float kTowerHalf = 0.68f, kTowerTop = 0.3f, kRoofTop = 1.05f, kRoofHalf = 0.8f;
constexpr float kGateHouseLeft = 1.55f, kGateHouseRight = 3.45f, kGateHouseTop = 0.34f;
// The arch is a half circle with radius kGateHalf, so a top of -0.78 makes the straight sides end
// at -1.28.
constexpr float kGateHalf = 0.5f, kGateTop = -0.78f;
// Placed alike on both sides of 2.5, in the stretches of wall left free between the gatehouse and
// the towers.
constexpr std::array<float, 2> kBannerXs{0.3f, 4.7f};
// The masonry runs on below this height, but Foot is painted over it, so this is where the walls
// appear to meet the ground and where the gate ends.
constexpr float kFootTop = -1.8f;

Color Mix(Color a, Color b, float t)
{
    return Color::Lerp(a, b, t);
}

// A picture's own grid: units to pixels, y up in units and down in pixels.
struct Frame
{
    float pixels; // per unit
    float left;   // the unit x of the left edge
    float top;    // the unit y of the top edge

    // Takes the offset from the top left corner, then scales. With 120 pixels a unit, left -3.5
    // and top 10, the unit point (2.5, 3.5) lands on pixel (720, 780).
    Vec2 P(float x, float y) const { return {(x - left) * pixels, (top - y) * pixels}; }
    Vec2 P(Vec2 v) const { return P(v.x, v.y); }
    // For lengths only: radii, line widths and sizes. It neither shifts nor flips, so a height has
    // to be given as upper y minus lower y.
    float L(float units) const { return units * pixels; }
    // Corners go in as left, top, right, bottom with y up, so yTop must be the larger y; swapped
    // values would give a negative height.
    PixelRect R(float x0, float yTop, float x1, float yBottom) const
    {
        Vec2 a = P(x0, yTop);
        return {a.x, a.y, L(x1 - x0), L(yTop - yBottom)};
    }
    // Converts a whole outline point by point, keeping its order, so shapes can be written down in
    // world units.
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
    // The multiplication spreads neighbouring seeds far apart, and setting the lowest bit keeps
    // the state from being zero, a value the shifts in Next could never leave.
    explicit Dice(uint32_t seed) : _state(seed * 2654435761u | 1u) {}
    // One xorshift step. The upper 24 bits divided by 2 to the power 24 give a number from 0 up to
    // but not including 1, and 24 bits are as many as a float holds exactly.
    float Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return float(_state >> 8) / 16777216.0f;
    }
    // Uses up one draw per call, even when the two ends are equal.
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    // Must stay non-zero; the constructor sees to that and the xorshift step preserves it.
    uint32_t _state;
};

// A vertical run of colours by unit y, highest first.
struct Band
{
    // The height at which the colour stands unmixed; between two bands the colours blend.
    float y;
    Color color;
};

// Expects at least one band, sorted by falling y. Heights beyond either end take the end colour.
// In the sky's list, y 2.4 lies between 3.6 and 1.2, so it gets (3.6 - 2.4) / 2.4 = 0.5, an even
// mix of the two colours.
Color Along(const std::vector<Band>& bands, float y)
{
    if (y >= bands.front().y)
        return bands.front().color;
    // The first band at or below y is the lower neighbour; the band before it must then lie above
    // y, which keeps the divisor greater than zero.
    for (size_t i = 1; i < bands.size(); ++i)
        if (y >= bands[i].y)
            return Mix(bands[i - 1].color, bands[i].color,
                       (bands[i - 1].y - y) / (bands[i - 1].y - bands[i].y));
    return bands.back().color;
}

// Every row one colour: the large gradients, far cheaper than filling them shape by shape.
void FillRows(Bitmap& bmp, const Frame& f, const std::vector<Band>& bands)
{
    for (int row = 0; row < bmp.Height(); ++row)
    {
        // The row is sampled at its middle, hence the half pixel. Packing the colour once a row is
        // what makes this cheap.
        uint32_t c = Bitmap::Pack(Along(bands, f.top - (row + 0.5f) / f.pixels));
        for (int x = 0; x < bmp.Width(); ++x)
            bmp.Set(x, row, c);
    }
}

// Washes rows from yTop down to yBottom with a colour whose strength runs from one alpha to another.
void TintRows(Bitmap& bmp, const Frame& f, float x0, float yTop, float x1, float yBottom, Color color,
              float fromAlpha, float toAlpha)
{
    // Cut to the bitmap, so callers may pass edges that lie outside the picture. The right column
    // and the last row are not included.
    const int left = std::max(0, int(f.P(x0, 0).x)), right = std::min(bmp.Width(), int(f.P(x1, 0).x));
    const int first = std::max(0, int(f.P(0, yTop).y)), last = std::min(bmp.Height(), int(f.P(0, yBottom).y));
    for (int row = first; row < last; ++row)
    {
        // The strength runs over the rows left after cutting, sampled at row centres: with ten
        // rows the first stands at 0.05 of the way and the last at 0.95.
        float alpha = Lerp(fromAlpha, toAlpha, (row + 0.5f - first) / float(std::max(last - first, 1)));
        for (int x = left; x < right; ++x)
            bmp.Blend(x, row, color, alpha);
    }
}

// The lowest rows fade out, so the sky band melts into the field wherever it stands.
void FadeBottom(Bitmap& bmp, int rows)
{
    // Counts upwards from the lowest row, so rows must not exceed the bitmap's height.
    for (int i = 0; i < rows; ++i)
    {
        int row = bmp.Height() - 1 - i;
        float t = (i + 0.5f) / rows;
        // A smoothstep curve, flat at both ends, so neither the start nor the end of the fade
        // shows as a line: a quarter of the way up keeps about 0.16, halfway keeps 0.5.
        float keep = t * t * (3 - 2 * t);
        for (int x = 0; x < bmp.Width(); ++x)
        {
            uint32_t c = bmp.Get(x, row);
            // Alpha sits in the top byte. Only that byte is scaled, rounded to nearest; the colour
            // bytes stay as they are, so the edge thins out without darkening.
            uint32_t a = uint32_t(float(c >> 24) * keep + 0.5f);
            bmp.Set(x, row, (c & 0x00ffffffu) | (a << 24));
        }
    }
}

// Clears what the mask covers: the breaches in the fallen castle.
void Erase(Bitmap& bmp, const Bitmap& mask)
{
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
        {
            // Only the mask's alpha counts, not its colour. Both bitmaps must have the same size,
            // as one pair of coordinates reads both.
            float cut = float(mask.Get(x, y) >> 24) / 255.0f;
            if (cut <= 0)
                continue;
            uint32_t c = bmp.Get(x, y);
            // Partly covered mask pixels leave a soft edge: a mask alpha of 128 brings an opaque
            // pixel from 255 down to 127.
            uint32_t a = uint32_t(float(c >> 24) * (1 - cut) + 0.5f);
            bmp.Set(x, y, (c & 0x00ffffffu) | (a << 24));
        }
}

// A skyline from x0 to x1 closed down to the bottom: height(x) gives its y.
Contour Ridge(const Frame& f, float x0, float x1, float bottom, const std::function<float(float)>& height,
              float step = 0.05f)
{
    Contour out;
    // Runs one step beyond x1 and clamps, so the skyline ends exactly at x1 even when the added
    // steps do not divide the width evenly.
    for (float x = x0; x < x1 + step; x += step)
        out.push_back(f.P(std::min(x, x1), height(std::min(x, x1))));
    // Goes down the right side and back along the bottom, so the outline closes without crossing
    // itself as long as the skyline stays above bottom.
    out.push_back(f.P(x1, bottom));
    out.push_back(f.P(x0, bottom));
    return out;
}

// A rounded lump of stone or earth: a wobbly circle.
Contour Lump(const Frame& f, Vec2 at, Vec2 radii, Dice& dice, int points = 9)
{
    Contour out;
    // A random first angle keeps lumps with the same number of points from looking alike.
    float turn = dice.Range(0, 6.28f);
    for (int i = 0; i < points; ++i)
    {
        float a = turn + 6.2831853f * i / points;
        // Each corner lies between 0.8 and 1.1 of the given radii, so a lump can reach a tenth
        // beyond them. Fewer points make it angular, which is why the basalt and rubble ask for 6.
        // A lump uses points + 1 draws.
        float r = dice.Range(0.8f, 1.1f);
        out.push_back(f.P(at.x + std::cos(a) * radii.x * r, at.y + std::sin(a) * radii.y * r));
    }
    return out;
}

// Centre and radius are in pixels, so callers convert first. The rim is the same colour with alpha
// 0, so the light fades out with no visible edge.
void Glow(Painter& p, Vec2 centre, float radius, Color color)
{
    p.FillCircle(centre, radius, Paint::Radial(centre, radius, color, color.WithAlpha(0)));
}

// Selects the landscape that TopPicture paints below the sky; a new value needs a case in its
// switch.
enum class Far
{
    Hills,
    Mesas,
    Peaks,
    Woods,
    Volcano
};

// Selects the scenery that BackPicture scatters over the field. It is independent of Far, so a
// place could pair any landscape with any ground.
enum class Ground
{
    Meadow,
    Sand,
    Snow,
    Marsh,
    Ash
};

// Selects the faint pattern that TileMotif draws; both tiles of a place share it.
enum class Motif
{
    Clover,
    Ripples,
    Snowflake,
    Rings,
    Facets
};

// Colours and weather marks for one castle. The whole castle reads them from the table, while
// CastleFallen works on a darkened copy, so the table itself stays unchanged. The three flags
// default to false and are named in the table only where they are set.
struct CastleLook
{
    Color stoneLight, stoneDark, mortar;
    Color roof, roofDark;
    Color banner, trim;
    Color wood;
    // Fills the window openings whether lit or not; when lit is set it also colours the glow
    // around them.
    Color window;
    bool lit = false;  // windows glow with lamplight
    bool snow = false; // snow on every top edge
    bool moss = false; // moss along the foot of the walls
};

// Everything that sets one battle setting apart. The painters read it and hold no colours per
// place of their own, beyond fixed touches such as tree trunks, snow and lava.
struct Place
{
    // Each picture starts its own dice from this: the sky uses it as it is, the moss adds 7, the
    // ruin 13 and the field 100. A change to one picture's draws therefore leaves the others
    // alone.
    uint32_t seed;
    // Sky from the zenith down to the horizon; a sun or moon with its glow; stars and clouds.
    Color zenith, midSky, horizon;
    // The disc's colour is also mixed into the dune crests of the desert.
    Color sun, sunGlow;
    // World x, height in the sky band; clear of the counters and buttons above the board.
    Vec2 sunAt;
    // In world units. Zero paints no disc but still a glow, as the volcano's place does to light
    // its crater.
    float sunRadius;
    // Adds the darker patches to the disc; the glow is drawn the same way for sun and moon.
    bool moon;
    int stars;
    Color cloud;
    int clouds;
    Far far;
    // The farther and the nearer layer of the landscape in the sky band. The near one usually runs
    // into groundFar lower down, which ties the band to the field.
    Color farColor, nearColor;
    // The field from far to near, its path, its scenery colours, and the courtyard's paving.
    Ground ground;
    // The far colour is used at the horizon and the near one by the courtyard; the rows between
    // are mixed by height.
    Color groundFar, groundNear;
    Color path, pathEdge;
    // What these four stand for depends on the ground: accent is a petal in the meadow, the cactus
    // in the desert and the glowing lights in the marsh. Check the matching painter before
    // changing one.
    Color detail, detailDark, accent, accent2;
    // Each stone gets a random mix of pave and paveLight; paveGap lies beneath them and shows in
    // the joints.
    Color pave, paveLight, paveGap;
    CastleLook castle;
    Color tile1, tile2;
    Motif motif;
};

// A place's position here is the index that BackdropSet and FallenCastle take, and the first entry
// also serves indices out of range. The named initialisers must follow the member order of Place
// and CastleLook, and a member left out takes its default. The table is built once, on the first
// call.
const std::array<Place, kBackdropSetCount>& Places()
{
    static const std::array<Place, kBackdropSetCount> places{{
        // Green meadow at noon.
        {.seed = 11,
         .zenith = Color::Hex(0x3d96dc),
         .midSky = Color::Hex(0x7cc3ef),
         .horizon = Color::Hex(0xd4f0fb),
         .sun = Color::Hex(0xfff8d2),
         .sunGlow = Color::Hex(0xfff3b0, 0.55f),
         .sunAt = {4.3f, 2.9f},
         .sunRadius = 0.42f,
         .moon = false,
         .stars = 0,
         .cloud = Color::Hex(0xffffff),
         .clouds = 4,
         .far = Far::Hills,
         .farColor = Color::Hex(0x94cf8e),
         .nearColor = Color::Hex(0x6cb85a),
         .ground = Ground::Meadow,
         .groundFar = Color::Hex(0x86c866),
         .groundNear = Color::Hex(0x5da54a),
         .path = Color::Hex(0xdcc58e),
         .pathEdge = Color::Hex(0xb39a64),
         .detail = Color::Hex(0x3f8a38),
         .detailDark = Color::Hex(0x2f6a2c),
         .accent = Color::Hex(0xfff1a0),
         .accent2 = Color::Hex(0xff9fb8),
         .pave = Color::Hex(0x9c9686),
         .paveLight = Color::Hex(0xb8b2a2),
         .paveGap = Color::Hex(0x6c675c),
         .castle = {.stoneLight = Color::Hex(0xd3d6dc),
                    .stoneDark = Color::Hex(0x8e95a1),
                    .mortar = Color::Hex(0x6d7482),
                    .roof = Color::Hex(0x4779cf),
                    .roofDark = Color::Hex(0x2b4d93),
                    .banner = Color::Hex(0xd8384e),
                    .trim = Color::Hex(0xf2c94c),
                    .wood = Color::Hex(0x8f5e34),
                    .window = Color::Hex(0x2c3448)},
         .tile1 = Color::Hex(0x4b5f8c),
         .tile2 = Color::Hex(0x3e4f7a),
         .motif = Motif::Clover},
        // Desert at dusk.
        {.seed = 23,
         .zenith = Color::Hex(0x2c2966),
         .midSky = Color::Hex(0xb0507c),
         .horizon = Color::Hex(0xffa95c),
         .sun = Color::Hex(0xffd77e),
         .sunGlow = Color::Hex(0xff9a4a, 0.6f),
         .sunAt = {-0.2f, 1.35f},
         .sunRadius = 0.75f,
         .moon = false,
         .stars = 14,
         .cloud = Color::Hex(0xf08a7a),
         .clouds = 3,
         .far = Far::Mesas,
         .farColor = Color::Hex(0xb46470),
         .nearColor = Color::Hex(0xd58a60),
         .ground = Ground::Sand,
         .groundFar = Color::Hex(0xe2a466),
         .groundNear = Color::Hex(0xc98755),
         .path = Color::Hex(0xeebd84),
         .pathEdge = Color::Hex(0xb77b4c),
         .detail = Color::Hex(0xb0744a),
         .detailDark = Color::Hex(0x7e4f38),
         .accent = Color::Hex(0x5f8048),
         .accent2 = Color::Hex(0x8c5a44),
         .pave = Color::Hex(0xb88c62),
         .paveLight = Color::Hex(0xcda47a),
         .paveGap = Color::Hex(0x7f5c40),
         .castle = {.stoneLight = Color::Hex(0xf0cd96),
                    .stoneDark = Color::Hex(0xb98e5c),
                    .mortar = Color::Hex(0x94703f),
                    .roof = Color::Hex(0xc95a3a),
                    .roofDark = Color::Hex(0x8a3524),
                    .banner = Color::Hex(0x2a9d8f),
                    .trim = Color::Hex(0xf6e6bf),
                    .wood = Color::Hex(0x7a4a2a),
                    .window = Color::Hex(0x3a2230)},
         .tile1 = Color::Hex(0x574c83),
         .tile2 = Color::Hex(0x483f71),
         .motif = Motif::Ripples},
        // Snowy pass at dawn.
        {.seed = 37,
         .zenith = Color::Hex(0x6a8ad0),
         .midSky = Color::Hex(0xc7b5e2),
         .horizon = Color::Hex(0xffd3bb),
         .sun = Color::Hex(0xfff2d6),
         .sunGlow = Color::Hex(0xffc8b0, 0.6f),
         .sunAt = {5.4f, 2.05f},
         .sunRadius = 0.4f,
         .moon = false,
         .stars = 6,
         .cloud = Color::Hex(0xfbe2ea),
         .clouds = 3,
         .far = Far::Peaks,
         .farColor = Color::Hex(0xa9b5d9),
         .nearColor = Color::Hex(0x8397c4),
         .ground = Ground::Snow,
         .groundFar = Color::Hex(0xe9eff9),
         .groundNear = Color::Hex(0xd0dcee),
         .path = Color::Hex(0xc2cfe4),
         .pathEdge = Color::Hex(0xa5b5d2),
         .detail = Color::Hex(0x3d6256),
         .detailDark = Color::Hex(0x2a463f),
         .accent = Color::Hex(0xffffff),
         .accent2 = Color::Hex(0x8190a8),
         .pave = Color::Hex(0x8f99aa),
         .paveLight = Color::Hex(0xaab3c4),
         .paveGap = Color::Hex(0x636c7d),
         .castle = {.stoneLight = Color::Hex(0xb2bdcf),
                    .stoneDark = Color::Hex(0x6f7c93),
                    .mortar = Color::Hex(0x5a657a),
                    .roof = Color::Hex(0x52607c),
                    .roofDark = Color::Hex(0x333c53),
                    .banner = Color::Hex(0xe8b43a),
                    .trim = Color::Hex(0x2b4d93),
                    .wood = Color::Hex(0x6f4a30),
                    .window = Color::Hex(0x2a3040),
                    .snow = true},
         .tile1 = Color::Hex(0x56749b),
         .tile2 = Color::Hex(0x486489),
         .motif = Motif::Snowflake},
        // Swamp forest at night.
        {.seed = 41,
         .zenith = Color::Hex(0x0a112e),
         .midSky = Color::Hex(0x18284a),
         .horizon = Color::Hex(0x2f4d5c),
         .sun = Color::Hex(0xf4f1d8),
         .sunGlow = Color::Hex(0xc8e0e8, 0.35f),
         .sunAt = {4.2f, 3.0f},
         .sunRadius = 0.36f,
         .moon = true,
         .stars = 60,
         .cloud = Color::Hex(0x2c3e5a),
         .clouds = 2,
         .far = Far::Woods,
         .farColor = Color::Hex(0x1d3a44),
         .nearColor = Color::Hex(0x17302f),
         .ground = Ground::Marsh,
         .groundFar = Color::Hex(0x2c4b3c),
         .groundNear = Color::Hex(0x22392f),
         .path = Color::Hex(0x4b4a37),
         .pathEdge = Color::Hex(0x34352a),
         .detail = Color::Hex(0x3e6a3c),
         .detailDark = Color::Hex(0x1b3446),
         .accent = Color::Hex(0xf2f08a),
         .accent2 = Color::Hex(0x7a4a36),
         .pave = Color::Hex(0x404b49),
         .paveLight = Color::Hex(0x53615d),
         .paveGap = Color::Hex(0x252d2c),
         .castle = {.stoneLight = Color::Hex(0x7b8b85),
                    .stoneDark = Color::Hex(0x46534f),
                    .mortar = Color::Hex(0x323c3a),
                    .roof = Color::Hex(0x355440),
                    .roofDark = Color::Hex(0x1e3327),
                    .banner = Color::Hex(0x8b50c0),
                    .trim = Color::Hex(0xdccdf2),
                    .wood = Color::Hex(0x5a3e2a),
                    .window = Color::Hex(0xffd47c),
                    .lit = true,
                    .moss = true},
         .tile1 = Color::Hex(0x2f5a68),
         .tile2 = Color::Hex(0x274c59),
         .motif = Motif::Rings},
        // Volcano at evening.
        {.seed = 53,
         .zenith = Color::Hex(0x26101e),
         .midSky = Color::Hex(0x752a2c),
         .horizon = Color::Hex(0xe2733c),
         .sun = Color::Hex(0xffb060),
         .sunGlow = Color::Hex(0xff7a30, 0.5f),
         .sunAt = {4.6f, 2.75f},
         .sunRadius = 0,
         .moon = false,
         .stars = 0,
         .cloud = Color::Hex(0x4a2a30),
         .clouds = 3,
         .far = Far::Volcano,
         .farColor = Color::Hex(0x4a2c34),
         .nearColor = Color::Hex(0x3a2429),
         .ground = Ground::Ash,
         .groundFar = Color::Hex(0x5e423c),
         .groundNear = Color::Hex(0x42302e),
         .path = Color::Hex(0x6e544a),
         .pathEdge = Color::Hex(0x4a3530),
         .detail = Color::Hex(0xc8642a),
         .detailDark = Color::Hex(0x29232a),
         .accent = Color::Hex(0xff8a2a),
         .accent2 = Color::Hex(0xe0a040),
         .pave = Color::Hex(0x4c3e3e),
         .paveLight = Color::Hex(0x605050),
         .paveGap = Color::Hex(0x2c2222),
         .castle = {.stoneLight = Color::Hex(0x77717e),
                    .stoneDark = Color::Hex(0x47424f),
                    .mortar = Color::Hex(0x33303a),
                    .roof = Color::Hex(0xa3312c),
                    .roofDark = Color::Hex(0x661c1b),
                    .banner = Color::Hex(0xf08a24),
                    .trim = Color::Hex(0x2a1c24),
                    .wood = Color::Hex(0x5c3a28),
                    .window = Color::Hex(0xffb454),
                    .lit = true},
         .tile1 = Color::Hex(0x45486c),
         .tile2 = Color::Hex(0x3a3c5b),
         .motif = Motif::Facets},
    }};
    return places;
}

// ---- The sky band ----

void Clouds(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // A touch of the sky shows through.
    const Color lit = Mix(place.midSky, place.cloud, 0.85f), shade = Mix(lit, place.midSky, 0.3f);
    // The width is cut into equal slots with one cloud in each, so chance cannot pile them up:
    // with 4 clouds a slot is 2.75 units and the first cloud's centre falls between about -2.5 and
    // -0.9.
    for (int i = 0; i < place.clouds; ++i)
    {
        float x = -2.8f + (i + dice.Range(0.1f, 0.7f)) * (11.0f / std::max(place.clouds, 1));
        float y = dice.Range(3.4f, 5.6f);
        float w = dice.Range(0.9f, 1.5f);
        // A flat-bottomed cloud of puffs: the shade first, the lit puffs over it a little higher.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Position and width were drawn before the passes, so both paint the same shape. The
            // second lies 0.05 units higher and leaves a rim of shade along the underside.
            Color c = pass == 0 ? shade : lit;
            float lift = pass == 0 ? 0 : 0.05f;
            // The corner radius of 0.12 is half the bar's height of 0.24, which rounds its ends
            // completely.
            p.FillRoundRect(f.R(x - w, y + 0.22f + lift, x + w, y - 0.02f + lift), f.L(0.12f), c);
            p.FillCircle(f.P(x - w * 0.45f, y + 0.26f + lift), f.L(w * 0.34f), c);
            p.FillCircle(f.P(x + w * 0.1f, y + 0.38f + lift), f.L(w * 0.42f), c);
            p.FillCircle(f.P(x + w * 0.6f, y + 0.24f + lift), f.L(w * 0.28f), c);
        }
    }
}

void Stars(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (int i = 0; i < place.stars; ++i)
    {
        Vec2 at = f.P(dice.Range(-3.4f, 8.4f), dice.Range(2.6f, 6.4f));
        // In pixels, not world units.
        float r = dice.Range(1.0f, 2.4f);
        Color c = Color::Hex(0xfff8e0, dice.Range(0.45f, 0.95f));
        p.FillCircle(at, r, c);
        // With radii spread evenly from 1.0 to 2.4, about one star in five is large enough for the
        // faint cross of rays.
        if (r > 2.1f)
        {
            p.Line({at.x - 3 * r, at.y}, {at.x + 3 * r, at.y}, 1, c.WithAlpha(0.5f));
            p.Line({at.x, at.y - 3 * r}, {at.x, at.y + 3 * r}, 1, c.WithAlpha(0.5f));
        }
    }
}

void Sun(Painter& p, const Frame& f, const Place& place)
{
    Vec2 at = f.P(place.sunAt);
    // The glow is 3.2 times the disc's radius but is worked out from at least 0.4, so a place with
    // radius 0 still gets a glow of 1.28 units.
    Glow(p, at, f.L(std::max(place.sunRadius, 0.4f) * 3.2f), place.sunGlow);
    if (place.sunRadius <= 0)
        return;
    float r = f.L(place.sunRadius);
    p.FillCircle(at, r, place.sun);
    if (place.moon)
    {
        // A few soft seas on the moon's face.
        Color sea = Mix(place.sun, Color::Hex(0x9aa6b8), 0.45f);
        // Offsets and sizes are fractions of the disc's radius, so the patches keep their places
        // on the face at any size.
        p.FillCircle({at.x - r * 0.3f, at.y - r * 0.2f}, r * 0.28f, sea);
        p.FillCircle({at.x + r * 0.35f, at.y + r * 0.25f}, r * 0.2f, sea);
        p.FillCircle({at.x + r * 0.1f, at.y - r * 0.5f}, r * 0.12f, sea);
    }
}

// Rolling hills with round trees.
void Hills(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // Kept as a function because it is used twice, for the ridge itself and to stand the far trees
    // on it.
    auto far = [](float x) { return 1.75f + 0.32f * std::sin(x * 0.8f + 0.6f) + 0.14f * std::sin(x * 2.1f); };
    p.FillPolygon(
        Ridge(f, -3.5f, 8.5f, 0, far),
        Paint::Linear(f.P(0, 2.2f), f.P(0, 0.6f), Mix(place.farColor, place.horizon, 0.25f), place.farColor));
    auto near = [](float x)
    { return 1.0f + 0.3f * std::sin(x * 0.6f + 2.4f) + 0.1f * std::sin(x * 1.7f + 1); };
    // These go in before the near hills, which can then cover the lower ones. Each tree has its
    // own step of 0.85 plus a small random shift, so the row is uneven but has no large holes.
    for (int i = 0; i < 14; ++i)
    {
        float x = -3.3f + i * 0.85f + dice.Range(0, 0.4f);
        // Set slightly into the hill, so no sky shows between tree and ground.
        float y = far(x) - 0.05f;
        float r = dice.Range(0.1f, 0.16f);
        p.FillCircle(f.P(x, y + r * 0.8f), f.L(r), Mix(place.farColor, place.detail, 0.45f));
    }
    // The gradient ends in the field's far colour, so the faded bottom of the band meets the
    // ground behind it in the same tone.
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, near),
                  Paint::Linear(f.P(0, 1.4f), f.P(0, 0.1f), place.nearColor, place.groundFar));
    for (int i = 0; i < 9; ++i)
    {
        float x = -3.2f + i * 1.35f + dice.Range(0, 0.6f);
        float y = near(x) - 0.05f;
        float r = dice.Range(0.17f, 0.26f);
        p.Line(f.P(x, y), f.P(x, y + r), f.L(0.06f), Color::Hex(0x7a5434));
        p.FillCircle(f.P(x, y + r * 1.5f), f.L(r), place.detail);
        // A lighter spot up and to the left makes the flat circle look round.
        p.FillCircle(f.P(x - r * 0.3f, y + r * 1.75f), f.L(r * 0.45f),
                     Mix(place.detail, Color::White(), 0.18f));
    }
}

// Flat-topped mesas far away and soft dunes near.
void Mesas(Painter& p, const Frame& f, const Place& place)
{
    // One gradient, tied to height and not to a shape, serves both mesas, so they share the same
    // haze. This landscape is drawn without dice.
    Paint far =
        Paint::Linear(f.P(0, 2.6f), f.P(0, 0.8f), Mix(place.farColor, place.horizon, 0.2f), place.farColor);
    p.FillPolygon(f.C({{-3.5f, 0.5f},
                       {-3.5f, 2.3f},
                       {-2.4f, 2.45f},
                       {-1.9f, 2.4f},
                       {-1.5f, 1.2f},
                       {-0.6f, 1.1f},
                       {-0.6f, 0.5f}}),
                  far);
    p.FillPolygon(f.C({{4.4f, 0.5f},
                       {4.9f, 1.25f},
                       {5.3f, 2.05f},
                       {6.9f, 2.1f},
                       {7.3f, 1.5f},
                       {8.5f, 1.4f},
                       {8.5f, 0.5f}}),
                  far);
    // Never lower than 1.03, so it hides the flat bottoms of the mesas at 0.5.
    auto back = [](float x) { return 1.15f + 0.12f * std::sin(x * 1.3f + 0.4f); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, back), Mix(place.farColor, place.nearColor, 0.45f));
    auto dunes = [](float x)
    { return 0.85f + 0.32f * std::sin(x * 0.75f + 1.1f) + 0.1f * std::sin(x * 2.3f); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, dunes),
                  Paint::Linear(f.P(0, 1.2f), f.P(0, 0.1f), place.nearColor, place.groundFar));
    // Low light catches the dune crests.
    Contour crest;
    // Follows the same curve as the dunes but 0.02 lower, so the light line lies on the sand
    // rather than in the sky.
    for (float x = -3.5f; x <= 8.5f; x += 0.05f)
        crest.push_back(f.P(x, dunes(x) - 0.02f));
    p.Polyline(crest, f.L(0.04f), Mix(place.nearColor, place.sun, 0.5f));
}

// Snowy peaks catching the dawn, pines at their feet.
void Peaks(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    struct Peak
    {
        // Height is measured from the base of the range, and half is half the width at that base.
        float x, height, half;
    };
    // Paints one range from its list of peaks: the body, the shaded left face, then the cap. Later
    // peaks overlap earlier ones.
    auto mountains = [&](const std::vector<Peak>& peaks, Color body, Color shade, float base)
    {
        for (const Peak& k : peaks)
        {
            Vec2 apex{k.x, base + k.height};
            Vec2 l{k.x - k.half, base}, r{k.x + k.half, base};
            p.FillPolygon(f.C({l, apex, r}), body);
            // The shaded face away from the rising sun.
            p.FillPolygon(f.C({apex, {k.x - k.half * 0.15f, base}, l}), shade);
            // The snowcap, with a ragged lower edge.
            float t = 0.38f;
            // Going the same share down in height and out in width keeps the cap's corners on the
            // slopes. The peak at 2.9 has its apex at 3.6, so its cap begins 0.722 to each side at
            // a height of about 2.57.
            Vec2 cl{apex.x - k.half * t, apex.y - k.height * t},
                cr{apex.x + k.half * t, apex.y - k.height * t};
            p.FillPolygon(f.C({apex,
                               cr,
                               {apex.x + k.half * 0.16f, cr.y + 0.1f},
                               {apex.x, cr.y - 0.05f},
                               {apex.x - k.half * 0.2f, cl.y + 0.08f},
                               cl}),
                          Color::Hex(0xfbf7fb));
            // Tints the right side of the cap, opposite the shaded face.
            p.FillPolygon(f.C({apex, {apex.x + k.half * 0.05f, cr.y + 0.1f}, cr}),
                          Color::Hex(0xffdfe6, 0.8f));
        }
    };
    // The far range is mixed with the horizon's colour and painted first, so the nearer, lower
    // range stands in front of it.
    mountains(
        {{-2.6f, 2.3f, 1.6f}, {0.2f, 2.0f, 1.5f}, {2.9f, 2.7f, 1.9f}, {6.3f, 2.2f, 1.7f}, {8.6f, 1.9f, 1.3f}},
        Mix(place.farColor, place.horizon, 0.15f), Mix(place.farColor, place.zenith, 0.25f), 0.9f);
    mountains({{-1.3f, 1.2f, 1.3f}, {1.6f, 1.0f, 1.2f}, {4.6f, 1.3f, 1.4f}, {7.4f, 1.1f, 1.2f}},
              place.nearColor, Mix(place.nearColor, place.zenith, 0.3f), 0.5f);
    // Starts at 0.55, just above the near range's base of 0.5, and so covers the straight lower
    // edges of its triangles.
    p.FillRect(f.R(-3.5f, 0.55f, 8.5f, 0),
               Paint::Linear(f.P(0, 0.55f), f.P(0, 0), place.nearColor, place.groundFar));
    for (int i = 0; i < 22; ++i)
    {
        float x = -3.4f + i * 0.56f + dice.Range(0, 0.3f);
        float h = dice.Range(0.35f, 0.6f);
        Color c = Mix(place.detail, place.nearColor, 0.35f);
        for (int tier = 0; tier < 3; ++tier)
        {
            // Each tier starts 0.28 of the height above the last but is 0.45 tall, so the three
            // overlap into one tree while they narrow from 0.3 to 0.16 of the height.
            float y = 0.25f + tier * h * 0.28f, half = h * (0.3f - tier * 0.07f);
            p.FillPolygon(f.C({{x - half, y}, {x, y + h * 0.45f}, {x + half, y}}), c);
        }
    }
}

// A wall of dark treetops, mist in front of it.
void Woods(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // A treeline: overlapping crowns of random size along base, then a rectangle that fills
    // everything below them. Each step takes a draw of its own, so the number of crowns varies
    // with the seed.
    auto canopy = [&](float base, float rMin, float rMax, Color c, float spacing)
    {
        for (float x = -3.7f; x < 8.8f; x += spacing * dice.Range(0.7f, 1.2f))
        {
            float r = dice.Range(rMin, rMax);
            p.FillCircle(f.P(x, base + r * dice.Range(0.2f, 0.7f)), f.L(r), c);
        }
        p.FillRect(f.R(-3.5f, base + 0.02f, 8.5f, 0), c);
    };
    canopy(1.7f, 0.3f, 0.55f, place.farColor, 0.38f);
    // Lies between the two treelines in painting order, so the far wood is veiled while the near
    // one stands clear of the mist.
    p.FillEllipse(
        f.P(2.5f, 1.25f), {f.L(7), f.L(0.32f)},
        Paint::Radial(f.P(2.5f, 1.25f), f.L(7), Color::Hex(0x7fa8ac, 0.3f), Color::Hex(0x7fa8ac, 0)));
    canopy(0.95f, 0.35f, 0.62f, place.nearColor, 0.5f);
    // Bare dead trees standing out of the marsh.
    for (float x : {-2.2f, 3.9f, 7.6f})
    {
        // Darker than the near treeline, so the bare trunks stand out against it.
        Color c = Mix(place.nearColor, Color::Black(), 0.35f);
        p.Line(f.P(x, 0.6f), f.P(x + 0.05f, 2.2f), f.L(0.09f), c);
        p.Line(f.P(x + 0.03f, 1.6f), f.P(x + 0.4f, 2.05f), f.L(0.05f), c);
        p.Line(f.P(x + 0.04f, 1.9f), f.P(x - 0.3f, 2.3f), f.L(0.04f), c);
    }
    p.FillRect(f.R(-3.5f, 0.5f, 8.5f, 0),
               Paint::Linear(f.P(0, 0.5f), f.P(0, 0), place.nearColor, place.groundFar));
    // Small points of light scattered over the lower part of the wood, painted last so that
    // nothing covers them.
    for (int i = 0; i < 14; ++i)
        Glow(p, f.P(dice.Range(-3.3f, 8.3f), dice.Range(0.4f, 1.6f)), f.L(0.07f),
             place.accent.WithAlpha(0.8f));
}

// A smoking volcano with glowing lava, dark ridges around it.
void Volcano(Bitmap& bmp, Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // The last of the evening light along the horizon.
    TintRows(bmp, f, -3.5f, 2.8f, 8.5f, 1.0f, place.horizon, 0, 0.75f);
    auto ridge = [](float x) { return 1.25f + 0.2f * std::sin(x * 1.9f) + 0.12f * std::sin(x * 4.3f + 1); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, ridge), Mix(place.farColor, place.horizon, 0.25f));

    // The same point as sunAt in the volcano's place. Sun has already painted its glow there, so
    // moving the cone means changing the table as well.
    const float cx = 4.6f, summit = 2.75f;
    // Smoke from the crater, leaning with the wind, drawn on its own layer so the puffs merge.
    Bitmap smoke(bmp.Width(), bmp.Height());
    {
        Painter s(smoke);
        for (int i = 0; i < 16; ++i)
        {
            // Runs from 0 at the crater to 1 at the last puff; on the way the smoke drifts 2.2
            // units left, rises 3.4 and grows from radius 0.25 to 0.8.
            float t = i / 15.0f;
            Vec2 at{cx - 0.2f - t * 2.2f + dice.Range(-0.15f, 0.15f), summit + 0.2f + t * 3.4f};
            s.FillCircle(f.P(at), f.L(0.25f + t * 0.55f), Mix(Color::Hex(0x3a2a30), Color::Hex(0x6a4a4c), t));
        }
    }
    // The opacity is applied once to the finished layer. Puffs painted at 0.8 straight onto the
    // sky would show a darker patch wherever two overlap.
    bmp.Composite(smoke, 0, 0, 0.8f);
    // Painted before the cone, which then covers its lower half and leaves the light rising from
    // behind the rim.
    Glow(p, f.P(cx, summit + 0.1f), f.L(1.3f), Color::Hex(0xff7a30, 0.55f));

    // The two middle points dip below the summit and form the crater's notch.
    Contour cone = f.C({{cx - 3.2f, 0.4f},
                        {cx - 0.45f, summit},
                        {cx - 0.2f, summit - 0.12f},
                        {cx + 0.2f, summit - 0.1f},
                        {cx + 0.45f, summit},
                        {cx + 3.4f, 0.4f}});
    // Runs across and not down: the left flank is tinted by the horizon, the right one falls into
    // shade.
    p.FillPolygon(cone, Paint::Linear(f.P(cx - 1.5f, 0), f.P(cx + 1.5f, 0),
                                      Mix(place.farColor, place.horizon, 0.12f),
                                      Mix(place.farColor, Color::Black(), 0.25f)));
    // Lava running down from the crater.
    for (const std::vector<Vec2>& stream :
         {std::vector<Vec2>{{cx - 0.1f, summit - 0.08f},
                            {cx - 0.35f, summit - 0.6f},
                            {cx - 0.3f, summit - 1.1f},
                            {cx - 0.6f, summit - 1.7f}},
          std::vector<Vec2>{
              {cx + 0.15f, summit - 0.08f}, {cx + 0.4f, summit - 0.7f}, {cx + 0.75f, summit - 1.3f}}})
    {
        // A wide faint stroke under a narrow bright one makes the lava seem to glow.
        p.Polyline(f.C(stream), f.L(0.16f), Color::Hex(0xff6a20, 0.35f));
        p.Polyline(f.C(stream), f.L(0.06f), Color::Hex(0xffb040));
    }
    // Covers the upper ends of both streams, so they appear to spill out of the crater.
    p.FillEllipse(f.P(cx, summit - 0.08f), {f.L(0.26f), f.L(0.05f)}, Color::Hex(0xffd070));

    // Stays above 0.43, which hides the cone's straight foot at 0.4.
    auto near = [](float x) { return 0.75f + 0.22f * std::sin(x * 1.2f + 0.3f) + 0.1f * std::sin(x * 3.1f); };
    p.FillPolygon(Ridge(f, -3.5f, 8.5f, 0, near),
                  Paint::Linear(f.P(0, 1.0f), f.P(0, 0.1f), place.nearColor, place.groundFar));
    // Embers drifting up into the evening.
    for (int i = 0; i < 26; ++i)
    {
        // The heights start at the summit, so embers appear only in the sky, and more to the left
        // of the cone, the way the smoke leans.
        Vec2 at = f.P(dice.Range(cx - 3.5f, cx + 1.5f), dice.Range(summit, 6.2f));
        Glow(p, at, f.L(0.06f), place.accent.WithAlpha(0.7f));
        p.FillCircle(at, 1.4f, place.accent2);
    }
}

// Paints from far to near: sky, stars, sun, clouds, then the landscape over the lower part. Stars
// under the sun's disc are covered by it, and clouds can pass in front of it.
PictureRef TopPicture(const Place& place)
{
    // With the top at kTopHeight, unit y 0 falls on the bitmap's lower edge. The landscape's
    // heights are measured from there, not from the world's origin.
    Frame f{kTopPixels, kCastleCentre - kTopWidth / 2, kTopHeight};
    Bitmap bmp(int(kTopWidth * kTopPixels), int(kTopHeight * kTopPixels));
    // Along needs falling heights, so kTopHeight has to stay above 3.6.
    FillRows(bmp, f, {{kTopHeight, place.zenith}, {3.6f, place.midSky}, {1.2f, place.horizon}});
    Dice dice(place.seed);
    Painter p(bmp);
    Stars(p, f, place, dice);
    Sun(p, f, place);
    Clouds(p, f, place, dice);
    switch (place.far)
    {
    case Far::Hills:
        Hills(p, f, place, dice);
        break;
    case Far::Mesas:
        Mesas(p, f, place);
        break;
    case Far::Peaks:
        Peaks(p, f, place, dice);
        break;
    case Far::Woods:
        Woods(p, f, place, dice);
        break;
    case Far::Volcano:
        Volcano(bmp, p, f, place, dice);
        break;
    }
    // Comes last, because it has to thin out the landscape as well as the sky: the lowest 0.7
    // units, about 84 rows.
    FadeBottom(bmp, int(0.7f * kTopPixels));
    // Anchored at the middle of the lower edge, where the faded rows meet the field.
    return MakePicture(std::move(bmp), kTopPixels, {0.5f, 0});
}

// ---- The field ----

bool OnBoard(Vec2 at)
{
    // A point exactly on the border counts as outside.
    return at.x > kBoardLeft && at.x < kBoardRight && at.y > kBoardBottom && at.y < kBoardTop;
}

// The path the enemies come down: from the horizon, widening to the board's top edge.
float PathHalfWidth(float y)
{
    // Half the width is 2.6 at y 5 and 0.35 at y 10, with 1.475 halfway at 7.5; beyond those
    // heights it stays at the nearer value.
    return Lerp(2.6f, 0.35f, Clamp01((y - 5.0f) / 5.0f));
}

float PathCentre(float y)
{
    // Sways by at most 0.35 to either side of the castle's centre. Path and OnPath both use it, so
    // scenery keeps clear of the path as it is really drawn.
    return kCastleCentre + 0.35f * std::sin(y * 0.9f);
}

bool OnPath(Vec2 at)
{
    // The extra 0.15 leaves a verge, as a spot marks only the middle of a piece of scenery. Below
    // 5 no check is made.
    return at.y > 5.0f && std::abs(at.x - PathCentre(at.y)) < PathHalfWidth(at.y) + 0.15f;
}

// Places for scenery on the field, nearer ones larger; none on the board or on the path.
struct Spot
{
    Vec2 at;
    // Multiplies the sizes of whatever is drawn at this spot.
    float scale;
};

// Draws points and throws away those on the board or the path. It gives up after 20 tries for each
// spot asked for, so it may return fewer than count but cannot loop forever. It takes all its
// draws before the caller paints the first piece.
std::vector<Spot> Spots(Dice& dice, int count)
{
    std::vector<Spot> spots;
    for (int tries = 0; int(spots.size()) < count && tries < count * 20; ++tries)
    {
        // Most go to the strips beside the board, which both framings show.
        Vec2 at = dice.Next() < 0.65f
                      ? Vec2{dice.Next() < 0.5f ? dice.Range(-3.4f, -0.9f) : dice.Range(5.9f, 8.4f),
                             dice.Range(-0.7f, 9.6f)}
                      : Vec2{dice.Range(-3.4f, 8.4f), dice.Range(7.8f, 9.8f)};
        // Points in the side strips, left of -0.9 or right of 5.9, miss both the board and the
        // path, so the rejected ones come from the strip along the horizon.
        if (OnBoard(at) || OnPath(at))
            continue;
        // Shrinks with distance up the field: 1.0 at y -1, 0.65 at y 9.
        spots.push_back({at, 1.0f - 0.035f * (at.y + 1)});
    }
    // Far scenery first, so nearer pieces overlap it.
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.at.y > b.at.y; });
    return spots;
}

void Tuft(Painter& p, const Frame& f, Spot s, Color c)
{
    float h = 0.16f * s.scale;
    // Three blades from one root; the upright one is the tallest.
    for (float lean : {-0.09f, 0.0f, 0.08f})
        p.Line(f.P(s.at), f.P(s.at.x + lean * s.scale, s.at.y + h * (lean == 0 ? 1.2f : 0.9f)),
               f.L(0.03f * s.scale), c);
}

void Meadow(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 110))
    {
        // One roll picks the piece: 45 in 100 are grass tufts, 30 flowers, 15 bushes and the
        // remaining 10 stones. The thresholds add up, so moving one changes the share of its
        // neighbour too.
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.45f)
            Tuft(p, f, s, place.detail);
        else if (roll < 0.75f)
        {
            // Drawn once per flower, so its five petals match.
            Color petal = dice.Next() < 0.5f ? place.accent : place.accent2;
            for (int i = 0; i < 5; ++i)
            {
                float a = 6.2831853f * i / 5;
                p.FillCircle(f.P(s.at.x + std::cos(a) * 0.05f * k, s.at.y + std::sin(a) * 0.05f * k),
                             f.L(0.035f * k), petal);
            }
            p.FillCircle(f.P(s.at), f.L(0.025f * k), Color::Hex(0xf0a030));
        }
        else if (roll < 0.9f)
        {
            // A round bush with a lit side.
            p.FillEllipse(f.P(s.at.x, s.at.y - 0.04f * k), {f.L(0.22f * k), f.L(0.06f * k)},
                          Color::Hex(0, 0.18f));
            // The dark half goes first and the lighter one overlaps it, which gives the bush its
            // shaded left side.
            p.FillCircle(f.P(s.at.x - 0.1f * k, s.at.y + 0.08f * k), f.L(0.12f * k), place.detailDark);
            p.FillCircle(f.P(s.at.x + 0.08f * k, s.at.y + 0.1f * k), f.L(0.14f * k), place.detail);
            p.FillCircle(f.P(s.at.x + 0.02f * k, s.at.y + 0.14f * k), f.L(0.06f * k),
                         Mix(place.detail, Color::White(), 0.25f));
        }
        else
            p.FillPolygon(Lump(f, s.at, {0.09f * k, 0.06f * k}, dice), Color::Hex(0xb9b7a8));
    }
}

void Sand(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 90))
    {
        // 55 in 100 are ripples, 25 stones and 20 cacti.
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.55f)
        {
            // Wind ripples: short shallow arcs.
            Contour arc;
            for (int i = 0; i <= 8; ++i)
            {
                float t = i / 8.0f - 0.5f;
                // A parabola that is zero at both ends, t -0.5 and 0.5, and highest in the middle:
                // 0.25 * 0.12 = 0.03 units at full scale, over a length of 0.5.
                arc.push_back(f.P(s.at.x + t * 0.5f * k, s.at.y + (0.25f - t * t) * 0.12f * k));
            }
            p.Polyline(arc, f.L(0.025f * k), place.detail.WithAlpha(0.7f));
        }
        else if (roll < 0.8f)
            p.FillPolygon(Lump(f, s.at, {0.08f * k, 0.05f * k}, dice), place.accent2);
        else
        {
            // A small cactus with two arms.
            Color c = place.accent;
            // Here w is half the stem's width and also its corner radius, so the stem ends in
            // round caps.
            float h = 0.36f * k, w = 0.07f * k;
            p.FillEllipse(f.P(s.at.x, s.at.y - 0.02f), {f.L(0.12f * k), f.L(0.035f * k)},
                          Color::Hex(0, 0.18f));
            p.FillRoundRect(f.R(s.at.x - w, s.at.y + h, s.at.x + w, s.at.y), f.L(w), c);
            p.FillRoundRect(f.R(s.at.x - 0.17f * k, s.at.y + h * 0.7f, s.at.x - 0.1f * k, s.at.y + h * 0.35f),
                            f.L(0.035f * k), c);
            p.FillRoundRect(f.R(s.at.x + 0.1f * k, s.at.y + h * 0.8f, s.at.x + 0.17f * k, s.at.y + h * 0.45f),
                            f.L(0.035f * k), c);
            // Short bars join the two arms to the stem, which they would otherwise stand beside
            // with a gap.
            p.Line(f.P(s.at.x - 0.1f * k, s.at.y + h * 0.4f), f.P(s.at.x - w, s.at.y + h * 0.4f),
                   f.L(0.05f * k), c);
            p.Line(f.P(s.at.x + 0.1f * k, s.at.y + h * 0.5f), f.P(s.at.x + w, s.at.y + h * 0.5f),
                   f.L(0.05f * k), c);
        }
    }
}

// Three overlapping triangles that narrow upwards, on a short trunk with a bluish shadow. The
// tiers are painted from the bottom up, so each covers the tip of the one below.
void Pine(Painter& p, const Frame& f, Vec2 at, float k, Color c, bool snow)
{
    p.FillEllipse(f.P(at.x, at.y - 0.02f), {f.L(0.22f * k), f.L(0.05f * k)}, Color::Hex(0x5a6a90, 0.25f));
    p.Line(f.P(at), f.P(at.x, at.y + 0.12f * k), f.L(0.05f * k), Color::Hex(0x5a4030));
    for (int tier = 0; tier < 3; ++tier)
    {
        float y = at.y + 0.08f * k + tier * 0.14f * k, half = (0.22f - tier * 0.05f) * k;
        p.FillPolygon(f.C({{at.x - half, y}, {at.x, y + 0.26f * k}, {at.x + half, y}}), c);
        // The cap starts 0.17 up a tier 0.26 high, where the sides have closed to about 0.35 of
        // the half width, so its corners sit on the tier's edges.
        if (snow)
            p.FillPolygon(f.C({{at.x - half * 0.35f, y + 0.17f * k},
                               {at.x, y + 0.26f * k},
                               {at.x + half * 0.35f, y + 0.17f * k}}),
                          Color::Hex(0xffffff));
    }
}

void Snow(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 70))
    {
        // 45 in 100 are drifts, 30 pines and 25 rocks with a cap of snow.
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.45f)
        {
            // A drift: a soft mound with its blue shadow.
            p.FillEllipse(f.P(s.at.x + 0.03f, s.at.y - 0.03f), {f.L(0.3f * k), f.L(0.07f * k)},
                          place.pathEdge.WithAlpha(0.6f));
            // Covers all of the shadow but a strip at the lower right, since the shadow was
            // shifted that way.
            p.FillEllipse(f.P(s.at), {f.L(0.28f * k), f.L(0.07f * k)}, Color::Hex(0xfbfdff));
        }
        else if (roll < 0.75f)
            Pine(p, f, s.at, k * 1.2f, place.detail, true);
        else
        {
            p.FillPolygon(Lump(f, s.at, {0.11f * k, 0.08f * k}, dice), place.accent2);
            p.FillEllipse(f.P(s.at.x, s.at.y + 0.05f * k), {f.L(0.08f * k), f.L(0.03f * k)},
                          Color::Hex(0xffffff));
        }
    }
}

void Marsh(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 90))
    {
        // 20 in 100 are pools, 40 reeds, 25 floating lights and 15 toadstools.
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.2f)
        {
            // A pool with the moon's light on it and a lily pad.
            Vec2 r{f.L(0.34f * k), f.L(0.1f * k)};
            p.FillEllipse(f.P(s.at), r, place.detailDark);
            p.StrokeEllipse(f.P(s.at), {r.x * 0.7f, r.y * 0.55f}, f.L(0.015f), Color::Hex(0x8fc0cf, 0.45f));
            p.FillEllipse(f.P(s.at.x + 0.12f * k, s.at.y - 0.01f), {f.L(0.06f * k), f.L(0.025f * k)},
                          place.detail);
        }
        else if (roll < 0.6f)
        {
            // Reeds with their brown heads.
            for (float dx : {-0.05f, 0.0f, 0.06f})
            {
                // The tip leans further out than the root, and the lean also changes the height:
                // the left reed reaches 0.21, the middle one 0.26 and the right one 0.32 units at
                // full scale.
                Vec2 tip{s.at.x + dx * k * 1.4f, s.at.y + (0.26f + dx) * k};
                p.Line(f.P(s.at.x + dx * k, s.at.y), f.P(tip), f.L(0.02f * k), place.detail);
                if (dx == 0)
                    p.FillRoundRect(
                        f.R(tip.x - 0.02f * k, tip.y + 0.02f, tip.x + 0.02f * k, tip.y - 0.08f * k),
                        f.L(0.02f * k), place.accent2);
            }
        }
        else if (roll < 0.85f)
        {
            // Floats a fixed 0.2 units above its spot, whatever the scale; only the halo shrinks
            // with distance.
            Glow(p, f.P(s.at.x, s.at.y + 0.2f), f.L(0.09f * k), place.accent.WithAlpha(0.75f));
            p.FillCircle(f.P(s.at.x, s.at.y + 0.2f), f.L(0.015f), Color::Hex(0xfffbd0));
        }
        else
        {
            // A pale toadstool.
            p.Line(f.P(s.at), f.P(s.at.x, s.at.y + 0.08f * k), f.L(0.03f * k), Color::Hex(0xd8d0b8));
            p.FillEllipse(f.P(s.at.x, s.at.y + 0.09f * k), {f.L(0.07f * k), f.L(0.04f * k)},
                          Color::Hex(0xb86aa8));
        }
    }
}

void Ash(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    for (const Spot& s : Spots(dice, 80))
    {
        // 25 in 100 are cracks, 35 basalt, 25 shrubs and 15 plain embers.
        float roll = dice.Next();
        float k = s.scale;
        if (roll < 0.25f)
        {
            // A crack with lava glowing in it.
            Contour crack;
            Vec2 at = s.at;
            for (int i = 0; i < 5; ++i)
            {
                crack.push_back(f.P(at));
                // Moves right on every step and wanders slightly up or down, so the crack never
                // turns back on itself. Its four segments span between 0.2 and 0.56 units at full
                // scale.
                at = {at.x + dice.Range(0.05f, 0.14f) * k, at.y + dice.Range(-0.06f, 0.06f) * k};
            }
            p.Polyline(crack, f.L(0.07f * k), place.accent.WithAlpha(0.35f));
            p.Polyline(crack, f.L(0.022f * k), Color::Hex(0xffc060));
        }
        else if (roll < 0.6f)
        {
            // Basalt, its top catching the glow.
            p.FillPolygon(Lump(f, s.at, {0.13f * k, 0.09f * k}, dice, 6), place.detailDark);
            // A smaller lump set a little higher on the first; it has corners of its own, so the
            // lit top does not simply repeat the outline below.
            p.FillPolygon(Lump(f, {s.at.x - 0.02f * k, s.at.y + 0.04f * k}, {0.07f * k, 0.035f * k}, dice, 6),
                          Mix(place.detailDark, place.accent, 0.3f));
        }
        else if (roll < 0.85f)
        {
            // A dry shrub in autumn colours.
            p.FillCircle(f.P(s.at.x - 0.06f * k, s.at.y + 0.06f * k), f.L(0.08f * k),
                         Mix(place.detail, Color::Black(), 0.25f));
            p.FillCircle(f.P(s.at.x + 0.05f * k, s.at.y + 0.08f * k), f.L(0.09f * k), place.detail);
            p.FillCircle(f.P(s.at.x, s.at.y + 0.12f * k), f.L(0.04f * k), place.accent2);
        }
        else
            Glow(p, f.P(s.at), f.L(0.05f * k), place.accent.WithAlpha(0.8f));
    }
}

void Path(Painter& p, const Frame& f, const Place& place)
{
    // Both edges are kept apart as well as joined, because the edge lines are stroked only along
    // the sides and not across the path's ends.
    Contour left, right;
    for (float y = 4.8f; y <= 10.2f; y += 0.1f)
    {
        left.push_back(f.P(PathCentre(y) - PathHalfWidth(y), y));
        right.push_back(f.P(PathCentre(y) + PathHalfWidth(y), y));
    }
    Contour road = left;
    // The right edge is added backwards, so the outline goes up one side and down the other; added
    // forwards it would cross itself.
    road.insert(road.end(), right.rbegin(), right.rend());
    p.FillPolygon(
        road, Paint::Linear(f.P(0, 10.2f), f.P(0, 5), Mix(place.path, place.groundFar, 0.35f), place.path));
    p.Polyline(left, f.L(0.05f), place.pathEdge.WithAlpha(0.7f));
    p.Polyline(right, f.L(0.05f), place.pathEdge.WithAlpha(0.7f));
}

void Courtyard(Painter& p, const Frame& f, const Place& place, Dice& dice)
{
    // Stones 0.7 wide in rows of 0.4, with odd rows moved by half a stone. Each is drawn 0.03
    // smaller on every side, which leaves joints of 0.06 where the gap colour from FillRows shows.
    constexpr float kRow = 0.4f, kStone = 0.7f;
    int row = 0;
    // The castle always hides the paving right behind its wall.
    for (float y = kPavingTop; y > -7.2f; y -= kRow, ++row)
        for (float x = -3.6f - (row % 2) * kStone / 2; x < 8.6f; x += kStone)
            p.FillRoundRect(f.R(x + 0.03f, y - 0.03f, x + kStone - 0.03f, y - kRow + 0.03f), f.L(0.08f),
                            Mix(place.pave, place.paveLight, dice.Range(0, 1)));
}

// Paints the ground colours, the path, the scattered scenery, then the shadows and the paving. The
// landscape beyond the horizon is TopPicture's work.
PictureRef BackPicture(const Place& place)
{
    // The picture's middle lies at world y 3.5, whatever its height.
    const float top = 3.5f + kBackHeight / 2;
    Frame f{kBackPixels, kCastleCentre - kBackWidth / 2, top};
    Bitmap bmp(int(kBackWidth * kBackPixels), int(kBackHeight * kBackPixels));
    // The horizon melts into the field between 9.9 and 9.6. At the courtyard the two heights are
    // only 0.02 apart, about 2 pixels, so that border looks sharp.
    FillRows(bmp, f,
             {{top, place.horizon},
              {9.9f, place.horizon},
              {9.6f, place.groundFar},
              {kCourtyardTop + 0.02f, place.groundNear},
              {kCourtyardTop, place.paveGap}});
    Dice dice(place.seed + 100);
    Painter p(bmp);
    Path(p, f, place);
    // Comes after the path, so a piece standing beside it can overlap its edge.
    switch (place.ground)
    {
    case Ground::Meadow:
        Meadow(p, f, place, dice);
        break;
    case Ground::Sand:
        Sand(p, f, place, dice);
        break;
    case Ground::Snow:
        Snow(p, f, place, dice);
        break;
    case Ground::Marsh:
        Marsh(p, f, place, dice);
        break;
    case Ground::Ash:
        Ash(p, f, place, dice);
        break;
    }
    // The board rests on the field: a soft shadow along its bottom edge.
    TintRows(bmp, f, -0.55f, kBoardShadowTop, 5.55f, -0.8f, Color::Black(), 0.3f, 0);
    // Shares the scenery's dice, so the tones of the stones depend on how many draws the field
    // took before.
    Courtyard(p, f, place, dice);
    // Shade under the wall and towards the bottom of the view, where the castle's numbers sit.
    TintRows(bmp, f, -3.5f, -2.9f, 8.5f, -3.8f, Color::Black(), 0.3f, 0);
    // Deepens to 0.4 at y -6, and the next call carries on with an even 0.4, so the shade has no
    // step where the two meet.
    TintRows(bmp, f, -3.5f, -3.2f, 8.5f, -6, Color::Black(), 0, 0.4f);
    TintRows(bmp, f, -3.5f, -6, 8.5f, -7, Color::Black(), 0.4f, 0.4f);
    return MakePicture(std::move(bmp), kBackPixels);
}

// ---- The castle ----

Paint Stone(const Frame& f, const CastleLook& look, float yTop, float yBottom)
{
    // Only the heights matter, as the gradient runs straight down. The range may reach below the
    // shape being filled, which then shows just the lighter part.
    return Paint::Linear(f.P(0, yTop), f.P(0, yBottom), look.stoneLight, look.stoneDark);
}

// A stone face: the gradient, staggered courses of blocks, the outline.
void Masonry(Painter& p, const Frame& f, const CastleLook& look, float x0, float yTop, float x1,
             float yBottom)
{
    PixelRect face = f.R(x0, yTop, x1, yBottom);
    p.FillRect(face, Stone(f, look, yTop, yBottom));
    // The last course and its joints can run below the face, so the lines are held inside it.
    p.SetClip(face);
    constexpr float kCourse = 0.2f, kBlock = 0.42f;
    int row = 0;
    for (float y = yTop; y > yBottom; y -= kCourse, ++row)
    {
        p.Line(f.P(x0, y - kCourse), f.P(x1, y - kCourse), kDetail, look.mortar.WithAlpha(0.75f));
        // A lit top edge on every course.
        p.Line(f.P(x0, y - kCourse - 0.02f), f.P(x1, y - kCourse - 0.02f), 1.5f,
               look.stoneLight.WithAlpha(0.35f));
        // Odd rows start half a block further along, so joints never line up from one course to
        // the next.
        for (float x = x0 + (row % 2) * kBlock / 2 + kBlock * 0.6f; x < x1; x += kBlock)
            p.Line(f.P(x, y), f.P(x, y - kCourse), kDetail, look.mortar.WithAlpha(0.75f));
    }
    // The outline straddles the edge of the face; with the clip still on, its outer half would be
    // cut away.
    p.ClearClip();
    p.StrokeRect(face, kOutline, kInk);
}

// With dice, about half of them are knocked off.
void Merlons(Painter& p, const Frame& f, const CastleLook& look, float x0, float x1, float yTop,
             Dice* broken = nullptr)
{
    const float step = kMerlonWidth + kMerlonGap;
    // A row of n merlons needs n steps less one gap, so the gap is added before dividing. The wall
    // gives (7 + 0.17) / 0.45 = 15.9, thus 15 merlons.
    int count = int((x1 - x0 + kMerlonGap) / step);
    // Splits what is left over between both ends: 15 merlons take 6.58 of 7 units, so the row
    // starts 0.21 in from the wall's edge.
    float start = x0 + (x1 - x0 - (count * step - kMerlonGap)) / 2;
    for (int i = 0; i < count; ++i)
    {
        float x = start + i * step;
        // The dice are rolled for each merlon, standing or not, and about 45 in 100 are left out.
        if (broken && broken->Next() > 0.55f)
            continue;
        // Reaches 0.04 below the merlon's foot. The masonry painted afterwards covers that strip
        // and the lower outline, so merlon and wall join.
        PixelRect m = f.R(x, yTop, x + kMerlonWidth, yTop - kMerlonHeight - 0.04f);
        p.FillRect(m, Stone(f, look, yTop, yTop - 0.6f));
        p.StrokeRect(m, kOutline, kInk);
        if (look.snow)
            p.FillRoundRect(f.R(x - 0.03f, yTop + 0.05f, x + kMerlonWidth + 0.03f, yTop - 0.05f), f.L(0.05f),
                            Color::Hex(0xfbfdff));
    }
}

// The point is the middle of the opening. Its glow goes first, so the window stays crisp on top of
// it.
void Slit(Painter& p, const Frame& f, const CastleLook& look, Vec2 at, float height)
{
    PixelRect r = f.R(at.x - 0.055f, at.y + height / 2, at.x + 0.055f, at.y - height / 2);
    if (look.lit)
        Glow(p, f.P(at), f.L(height * 0.7f), look.window.WithAlpha(0.35f));
    p.FillRoundRect(r, f.L(0.05f), look.window);
    p.StrokeRoundRect(r, f.L(0.05f), kDetail, kInk);
}

Contour RoofShape(const Frame& f, float cx)
{
    // Slightly curved sides, flared eaves.
    Contour out;
    // The outline starts at the tip, goes down the right side and comes back up the left one.
    out.push_back(f.P(cx, kRoofTop));
    for (int i = 1; i <= 10; ++i)
    {
        // The half width follows 0.35 t² + 0.65 t, which reaches the full eaves at t 1 but only
        // 0.41 of them halfway down, where a straight roof would have 0.5. That bends the sides
        // inwards. Roof repeats this formula, so the two must change together.
        float t = i / 10.0f;
        out.push_back(
            f.P(cx + kRoofHalf * (t * t * 0.35f + t * 0.65f), kRoofTop - (kRoofTop - kTowerTop) * t));
    }
    for (int i = 10; i >= 1; --i)
    {
        float t = i / 10.0f;
        out.push_back(
            f.P(cx - kRoofHalf * (t * t * 0.35f + t * 0.65f), kRoofTop - (kRoofTop - kTowerTop) * t));
    }
    return out;
}

void Roof(Painter& p, const Frame& f, const CastleLook& look, float cx)
{
    Contour roof = RoofShape(f, cx);
    p.FillPolygon(roof,
                  Paint::Linear(f.P(cx - kRoofHalf, 0), f.P(cx + kRoofHalf, 0), look.roof, look.roofDark));
    // Rows of roof tiles.
    for (float t : {0.35f, 0.6f, 0.82f})
    {
        // The same curve as RoofShape, less 0.03, so the tile rows end just inside the outline.
        float y = kRoofTop - (kRoofTop - kTowerTop) * t,
              half = kRoofHalf * (t * t * 0.35f + t * 0.65f) - 0.03f;
        p.Line(f.P(cx - half, y), f.P(cx + half, y), kDetail, look.roofDark.WithAlpha(0.7f));
    }
    if (look.snow)
    {
        // The cap's corners lie on the roof's curve at 0.4 of the way down: 0.25 to each side at y
        // 0.75. The points between them make its lower edge ragged.
        float t = 0.4f, y = kRoofTop - (kRoofTop - kTowerTop) * t,
              half = kRoofHalf * (t * t * 0.35f + t * 0.65f);
        p.FillPolygon(f.C({{cx, kRoofTop},
                           {cx + half, y},
                           {cx + half * 0.4f, y + 0.05f},
                           {cx, y - 0.04f},
                           {cx - half * 0.5f, y + 0.06f},
                           {cx - half, y}}),
                      Color::Hex(0xfbfdff));
    }
    // Stroked after tiles and snow, so neither covers the outline.
    p.StrokePolygon(roof, kOutline, kInk);
    p.FillCircle(f.P(cx, kRoofTop), f.L(0.045f), look.trim);
}

// The slits sit at fixed heights and not relative to bottom. The ruin passes roof as false and
// gets the ledge with nothing on it.
void Tower(Painter& p, const Frame& f, const CastleLook& look, float cx, float bottom, bool roof)
{
    Masonry(p, f, look, cx - kTowerHalf, kTowerTop, cx + kTowerHalf, bottom);
    // The ledge the roof sits on.
    PixelRect ledge =
        f.R(cx - kTowerHalf - 0.06f, kTowerTop + 0.02f, cx + kTowerHalf + 0.06f, kTowerTop - 0.1f);
    // Painted over the top of the masonry and before the roof, so the eaves rest on it.
    p.FillRoundRect(ledge, f.L(0.03f), look.stoneDark);
    p.StrokeRoundRect(ledge, f.L(0.03f), kOutline, kInk);
    if (roof)
        Roof(p, f, look, cx);
    Slit(p, f, look, {cx, -0.45f}, 0.34f);
    Slit(p, f, look, {cx, -1.2f}, 0.3f);
}

void Gate(Painter& p, const Frame& f, const CastleLook& look, float bottom, bool broken)
{
    // Goes up the left side, round a half circle and down the right. The circle's radius is half,
    // so its centre lies that far below top.
    auto arch = [&](float half, float top)
    {
        Contour out{f.P(kCastleCentre - half, bottom)};
        for (int i = 0; i <= 20; ++i)
        {
            float a = kPi * (1 - i / 20.0f);
            out.push_back(f.P(kCastleCentre + std::cos(a) * half, top - half + std::sin(a) * half));
        }
        out.push_back(f.P(kCastleCentre + half, bottom));
        return out;
    };
    // Growing both the half width and the top by 0.1 keeps the circle's centre at -1.28, so the
    // stone frame is equally thick all round the arch.
    Contour frame = arch(kGateHalf + 0.1f, kGateTop + 0.1f);
    p.FillPolygon(frame, look.stoneDark);
    p.StrokePolygon(frame, kOutline, kInk);
    Contour door = arch(kGateHalf, kGateTop);
    if (broken)
    {
        p.FillPolygon(door, Paint::Linear(f.P(0, kGateTop), f.P(0, bottom), Color::Hex(0x0c0a10),
                                          Color::Hex(0x2a2226)));
        // What is left of the door: two planks hanging askew, one on the ground.
        p.FillPolygon(f.C({{2.05f, -1.0f}, {2.2f, -1.05f}, {2.42f, -1.9f}, {2.27f, -1.92f}}), look.wood);
        p.StrokePolygon(f.C({{2.05f, -1.0f}, {2.2f, -1.05f}, {2.42f, -1.9f}, {2.27f, -1.92f}}), kDetail,
                        kInk);
        p.FillPolygon(f.C({{2.9f, -0.95f}, {3.0f, -1.05f}, {2.75f, -1.7f}, {2.63f, -1.62f}}), look.wood);
        p.StrokePolygon(f.C({{2.9f, -0.95f}, {3.0f, -1.05f}, {2.75f, -1.7f}, {2.63f, -1.62f}}), kDetail,
                        kInk);
        p.StrokePolygon(door, kOutline, kInk);
        return;
    }
    p.FillPolygon(door, Paint::Linear(f.P(kCastleCentre - kGateHalf, 0), f.P(kCastleCentre + kGateHalf, 0),
                                      Mix(look.wood, Color::Black(), 0.25f), look.wood));
    // Four lines, at 2.2, 2.4, 2.6 and 2.8, divide the door into five planks.
    for (float x = kCastleCentre - kGateHalf + 0.2f; x < kCastleCentre + kGateHalf - 0.05f; x += 0.2f)
        p.Line(f.P(x, kGateTop - 0.02f), f.P(x, bottom), kDetail, Mix(look.wood, Color::Black(), 0.45f));
    for (float y : {-1.15f, -1.6f})
        p.Line(f.P(kCastleCentre - kGateHalf + 0.02f, y), f.P(kCastleCentre + kGateHalf - 0.02f, y),
               f.L(0.05f), Color::Hex(0x2c3038));
    p.FillCircle(f.P(kCastleCentre + 0.2f, -1.4f), f.L(0.04f), look.trim);
    p.StrokePolygon(door, kOutline, kInk);
}

void GateHouse(Painter& p, const Frame& f, const CastleLook& look, float bottom)
{
    // The body begins at the merlons' foot, 0.34 - 0.24 = 0.1. They are painted first, so the body
    // hides their lower edges.
    const float bodyTop = kGateHouseTop - kMerlonHeight;
    Merlons(p, f, look, kGateHouseLeft, kGateHouseRight, kGateHouseTop);
    Masonry(p, f, look, kGateHouseLeft, bodyTop, kGateHouseRight, bottom);
    // A round window above the gate.
    Vec2 at = f.P(kCastleCentre, -0.3f);
    if (look.lit)
        Glow(p, at, f.L(0.3f), look.window.WithAlpha(0.35f));
    p.FillCircle(at, f.L(0.12f), look.window);
    p.StrokeCircle(at, f.L(0.12f), kDetail, kInk);
}

void Banner(Painter& p, const Frame& f, const CastleLook& look, float cx, float length, float tilt = 0)
{
    const float top = -0.28f, half = 0.2f;
    // The lower edge's middle point is 0.14 higher than its corners, which cuts the cloth into two
    // tails.
    Contour cloth = f.C({{cx - half, top},
                         {cx + half, top},
                         {cx + half, top - length},
                         {cx, top - length + 0.14f},
                         {cx - half, top - length}});
    // Cloth and star turn about this same point, the middle of the rod, so the star keeps its
    // place on the cloth. The rod itself is not turned.
    Vec2 pivot = f.P(cx, top);
    cloth = Emblem::Transformed(cloth, pivot, tilt);
    p.FillPolygon(cloth, Paint::Linear(f.P(cx - half, 0), f.P(cx + half, 0), look.banner,
                                       Mix(look.banner, Color::Black(), 0.25f)));
    p.StrokePolygon(cloth, kDetail, kInk);
    Contour star =
        Emblem::Transformed(Emblem::Star(f.P(cx, top - 0.3f), f.L(0.11f), f.L(0.05f), 5), pivot, tilt);
    p.FillPolygon(star, look.trim);
    p.Line(f.P(cx - half - 0.05f, top + 0.01f), f.P(cx + half + 0.05f, top + 0.01f), f.L(0.05f), kInk);
}

// A dense row of patches along the foot, across wall and towers, then a few fainter ones higher up
// on the wall.
void Moss(Painter& p, const Frame& f, Dice& dice, float bottom)
{
    for (int i = 0; i < 26; ++i)
    {
        Vec2 at{dice.Range(-2.2f, 7.2f), bottom + dice.Range(0, 0.22f)};
        p.FillEllipse(f.P(at), {f.L(dice.Range(0.1f, 0.22f)), f.L(dice.Range(0.04f, 0.08f))},
                      Color::Hex(0x4f7a3a, 0.85f));
    }
    for (int i = 0; i < 8; ++i)
        p.FillEllipse(f.P(dice.Range(-1.0f, 6.0f), dice.Range(-1.4f, -0.4f)), {f.L(0.12f), f.L(0.05f)},
                      Color::Hex(0x4f7a3a, 0.6f));
}

// Rounds up, so a fraction of a pixel never cuts off the castle's edge. The height above the
// wall's top edge differs between the whole castle and the ruin.
Bitmap CastleBitmap(float above)
{
    return Bitmap(int(std::ceil(kCastleWidth * kCastlePixels)),
                  int(std::ceil((above + kCastleBelow) * kCastlePixels)));
}

PictureRef MakeCastlePicture(Bitmap bmp, float above)
{
    // Anchors the picture at the wall's top edge, as a share of the height from the bottom. With
    // 1.6 units above, that edge lies 204.8 pixels down; in a bitmap 512 high the pivot would be
    // 0.6. Whole castle and ruin thus line up despite their different heights. It is worked out
    // before the bitmap is moved away.
    const float pivot = 1 - above * kCastlePixels / float(bmp.Height());
    return MakePicture(std::move(bmp), kCastlePixels, {0.5f, pivot});
}

void Foot(Painter& p, const Frame& f, const CastleLook& look)
{
    // Wider than both towers together, -2.25 to 7.25, so it covers the lower end of all the
    // masonry.
    PixelRect foot = f.R(-2.3f, kFootTop, 7.3f, -kCastleBelow);
    p.FillRect(foot, Mix(look.stoneDark, kInk, 0.25f));
    p.Line(f.P(-2.3f, kFootTop), f.P(7.3f, kFootTop), kOutline, kInk);
}

// Painting order does the overlapping: towers cover the wall's ends, the gatehouse covers its
// middle, the gate goes on the gatehouse, and the foot hides the lower edges of them all.
PictureRef CastleWhole(const Place& place)
{
    const CastleLook& look = place.castle;
    const float bottom = -kCastleBelow;
    Frame f{kCastlePixels, kCastleCentre - kCastleWidth / 2, kCastleAbove};
    Bitmap bmp = CastleBitmap(kCastleAbove);
    Painter p(bmp);
    Merlons(p, f, look, kWallLeft, kWallRight, 0);
    Masonry(p, f, look, kWallLeft, -kMerlonHeight, kWallRight, bottom);
    for (float x : kBannerXs)
        Banner(p, f, look, x, 0.95f);
    for (float cx : kTowerCentres)
        Tower(p, f, look, cx, bottom, true);
    GateHouse(p, f, look, bottom);
    Gate(p, f, look, kFootTop, false);
    Foot(p, f, look);
    if (look.moss)
    {
        // Only places with moss roll any dice here; it is painted after the foot, so that it grows
        // over it.
        Dice dice(place.seed + 7);
        Moss(p, f, dice, bottom);
    }
    return MakeCastlePicture(std::move(bmp), kCastleAbove);
}

// ---- The fallen castle ----

void Rubble(Painter& p, const Frame& f, const CastleLook& look, Dice& dice, float cx, float width,
            float height)
{
    for (int i = 0; i < 22; ++i)
    {
        float t = dice.Range(-1, 1);
        // The pile is highest in the middle and falls to nothing at its rim: with height 0.55, a
        // stone halfway out lies at most 0.275 above the ground line.
        Vec2 at{cx + t * width, -kCastleBelow + 0.08f + dice.Range(0, height * (1 - std::abs(t)))};
        Vec2 r{dice.Range(0.08f, 0.16f), dice.Range(0.06f, 0.11f)};
        Contour stone = Lump(f, at, r, dice, 6);
        p.FillPolygon(stone, Mix(look.stoneLight, look.stoneDark, dice.Range(0.2f, 0.9f)));
        p.StrokePolygon(stone, kDetail, kInk);
    }
}

// The point is near the flame's base and size is its height in units. Halo, flame and brighter
// core are painted in that order, the core set lower.
void Fire(Painter& p, const Frame& f, Vec2 at, float size)
{
    Glow(p, f.P(at.x, at.y + size * 0.3f), f.L(size * 1.6f), Color::Hex(0xff7a2a, 0.5f));
    Vec2 c = f.P(at.x, at.y + size * 0.45f);
    p.FillPolygon(Emblem::Flame(c, {f.L(size * 0.8f), f.L(size)}),
                  Paint::Linear({0, c.y - f.L(size / 2)}, {0, c.y + f.L(size / 2)}, Color::Hex(0xffd23a),
                                Color::Hex(0xff5a1e)));
    Vec2 inner = f.P(at.x, at.y + size * 0.3f);
    p.FillPolygon(Emblem::Flame(inner, {f.L(size * 0.4f), f.L(size * 0.55f)}), Color::Hex(0xfff0a0));
}

void Smoke(Bitmap& bmp, const Frame& f, Dice& dice, const std::vector<Vec2>& sources, float top)
{
    // As with the volcano, the puffs are merged on a layer of their own and made see-through once,
    // as a whole.
    Bitmap layer(bmp.Width(), bmp.Height());
    Painter s(layer);
    for (Vec2 from : sources)
        for (int i = 0; i < 12; ++i)
        {
            // Each column rises from 0.1 above its fire to 0.25 below top while it drifts 0.7 to
            // the right, grows and turns paler.
            float t = i / 11.0f;
            Vec2 at{from.x + t * 0.7f + dice.Range(-0.08f, 0.08f),
                    from.y + 0.1f + t * (top - from.y - 0.35f)};
            s.FillCircle(f.P(at), f.L(0.14f + t * 0.24f), Mix(Color::Hex(0x2e2c34), Color::Hex(0x8a8890), t));
        }
    bmp.Composite(layer, 0, 0, 0.78f);
}

// Builds the standing castle on one layer, cuts the breaches out with a mask, and puts the result
// over a dark backing. Broken edges, soot, rubble, smoke and fire then go on top. One set of dice
// serves it all in that order, starting with the merlons.
PictureRef CastleFallen(const Place& place)
{
    // Scorched and soot-dark stone.
    CastleLook look = place.castle;
    look.stoneLight = Mix(look.stoneLight, kInk, 0.28f);
    look.stoneDark = Mix(look.stoneDark, kInk, 0.3f);
    // Turns off the glow that Slit and GateHouse would paint; the windows are filled with a near
    // black instead.
    look.lit = false;
    look.window = Color::Hex(0x141218);
    const float bottom = -kCastleBelow;
    Frame f{kCastlePixels, kCastleCentre - kCastleWidth / 2, kRuinAbove};
    Bitmap bmp = CastleBitmap(kRuinAbove);
    Dice dice(place.seed + 13);

    // Broken edges across the masonry, left to right: everything above one is knocked away.
    const std::vector<std::vector<Vec2>> breaches{
        {{{0.0f, 0.0f},
          {0.15f, -0.3f},
          {0.35f, -0.22f},
          {0.55f, -0.7f},
          {0.8f, -0.58f},
          {0.98f, -0.95f},
          {1.2f, -0.4f},
          {1.35f, 0.0f}}},
        {{{3.65f, 0.0f},
          {3.8f, -0.45f},
          {4.05f, -0.35f},
          {4.3f, -1.05f},
          {4.6f, -0.9f},
          {4.85f, -1.2f},
          {5.1f, -0.5f},
          {5.3f, -0.6f},
          {5.45f, 0.0f}}},
        // The left tower snapped off below its ledge, the right one just under its roof.
        {{{-2.33f, -0.1f},
          {-2.1f, -0.28f},
          {-1.8f, -0.05f},
          {-1.55f, -0.4f},
          {-1.25f, -0.15f},
          {-0.81f, -0.3f}}},
        {{{5.81f, 0.22f}, {6.1f, 0.05f}, {6.35f, 0.2f}, {6.6f, -0.12f}, {6.9f, 0.1f}, {7.33f, -0.05f}}},
        // The gatehouse lost its battlements.
        {{{1.51f, 0.1f},
          {1.75f, -0.02f},
          {2.1f, 0.06f},
          {2.45f, -0.12f},
          {2.8f, 0.02f},
          {3.1f, -0.08f},
          {3.49f, 0.1f}}},
    };

    // The standing castle first, on its own layer so the breaches can be knocked out of it.
    Bitmap walls(bmp.Width(), bmp.Height());
    {
        Painter p(walls);
        // The only call that passes dice, so only the wall's merlons fall at random. The gatehouse
        // keeps its own here and loses them to its breach below.
        Merlons(p, f, look, kWallLeft, kWallRight, 0, &dice);
        Masonry(p, f, look, kWallLeft, -kMerlonHeight, kWallRight, bottom);
        for (float cx : kTowerCentres)
            Tower(p, f, look, cx, bottom, false);
        GateHouse(p, f, look, bottom);
        Gate(p, f, look, kFootTop, true);
        Banner(p, f, look, -0.5f, 0.6f, 24);
        Foot(p, f, look);
    }
    Bitmap mask(bmp.Width(), bmp.Height());
    {
        Painter m(mask);
        for (const std::vector<Vec2>& edge : breaches)
        {
            std::vector<Vec2> cut = edge;
            // Closes the cut a unit above the picture's top, so everything over the broken edge
            // goes, tower tops included.
            cut.push_back({edge.back().x, kRuinAbove + 1});
            cut.push_back({edge.front().x, kRuinAbove + 1});
            // Erase looks at alpha alone, so this colour need only be opaque.
            m.FillPolygon(f.C(cut), Color::Black());
        }
    }
    Erase(walls, mask);
    Painter p(bmp);
    // Through a breach the far side of the broken wall shows, in shadow.
    const Color inside = Mix(look.stoneDark, kInk, 0.6f);
    // Must be in place before the walls are laid over it, so that it shows through the holes
    // alone. It spans the wall from the merlons' foot downwards.
    p.FillRect(f.R(kWallLeft, -kMerlonHeight, kWallRight, bottom), inside);
    bmp.Composite(walls, 0, 0);
    // The broken stone along every breach: its rough inner face, then the outline.
    for (const std::vector<Vec2>& broken : breaches)
    {
        // Uses the same points as the mask, so the rough face and the outline follow the cut
        // exactly. They are drawn after compositing, or the erasing would have taken half of them.
        Contour edge = f.C(broken);
        p.Polyline(edge, f.L(0.07f), Mix(look.stoneDark, kInk, 0.35f));
        p.Polyline(edge, kOutline, kInk);
    }
    // Cracks and soot.
    for (Vec2 at :
         std::vector<Vec2>{{-0.6f, -0.9f}, {2.0f, -0.5f}, {3.3f, -1.2f}, {5.6f, -1.0f}, {6.5f, -0.9f}})
    {
        p.FillCircle(f.P(at), f.L(0.45f),
                     Paint::Radial(f.P(at), f.L(0.45f), Color::Hex(0x000000, 0.4f), Color::Hex(0x000000, 0)));
        Contour crack{f.P(at)};
        Vec2 c = at;
        for (int i = 0; i < 4; ++i)
        {
            // Wanders sideways but always moves down, by 0.12 to 0.2 a step, so a crack runs 0.48
            // to 0.8 units in all.
            c = {c.x + dice.Range(-0.12f, 0.12f), c.y - dice.Range(0.12f, 0.2f)};
            crack.push_back(f.P(c));
        }
        p.Polyline(crack, kDetail, kInk);
    }
    // The first two heaps lie beneath the breaches in the wall; the others lie at the left tower,
    // the gate and the right tower.
    Rubble(p, f, look, dice, 0.75f, 0.75f, 0.55f);
    Rubble(p, f, look, dice, 4.55f, 0.85f, 0.65f);
    Rubble(p, f, look, dice, -1.6f, 0.7f, 0.45f);
    Rubble(p, f, look, dice, 2.5f, 0.6f, 0.3f);
    Rubble(p, f, look, dice, 6.3f, 0.5f, 0.3f);
    const std::vector<Vec2> fires{{0.85f, -0.9f}, {4.7f, -1.15f}, {-1.5f, -0.35f}, {6.3f, -0.1f}};
    // Before the flames, so the smoke does not dull them. Both take their places from the same
    // list.
    Smoke(bmp, f, dice, fires, kRuinAbove);
    // The first two fires burn in the wall's breaches and are larger, so the order of the list
    // matters.
    for (size_t i = 0; i < fires.size(); ++i)
        Fire(p, f, fires[i], i < 2 ? 0.42f : 0.3f);
    return MakeCastlePicture(std::move(bmp), kRuinAbove);
}

// ---- Tiles ----

void TileMotif(Painter& p, Motif motif, Color c)
{
    // Offsets and line widths from here on are pixels about the tile's middle, not world units.
    const Vec2 o{kTilePixels / 2, kTilePixels / 2};
    switch (motif)
    {
    case Motif::Clover:
        for (Vec2 d : {Vec2{0, -1}, Vec2{1, 0}, Vec2{0, 1}, Vec2{-1, 0}})
            p.FillCircle(o + d * 13, 11, c);
        break;
    case Motif::Ripples:
        for (float y : {-18.0f, 0.0f, 18.0f})
        {
            Contour wave;
            // Each wave swings 5 pixels either way over 68 pixels, a little more than one full
            // period.
            for (float x = -34; x <= 34; x += 2)
                wave.push_back({o.x + x, o.y + y + 5 * std::sin(x * 0.12f)});
            p.Polyline(wave, 4, c);
        }
        break;
    case Motif::Snowflake:
        for (int i = 0; i < 3; ++i)
        {
            // Three lines through the middle, 60 degrees apart, make the six arms.
            float a = kPi / 3 * i;
            Vec2 d{std::cos(a) * 30, std::sin(a) * 30};
            p.Line(o - d, o + d, 4, c);
        }
        p.FillPolygon(Emblem::RegularPolygon(o, 9, 6), c);
        break;
    case Motif::Rings:
        p.StrokeCircle(o, 28, 4, c);
        p.StrokeCircle(o, 15, 4, c);
        break;
    case Motif::Facets:
        p.StrokePolygon(Emblem::RegularPolygon(o, 30, 6, 30), 4, c);
        p.StrokePolygon(Emblem::RegularPolygon(o, 14, 6, 30), 4, c);
        break;
    }
}

PictureRef TilePicture(Color base, Motif motif)
{
    Bitmap bmp{int(kTilePixels), int(kTilePixels)};
    Painter p(bmp);
    // A margin of one pixel on each side leaves a narrow seam between neighbouring tiles.
    const PixelRect tile{1, 1, kTilePixels - 2, kTilePixels - 2};
    p.FillRoundRect(
        tile, 12,
        Paint::Linear({0, 0}, {0, kTilePixels}, Mix(base, Color::White(), 0.07f), Mix(base, kInk, 0.14f)));
    // Very faint, as the pattern lies behind whatever stands on the board. It goes on before the
    // edge light, which stays on top.
    TileMotif(p, motif, Color::White().WithAlpha(0.07f));
    // Lit from above, shaded below.
    p.StrokeRoundRect({2.5f, 2.5f, kTilePixels - 5, kTilePixels - 5}, 10.5f, 3,
                      Paint::Linear({0, 0}, {0, kTilePixels},
                                    {{0, Color::White().WithAlpha(0.18f)},
                                     {0.45f, Color::White().WithAlpha(0)},
                                     {0.55f, Color::Black().WithAlpha(0)},
                                     {1, Color::Black().WithAlpha(0.24f)}}));
    return MakePicture(std::move(bmp), kTilePixels);
}

// Sends every index outside the table to the first place, so callers need no check of their own:
// -1 and kBackdropSetCount both give 0.
int Valid(int index)
{
    return index >= 0 && index < kBackdropSetCount ? index : 0;
}
} // namespace

// The reference points into a static array, so it stays valid until the program ends, and later
// calls with the same index get the same pictures without painting again.
const BattleSpriteSet& BackdropSet(int index)
{
    static std::array<BattleSpriteSet, kBackdropSetCount> sets;
    index = Valid(index);
    BattleSpriteSet& set = sets[size_t(index)];
    // The field's picture doubles as the sign that a set has been painted. All the pictures are
    // assigned together, so a set is never seen half filled.
    if (!set.back)
    {
        const Place& place = Places()[size_t(index)];
        set = {.back = BackPicture(place),
               .topSprite = TopPicture(place),
               .castleSprite = CastleWhole(place),
               .grid1 = TilePicture(place.tile1, place.motif),
               .grid2 = TilePicture(place.tile2, place.motif),
               .destroySprite = nullptr};
    }
    return set;
}

// Kept apart from BackdropSet, so a ruin is painted only once it is asked for. It takes the same
// index and falls back to the first place in the same way.
PictureRef FallenCastle(int index)
{
    static std::array<PictureRef, kBackdropSetCount> ruins;
    index = Valid(index);
    PictureRef& ruin = ruins[size_t(index)];
    if (!ruin)
        ruin = CastleFallen(Places()[size_t(index)]);
    return ruin;
}
