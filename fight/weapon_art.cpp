/*
 * Draws the projectile pictures and gives the matching hit sizes from one table of body sizes, so
 * that the two stay in step. A request for a picture clamps the level, looks in a cache and, on a
 * miss, works out the pixel layout at once but leaves the painting to a deferred callback. The
 * painting lays down a halo first and then a body that was outlined on its own bitmap. The helpers
 * clamp the level themselves, so they accept raw values.
 */
#include "fight/weapon_art.h"

#include "core/palette.h"
#include "platform/art.h"
#include "units/unit_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
constexpr float kPixelsPerUnit = float(kUnitPixels);
constexpr float kOutlineWidth = 2.5f;

// Level 1 becomes 2 and level 9 becomes 7, which keeps the scale, the glow and the cache key
// within six steps.
int ClampLevel(int level)
{
    return std::clamp(level, 2, 7);
}

// Each board level above 2 makes the shot an eighth larger.
float LevelScale(int level)
{
    // Level 2 gives 1, level 4 gives 1.25 and level 7 gives 1.625.
    return 1.0f + 0.125f * float(ClampLevel(level) - 2);
}

// The body of each shot at board level 2, in world units (width, length along its flight).
Vec2 BaseSize(UnitGroups family)
{
    // These sizes feed both the picture and the hit box, so a change here alters what a shot
    // touches as well as how it looks.
    switch (family)
    {
    case UnitGroups::Octopus:
        return {0.34f, 0.34f};
    case UnitGroups::Ogre:
        return {0.4f, 0.4f};
    case UnitGroups::DeathChiller:
        return {0.2f, 0.5f};
    case UnitGroups::Orc:
        return {0.24f, 1.1f};
    case UnitGroups::Fishman:
        return {0.26f, 0.4f};
    case UnitGroups::Skeleton:
        return {0.3f, 0.34f};
    case UnitGroups::Phoenix:
        return {0.34f, 0.5f};
    case UnitGroups::Beholder:
        return {0.34f, 0.34f};
    case UnitGroups::Cobra:
        return {0.26f, 0.4f};
    case UnitGroups::Berserker:
        return {0.42f, 0.46f};
    case UnitGroups::DarkElf:
        return {0.16f, 0.6f};
    case UnitGroups::None:
        break;
    }
    // Reached by None, whose round body is then 0.3 units wide at level 2.
    return {0.3f, 0.3f};
}

// The halo's colour; its strength grows with the level.
Color GlowColor(UnitGroups family)
{
    switch (family)
    {
    case UnitGroups::Octopus:
        return Color::Hex(0xc9a6ff);
    case UnitGroups::Ogre:
        return Color::Hex(0xd8c7a0);
    case UnitGroups::DeathChiller:
        return Color::Hex(0x9fe8ff);
    case UnitGroups::Orc:
        return Color::Hex(0xffe2a0);
    case UnitGroups::Fishman:
        return Color::Hex(0x5fb8ff);
    case UnitGroups::Skeleton:
        return Color::Hex(0x8dff6a);
    case UnitGroups::Phoenix:
        return Color::Hex(0xffa22e);
    case UnitGroups::Beholder:
        return Color::Hex(0xff5a3c);
    case UnitGroups::Cobra:
        return Color::Hex(0x6dff4f);
    case UnitGroups::Berserker:
        return Color::Hex(0xff6b5a);
    case UnitGroups::DarkElf:
        return Color::Hex(0xb45cff);
    case UnitGroups::None:
        break;
    }
    return Color::White();
}

