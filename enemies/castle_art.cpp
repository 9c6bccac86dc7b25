/*
 * Paints the castle into one bitmap from back to front: the curtain wall, the gate, the two
 * towers, then the banners, each covering what lies beneath it. Coordinates are pixels, with y
 * growing downwards from the top edge. The helpers take their position as arguments, except the
 * gate, which centres itself. The finished picture is kept, so later calls return it without
 * painting again.
 */
#include "enemies/castle_art.h"

#include "platform/art.h"

#include <cmath>

namespace
{
constexpr float kPixelsPerUnit = 128;
// 8 x 128 = 1024 pixels wide and 1.5 x 128 = 192 tall.
constexpr int kWidth = int(kCastleWidthUnits * kPixelsPerUnit);
constexpr int kHeight = int(kCastleHeightUnits * kPixelsPerUnit);

constexpr Color kInk = Color::Hex(0x1b1e2b);
constexpr Color kStoneLight = Color::Hex(0x9aa3ad);
constexpr Color kStoneDark = Color::Hex(0x5d6670);
constexpr Color kMortar = Color::Hex(0x474e57);
constexpr Color kWoodLight = Color::Hex(0x8a5a32);
constexpr Color kWoodDark = Color::Hex(0x55341c);
constexpr Color kIron = Color::Hex(0x2c3038);
constexpr Color kBanner = Color::Hex(0xc8374a);
constexpr Color kBannerEdge = Color::Hex(0xf2c94c);

// Battlements: merlons of this width with gaps between them along each top edge.
constexpr float kMerlonWidth = 36, kMerlonGap = 22, kMerlonHeight = 26;
// Towers stand a little higher than the wall at both ends.
constexpr float kTowerWidth = 150;
constexpr float kTowerTop = 0;
constexpr float kTowerWallTop = kMerlonHeight;
constexpr float kCurtainTop = 40; // the wall between the towers sits lower
constexpr float kCurtainMerlonTop = kCurtainTop - kMerlonHeight + 6;

Paint StonePaint(float top)
{
    // The gradient runs from the given top to the bottom of the whole picture, so short pieces
    // such as merlons stay near the light end.
    return Paint::Linear({0, top}, {0, float(kHeight)}, kStoneLight, kStoneDark);
}

// Staggered courses of blocks, drawn as mortar lines over a stone face.
void Bricks(Painter& p, PixelRect face)
{
    constexpr float kCourse = 24, kBlock = 52;
    int row = 0;
    for (float y = face.y + kCourse; y < face.Bottom(); y += kCourse, ++row)
        p.Line({face.x, y}, {face.Right(), y}, 2, kMortar);
    row = 0;
    for (float y = face.y; y < face.Bottom(); y += kCourse, ++row)
    {
        // The first joint stands 52 pixels in on even rows and 78 on odd ones, so joints never
        // line up between neighbouring courses.
        float shift = row % 2 == 0 ? 0 : kBlock / 2;
        for (float x = face.x + shift + kBlock; x < face.Right(); x += kBlock)
            p.Line({x, y}, {x, std::min(y + kCourse, face.Bottom())}, 2, kMortar);
    }
}

void Battlements(Painter& p, float left, float right, float top)
{
    // Only whole merlons are drawn. A tower 150 wide gets them at 6 and 64; a third at 122 would
    // end at 158, past the limit of 146.
    for (float x = left + 6; x + kMerlonWidth <= right - 4; x += kMerlonWidth + kMerlonGap)
    {
        PixelRect merlon{x, top, kMerlonWidth, kMerlonHeight + 2};
        p.FillRect(merlon, StonePaint(top));
        p.StrokeRect(merlon, 3, kInk);
    }
}

void Gate(Painter& p)
{
    constexpr float kGateWidth = 150, kGateTop = 70;
    const float left = kWidth / 2.0f - kGateWidth / 2;
    const float archRadius = kGateWidth / 2;
    Contour arch;
    arch.push_back({left, float(kHeight)});
    for (int i = 0; i <= 24; ++i)
    {
        // The angle falls from pi to 0, so the arch is traced from left to right: it starts at
        // (437, 145), peaks at (512, 70) and ends at (587, 145).
        float a = float(M_PI) * (1 - i / 24.0f);
        arch.push_back(
            {kWidth / 2.0f + std::cos(a) * archRadius, kGateTop + archRadius - std::sin(a) * archRadius});
    }
    arch.push_back({left + kGateWidth, float(kHeight)});
    // The stone frame around the opening.
    Contour frame = arch;
    // Widened about the centre line and stretched up from the bottom edge, so the frame stays on
    // the ground: its half width grows from 75 to 87 and its top rises from 70 to about 58.
    for (Vec2& v : frame)
        v = {kWidth / 2.0f + (v.x - kWidth / 2.0f) * 1.16f, kHeight - (kHeight - v.y) * 1.1f};
    p.FillPolygon(frame, kStoneDark);
    p.StrokePolygon(frame, 3, kInk);
    p.FillPolygon(arch, Paint::Linear({left, 0}, {left + kGateWidth, 0}, kWoodDark, kWoodLight));
    for (float x = left + 25; x < left + kGateWidth - 10; x += 25)
        p.Line({x, kGateTop + 8}, {x, float(kHeight)}, 2, kWoodDark);
    for (float y : {kGateTop + 50.0f, kGateTop + 95.0f})
        p.Line({left + 4, y}, {left + kGateWidth - 4, y}, 6, kIron);
    p.FillCircle({kWidth / 2.0f + 30, kGateTop + 75}, 6, kIron);
    // Outlined last, over the ends of the planks and iron bands.
    p.StrokePolygon(arch, 3, kInk);
}

void Banner(Painter& p, float x, float top)
{
    p.Line({x, top}, {x, top + 62}, 4, kInk);
    Contour flag{{x + 2, top + 4}, {x + 40, top + 14}, {x + 2, top + 26}};
    p.FillPolygon(flag, kBanner);
    p.StrokePolygon(flag, 2, kInk);
    p.Line({x + 4, top + 15}, {x + 26, top + 15}, 2, kBannerEdge);
}

void Tower(Painter& p, float left)
{
    PixelRect body{left, kTowerTop + kTowerWallTop, kTowerWidth, kHeight - kTowerWallTop};
    p.FillRect(body, StonePaint(body.y));
    Bricks(p, body);
    Battlements(p, left, left + kTowerWidth, kTowerTop);
    // Drawn after the battlements, whose lowest 2 pixels overlap the wall's top edge.
    p.StrokeRect(body, 3, kInk);
    // An arrow slit.
    PixelRect slit{left + kTowerWidth / 2 - 7, body.y + 40, 14, 48};
    p.FillRoundRect(slit, 7, kIron);
}
} // namespace

