/*
 * Draws the families' emblems, each built from closed outlines and strokes in a small coordinate
 * system that a pen carries onto the layer. FamilyEmblem looks up a family's colour and drawing
 * function, runs that function on a new layer and finishes with Ink, which puts the common outline
 * and shadow round the whole. The shape helpers only compute points; the inked helpers paint them
 * with a thin inner line. Within a drawing function the order of calls is the stacking order, so
 * later parts hide the roots and seams of earlier ones.
 */
#include "units/unit_art_parts.h"

#include "core/palette.h"

#include <algorithm>

namespace UnitArt
{
namespace
{
constexpr Color kSteel = Color::Hex(0xe4e8f0);
constexpr Color kWood = Color::Hex(0xa8743f);

// Internal lines between the parts of an emblem, thinner than the outline around it.
constexpr float kDetailWidth = 2.0f;
// The emblem functions work in coordinates of roughly -1 to 1 with y downwards, and the pen places
// them by this centre and half size. The centre lies 4 pixels above the tile's middle.
constexpr Vec2 kEmblemCentre{64, 60};
constexpr float kEmblemHalf = 41;

// A closed smooth curve through every point (Catmull-Rom).
Contour Smooth(const Contour& through, int steps = 8)
{
    // The curve is closed, so neighbours wrap round. Adding n before subtracting 1 keeps the
    // unsigned index from going below zero at i = 0.
    Contour out;
    size_t n = through.size();
    for (size_t i = 0; i < n; ++i)
    {
        Vec2 p0 = through[(i + n - 1) % n], p1 = through[i], p2 = through[(i + 1) % n],
             p3 = through[(i + 2) % n];
        for (int s = 0; s < steps; ++s)
        {
            // At t = 0 the formula gives p1 exactly and at t = 1 it would give p2. The loop stops
            // one step short because the next segment starts there, so no point is doubled. Nine
            // points at 8 steps give 72.
            float t = float(s) / steps, t2 = t * t, t3 = t2 * t;
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                           (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                          0.5f);
        }
    }
    return out;
}

// A shape symmetric about x = 0 from its right half, drawn from top to bottom.
Contour MirroredX(const Contour& rightHalf)
{
    // The mirrored half is added from bottom to top, so the outline runs round the shape in one
    // direction instead of crossing itself.
    Contour out = rightHalf;
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it)
        out.push_back({-it->x, it->y});
    return out;
}

// A stroke along the spine whose width runs from start to end (tentacles, tails).
Contour Ribbon(const Contour& spine, float startWidth, float endWidth)
{
    Contour left, right;
    size_t n = spine.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The direction at a point is taken between its two neighbours, and at the ends between
        // the end point and its one neighbour. That keeps the sides smooth where the spine bends.
        Vec2 along = (spine[std::min(i + 1, n - 1)] - spine[i > 0 ? i - 1 : 0]).Normalized();
        Vec2 normal{-along.y, along.x};
        // The test on n avoids dividing zero by zero for a spine of one point. For the ogre's
        // handle, 0.17 to 0.27, the half width runs from 0.085 at the first point to 0.135 at the
        // last.
        float half = Lerp(startWidth, endWidth, n > 1 ? float(i) / (n - 1) : 0) * 0.5f;
        left.push_back(spine[i] + normal * half);
        right.push_back(spine[i] - normal * half);
    }
    // One side forwards and the other backwards make a single closed outline.
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

// A shape filled with a thin ink line around it, so overlapping parts stay apart.
void FillInked(const Pen& pen, const Contour& shape, const Paint& paint)
{
    // The ink line goes to the painter in pixels, not through the pen, so it stays 2 pixels wide
    // on a scaled pen too.
    Contour mapped = pen.Map(shape);
    pen.painter().FillPolygon(mapped, paint);
    pen.painter().Polyline(mapped, kDetailWidth, kInk, true);
}

void CircleInked(const Pen& pen, Vec2 centre, float radius, const Paint& paint)
{
    pen.Circle(centre, radius, paint);
    pen.painter().StrokeCircle(pen.At(centre), pen.Len(radius), kDetailWidth, kInk);
}

// Lines drawn with the ink line around them.
void LineInked(const Pen& pen, Vec2 from, Vec2 to, float width, const Paint& paint)
{
    // The ink goes first and is 4 pixels wider than the coloured line over it, so 2 pixels show on
    // either side.
    pen.painter().Line(pen.At(from), pen.At(to), pen.Len(width) + 2 * kDetailWidth, kInk);
    pen.Line(from, to, width, paint);
}

void PolylineInked(const Pen& pen, const Contour& points, float width, const Paint& paint,
                   bool closed = false)
{
    // The points are mapped by hand for the ink because the painter works in pixels, while the
    // pen's own call below maps them itself. Both take the same closed flag, or the ink would lack
    // the joining stretch.
    pen.painter().Polyline(pen.Map(points), pen.Len(width) + 2 * kDetailWidth, kInk, closed);
    pen.Polyline(points, width, paint, closed);
}

// The colours of one emblem: its main fill and its family colour.
struct Inks
{
    Color light, mid;
};

void DrawOctopus(const Pen& pen, const Inks& c)
{
    // Tentacles behind the head, each ending in a curl.
    Contour outer = Joined(Cubic({-0.4f, 0}, {-0.72f, 0.12f}, {-1.0f, 0.45f}, {-0.86f, 0.72f}),
                           Cubic({-0.86f, 0.72f}, {-0.76f, 0.92f}, {-0.56f, 0.9f}, {-0.58f, 0.74f}, 8));
    Contour inner = Joined(Cubic({-0.2f, 0.05f}, {-0.3f, 0.4f}, {-0.56f, 0.6f}, {-0.44f, 0.84f}),
                           Cubic({-0.44f, 0.84f}, {-0.38f, 0.98f}, {-0.2f, 0.96f}, {-0.24f, 0.82f}, 8));
    Contour middle = Joined(Cubic({0, 0.05f}, {0.08f, 0.4f}, {-0.14f, 0.64f}, {0.02f, 0.9f}),
                            Cubic({0.02f, 0.9f}, {0.1f, 1.0f}, {0.24f, 0.92f}, {0.18f, 0.82f}, 8));
    Color arm = Mix(c.light, c.mid, 0.35f);
    // The two side tentacles are drawn on the left and repeated with x negated. The middle one is
    // drawn once, over them.
    for (const Contour* spine : {&outer, &inner})
    {
        FillInked(pen, Ribbon(*spine, 0.24f, 0.07f), arm);
        Contour mirrored = *spine;
        for (Vec2& p : mirrored)
            p.x = -p.x;
        FillInked(pen, Ribbon(mirrored, 0.24f, 0.07f), arm);
    }
    FillInked(pen, Ribbon(middle, 0.24f, 0.07f), arm);

    // The head spans y from -0.94 to 0.22 and so covers the tentacles' roots, which start between
    // 0 and 0.05.
    FillInked(pen, EllipseShape({0, -0.36f}, {0.66f, 0.58f}), c.light);
    pen.Fill(EllipseShape({-0.26f, -0.64f}, {0.18f, 0.09f}), Color::White().WithAlpha(0.6f));
    for (Vec2 spot : {Vec2{0.32f, -0.62f}, Vec2{0.48f, -0.4f}, Vec2{-0.5f, -0.44f}})
        pen.Circle(spot, 0.055f, c.mid);
    // The glint is shifted to the left in both eyes, not mirrored, so the light seems to come from
    // one side.
    for (float x : {-0.24f, 0.24f})
    {
        pen.Fill(EllipseShape({x, -0.26f}, {0.12f, 0.15f}), kInk);
        pen.Circle({x - 0.04f, -0.31f}, 0.045f, Color::White());
    }
}

void DrawOgre(const Pen& base, const Inks& c)
{
    // The club is designed upright and the pen tilts it by 35 degrees, so the coordinates below
    // can be read as if it stood straight.
    Pen pen = base.Scaled(0.92f, {0.06f, 0.02f}).Turned(35);
    Color wood = Mix(c.light, c.mid, 0.2f);
    FillInked(pen, Ribbon({{0, 0.98f}, {0, 0.05f}}, 0.17f, 0.27f), Mix(c.mid, c.light, 0.3f));
    CircleInked(pen, {0, 0.98f}, 0.11f, Mix(c.mid, c.light, 0.3f));
    for (float y : {0.58f, 0.7f, 0.82f})
        pen.Line({-0.09f, y}, {0.09f, y}, 0.045f, kInk);

    // Spikes first so the knob's ink line caps them.
    Vec2 knob{0, -0.45f};
    for (Vec2 at : {Vec2{0.42f, -0.62f}, Vec2{0.38f, -0.22f}, Vec2{0.2f, -0.92f}, Vec2{-0.42f, -0.46f},
                    Vec2{-0.3f, -0.1f}, Vec2{-0.24f, -0.88f}, Vec2{0.02f, -1.0f}})
    {
        // Each spike points away from the knob's centre. Its foot is 0.16 wide and sunk 0.04
        // inwards, its tip 0.2 outwards: the one at (0.02, -1.0) ends near (0.03, -1.2).
        Vec2 out = (at - knob).Normalized(), side{-out.y, out.x};
        FillInked(pen, {at + side * 0.08f - out * 0.04f, at + out * 0.2f, at - side * 0.08f - out * 0.04f},
                  kSteel);
    }
    FillInked(pen,
              Smooth({{0, -1.0f},
                      {0.3f, -0.86f},
                      {0.43f, -0.5f},
                      {0.36f, -0.1f},
                      {0.15f, 0.16f},
                      {-0.15f, 0.16f},
                      {-0.36f, -0.1f},
                      {-0.43f, -0.5f},
                      {-0.3f, -0.86f}}),
              wood);
    pen.Polyline({{-0.14f, -0.72f}, {-0.2f, -0.42f}, {-0.1f, -0.06f}}, 0.04f, c.mid);
    pen.Polyline({{0.12f, -0.62f}, {0.2f, -0.32f}}, 0.04f, c.mid);
    pen.Fill(EllipseShape({-0.16f, -0.74f}, {0.08f, 0.14f}), Color::White().WithAlpha(0.45f));
}

void DrawDeathChiller(const Pen& pen, const Inks& c)
{
    // Six equal arms, 60 degrees apart. They are drawn without inner ink, so their twigs merge
    // with them into one crystal; the inked hub comes last and hides where the arms meet.
    for (int i = 0; i < 6; ++i)
    {
        float a = 60.0f * i;
        Vec2 d = Dir(a);
        pen.Line({0, 0}, d * 0.9f, 0.17f, c.light);
        for (float side : {-42.0f, 42.0f})
        {
            pen.Line(d * 0.46f, d * 0.46f + Dir(a + side) * 0.36f, 0.13f, c.light);
            pen.Line(d * 0.72f, d * 0.72f + Dir(a + side) * 0.2f, 0.11f, c.light);
        }
        // The diamond is made on the upward axis and turned by a about the origin, which puts it
        // on the tip of the arm that Dir(a) points along.
        pen.Fill(Emblem::Transformed(Emblem::Diamond({0, -0.93f}, {0.22f, 0.3f}), {0, 0}, a), c.light);
        pen.Line(d * 0.3f, d * 0.82f, 0.04f, c.mid);
    }
    FillInked(pen, Emblem::RegularPolygon({0, 0}, 0.3f, 6, 30), c.light);
    pen.Fill(Emblem::RegularPolygon({0, 0}, 0.16f, 6, 30), c.mid);
}

void DrawOrc(const Pen& base, const Inks& c)
{
    Pen pen = base.Scaled(1.04f, {0.06f, 0.04f}).Turned(38);
    // The blade bends towards its tip and widens before it, the edge on the outer curve.
    Contour spine = Cubic({0, 0.36f}, {0, -0.2f}, {0.06f, -0.62f}, {0.42f, -1.0f}, 24);
    Contour edge, back;
    for (size_t i = 0; i < spine.size(); ++i)
    {
        float t = float(i) / (spine.size() - 1);
        Vec2 along = (spine[std::min(i + 1, spine.size() - 1)] - spine[i > 0 ? i - 1 : 0]).Normalized();
        Vec2 normal{-along.y, along.x};
        // The blade widens from 0.17 to about 0.3 at t = 0.78, then narrows in a straight line to
        // 0 at the tip. The two formulas nearly meet there (0.303 and 0.3), so a change to one
        // needs the other adjusted, or the outline gets a step.
        float width = t < 0.78f ? 0.17f + 0.17f * t : 0.3f * (1 - t) / 0.22f;
        // The spine is not the middle: 72 percent of the width goes to the cutting side and 28 to
        // the back.
        edge.push_back(spine[i] - normal * (width * 0.72f));
        back.push_back(spine[i] + normal * (width * 0.28f));
    }
    edge.insert(edge.end(), back.rbegin(), back.rend());
    FillInked(pen, edge, Mix(c.light, kSteel, 0.5f));
    Contour fuller;
    // Of the spine's 25 points this takes 2 to 17, so the groove ends before the blade starts to
    // narrow.
    for (size_t i = 2; i < spine.size() * 3 / 4; ++i)
        fuller.push_back(spine[i]);
    pen.Polyline(fuller, 0.04f, Mix(c.mid, kSteel, 0.3f));

    Color metal = Mix(c.mid, kGold, 0.35f);
    LineInked(pen, {0, 0.44f}, {0, 0.78f}, 0.13f, Mix(c.mid, kInk, 0.35f));
    for (float y : {0.54f, 0.64f, 0.74f})
        pen.Line({-0.07f, y}, {0.07f, y}, 0.035f, kInk);
    LineInked(pen, {-0.3f, 0.38f}, {0.3f, 0.38f}, 0.13f, metal);
    CircleInked(pen, {0, 0.86f}, 0.1f, metal);
}

void DrawFishman(const Pen& pen, const Inks& c)
{
    // A spined sail of a fin behind the trident, tallest at the front, its web sagging between spines.
    constexpr int kSpines = 6;
    Vec2 bases[kSpines], tips[kSpines];
    // The feet run from x = -0.86 to 0.44. Along them the spines shorten from 1.36 to 0.66 and
    // lean further to the right, from 14 to 34 degrees.
    for (int i = 0; i < kSpines; ++i)
    {
        bases[i] = {-0.86f + 0.26f * i, 0.62f};
        tips[i] = bases[i] + Dir(14.0f + 4 * i) * (1.36f - 0.14f * i);
    }
    // The web's outline starts with its lower right and lower left corners, then follows the
    // spines from left to right, so it closes down the right side.
    Contour web{bases[kSpines - 1] + Vec2{0.1f, 0}, bases[0] + Vec2{-0.08f, 0}};
    for (int i = 0; i < kSpines; ++i)
    {
        // The web meets a spine at 0.86 of its length, leaving the tip bare. Between two spines it
        // dips to 0.62 of their average, which makes the sag.
        web.push_back(bases[i] + (tips[i] - bases[i]) * 0.86f);
        if (i + 1 < kSpines)
            web.push_back(
                (bases[i] + bases[i + 1] + (tips[i] - bases[i] + tips[i + 1] - bases[i + 1]) * 0.62f) * 0.5f);
    }
    Color membrane = Mix(c.mid, c.light, 0.45f);
    FillInked(pen, web, membrane);
    for (int i = 0; i < kSpines; ++i)
    {
        // 104 is 14 + 90, so this is square to the spine of the same index. If the lean above
        // changes, this angle has to follow.
        Vec2 side = Dir(104.0f + 4 * i) * 0.04f;
        FillInked(pen, {bases[i] + side, tips[i], bases[i] - side}, Mix(c.mid, c.light, 0.15f));
    }

    Color steel = Mix(c.light, kSteel, 0.5f);
    LineInked(pen, {0, 0.98f}, {0, -0.3f}, 0.13f, Mix(c.mid, kInk, 0.3f));
    Contour fork{{-0.42f, -0.6f}, {-0.42f, -0.46f}, {-0.3f, -0.3f},
                 {0.3f, -0.3f},   {0.42f, -0.46f},  {0.42f, -0.6f}};
    // The fork's bar and bends come before the prongs, so the arrows cover its open ends.
    PolylineInked(pen, fork, 0.11f, steel);
    FillInked(pen, Emblem::Arrow({0, -0.3f}, {0, -1.0f}, 0.12f, 0.32f, 0.28f), steel);
    for (float x : {-0.42f, 0.42f})
        FillInked(pen, Emblem::Arrow({x, -0.5f}, {x, -0.94f}, 0.11f, 0.28f, 0.24f), steel);
    pen.Line({-0.08f, -0.2f}, {0.08f, -0.2f}, 0.05f, kInk);
}

void DrawSkeleton(const Pen& pen, const Inks& c)
{
    Color bone = Mix(c.light, kCream, 0.5f);
    // s mirrors the bone, so the two passes give a crossed pair. At each end two knobs sit 0.08
    // either side of the axis, and the shaft drawn after them hides their inner ink.
    for (float s : {-1.0f, 1.0f})
    {
        Vec2 a{-0.8f * s, 0.06f}, b{0.8f * s, 0.88f};
        Vec2 along = (b - a).Normalized(), side{-along.y, along.x};
        for (Vec2 end : {a - along * 0.04f, b + along * 0.04f})
            for (float k : {-1.0f, 1.0f})
                CircleInked(pen, end + side * (0.08f * k), 0.11f, Mix(bone, c.mid, 0.2f));
        LineInked(pen, a, b, 0.16f, Mix(bone, c.mid, 0.2f));
    }
    // Skull and jaw are inked separately, which leaves the jaw's upper line across the face. The
    // slightly smaller plain ellipse further down paints over it and keeps the skull's own rim;
    // the face has to come after that.
    FillInked(pen, EllipseShape({0, -0.3f}, {0.6f, 0.58f}), bone);
    FillInked(
        pen,
        Smooth({{-0.34f, 0}, {0.34f, 0}, {0.32f, 0.42f}, {0.2f, 0.52f}, {-0.2f, 0.52f}, {-0.32f, 0.42f}}),
        bone);
    pen.Fill(EllipseShape({0, -0.3f}, {0.58f, 0.56f}), bone); // hides the seam where jaw meets skull
    pen.Fill(EllipseShape({-0.26f, -0.62f}, {0.16f, 0.09f}), Color::White().WithAlpha(0.6f));
    for (float x : {-0.25f, 0.25f})
        pen.Fill(EllipseShape({x, -0.2f}, {0.16f, 0.18f}), kInk);
    pen.Fill({{0, -0.02f}, {0.09f, 0.14f}, {-0.09f, 0.14f}}, kInk);
    pen.Line({-0.24f, 0.3f}, {0.24f, 0.3f}, 0.035f, kInk);
    for (float x : {-0.16f, -0.05f, 0.06f, 0.17f})
        pen.Line({x, 0.22f}, {x, 0.46f}, 0.035f, kInk);
    pen.Polyline({{0.2f, -0.86f}, {0.14f, -0.7f}, {0.25f, -0.62f}, {0.18f, -0.52f}}, 0.035f, kInk);
}

void DrawPhoenix(const Pen& pen, const Inks& c)
{
    Color flame = Mix(c.light, kGold, 0.25f);
    // A feather is built pointing up with its root at the origin, then turned about that root and
    // moved to the anchor. The core covers 0.1 to 0.7 of its length, so the flame colour shows
    // round it.
    auto feather = [&](Vec2 anchor, float degrees, float length, float width)
    {
        Contour outer = Emblem::Transformed(Emblem::Teardrop({0, -length * 0.5f}, {width, length}), {0, 0},
                                            degrees, anchor);
        Contour core = Emblem::Transformed(
            Emblem::Teardrop({0, -length * 0.4f}, {width * 0.5f, length * 0.6f}), {0, 0}, degrees, anchor);
        FillInked(pen, outer, flame);
        pen.Fill(core, c.mid);
    };
    constexpr float kAngles[] = {104, 80, 56, 32};
    constexpr float kLengths[] = {0.72f, 0.9f, 0.98f, 0.95f};
    // The wings go from the lowest pair, at 104 degrees, to the highest, at 32, so each pair
    // overlaps the one below it.
    for (int k = 0; k < 4; ++k)
        for (float s : {-1.0f, 1.0f})
            feather({0.12f * s, 0.06f}, kAngles[k] * s, kLengths[k], 0.32f);
    // 180 points straight down and comes last, so the longer middle tail feather lies over the two
    // beside it.
    for (float a : {160.0f, 200.0f, 180.0f})
        feather({0, 0.34f}, a, a == 180 ? 0.62f : 0.52f, 0.28f);

    FillInked(pen, Emblem::Teardrop({0, 0.05f}, {0.42f, 0.9f}), flame);
    pen.Fill(Emblem::Flame({0, -0.74f}, {0.26f, 0.22f}), c.mid);
    CircleInked(pen, {0, -0.5f}, 0.16f, flame);
    pen.Fill({{-0.06f, -0.44f}, {0.06f, -0.44f}, {0, -0.32f}}, kInk);
    for (float x : {-0.065f, 0.065f})
        pen.Circle({x, -0.54f}, 0.032f, kInk);
}

void DrawBeholder(const Pen& pen, const Inks& c)
{
    Vec2 body{0, 0.16f};
    Color skin = Mix(c.light, c.mid, 0.2f);
    constexpr float kStalks[] = {-64, -32, 0, 32, 64};
    for (int i = 0; i < 5; ++i)
    {
        float a = kStalks[i], bend = i % 2 == 0 ? 12.0f : -12.0f;
        // The stalk starts at 0.5 from the body's centre, inside its radius of about 0.7, so the
        // body painted later hides the root.
        Vec2 from = body + Dir(a) * 0.5f, to = body + Dir(a + bend * 0.3f) * 0.98f;
        // The control points lie on opposite sides of the stalk's angle and give it an S shape.
        // The bend changes sign from stalk to stalk; the middle one, with 12, ends at 3.6 degrees.
        Contour stalk = Cubic(from, body + Dir(a + bend) * 0.7f, body + Dir(a - bend) * 0.84f, to, 10);
        PolylineInked(pen, stalk, 0.09f, Mix(skin, c.mid, 0.3f));
        CircleInked(pen, to, 0.11f, c.light);
        pen.Circle(to + Vec2{0, 0.01f}, 0.05f, kInk);
    }
    FillInked(pen, EllipseShape(body, {0.7f, 0.68f}), skin);
    pen.Fill(EllipseShape({-0.3f, -0.26f}, {0.18f, 0.09f}), Color::White().WithAlpha(0.5f));

    Vec2 eye{0, 0.08f};
    FillInked(pen, EllipseShape(eye, {0.46f, 0.34f}), Color::White());
    pen.Circle(eye, 0.27f, c.mid);
    pen.Fill(EllipseShape(eye, {0.075f, 0.21f}), kInk);
    pen.Circle(eye + Vec2{-0.11f, -0.1f}, 0.06f, Color::White());
    Contour brow;
    // Thirteen points from -64 to 64 degrees, where 0 is straight up, on an ellipse 0.08 wider and
    // 0.1 taller in its radii than the eye, so the brow clears the eye's outline.
    for (int i = 0; i <= 12; ++i)
    {
        Vec2 d = Dir(-64 + 128.0f * i / 12);
        brow.push_back(eye + Vec2{d.x * 0.54f, d.y * 0.44f});
    }
    pen.Polyline(brow, 0.06f, kInk);

    pen.Fill(Smooth({{-0.36f, 0.53f}, {0.36f, 0.53f}, {0.22f, 0.68f}, {0, 0.73f}, {-0.22f, 0.68f}}, 6), kInk);
    for (float x : {-0.22f, -0.07f, 0.07f, 0.22f})
        pen.Fill({{x - 0.06f, 0.54f}, {x + 0.06f, 0.54f}, {x, 0.64f}}, Color::White());
}

void DrawCobra(const Pen& pen, const Inks& c)
{
    Color scales = Mix(c.light, c.mid, 0.3f);
    Contour coil = EllipseShape({0, 0.72f}, {0.62f, 0.19f});
    // The ellipse does not repeat its first point, so it has to be stroked as closed or the coil
    // would have a gap.
    PolylineInked(pen, coil, 0.22f, scales, true);
    FillInked(pen, Ribbon(Cubic({0.56f, 0.74f}, {0.8f, 0.7f}, {0.92f, 0.6f}, {0.9f, 0.44f}, 10), 0.2f, 0.04f),
              scales);
    // The neck rises out of the coil and runs up behind the hood, which covers its upper end at y
    // = 0.1.
    FillInked(pen, Ribbon(Cubic({0, 0.86f}, {0.2f, 0.6f}, {-0.14f, 0.36f}, {0, 0.1f}, 14), 0.28f, 0.22f),
              scales);

    // Only the right half is listed, from top to bottom. Mirroring makes 12 points of the 6, and
    // smoothing rounds the corners where the halves join.
    FillInked(
        pen,
        Smooth(MirroredX(
            {{0.16f, -0.86f}, {0.4f, -0.62f}, {0.6f, -0.3f}, {0.56f, 0.0f}, {0.3f, 0.2f}, {0.13f, 0.3f}})),
        c.light);
    pen.Fill(Smooth(MirroredX({{0.1f, -0.56f}, {0.24f, -0.3f}, {0.2f, 0.0f}, {0.09f, 0.24f}}), 6),
             Mix(c.light, kCream, 0.5f));
    for (float y : {-0.34f, -0.2f, -0.06f, 0.08f})
        pen.Line({-0.12f, y}, {0.12f, y}, 0.025f, Mix(c.mid, kInk, 0.4f));
    for (float x : {-0.37f, 0.37f})
    {
        FillInked(pen, EllipseShape({x, -0.28f}, {0.08f, 0.13f}), c.mid);
        pen.Circle({x, -0.28f}, 0.035f, kInk);
    }

    FillInked(pen, EllipseShape({0, -0.78f}, {0.25f, 0.19f}), c.light);
    for (float x : {-0.1f, 0.1f})
        pen.Fill(EllipseShape({x, -0.8f}, {0.05f, 0.035f}), kInk);
    // The tongue starts at -0.64, on the head's lower part, which reaches down to -0.59. The
    // fork's middle point repeats the tongue's end, (0, -0.52), so the two lines join.
    pen.Polyline({{0, -0.64f}, {0, -0.52f}}, 0.035f, kRuby);
    pen.Polyline({{-0.05f, -0.44f}, {0, -0.52f}, {0.05f, -0.44f}}, 0.035f, kRuby);
}

void DrawAxe(const Pen& pen, const Inks& c)
{
    Color wood = Mix(kWood, c.mid, 0.25f);
    LineInked(pen, {0, 0.98f}, {0, -0.9f}, 0.12f, wood);
    for (float y : {0.62f, 0.72f, 0.82f})
        pen.Line({-0.06f, y}, {0.06f, y}, 0.035f, kInk);
    CircleInked(pen, {0, 1.0f}, 0.08f, Mix(wood, kGold, 0.4f));

    // The outline goes from the haft along the top, down the curved edge and back along the bottom
    // to the haft.
    Contour blade{{0.05f, -0.84f}, {0.3f, -0.94f}};
    Contour edge = Cubic({0.62f, -1.04f}, {0.88f, -0.84f}, {0.88f, -0.42f}, {0.62f, -0.2f}, 16);
    blade.insert(blade.end(), edge.begin(), edge.end());
    blade.insert(blade.end(), {{0.3f, -0.36f}, {0.05f, -0.44f}});
    Color steel = Mix(c.light, kSteel, 0.5f);
    FillInked(pen, blade, steel);
    Contour shine;
    // Two points are left out at either end so the shine stops short of the blade's corners.
    // Adding 2 to i, rather than taking it from the size, avoids unsigned wraparound on a short
    // edge.
    for (size_t i = 2; i + 2 < edge.size(); ++i)
        shine.push_back(edge[i] + Vec2{-0.07f, 0});
    pen.Polyline(shine, 0.04f, Color::White());
    FillInked(pen, {{-0.05f, -0.8f}, {-0.34f, -0.64f}, {-0.05f, -0.5f}}, steel);
}

void DrawBerserker(const Pen& base, const Inks& c)
{
    Pen pen = base.Scaled(0.92f, {0, 0.04f});
    // The same axe twice, turned 30 degrees to either side so the hafts cross; the second lies on
    // top.
    DrawAxe(pen.Turned(-30, true), c);
    DrawAxe(pen.Turned(30), c);
}

void DrawDarkElf(const Pen& pen, const Inks& c)
{
    Vec2 centre{0.1f, -0.1f};
    constexpr float kRadius = 0.8f, kBack = 225;
    Color steel = Mix(c.light, kSteel, 0.35f);
    // The two spikes sit 45 degrees to either side of the back. Their feet at 0.74 lie within the
    // crescent's radius of 0.8, so the crescent drawn next covers them.
    for (float a : {180.0f, 270.0f})
        FillInked(pen, {centre + Dir(a - 9) * 0.74f, centre + Dir(a) * 0.98f, centre + Dir(a + 9) * 0.74f},
                  steel);
    FillInked(pen, Emblem::Crescent(centre, kRadius, 0.4f, 45), steel);
    Contour back;
    // Seventeen points from 155 to 295 degrees, 0.1 inside the outer rim.
    for (int i = 0; i <= 16; ++i)
        back.push_back(centre + Dir(kBack - 70 + 140.0f * i / 16) * (kRadius - 0.1f));
    pen.Polyline(back, 0.045f, c.mid);

    // The handle is laid out along the back's direction: grip from 0.8 to 1.18, guard across it at
    // 0.86, pommel at 1.2. Changing kBack moves these and the line above, but not the spikes or
    // the crescent, which have their own angles.
    Vec2 out = Dir(kBack), across{-out.y, out.x};
    Vec2 guard = centre + out * 0.86f;
    LineInked(pen, centre + out * 0.8f, centre + out * 1.18f, 0.13f, Mix(c.mid, kInk, 0.3f));
    LineInked(pen, guard - across * 0.2f, guard + across * 0.2f, 0.1f, c.mid);
    CircleInked(pen, centre + out * 1.2f, 0.09f, c.mid);
    FillInked(pen,
              Emblem::Transformed(Emblem::Diamond({0, 0}, {0.15f, 0.24f}), {0, 0}, kBack,
                                  centre + out * (kRadius - 0.2f)),
              c.mid);
}

struct Family
{
    Color color;
    void (*draw)(const Pen&, const Inks&);
};

// DarkElf and None leave the switch and share the last look, so a caller always gets a drawing
// function it can call. There is no default case, which lets a compiler that checks enum switches
// point out a family without an entry.
Family FamilyLook(UnitGroups family)
{
    switch (family)
    {
    case UnitGroups::Octopus:
        return {Color::Hex(0xc8509a), DrawOctopus};
    case UnitGroups::Ogre:
        return {Color::Hex(0x9c6b3d), DrawOgre};
    case UnitGroups::DeathChiller:
        return {Color::Hex(0x49b8e8), DrawDeathChiller};
    case UnitGroups::Orc:
        return {Color::Hex(0x74a03a), DrawOrc};
    case UnitGroups::Fishman:
        return {Color::Hex(0x2a9d9a), DrawFishman};
    case UnitGroups::Skeleton:
        return {Color::Hex(0x9089ae), DrawSkeleton};
    case UnitGroups::Phoenix:
        return {Color::Hex(0xf08a28), DrawPhoenix};
    case UnitGroups::Beholder:
        return {Color::Hex(0xe2584e), DrawBeholder};
    case UnitGroups::Cobra:
        return {Color::Hex(0xd8b42a), DrawCobra};
    case UnitGroups::Berserker:
        return {Color::Hex(0xa82a3e), DrawBerserker};
    case UnitGroups::DarkElf:
    case UnitGroups::None:
        break;
    }
    return {Color::Hex(0x6a4fc9), DrawDarkElf};
}
} // namespace

