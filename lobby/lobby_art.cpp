/*
 * Draws the lobby's pictures in code and builds the small widgets its panels share. Icons and
 * stage cards are handed out as deferred pictures held in function-local statics, so repeated
 * calls return the same picture and the painting waits until it is shown. DrawIcon picks one
 * painter per icon and finishes it with outline and shadow. A stage card is layered from back to
 * front by Sky, SunOrMoon, Scenery, Castle and RoundCorners, coloured by one PlaceLook. The
 * backdrop is painted at its first request.
 */
#include "lobby/lobby_art.h"

#include "core/palette.h"
#include "core/sound_manager.h"
#include "platform/art.h"
#include "units/goods.h"

#include <array>
#include <cmath>
#include <map>

namespace
{
// Pictures are drawn at twice the reference size, so they stay sharp in a large window.
constexpr float kDetail = 2;
// 128 pixels a side. The icon painters give their points directly in this square, with its centre
// at {64, 64}, so a new kDetail would need their numbers scaled too.
constexpr float kIconPixels = 64 * kDetail;

// The outline comes first so that the shadow is cast by the outlined shape. A width of 0 skips the
// outline, as the white icons ask.
void Finish(Bitmap& bmp, float outline)
{
    if (outline > 0)
        Outline(bmp, outline, kPanelInk);
    DropShadow(bmp, {0, 3}, 2, kPanelInk.WithAlpha(0.55f));
}

void DrawClose(Painter& p)
{
    // An upright cross turned by 45 degrees about the centre makes the X.
    p.FillPolygon(Emblem::Transformed(Emblem::Cross({64, 64}, 96, 24), {64, 64}, 45), Color::White());
}

void DrawPlay(Painter& p)
{
    p.FillRing({64, 64}, 54, 44, Color::White());
    // The corners' x values average to 64.7, so the triangle looks centred in the ring although it
    // spans 50 to 94.
    p.FillPolygon({{50, 36}, {94, 64}, {50, 92}}, Color::White());
}

void DrawArrow(Painter& p, bool right)
{
    // The left chevron is the right one mirrored about x = 64: each x becomes 128 - x, so the tip
    // at 100 moves to 28. Change both together.
    const Contour chevron = right ? Contour{{40, 16}, {100, 64}, {40, 112}, {28, 96}, {70, 64}, {28, 32}}
                                  : Contour{{88, 16}, {28, 64}, {88, 112}, {100, 96}, {58, 64}, {100, 32}};
    p.FillPolygon(chevron, Color::White());
}

void DrawSword(Painter& p)
{
    // Blade, guard and grip are laid out upright along x = 64 and turned by the same 45 degrees
    // about the same centre, which keeps them joined. The guard, painted second, covers the
    // blade's lower point between y = 84 and 94.
    p.FillPolygon(Emblem::Transformed({{58, 8}, {70, 8}, {70, 84}, {64, 94}, {58, 84}}, {64, 64}, 45),
                  Paint::Linear({30, 0}, {100, 0}, Color::Hex(0xf4f8ff), Color::Hex(0xa6b4c8)));
    p.FillPolygon(Emblem::Transformed({{38, 84}, {90, 84}, {90, 94}, {38, 94}}, {64, 64}, 45),
                  Color::Hex(0xf2c94c));
    p.FillPolygon(Emblem::Transformed({{59, 94}, {69, 94}, {69, 118}, {59, 118}}, {64, 64}, 45),
                  Color::Hex(0x8f5e34));
}

void DrawCards(Painter& p)
{
    const auto card = [&](float degrees, Color top, Color bottom)
    {
        p.FillPolygon(Emblem::Transformed({{36, 22}, {92, 22}, {92, 106}, {36, 106}}, {64, 64}, degrees),
                      Paint::Linear({0, 20}, {0, 108}, top, bottom));
    };
    card(-16, Color::Hex(0x9b7be0), Color::Hex(0x5b3fa8));
    card(12, Color::Hex(0x6fc2ff), Color::Hex(0x2f6fc2));
    // The star shares the front card's 12 degrees and its centre, so it stays in the middle and
    // tilts with that card.
    p.FillPolygon(Emblem::Transformed(Emblem::Star({64, 64}, 18, 8, 4), {64, 64}, 12), Color::White());
}

void DrawChest(Painter& p)
{
    p.FillRoundRect({16, 54, 96, 58}, 8,
                    Paint::Linear({0, 54}, {0, 112}, Color::Hex(0xc98a4a), Color::Hex(0x8a5526)));
    // The lid reaches down to y = 60 and overlaps the body, which starts at 54. The gold band from
    // 52 to 60 then hides the seam, and the clasp goes over band and strap last.
    p.FillRoundRect({16, 24, 96, 36}, 16,
                    Paint::Linear({0, 24}, {0, 60}, Color::Hex(0xe0a460), Color::Hex(0xa8682e)));
    p.FillRect({16, 52, 96, 8}, Color::Hex(0xf2c94c));
    p.FillRect({58, 24, 12, 88}, Color::Hex(0xf2c94c));
    p.FillRoundRect({52, 50, 24, 26}, 5, Color::Hex(0xfff0b0));
}

void DrawScroll(Painter& p)
{
    p.FillRect({30, 24, 68, 80},
               Paint::Linear({0, 24}, {0, 104}, Color::Hex(0xfff4d6), Color::Hex(0xe8cf9a)));
    // The two rollers are painted after the sheet and are wider than it, so they cover its ends at
    // y = 24 and y = 104.
    for (float y : {20.0f, 100.0f})
        p.FillRoundRect({20, y, 88, 14}, 7, Color::Hex(0xb0804a));
    const Color ink = Color::Hex(0x8a6a44);
    for (float y : {46.0f, 62.0f, 78.0f})
        p.Line({42, y}, {86, y}, 4, ink);
}

void DrawLock(Painter& p)
{
    p.FillArc({64, 56}, 34, 22, -90, 90, Color::Hex(0xc8d2e0));
    // Painted after the shackle: the body's top at y = 52 lies above the arc's centre at 56, so
    // the shackle seems to enter it. The keyhole is a disc and a bar that overlap between y = 80
    // and 87.
    p.FillRoundRect({24, 52, 80, 62}, 12,
                    Paint::Linear({0, 52}, {0, 114}, Color::Hex(0xf2c94c), Color::Hex(0xc08a1e)));
    p.FillCircle({64, 78}, 9, kPanelInk);
    p.FillRect({60, 80, 8, 18}, kPanelInk);
}

Bitmap DrawIcon(LobbyIcon icon)
{
    Bitmap bmp(static_cast<int>(kIconPixels), static_cast<int>(kIconPixels));
    Painter p(bmp);
    // The white icons set this to 0 below; the coloured ones keep the ink outline.
    float outline = 3;
    switch (icon)
    {
    // LobbyIconPicture returns the goods pictures for these three before it gets to DrawIcon, so
    // nothing is drawn for them here.
    case LobbyIcon::Coin:
    case LobbyIcon::Gem:
    case LobbyIcon::Stamina:
        break; // the goods pictures (units/goods.h)
    case LobbyIcon::Close:
        DrawClose(p);
        outline = 0;
        break;
    case LobbyIcon::Play:
        DrawPlay(p);
        outline = 0;
        break;
    case LobbyIcon::ArrowLeft:
    case LobbyIcon::ArrowRight:
        DrawArrow(p, icon == LobbyIcon::ArrowRight);
        outline = 0;
        break;
    case LobbyIcon::Sword:
        DrawSword(p);
        break;
    case LobbyIcon::Cards:
        DrawCards(p);
        break;
    case LobbyIcon::Chest:
        DrawChest(p);
        break;
    case LobbyIcon::Scroll:
        DrawScroll(p);
        break;
    case LobbyIcon::Lock:
        DrawLock(p);
        break;
    }
    Finish(bmp, outline);
    return bmp;
}

// Chooses the height formula in Ridge. Volcano also adds the crater's glow and smoke in Scenery.
enum class Skyline
{
    Hills,
    Mesas,
    Peaks,
    Woods,
    Volcano
};

// The look of each battle place, seen from afar.
struct PlaceLook
{
    // From the top of the picture down to the horizon line, with midSky reached at 55% of the way.
    Color zenith, midSky, horizon;
    Color sun;
    Vec2 sunAt; // in the picture's pixels
    // Set, it turns the sun's disc into a crescent and adds the stars.
    bool moon;
    Skyline skyline;
    // The two ridges, then the ground's gradient from its upper edge to the picture's bottom.
    Color farColor, nearColor, groundFar, groundNear;
    Color stoneLight, stoneDark, roof, banner;
};

// A row's position is the place number StagePicture takes, so reordering rows changes which stages
// show them. The table is built on the first call and shared afterwards.
const std::array<PlaceLook, 5>& Looks()
{
    static const std::array<PlaceLook, 5> looks{{
        {Color::Hex(0x3d96dc),
         Color::Hex(0x7cc3ef),
         Color::Hex(0xd4f0fb),
         Color::Hex(0xfff8d2),
         {640, 90},
         false,
         Skyline::Hills,
         Color::Hex(0x94cf8e),
         Color::Hex(0x6cb85a),
         Color::Hex(0x86c866),
         Color::Hex(0x5da54a),
         Color::Hex(0xd3d6dc),
         Color::Hex(0x8e95a1),
         Color::Hex(0x4779cf),
         Color::Hex(0xd8384e)},
        {Color::Hex(0x2c2966),
         Color::Hex(0xb0507c),
         Color::Hex(0xffa95c),
         Color::Hex(0xffd77e),
         {170, 250},
         false,
         Skyline::Mesas,
         Color::Hex(0xb46470),
         Color::Hex(0xd58a60),
         Color::Hex(0xe2a466),
         Color::Hex(0xc98755),
         Color::Hex(0xf0cd96),
         Color::Hex(0xb98e5c),
         Color::Hex(0xc95a3a),
         Color::Hex(0x2a9d8f)},
        {Color::Hex(0x6a8ad0),
         Color::Hex(0xc7b5e2),
         Color::Hex(0xffd3bb),
         Color::Hex(0xfff2d6),
         {650, 200},
         false,
         Skyline::Peaks,
         Color::Hex(0xa9b5d9),
         Color::Hex(0x8397c4),
         Color::Hex(0xe9eff9),
         Color::Hex(0xd0dcee),
         Color::Hex(0xb2bdcf),
         Color::Hex(0x6f7c93),
         Color::Hex(0x52607c),
         Color::Hex(0xe8b43a)},
        {Color::Hex(0x0a112e),
         Color::Hex(0x18284a),
         Color::Hex(0x2f4d5c),
         Color::Hex(0xf4f1d8),
         {600, 90},
         true,
         Skyline::Woods,
         Color::Hex(0x1d3a44),
         Color::Hex(0x17302f),
         Color::Hex(0x2c4b3c),
         Color::Hex(0x22392f),
         Color::Hex(0x7b8b85),
         Color::Hex(0x46534f),
         Color::Hex(0x355440),
         Color::Hex(0x8b50c0)},
        {Color::Hex(0x26101e),
         Color::Hex(0x752a2c),
         Color::Hex(0xe2733c),
         Color::Hex(0xffb060),
         {150, 150},
         false,
         Skyline::Volcano,
         Color::Hex(0x4a2c34),
         Color::Hex(0x3a2429),
         Color::Hex(0x5e423c),
         Color::Hex(0x42302e),
         Color::Hex(0x77717e),
         Color::Hex(0x47424f),
         Color::Hex(0xa3312c),
         Color::Hex(0xf08a24)},
    }};
    return looks;
}

// 800 by 460 pixels. The horizon lies at y = 294.4, and y grows downwards, so heights are
// subtracted from it.
constexpr float kPicW = kStagePictureSize.x * kDetail, kPicH = kStagePictureSize.y * kDetail;
constexpr float kHorizon = kPicH * 0.64f;

void Sky(Bitmap& bmp, const PlaceLook& look)
{
    for (int y = 0; y < bmp.Height(); ++y)
    {
        // Above 1 below the horizon, where the clamp holds the horizon colour. At y = 147, t is
        // about 0.5, so the colour is about nine tenths of the way from zenith to midSky.
        const float t = y / kHorizon;
        const Color c = t < 0.55f ? Color::Lerp(look.zenith, look.midSky, t / 0.55f)
                                  : Color::Lerp(look.midSky, look.horizon, Clamp01((t - 0.55f) / 0.45f));
        // The colour depends on the row alone, so it is packed once and written across. This fills
        // the whole bitmap, so it has to run before the other layers.
        const uint32_t packed = Bitmap::Pack(c);
        for (int x = 0; x < bmp.Width(); ++x)
            bmp.Set(x, y, packed);
    }
}

void SunOrMoon(Painter& p, const PlaceLook& look)
{
    p.FillCircle(look.sunAt, 90,
                 Paint::Radial(look.sunAt, 90, look.sun.WithAlpha(0.45f), look.sun.WithAlpha(0)));
    p.FillCircle(look.sunAt, 34, look.sun);
    if (look.moon)
    {
        // A disc in the zenith colour, moved 14 right and 8 up, covers most of the moon and leaves
        // a crescent at its lower left.
        p.FillCircle(look.sunAt + Vec2{14, -8}, 30, look.zenith);
        for (int i = 0; i < 40; ++i)
        {
            // Fixed scatter: the same stars on every run.
            const float x = std::fmod(i * 197.0f + 31, kPicW), y = std::fmod(i * 83.0f + 17, kHorizon * 0.8f);
            // Every fifth star is larger. For i = 5, x is 1016 - 800 = 216 and y is 432 - 235.5 =
            // 196.5, so the remainders wrap the stars back into the upper sky.
            p.FillCircle({x, y}, i % 5 == 0 ? 2.6f : 1.5f, Color::White().WithAlpha(0.8f));
        }
    }
}

// A ridge line across the picture at base y, its height given by the place's skyline.
Contour Ridge(Skyline skyline, float base, float height, float phase)
{
    // The outline starts in the bottom left corner and ends in the bottom right one, so the
    // polygon fills everything below the ridge.
    Contour c{{0, kPicH}};
    for (int i = 0; i <= 80; ++i)
    {
        // 81 points, 10 pixels apart. u makes two full turns across the picture, so the hills and
        // mesas repeat twice; phase shifts the shape so that the near ridge does not copy the far
        // one.
        const float x = kPicW * i / 80.0f, u = x / kPicW * 6.283f * 2 + phase;
        float h = 0;
        switch (skyline)
        {
        case Skyline::Hills:
            // Stays between 0.1 and 1, so the hills neither sink below the base nor exceed the
            // given height.
            h = 0.55f + 0.35f * std::sin(u) + 0.1f * std::sin(u * 2.7f);
            break;
        case Skyline::Mesas:
            // A flat top at 0.9 where the sine is high, low rolling ground elsewhere. The jump
            // falls between two neighbouring points, which makes the steep sides.
            h = std::sin(u) > 0.2f ? 0.9f : 0.25f + 0.1f * std::sin(u * 3);
            break;
        case Skyline::Peaks:
            // A triangle wave that rises from 0 to 1 and back as u grows by pi, giving four peaks
            // across the picture. The 10 keeps the argument positive for a moderately negative
            // phase, since fmod keeps the sign of its first argument.
            h = 1 - std::abs(std::fmod(u / 3.1416f + 10, 1.0f) * 2 - 1);
            break;
        case Skyline::Woods:
            // A tooth every 26 pixels between 0.45 and 1. With points only every 10 pixels the
            // tips are cut at differing heights, so the treetops look uneven.
            h = 0.45f + 0.55f * (1 - std::abs(std::fmod(x / 26 + phase, 1.0f) * 2 - 1));
            break;
        case Skyline::Volcano:
            // A cone centred at x = 256 that falls away over 208 pixels on either side. Its summit
            // is 1.6 + 0.15 = 1.75 times the height, and Scenery relies on that figure.
            h = std::max(0.0f, 1 - std::abs(x - kPicW * 0.32f) / (kPicW * 0.26f)) * 1.6f + 0.15f;
            break;
        }
        c.push_back({x, base - h * height});
    }
    c.push_back({kPicW, kPicH});
    return c;
}

void Scenery(Painter& p, const PlaceLook& look)
{
    p.FillPolygon(Ridge(look.skyline, kHorizon, 120, 0.4f), look.farColor);
    if (look.skyline == Skyline::Volcano)
    {
        // The summit of the far ridge: 0.32 and 1.75 come from Ridge's volcano formula and 120 is
        // the height passed above, which gives about {256, 84}. Change them together or the glow
        // leaves the cone.
        const Vec2 crater{kPicW * 0.32f, kHorizon - 1.75f * 120};
        p.FillCircle(crater, 60,
                     Paint::Radial(crater, 60, Color::Hex(0xffb040, 0.8f), Color::Hex(0xff6020, 0)));
        // Smoke drifting up and away from the glow.
        for (int i = 1; i <= 4; ++i)
            p.FillCircle(crater + Vec2{i * 26.0f, -40.0f - i * 30}, 16.0f + i * 7,
                         Color::Hex(0x5a4a52, 0.42f - i * 0.07f));
    }
    // Only the far ridge is the volcano; its near ridge uses the hills, so no second cone appears
    // in front of the first.
    p.FillPolygon(
        Ridge(look.skyline == Skyline::Volcano ? Skyline::Hills : look.skyline, kHorizon + 34, 60, 2.1f),
        look.nearColor);
    // Starts 4 pixels above the near ridge's base, which closes the gap between them and covers
    // the lower part of that ridge's polygon.
    p.FillRect({0, kHorizon + 30, kPicW, kPicH - kHorizon - 30},
               Paint::Linear({0, kHorizon + 30}, {0, kPicH}, look.groundFar, look.groundNear));
}

void Castle(Painter& p, const PlaceLook& look)
{
    // The wall runs from y = 300 down to 420. The towers, roofs, flags and gate are all placed
    // from these four values.
    const float base = kPicH - 40, left = 470, right = 730, wallTop = base - 120;
    const Paint stone = Paint::Linear({0, wallTop}, {0, base}, look.stoneLight, look.stoneDark);
    p.FillRect({left, wallTop, right - left, base - wallTop}, stone);
    // Merlons 20 wide with gaps of 14. Eight fit, the last from x = 708 to 728; stopping 10 short
    // of the right end keeps a ninth from starting. They dip 2 pixels into the wall so no seam
    // shows.
    for (float x = left; x < right - 10; x += 34)
        p.FillRect({x, wallTop - 18, 20, 20}, stone);
    // A tower is centred on each end of the wall and painted after it, covering the wall's ends
    // and the merlons there.
    for (float cx : {left, right})
    {
        p.FillRect({cx - 34, wallTop - 60, 68, base - wallTop + 60}, stone);
        p.FillPolygon({{cx - 44, wallTop - 58}, {cx + 44, wallTop - 58}, {cx, wallTop - 130}}, look.roof);
        p.FillRoundRect({cx - 9, wallTop - 30, 18, 30}, 9, Color::Hex(0x2c3448));
        p.Line({cx, wallTop - 130}, {cx, wallTop - 160}, 4, kInk);
        p.FillPolygon({{cx, wallTop - 160}, {cx + 30, wallTop - 150}, {cx, wallTop - 140}}, look.banner);
    }
    const float gx = (left + right) / 2;
    p.FillRoundRect({gx - 34, base - 76, 68, 76}, 30, Color::Hex(0x3a2a22));
    p.FillRect({left - 34, base - 8, right - left + 68, 8}, look.stoneDark);
}

// The corners cut round, with a soft edge.
void RoundCorners(Bitmap& bmp, float radius)
{
    const float w = static_cast<float>(bmp.Width()), h = static_cast<float>(bmp.Height());
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearest point of the rectangle inset by the radius. Pixels in its middle have
            // distance 0, those by a straight side measure straight across, and those in a corner
            // measure to the corner circle's centre.
            const float cx = std::clamp(px, radius, w - radius), cy = std::clamp(py, radius, h - radius);
            const float d = Vec2::Distance({px, py}, {cx, cy});
            if (d <= radius - 1)
                continue;
            // Alpha fades over the last pixel. With radius 32 the corner pixel lies 44.5 away and
            // becomes clear, while the outermost pixel of a straight side lies 31.5 away and keeps
            // half its alpha.
            Color c = Bitmap::Unpack(bmp.Get(x, y));
            bmp.Set(x, y, Bitmap::Pack(c.WithAlpha(c.a * Clamp01(radius - d))));
        }
}
} // namespace

