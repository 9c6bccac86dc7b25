/*
 * Draws the icons in code and keeps each picture for later calls. A new icon starts as the disc
 * from IconDisc, gets a symbol painted over it and becomes a picture through Finished. The icons
 * of one fixed look live in function-local statics, while the two families of effect icons use an
 * array indexed by effect and filled through EffectOnce. SkillIconPicture picks among these by
 * power kind, and its text overload first turns a table's type into that kind.
 */
#include "growth/skill_art.h"

#include "core/palette.h"
#include "core/power_types.h"
#include "platform/art.h"

#include <array>
#include <cmath>
#include <optional>

namespace
{
// Bitmap pixels per reference pixel. Only the bitmap's size and the finished picture follow it:
// the symbols' coordinates are written straight in the 56 pixel space, centre {28, 28}, so another
// value here means rescaling every shape below.
constexpr float kDetail = 2;

PictureRef Finished(Bitmap bmp)
{
    return MakePicture(std::move(bmp), kDetail);
}

// Indexed by effect: slow, burn, poison, bleed. The order has to match the cases in
// IntensityIconPicture.
const Color kEffectColors[kEffectCount] = {Color::Hex(0x4fa9e6), Color::Hex(0xe0702c), Color::Hex(0x5aa83c),
                                           Color::Hex(0xc23a3a)};

// The symbol comes as a plain function pointer, so only a lambda without captures fits. A symbol
// that depends on a variable has to be drawn without this helper, as IntensityIconPicture does.
PictureRef FigureIcon(Color fill, void (*draw)(Painter&, Color))
{
    Bitmap bmp = IconDisc(fill);
    Painter p(bmp);
    draw(p, Color::White());
    // The bitmap is given away here, so all drawing has to be done before this line.
    return Finished(std::move(bmp));
}

// One picture per status effect, made when first asked for.
template <typename Make>
PictureRef EffectOnce(std::array<PictureRef, kEffectCount>& cache, int effect, Make make)
{
    // The checked access comes before make runs: an effect outside 0 to 3 throws std::out_of_range
    // (a negative one turns into a huge index), so the callers' lambdas never read kEffectColors
    // out of bounds.
    PictureRef& picture = cache.at(static_cast<size_t>(effect));
    // The reference points into the caller's array, so the assignment fills the cache itself and
    // the next call for this effect skips make.
    if (!picture)
        picture = make();
    return picture;
}
} // namespace

// Returns an unfinished bitmap rather than a picture so that callers can go on painting on it. The
// coordinates are bitmap pixels with y running down.
Bitmap IconDisc(Color fill)
{
    Bitmap bmp(static_cast<int>(28 * kDetail), static_cast<int>(28 * kDetail));
    Painter p(bmp);
    // The ring is what the smaller disc leaves uncovered: 26 - 22.5 = 3.5 pixels wide, with 2
    // pixels free to the bitmap's edge.
    p.FillCircle({28, 28}, 26, kPanelInk);
    // The gradient runs over the inner disc's height, about y 6 to 50, from a quarter towards
    // white at the top to a quarter towards the ink at the foot.
    p.FillCircle({28, 28}, 22.5f,
                 Paint::Linear({0, 6}, {0, 50}, Color::Lerp(fill, Color::White(), 0.25f),
                               Color::Lerp(fill, kPanelInk, 0.25f)));
    return bmp;
}

PictureRef DamageIconPicture()
{
    static const PictureRef picture = FigureIcon(Color::Hex(0xc8463c),
                                                 [](Painter& p, Color ink)
                                                 {
                                                     p.Line({20, 36}, {40, 16}, 6, ink);
                                                     // The guard crosses the blade at a right angle, and
                                                     // its middle, {19, 37}, is where the grip below
                                                     // begins.
                                                     p.Line({14, 32}, {24, 42}, 4, ink);
                                                     p.Line({19, 37}, {13, 43}, 4.5f, kCream);
                                                 });
    return picture;
}

PictureRef AttackRangeIconPicture()
{
    static const PictureRef picture = FigureIcon(Color::Hex(0x2f9a8f),
                                                 [](Painter& p, Color ink)
                                                 {
                                                     p.StrokeCircle({28, 28}, 12, 3.5f, ink);
                                                     p.FillCircle({28, 28}, 4, ink);
                                                     // Four ticks, each from 19 down to 10 pixels from
                                                     // the centre, so they cross the ring of radius 12 on
                                                     // both sides.
                                                     p.Line({28, 9}, {28, 18}, 3.5f, ink);
                                                     p.Line({28, 38}, {28, 47}, 3.5f, ink);
                                                     p.Line({9, 28}, {18, 28}, 3.5f, ink);
                                                     p.Line({38, 28}, {47, 28}, 3.5f, ink);
                                                 });
    return picture;
}

PictureRef AttackSpeedIconPicture()
{
    static const PictureRef picture = FigureIcon(
        Color::Hex(0xd9a12b),
        [](Painter& p, Color ink) {
            p.FillPolygon({{32, 9}, {17, 31}, {27, 31}, {23, 47}, {39, 23}, {29, 23}, {34, 9}}, ink);
        });
    return picture;
}

PictureRef BounceIconPicture()
{
    static const PictureRef picture =
        FigureIcon(Color::Hex(0x7a5cc8),
                   [](Painter& p, Color ink)
                   {
                       p.Polyline({{11, 34}, {19, 20}, {28, 36}}, 4, ink);
                       // The arrow starts at {28, 36}, the zigzag's last point, so that the two
                       // read as one path.
                       p.FillPolygon(Emblem::Arrow({28, 36}, {43, 16}, 4, 13, 10), ink);
                   });
    return picture;
}