// The points start at the top and stop before coming round to it again, so the outline has to be
// closed by whoever draws it.
Contour EllipseShape(Vec2 centre, Vec2 radii, int points)
{
    Contour out;
    for (int i = 0; i < points; ++i)
    {
        Vec2 d = Dir(360.0f * i / points);
        out.push_back({centre.x + d.x * radii.x, centre.y + d.y * radii.y});
    }
    return out;
}

// Both ends are included, giving steps + 1 points: the first is a, the last is d, and b and c only
// pull the curve towards them.
Contour Cubic(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps)
{
    Contour out;
    for (int i = 0; i <= steps; ++i)
    {
        float t = float(i) / steps, u = 1 - t;
        out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
    }
    return out;
}

Color FamilyColor(UnitGroups family)
{
    return FamilyLook(family).color;
}

// Paints a new bitmap on each call and keeps none, so the caller may change the result and does
// any caching itself.
Bitmap FamilyEmblem(UnitGroups family)
{
    Family look = FamilyLook(family);
    Bitmap layer = Layer();
    Painter painter(layer);
    look.draw(Pen(painter, kEmblemCentre, kEmblemHalf), {Mix(look.color, Color::White(), 0.72f), look.color});
    // Ink comes after the drawing because the outline must follow the finished silhouette.
    Ink(layer);
    return layer;
}
} // namespace UnitArt