// The body, drawn upright in the box r (pixels), before its outline.
void DrawBody(Painter& p, UnitGroups family, PixelRect r)
{
    // Positions below are fractions of the box, so a shape grows with the level, while line widths
    // and corner radii given as plain numbers keep their size in pixels. y grows downward: r.y is
    // the leading end and r.Bottom() the trailing one.
    const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    const float w = r.width, h = r.height;
    switch (family)
    {
    case UnitGroups::Octopus:
        // Pale, so that the third shot's yellow tint shows; an ink swirl inside.
        p.FillCircle(c, w / 2,
                     Paint::Radial(c + Vec2{-w * 0.15f, -h * 0.15f}, w * 0.6f, Color::Hex(0xffffff),
                                   Color::Hex(0xcfc2ec)));
        // An explosive ink bomb: a dark band and a lit fuse on top.
        p.FillRect({r.x + w * 0.05f, c.y - h * 0.08f, w * 0.9f, h * 0.16f}, Color::Hex(0x4b2d77));
        // The fuse and its spark rise above the box into the halo's margin, so the hit size does
        // not cover them.
        p.Line({c.x, r.y + 1}, {c.x + w * 0.08f, r.y - h * 0.08f}, 2.5f, Color::Hex(0x4b2d77));
        p.FillPolygon(Emblem::Star({c.x + w * 0.1f, r.y - h * 0.1f}, w * 0.12f, w * 0.05f, 5),
                      Color::Hex(0xfff6d0));
        break;
    case UnitGroups::Ogre:
        p.FillPolygon(
            Emblem::RegularPolygon(c, w / 2, 7, 12),
            Paint::Linear({c.x, r.y}, {c.x, r.Bottom()}, Color::Hex(0xb0a591), Color::Hex(0x6d6455)));
        p.Line(c + Vec2{-w * 0.2f, -h * 0.05f}, c + Vec2{w * 0.05f, h * 0.15f}, 2, Color::Hex(0x4d463b));
        break;
    case UnitGroups::DeathChiller:
        p.FillPolygon(Emblem::Diamond(c, {w, h}), Paint::Linear({r.x, c.y}, {r.Right(), c.y},
                                                                Color::Hex(0xf2fdff), Color::Hex(0x58b9e0)));
        p.Line({c.x, r.y + h * 0.12f}, {c.x, r.Bottom() - h * 0.12f}, 1.5f, Color::White().WithAlpha(0.8f));
        break;
    case UnitGroups::Orc:
    {
        // A blade from the hilt (bottom) to the point (top).
        const float guard = h * 0.1f;
        // In a box 100 pixels high the guard is 10: the blade ends at 90, the crosspiece fills 90
        // to 95.5 and the grip 95.5 to 100, so the parts meet without a gap.
        Contour blade{{c.x, r.y},
                      {r.Right() - w * 0.2f, r.y + h * 0.12f},
                      {r.Right() - w * 0.2f, r.Bottom() - guard},
                      {r.x + w * 0.2f, r.Bottom() - guard},
                      {r.x + w * 0.2f, r.y + h * 0.12f}};
        p.FillPolygon(
            blade, Paint::Linear({r.x, c.y}, {r.Right(), c.y}, Color::Hex(0xf4f7fb), Color::Hex(0x9aa4b5)));
        p.FillRoundRect({r.x, r.Bottom() - guard, w, guard * 0.55f}, 2, Color::Hex(0xc99a3a));
        p.FillRect({c.x - w * 0.12f, r.Bottom() - guard * 0.45f, w * 0.24f, guard * 0.45f},
                   Color::Hex(0x6b3f1f));
        break;
    }
    case UnitGroups::Fishman:
        p.FillPolygon(Emblem::Teardrop(c, {w, h}), Paint::Radial(c + Vec2{-w * 0.1f, h * 0.1f}, h * 0.6f,
                                                                 Color::Hex(0xcdeeff), Color::Hex(0x2a7fd4)));
        p.FillCircle(c + Vec2{-w * 0.15f, h * 0.08f}, w * 0.1f, Color::White().WithAlpha(0.9f));
        break;
    case UnitGroups::Skeleton:
    {
        // A little skull: cranium, jaw, two dark eyes.
        p.FillCircle(c + Vec2{0, -h * 0.08f}, w * 0.45f, Color::Hex(0xf1ecd9));
        // The jaw starts above the cranium's lower edge, so the two overlap and the outline added
        // later runs round one silhouette.
        p.FillRoundRect({c.x - w * 0.25f, c.y + h * 0.15f, w * 0.5f, h * 0.3f}, 3, Color::Hex(0xe2dcc4));
        p.FillCircle(c + Vec2{-w * 0.17f, -h * 0.05f}, w * 0.12f, Color::Hex(0x1f6b1a));
        p.FillCircle(c + Vec2{w * 0.17f, -h * 0.05f}, w * 0.12f, Color::Hex(0x1f6b1a));
        break;
    }
    case UnitGroups::Phoenix:
        p.FillPolygon(Emblem::Flame(c, {w, h}), Paint::Linear({c.x, r.Bottom()}, {c.x, r.y},
                                                              Color::Hex(0xfff1a0), Color::Hex(0xff5a14)));
        p.FillPolygon(Emblem::Teardrop(c + Vec2{0, h * 0.15f}, {w * 0.45f, h * 0.5f}), Color::Hex(0xfffbe0));
        break;
    case UnitGroups::Beholder:
        p.FillCircle(c, w / 2, Paint::Radial(c, w / 2, Color::Hex(0xffd27a), Color::Hex(0xd8321e)));
        p.FillEllipse(c, {w * 0.3f, h * 0.18f}, Color::Hex(0xfff6e8));
        p.FillCircle(c, w * 0.12f, Color::Hex(0x2a0d08));
        break;
    case UnitGroups::Cobra:
        p.FillPolygon(Emblem::Teardrop(c, {w, h}), Paint::Radial(c + Vec2{-w * 0.1f, h * 0.1f}, h * 0.6f,
                                                                 Color::Hex(0xd9ffb8), Color::Hex(0x3f9e1c)));
        p.FillCircle(c + Vec2{w * 0.1f, h * 0.12f}, w * 0.12f, Color::Hex(0x2d6b12));
        break;
    case UnitGroups::Berserker:
    {
        // A throwing axe: a haft with a curved head at the top.
        p.FillRoundRect({c.x - w * 0.07f, r.y + h * 0.15f, w * 0.14f, h * 0.85f}, 3, Color::Hex(0x8a5a2b));
        // Six corners mirrored about the haft make a double head. It is painted after the haft so
        // that it covers the haft's upper end.
        Contour head{{c.x, r.y + h * 0.1f},  {r.Right(), r.y},       {r.Right() - w * 0.08f, c.y},
                     {c.x, r.y + h * 0.45f}, {r.x + w * 0.08f, c.y}, {r.x, r.y}};
        p.FillPolygon(
            head, Paint::Linear({r.x, r.y}, {r.Right(), c.y}, Color::Hex(0xf0f3f8), Color::Hex(0xa03a2e)));
        break;
    }
    case UnitGroups::DarkElf:
        p.FillPolygon(Emblem::Arrow({c.x, r.Bottom()}, {c.x, r.y}, w * 0.28f, w, h * 0.28f),
                      Color::Hex(0xd7b8ff));
        p.FillPolygon(Emblem::Chevron({c.x, r.Bottom() - h * 0.1f}, {w, h * 0.16f}, h * 0.06f),
                      Color::Hex(0x7a3bc4));
        break;
    case UnitGroups::None:
        p.FillCircle(c, w / 2, Color::White());
        break;
    }
}

