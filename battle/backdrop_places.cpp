/*
 * Holds the table of places with their colours, the row and shape helpers the backdrop pictures
 * are drawn with, and the lookups that hand out finished sets. BackdropSet and FallenCastle turn
 * an index into a Place, build its pictures on the first request and keep them in static arrays
 * for later calls. The ruin has a cache of its own, so asking for a set doesn't create it. The
 * helpers write either straight into a bitmap, row by row, or through a Painter in the units of a
 * Frame.
 */
#include "battle/backdrop_parts.h"

#include "core/palette.h"

#include <cmath>

namespace Backdrop
{
namespace
{
// Finds the colour at height y by walking the bands from the top down. It needs at least one band,
// sorted highest first; above the first and below the last, the end colours simply continue.
Color Along(const std::vector<Band>& bands, float y)
{
    if (y >= bands.front().y)
        return bands.front().color;
    // Getting to band i means y is below band i - 1, so the divisor is above zero even when two
    // bands share a height; such a pair makes a hard step. Between bands at 10 and 6, y 9 takes a
    // quarter of the lower colour.
    for (size_t i = 1; i < bands.size(); ++i)
        if (y >= bands[i].y)
            return Mix(bands[i - 1].color, bands[i].color,
                       (bands[i - 1].y - y) / (bands[i - 1].y - bands[i].y));
    return bands.back().color;
}
} // namespace

void FillRows(Bitmap& bmp, const Frame& f, const std::vector<Band>& bands)
{
    for (int row = 0; row < bmp.Height(); ++row)
    {
        // Sampled at the middle of the pixel row, hence the half. The colour depends on the row
        // alone, so it is worked out and packed once and then copied across.
        uint32_t c = Bitmap::Pack(Along(bands, f.top - (row + 0.5f) / f.pixels));
        // Set replaces what was there, so this belongs before any other drawing on the bitmap.
        for (int x = 0; x < bmp.Width(); ++x)
            bmp.Set(x, row, c);
    }
}

// Blends over what is already painted, so call it after the things it should darken and before
// those it should leave alone. Two washes over the same rows add up.
void TintRows(Bitmap& bmp, const Frame& f, float x0, float yTop, float x1, float yBottom, Color color,
              float fromAlpha, float toAlpha)
{
    // Clamped to the bitmap, so a wash may reach past the picture's edges. The right side is
    // exclusive, as is the last row below.
    const int left = std::max(0, int(f.P(x0, 0).x)), right = std::min(bmp.Width(), int(f.P(x1, 0).x));
    // yTop is the larger unit value but gives the smaller row, because rows count downwards. With
    // the two swapped, the range is empty and nothing is drawn.
    const int first = std::max(0, int(f.P(0, yTop).y)), last = std::min(bmp.Height(), int(f.P(0, yBottom).y));
    for (int row = first; row < last; ++row)
    {
        // Taken at row centres: over ten rows, 0.3 to 0 starts at 0.285 and ends at 0.015. The
        // ramp spans the clamped rows, so a wash cut off by the picture's edge still runs through
        // its whole range of alpha within the visible part.
        float alpha = Lerp(fromAlpha, toAlpha, (row + 0.5f - first) / float(std::max(last - first, 1)));
        for (int x = left; x < right; ++x)
            bmp.Blend(x, row, color, alpha);
    }
}

// Uses one draw for the turn and one for each point, ten with the default nine points. Another
// point count therefore shifts all that the same dice decide afterwards.
Contour Lump(const Frame& f, Vec2 at, Vec2 radii, Dice& dice, int points)
{
    Contour out;
    // A random start angle keeps lumps with equal radii and point counts from looking alike.
    float turn = dice.Range(0, 6.28f);
    for (int i = 0; i < points; ++i)
    {
        float a = turn + 6.2831853f * i / points;
        // Corners lie between 0.8 and 1.1 of the radii, so a lump can reach a tenth beyond the
        // size asked for. The angles keep rising, so the outline doesn't cross itself.
        float r = dice.Range(0.8f, 1.1f);
        out.push_back(f.P(at.x + std::cos(a) * radii.x * r, at.y + std::sin(a) * radii.y * r));
    }
    return out;
}

void Glow(Painter& p, Vec2 centre, float radius, Color color)
{
    // Fades to the same colour at zero alpha, not to black, so the hue holds to the rim and the
    // circle's edge disappears.
    p.FillCircle(centre, radius, Paint::Radial(centre, radius, color, color.WithAlpha(0)));
}

// The position in this table is the index BackdropSet and FallenCastle take, so reordering entries
// changes which place an index shows. The table is built on the first call and lives until the
// program ends, so references into it may be kept.
const std::array<Place, kBackdropSetCount>& Places()
{
    // Scenery colours change their role with the ground. `accent` is petals on the meadow, the
    // cactus on sand, firefly glow in the marsh and lava in the ash; `detail` is grass, wind
    // ripples, pines, reeds or shrubs. Check the ground's painter before altering one. The named
    // fields must follow the order of their declaration, and castle flags left out stay false. A
    // new seed lays out the place's scenery afresh.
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
} // namespace Backdrop

namespace
{
int Valid(int index)
{
    // An index outside the table, such as -1 or kBackdropSetCount itself, falls back to the first
    // place instead of reading past the arrays.
    return index >= 0 && index < kBackdropSetCount ? index : 0;
}
} // namespace

// The returned reference points into a static array and stays valid, and repeated calls with one
// index give the same pictures. Filling an entry takes no lock, so calls must not overlap on
// different threads.
const BattleSpriteSet& BackdropSet(int index)
{
    static std::array<BattleSpriteSet, kBackdropSetCount> sets;
    // Has to come before the array access below, which does no range check of its own.
    index = Valid(index);
    BattleSpriteSet& set = sets[size_t(index)];
    // `back` doubles as the mark that a set has been built, so it has to be filled along with the
    // rest; left null, the whole set would be made again on every call.
    if (!set.back)
    {
        const Backdrop::Place& place = Backdrop::Places()[size_t(index)];
        // The field is only announced here and painted later, while both tiles are painted right
        // away. They share one motif and differ in base colour. The ruin stays null because
        // FallenCastle supplies it separately.
        set = {.back = Backdrop::BackPicture(place),
               .topSprite = Backdrop::TopPicture(place),
               .castleSprite = Backdrop::CastleWhole(place),
               .grid1 = Backdrop::TilePicture(place.tile1, place.motif),
               .grid2 = Backdrop::TilePicture(place.tile2, place.motif),
               .destroySprite = nullptr};
    }
    return set;
}

// Kept apart from BackdropSet so that a ruin is made only when somebody asks for one. Invalid
// indexes fall back in the same way, so castle and ruin come from the same place.
PictureRef FallenCastle(int index)
{
    static std::array<PictureRef, kBackdropSetCount> ruins;
    index = Valid(index);
    // A reference into the array, not a copy: the assignment below is what fills the cache for the
    // next call.
    PictureRef& ruin = ruins[size_t(index)];
    if (!ruin)
        ruin = Backdrop::CastleFallen(Backdrop::Places()[size_t(index)]);
    return ruin;
}