PictureRef CastlePicture()
{
    static PictureRef picture = []
    {
        Bitmap bmp(kWidth, kHeight);
        Painter p(bmp);
        // Reaches 4 pixels under each tower, from 146 to 878, so no gap shows at the joins; the
        // towers must be painted after it.
        PixelRect curtain{kTowerWidth - 4, kCurtainTop + kMerlonHeight - 6, kWidth - 2 * kTowerWidth + 8,
                          kHeight - kCurtainTop - kMerlonHeight + 6};
        p.FillRect(curtain, StonePaint(curtain.y));
        Bricks(p, curtain);
        // The merlons start at 20 + 26 - 6 = 40 and end at 68, overlapping the wall that begins at
        // 60.
        Battlements(p, curtain.x, curtain.Right(), kCurtainMerlonTop + kMerlonHeight - 6);
        p.StrokeRect(curtain, 3, kInk);
        Gate(p);
        Tower(p, 0);
        Tower(p, kWidth - kTowerWidth);
        // These are the pole positions, 240 and 744. The flag reaches 40 pixels to the right, so
        // the right one's tip at 784 is as far from its edge of the picture as the left pole is
        // from the other.
        for (float x : {kTowerWidth + 90.0f, kWidth - kTowerWidth - 130.0f})
            Banner(p, x, curtain.y + 14);
        return MakePicture(std::move(bmp), kPixelsPerUnit);
    }();
    return picture;
}