PictureRef DurationIconPicture(int effect)
{
    // Separate from the array in IntensityIconPicture: both are indexed by effect, and a shared
    // one would hand out an hourglass where a glyph was asked for.
    static std::array<PictureRef, kEffectCount> cache;
    return EffectOnce(cache, effect,
                      [&]
                      {
                          return FigureIcon(kEffectColors[effect],
                                            [](Painter& p, Color ink)
                                            {
                                                p.Line({16, 12}, {40, 12}, 3.5f, ink);
                                                p.Line({16, 44}, {40, 44}, 3.5f, ink);
                                                p.FillPolygon({{19, 14}, {37, 14}, {28, 28}}, ink);
                                                p.FillPolygon({{28, 28}, {19, 42}, {37, 42}}, ink);
                                                // The sand lies inside the lower bulb and is painted
                                                // last, since the white bulb would cover it
                                                // otherwise.
                                                p.FillPolygon({{28, 33}, {23, 41}, {33, 41}}, kCream);
                                            });
                      });
}

PictureRef IntensityIconPicture(int effect)
{
    static std::array<PictureRef, kEffectCount> cache;
    return EffectOnce(cache, effect,
                      [&]
                      {
                          // Starts from the disc directly instead of FigureIcon because the glyph
                          // is chosen by effect, which a lambda without captures could not see.
                          Bitmap bmp = IconDisc(kEffectColors[effect]);
                          Painter p(bmp);
                          const Color ink = Color::White();
                          switch (effect)
                          {
                          case 0: // a snow crystal: the slow
                              // Each line runs through the centre to both sides, so three of them
                              // 60 degrees apart make six arms. For 0 degrees d is {0, -15}, a
                              // vertical line from {28, 43} to {28, 13}.
                              for (float degrees : {0.0f, 60.0f, 120.0f})
                              {
                                  const float r = degrees * 3.14159265f / 180;
                                  const Vec2 d{15 * std::sin(r), -15 * std::cos(r)};
                                  p.Line({28 - d.x, 28 - d.y}, {28 + d.x, 28 + d.y}, 3.5f, ink);
                              }
                              p.FillCircle({28, 28}, 4, ink);
                              break;
                          case 1: // the burn
                              p.FillPolygon(Emblem::Flame({28, 27}, {22, 28}), ink);
                              break;
                          case 2: // the poison's bubbles
                              p.FillCircle({22, 32}, 8, ink);
                              p.FillCircle({35, 24}, 6, ink);
                              p.FillCircle({34, 38}, 4, ink);
                              break;
                          // Only effect 3 arrives here, as EffectOnce has already refused anything
                          // past it. A fifth effect would need its own case, or it would show
                          // these drops.
                          default: // the bleed's drops
                              p.FillPolygon(Emblem::Teardrop({24, 30}, {16, 24}), ink);
                              p.FillPolygon(Emblem::Teardrop({37, 22}, {9, 13}), ink);
                              p.FillPolygon(Emblem::Teardrop({37, 38}, {8, 11}), ink);
                              break;
                          }
                          return Finished(std::move(bmp));
                      });
}

// Damage, speed and range return the very pictures of the figure rows; the other kinds have icons
// of their own, held in statics here.
PictureRef SkillIconPicture(PowerKind kind)
{
    switch (kind)
    {
    case PowerKind::Damage:
        return DamageIconPicture();
    case PowerKind::Speed:
        return AttackSpeedIconPicture();
    case PowerKind::Range:
        return AttackRangeIconPicture();
    // This clock belongs to no single effect, unlike the hourglasses of DurationIconPicture.
    case PowerKind::Duration:
    {
        static const PictureRef picture = FigureIcon(Color::Hex(0x4a78b8),
                                                     [](Painter& p, Color ink)
                                                     {
                                                         p.StrokeCircle({28, 28}, 15, 4, ink);
                                                         p.Line({28, 28}, {28, 17}, 4, ink);
                                                         p.Line({28, 28}, {36, 31}, 4, ink);
                                                     });
        return picture;
    }
    case PowerKind::Chance:
    {
        static const PictureRef picture =
            FigureIcon(Color::Hex(0x3c9a78),
                       [](Painter& p, Color ink)
                       {
                           p.FillPolygon(Emblem::Diamond({28, 28}, {28, 32}), ink);
                           // Looks like a hole through the diamond. The disc's colour is written
                           // out again because the lambda cannot capture it; change both together.
                           p.FillCircle({28, 28}, 4.5f, Color::Hex(0x3c9a78));
                       });
        return picture;
    }
    case PowerKind::Status:
        break;
    }
    // Reached by Status, and by any kind later added to the enum without a case above.
    static const PictureRef star = FigureIcon(Color::Hex(0xa04fb8),
                                              [](Painter& p, Color ink) {
                                                  p.FillPolygon(Emblem::Star({28, 29}, 17, 7, 5), ink);
                                              });
    return star;
}

PictureRef SkillIconPicture(std::string_view type)
{
    // Text that does not parse gives an empty PictureRef, so callers have to test the result
    // before they rely on an icon.
    const std::optional<PowerTypes> power = ParsePowerType(type);
    return power ? SkillIconPicture(FamilyPowerKind(*power)) : PictureRef();
}