PictureRef LobbyIconPicture(LobbyIcon icon)
{
    switch (icon)
    {
    case LobbyIcon::Coin:
        return GoodsPicture(GoodsKind::Coin);
    case LobbyIcon::Gem:
        return GoodsPicture(GoodsKind::Gem);
    case LobbyIcon::Stamina:
        return GoodsPicture(GoodsKind::Stamina);
    default:
        break;
    }
    static std::map<LobbyIcon, PictureRef> made;
    // The first request inserts an empty entry; the reference lets the code below fill that same
    // entry. The drawing lambda takes icon by value because it runs after this call has returned.
    PictureRef& picture = made[icon];
    // Drawn when first shown: a headless lobby never draws its icons.
    if (!picture)
        picture = MakeDeferredPicture(
            static_cast<int>(kIconPixels), static_cast<int>(kIconPixels), [icon] { return DrawIcon(icon); },
            kDetail);
    return picture;
}

PictureRef StagePicture(int place)
{
    static std::array<PictureRef, 5> made;
    // A place outside 0 to 4 falls back to the first one, so neither array is read out of bounds.
    const int index = place >= 0 && place < 5 ? place : 0;
    if (made[index])
        return made[index];
    // Drawn when first shown: a headless lobby never draws its stage cards.
    made[index] = MakeDeferredPicture(
        static_cast<int>(kPicW), static_cast<int>(kPicH),
        [index]
        {
            const PlaceLook& look = Looks()[index];
            Bitmap bmp(static_cast<int>(kPicW), static_cast<int>(kPicH));
            Sky(bmp, look);
            Painter p(bmp);
            SunOrMoon(p, look);
            Scenery(p, look);
            Castle(p, look);
            // Last, so the rounding cuts every layer at once; 32 pixels here are 16 at reference
            // size.
            RoundCorners(bmp, 16 * kDetail);
            return bmp;
        },
        kDetail);
    return made[index];
}