// Where a level's weapon lies in its picture: the body, and round it the halo's margin.
struct WeaponLayout
{
    // In pixels and not rounded; the whole-pixel width and height below are rounded up from it.
    Vec2 body;
    // Levels above 2, from 0 to 5, and the halo's reach beyond the body in pixels.
    float step, glow;
    int margin, width, height;
};

WeaponLayout LayoutOf(UnitGroups family, int level)
{
    WeaponLayout l;
    l.body = BaseSize(family) * (LevelScale(level) * kPixelsPerUnit);
    l.step = float(ClampLevel(level) - 2);
    // The halo spreads further and shines stronger with every level.
    l.glow = 6 + 3 * l.step;
    // The margin has to hold the glow, the outline and 2 spare pixels, or the picture's edge would
    // cut them off. Level 2 has a glow of 6 and a margin of 11 (10.5 rounded up); level 7 has 21
    // and 26.
    l.margin = int(std::ceil(l.glow + kOutlineWidth + 2));
    // A body 21.3 pixels wide at level 2 gives 22 + 2 * 11 = 44.
    l.width = int(std::ceil(l.body.x)) + 2 * l.margin;
    l.height = int(std::ceil(l.body.y)) + 2 * l.margin;
    return l;
}

// Takes its size from the layout alone, so the bitmap comes out exactly as large as the deferred
// picture was told it would be.
Bitmap WeaponBitmap(UnitGroups family, const WeaponLayout& l)
{
    const Vec2 body = l.body;
    const float step = l.step, glow = l.glow;
    const int margin = l.margin, width = l.width, height = l.height;
    const PixelRect box{float(margin), float(margin), body.x, body.y};
    const Vec2 centre{width / 2.0f, height / 2.0f};

    Bitmap out(width, height);
    Painter halo(out);
    const Color glowColor = GlowColor(family);
    // The gradient's radius follows the longer side and fades to nothing at that end of the
    // ellipse. From level 2 to level 7 the alpha at the centre climbs from 0.35 to 0.8, and at the
    // middle stop from 0.2 to 0.5.
    halo.FillEllipse(centre, {body.x / 2 + glow, body.y / 2 + glow},
                     Paint::Radial(centre, std::max(body.x, body.y) / 2 + glow,
                                   {{0, glowColor.WithAlpha(0.35f + 0.09f * step)},
                                    {0.6f, glowColor.WithAlpha(0.2f + 0.06f * step)},
                                    {1, glowColor.WithAlpha(0)}}));

    // The body gets a bitmap of its own so that the outline follows its edge and not the halo's;
    // compositing it last puts it over the glow.
    Bitmap shape(width, height);
    Painter painter(shape);
    DrawBody(painter, family, box);
    Outline(shape, kOutlineWidth, kInk);
    out.Composite(shape, 0, 0);
    return out;
}
} // namespace

PictureRef WeaponPicture(UnitGroups family, int boardLevel)
{
    // Kept for the life of the program. The key holds the clamped level, so levels 1 and 2 share
    // one entry.
    static std::map<std::pair<UnitGroups, int>, PictureRef> made;
    const int level = ClampLevel(boardLevel);
    // The first request adds an empty entry, and the reference lets the code below fill it in
    // place.
    PictureRef& picture = made[{family, level}];
    // Drawn when first shown: a headless fight never draws its shots.
    if (!picture)
    {
        const WeaponLayout layout = LayoutOf(family, level);
        // The size is needed now and the pixels later: the callback can run after this function
        // has returned, so it holds its own copies of the family and the layout.
        picture = MakeDeferredPicture(
            layout.width, layout.height, [family, layout] { return WeaponBitmap(family, layout); },
            kPixelsPerUnit);
    }
    return picture;
}

Vec2 WeaponHitSize(UnitGroups family, int boardLevel)
{
    // The outline and the halo are left out. A DarkElf shot at level 4 is 0.16 * 1.25 = 0.2 wide
    // and 0.6 * 1.25 = 0.75 long.
    return BaseSize(family) * LevelScale(boardLevel);
}

Vec2 OrcSwordSize(int boardLevel)
{
    return WeaponHitSize(UnitGroups::Orc, boardLevel);
}