PictureRef LobbyBackdropPicture()
{
    static PictureRef made;
    if (made)
        return made;
    // Half the reference size: a soft gradient loses nothing when stretched.
    Bitmap bmp(270, 480);
    for (int y = 0; y < bmp.Height(); ++y)
    {
        const Color row = Color::Lerp(Color::Hex(0x21406a), Color::Hex(0x0c1726), y / 480.0f);
        for (int x = 0; x < bmp.Width(); ++x)
        {
            // A lattice of diamonds, as the board's tiles turned.
            const int u = (x + y) % 36, v = (x - y + 1000) % 36;
            // Pixels on either set of diagonals, 36 apart, move 5% towards white. x - y goes down
            // to -479, and the added 1000 keeps it positive before the remainder is taken.
            bmp.Set(x, y, Bitmap::Pack(u == 0 || v == 0 ? Color::Lerp(row, Color::White(), 0.05f) : row));
        }
    }
    // At 0.5 pixels per reference unit, the 270 by 480 bitmap covers 540 by 960.
    made = MakePicture(std::move(bmp), 0.5f);
    return made;
}

// The value range is left to the caller: the loading bar fills from 0 to 1, while MainPanel sets
// maxValue to the stage's number of waves.
Slider* MakeBar(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, Color fill)
{
    auto* bar = Instantiate<Slider>(name);
    bar->SetParent(parent);
    bar->localPosition = {at.x, at.y, 0};
    bar->size = size;
    bar->interactable = false;
    bar->showHandle = false;
    bar->backgroundColor = Color::Hex(0x0e1a2a);
    bar->fillColor = fill;
    return bar;
}

Widget* MakeBox(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, Color color, float radius)
{
    // A button's look, never pressed: it is no panel of its own.
    Button* box = MakeButton(name, "", parent, at, size, color);
    box->interactable = false;
    // The box is a button switched off for good, so it would otherwise be shown in the tint for
    // disabled buttons; white leaves its colour as given.
    box->disabledTint = Color::White();
    box->raycastTarget = false;
    box->cornerRadius = radius;
    return box;
}

void StyleTabPanel(Panel& panel)
{
    panel.size = {524, 762};
    panel.localPosition = {0, 5, 0};
    panel.color = Color::Hex(0x16243a);
    panel.cornerRadius = 26;
    // MainPanel's shade at 59, its dialogs at 60 and the loading overlay at 200 all sort above
    // this.
    panel.sortingOrder = 10; // over the lobby's stand-in, under its panels
    panel.raycastTarget = true;
}

void PlayLobbySound(const char* clip)
{
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(clip);
}
