#include "units/unit_art.h"

#include "core/palette.h"
#include "platform/art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace
{
constexpr float kPixelsPerUnit = float(kUnitPixels);
// One outline weight for every shape on the board, and one shadow.
constexpr float kOutlineWidth = 3.0f;
constexpr Vec2 kShadowOffset{0, 2.5f};
constexpr float kShadowBlur = 2.0f;
constexpr Color kShadow{0, 0, 0, 0.42f};
constexpr Color kGoldDark = Color::Hex(0xb9862a);
constexpr Color kSteel = Color::Hex(0xe4e8f0);
constexpr Color kWood = Color::Hex(0xa8743f);
// Internal lines between the parts of an emblem, thinner than the outline around it.
constexpr float kDetailWidth = 2.0f;

// A unit is a badge about 0.92 of a tile wide, so neighbouring units never touch.
constexpr PixelRect kBadge{6, 6, 116, 116};
constexpr float kBadgeRadius = 20;
// The translucent plate lets the tile show through, so the emblem's silhouette is what reads.
constexpr float kPlateAlpha = 0.8f;
constexpr Vec2 kEmblemCentre{64, 60};
constexpr float kEmblemHalf = 41;
// The gauge is 0.9 by 0.18 of a tile.
constexpr int kGaugeWidthPixels = kUnitPixels * 9 / 10, kGaugeHeightPixels = kUnitPixels * 18 / 100;

Color Mix(Color a, Color b, float t)
{
    return Color::Lerp(a, b, t);
}

Vec2 Dir(float degrees)
{
    return {std::sin(degrees * kDegToRad), -std::cos(degrees * kDegToRad)};
}

PixelRect Inset(PixelRect r, float by)
{
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

Contour EllipseShape(Vec2 centre, Vec2 radii, int points = 64)
{
    Contour out;
    for (int i = 0; i < points; ++i)
    {
        Vec2 d = Dir(360.0f * i / points);
        out.push_back({centre.x + d.x * radii.x, centre.y + d.y * radii.y});
    }
    return out;
}

// A cubic curve sampled from its first point to its last.
Contour Cubic(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int steps = 16)
{
    Contour out;
    for (int i = 0; i <= steps; ++i)
    {
        float t = float(i) / steps, u = 1 - t;
        out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t));
    }
    return out;
}

// Two curves in a row, the second starting where the first ends.
Contour Joined(Contour first, const Contour& second)
{
    first.insert(first.end(), second.begin() + 1, second.end());
    return first;
}

// A closed smooth curve through every point (Catmull-Rom).
Contour Smooth(const Contour& through, int steps = 8)
{
    Contour out;
    size_t n = through.size();
    for (size_t i = 0; i < n; ++i)
    {
        Vec2 p0 = through[(i + n - 1) % n], p1 = through[i], p2 = through[(i + 1) % n],
             p3 = through[(i + 2) % n];
        for (int s = 0; s < steps; ++s)
        {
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
        Vec2 along = (spine[std::min(i + 1, n - 1)] - spine[i > 0 ? i - 1 : 0]).Normalized();
        Vec2 normal{-along.y, along.x};
        float half = Lerp(startWidth, endWidth, n > 1 ? float(i) / (n - 1) : 0) * 0.5f;
        left.push_back(spine[i] + normal * half);
        right.push_back(spine[i] - normal * half);
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

// A shape filled with a thin ink line around it, so overlapping parts stay apart.
void FillInked(const Pen& pen, const Contour& shape, const Paint& paint)
{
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
    pen.painter().Line(pen.At(from), pen.At(to), pen.Len(width) + 2 * kDetailWidth, kInk);
    pen.Line(from, to, width, paint);
}

void PolylineInked(const Pen& pen, const Contour& points, float width, const Paint& paint,
                   bool closed = false)
{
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
    for (const Contour* spine : {&outer, &inner})
    {
        FillInked(pen, Ribbon(*spine, 0.24f, 0.07f), arm);
        Contour mirrored = *spine;
        for (Vec2& p : mirrored)
            p.x = -p.x;
        FillInked(pen, Ribbon(mirrored, 0.24f, 0.07f), arm);
    }
    FillInked(pen, Ribbon(middle, 0.24f, 0.07f), arm);

    FillInked(pen, EllipseShape({0, -0.36f}, {0.66f, 0.58f}), c.light);
    pen.Fill(EllipseShape({-0.26f, -0.64f}, {0.18f, 0.09f}), Color::White().WithAlpha(0.6f));
    for (Vec2 spot : {Vec2{0.32f, -0.62f}, Vec2{0.48f, -0.4f}, Vec2{-0.5f, -0.44f}})
        pen.Circle(spot, 0.055f, c.mid);
    for (float x : {-0.24f, 0.24f})
    {
        pen.Fill(EllipseShape({x, -0.26f}, {0.12f, 0.15f}), kInk);
        pen.Circle({x - 0.04f, -0.31f}, 0.045f, Color::White());
    }
}

void DrawOgre(const Pen& base, const Inks& c)
{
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
        float width = t < 0.78f ? 0.17f + 0.17f * t : 0.3f * (1 - t) / 0.22f;
        edge.push_back(spine[i] - normal * (width * 0.72f));
        back.push_back(spine[i] + normal * (width * 0.28f));
    }
    edge.insert(edge.end(), back.rbegin(), back.rend());
    FillInked(pen, edge, Mix(c.light, kSteel, 0.5f));
    Contour fuller;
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
    for (int i = 0; i < kSpines; ++i)
    {
        bases[i] = {-0.86f + 0.26f * i, 0.62f};
        tips[i] = bases[i] + Dir(14.0f + 4 * i) * (1.36f - 0.14f * i);
    }
    Contour web{bases[kSpines - 1] + Vec2{0.1f, 0}, bases[0] + Vec2{-0.08f, 0}};
    for (int i = 0; i < kSpines; ++i)
    {
        web.push_back(bases[i] + (tips[i] - bases[i]) * 0.86f);
        if (i + 1 < kSpines)
            web.push_back(
                (bases[i] + bases[i + 1] + (tips[i] - bases[i] + tips[i + 1] - bases[i + 1]) * 0.62f) * 0.5f);
    }
    Color membrane = Mix(c.mid, c.light, 0.45f);
    FillInked(pen, web, membrane);
    for (int i = 0; i < kSpines; ++i)
    {
        Vec2 side = Dir(104.0f + 4 * i) * 0.04f;
        FillInked(pen, {bases[i] + side, tips[i], bases[i] - side}, Mix(c.mid, c.light, 0.15f));
    }

    Color steel = Mix(c.light, kSteel, 0.5f);
    LineInked(pen, {0, 0.98f}, {0, -0.3f}, 0.13f, Mix(c.mid, kInk, 0.3f));
    Contour fork{{-0.42f, -0.6f}, {-0.42f, -0.46f}, {-0.3f, -0.3f},
                 {0.3f, -0.3f},   {0.42f, -0.46f},  {0.42f, -0.6f}};
    PolylineInked(pen, fork, 0.11f, steel);
    FillInked(pen, Emblem::Arrow({0, -0.3f}, {0, -1.0f}, 0.12f, 0.32f, 0.28f), steel);
    for (float x : {-0.42f, 0.42f})
        FillInked(pen, Emblem::Arrow({x, -0.5f}, {x, -0.94f}, 0.11f, 0.28f, 0.24f), steel);
    pen.Line({-0.08f, -0.2f}, {0.08f, -0.2f}, 0.05f, kInk);
}

void DrawSkeleton(const Pen& pen, const Inks& c)
{
    Color bone = Mix(c.light, kCream, 0.5f);
    for (float s : {-1.0f, 1.0f})
    {
        Vec2 a{-0.8f * s, 0.06f}, b{0.8f * s, 0.88f};
        Vec2 along = (b - a).Normalized(), side{-along.y, along.x};
        for (Vec2 end : {a - along * 0.04f, b + along * 0.04f})
            for (float k : {-1.0f, 1.0f})
                CircleInked(pen, end + side * (0.08f * k), 0.11f, Mix(bone, c.mid, 0.2f));
        LineInked(pen, a, b, 0.16f, Mix(bone, c.mid, 0.2f));
    }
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
    for (int k = 0; k < 4; ++k)
        for (float s : {-1.0f, 1.0f})
            feather({0.12f * s, 0.06f}, kAngles[k] * s, kLengths[k], 0.32f);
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
        Vec2 from = body + Dir(a) * 0.5f, to = body + Dir(a + bend * 0.3f) * 0.98f;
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
    PolylineInked(pen, coil, 0.22f, scales, true);
    FillInked(pen, Ribbon(Cubic({0.56f, 0.74f}, {0.8f, 0.7f}, {0.92f, 0.6f}, {0.9f, 0.44f}, 10), 0.2f, 0.04f),
              scales);
    FillInked(pen, Ribbon(Cubic({0, 0.86f}, {0.2f, 0.6f}, {-0.14f, 0.36f}, {0, 0.1f}, 14), 0.28f, 0.22f),
              scales);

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

    Contour blade{{0.05f, -0.84f}, {0.3f, -0.94f}};
    Contour edge = Cubic({0.62f, -1.04f}, {0.88f, -0.84f}, {0.88f, -0.42f}, {0.62f, -0.2f}, 16);
    blade.insert(blade.end(), edge.begin(), edge.end());
    blade.insert(blade.end(), {{0.3f, -0.36f}, {0.05f, -0.44f}});
    Color steel = Mix(c.light, kSteel, 0.5f);
    FillInked(pen, blade, steel);
    Contour shine;
    for (size_t i = 2; i + 2 < edge.size(); ++i)
        shine.push_back(edge[i] + Vec2{-0.07f, 0});
    pen.Polyline(shine, 0.04f, Color::White());
    FillInked(pen, {{-0.05f, -0.8f}, {-0.34f, -0.64f}, {-0.05f, -0.5f}}, steel);
}

void DrawBerserker(const Pen& base, const Inks& c)
{
    Pen pen = base.Scaled(0.92f, {0, 0.04f});
    DrawAxe(pen.Turned(-30, true), c);
    DrawAxe(pen.Turned(30), c);
}

void DrawDarkElf(const Pen& pen, const Inks& c)
{
    Vec2 centre{0.1f, -0.1f};
    constexpr float kRadius = 0.8f, kBack = 225;
    Color steel = Mix(c.light, kSteel, 0.35f);
    for (float a : {180.0f, 270.0f})
        FillInked(pen, {centre + Dir(a - 9) * 0.74f, centre + Dir(a) * 0.98f, centre + Dir(a + 9) * 0.74f},
                  steel);
    FillInked(pen, Emblem::Crescent(centre, kRadius, 0.4f, 45), steel);
    Contour back;
    for (int i = 0; i <= 16; ++i)
        back.push_back(centre + Dir(kBack - 70 + 140.0f * i / 16) * (kRadius - 0.1f));
    pen.Polyline(back, 0.045f, c.mid);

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

Color GradeColor(UnitGrades grade)
{
    switch (grade)
    {
    case UnitGrades::G:
        return Color::Hex(0x3fc25a);
    case UnitGrades::B:
        return Color::Hex(0x3c8cf0);
    case UnitGrades::P:
        break;
    }
    return Color::Hex(0xa657e8);
}

// Gives a layer the board's outline and soft shadow.
void Ink(Bitmap& layer)
{
    Outline(layer, kOutlineWidth, kInk);
    DropShadow(layer, kShadowOffset, kShadowBlur, kShadow);
}

Bitmap Layer()
{
    return Bitmap(kUnitPixels, kUnitPixels);
}

// The layers a unit is put together from are shared by many units, so each is drawn once.
template <typename Key, typename Make>
const Bitmap& Cached(std::map<Key, Bitmap>& cache, const Key& key, Make make)
{
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, make()).first;
    return found->second;
}

Bitmap FamilyEmblem(UnitGroups family)
{
    Family look = FamilyLook(family);
    Bitmap layer = Layer();
    Painter painter(layer);
    look.draw(Pen(painter, kEmblemCentre, kEmblemHalf), {Mix(look.color, Color::White(), 0.72f), look.color});
    Ink(layer);
    return layer;
}

float RimWidth(int level)
{
    return level == 1 ? 5.0f : level == 2 ? 7.0f : 8.0f;
}

Bitmap Plate(Color family, float rim)
{
    Bitmap plate = Layer();
    Painter painter(plate);
    painter.FillRoundRect(Inset(kBadge, rim - 0.5f), kBadgeRadius - rim,
                          Paint::Radial({64, 44}, 86,
                                        Mix(family, Color::White(), 0.18f).WithAlpha(kPlateAlpha),
                                        Mix(family, kInk, 0.45f).WithAlpha(kPlateAlpha)));
    return plate;
}

Bitmap Rim(UnitGrades grade, int level)
{
    Bitmap layer = Layer();
    Painter painter(layer);
    Color tone = GradeColor(grade);
    float rim = RimWidth(level);
    painter.StrokeRoundRect(Inset(kBadge, rim * 0.5f), kBadgeRadius - rim * 0.5f, rim,
                            Paint::Linear({0, kBadge.y}, {0, kBadge.Bottom()},
                                          Mix(tone, Color::White(), 0.25f), Mix(tone, kInk, 0.3f)));
    if (level >= 2)
        painter.StrokeRoundRect(Inset(kBadge, 1.6f), kBadgeRadius - 1.6f, 1.6f,
                                Paint::Linear({0, kBadge.y}, {0, 64}, Color::White().WithAlpha(0.7f),
                                              Color::White().WithAlpha(0)));
    if (level >= 4)
        painter.StrokeRoundRect(Inset(kBadge, rim - 1.0f), kBadgeRadius - rim + 1.0f, 2.0f, kGold);
    if (level >= 7)
        painter.StrokeRoundRect(Inset(kBadge, 1.3f), kBadgeRadius - 1.3f, 2.6f, kGold);
    Ink(layer);
    return layer;
}

Paint GoldPaint(float top, float bottom)
{
    return Paint::Linear({0, top}, {0, bottom}, Mix(kGold, Color::White(), 0.35f), kGoldDark);
}

void DrawStud(Painter& painter, Vec2 at, float radius, bool jewelled)
{
    painter.FillCircle(at, radius, GoldPaint(at.y - radius, at.y + radius));
    if (jewelled)
        painter.FillCircle(at, radius * 0.5f, kRuby);
    painter.FillCircle(at + Vec2{-radius * 0.35f, -radius * 0.35f}, radius * 0.28f,
                       Color::White().WithAlpha(0.8f));
}

// One pip a level on a dark plaque across the bottom rim, so the level reads as a count.
void DrawPips(Painter& painter, int level, bool gold)
{
    constexpr float kSpacing = 11.5f, kRadius = 4.0f, kTop = 108, kHeight = 13;
    float width = kSpacing * level + 5, middle = kTop + kHeight * 0.5f;
    painter.FillRoundRect({64 - width * 0.5f, kTop, width, kHeight}, kHeight * 0.5f, Color::Hex(0x2a3046));
    for (int i = 0; i < level; ++i)
    {
        Vec2 at{64 + (i - (level - 1) * 0.5f) * kSpacing, middle};
        painter.FillCircle(at, kRadius, gold ? GoldPaint(at.y - kRadius, at.y + kRadius) : Paint(kCream));
        painter.FillCircle(at + Vec2{-1.2f, -1.2f}, 1.2f, Color::White().WithAlpha(0.8f));
    }
}

void DrawLaurel(Painter& painter, bool right)
{
    auto side = [right](Vec2 p) { return right ? Vec2{128 - p.x, p.y} : p; };
    Contour stem = Cubic({36, 116}, {20, 115}, {12, 102}, {12, 74}, 20);
    for (Vec2& p : stem)
        p = side(p);
    painter.Polyline(stem, 2.2f, kGoldDark);
    for (int i = 4; i < 20; i += 3)
    {
        Vec2 along = (stem[i + 1] - stem[i - 1]).Normalized();
        float heading = std::atan2(along.x, -along.y) / kDegToRad;
        for (float lean : {-32.0f, 32.0f})
        {
            Vec2 d = Dir(heading + lean);
            Contour leaf = EllipseShape({0, 0}, {2.4f, 5.0f}, 24);
            leaf = Emblem::Transformed(std::move(leaf), {0, 0}, heading + lean, stem[i] + d * 4.2f);
            painter.FillPolygon(leaf, GoldPaint(stem[i].y - 6, stem[i].y + 6));
        }
    }
}

Bitmap Ornaments(int level)
{
    Bitmap layer = Layer();
    Painter painter(layer);
    float rim = RimWidth(level);
    if (level >= 5)
    {
        DrawLaurel(painter, false);
        DrawLaurel(painter, true);
    }
    if (level >= 3)
    {
        float inward = kBadgeRadius - (kBadgeRadius - rim * 0.5f) * 0.7071f;
        for (Vec2 corner : {Vec2{kBadge.x, kBadge.y}, Vec2{kBadge.Right(), kBadge.y},
                            Vec2{kBadge.x, kBadge.Bottom()}, Vec2{kBadge.Right(), kBadge.Bottom()}})
        {
            Vec2 at{corner.x < 64 ? corner.x + inward : corner.x - inward,
                    corner.y < 64 ? corner.y + inward : corner.y - inward};
            DrawStud(painter, at, level >= 4 ? 5.5f : 4.8f, level >= 4);
        }
    }
    if (level == 6)
    {
        painter.FillPolygon(Emblem::Crown({64, 15}, {34, 20}, 3), GoldPaint(5, 25));
        painter.FillCircle({64, 20.5f}, 2.6f, kRuby);
    }
    else if (level >= 7)
    {
        painter.FillPolygon(Emblem::Crown({64, 16}, {50, 22}, 5), GoldPaint(5, 27));
        for (float x : {-23.0f, -11.5f, 0.0f, 11.5f, 23.0f})
            painter.FillCircle({64 + x, 7.5f}, 2.2f, Mix(kGold, Color::White(), 0.4f));
        painter.FillCircle({64, 22}, 2.8f, kRuby);
        painter.FillCircle({52, 22.5f}, 2.0f, Color::Hex(0x4fb3ff));
        painter.FillCircle({76, 22.5f}, 2.0f, Color::Hex(0x4fb3ff));
    }

    DrawPips(painter, level, level >= 4);
    Ink(layer);
    return layer;
}

// The chest grows richer: plain wood, then iron bands, then gold trim, then jewels and a glow.
Bitmap Chest(int level)
{
    int tier = std::min(level, 4);
    Bitmap layer = Layer();
    Painter painter(layer);
    constexpr float kLeft = 17, kRight = 111, kLidTop = 28, kLidEdge = 48, kSeam = 63, kBottom = 106;
    auto lidHeight = [&](float x)
    {
        float u = (x - 64) / ((kRight - kLeft) * 0.5f);
        return kLidEdge - (kLidEdge - kLidTop) * std::sqrt(std::max(0.0f, 1 - u * u));
    };
    auto band = [&](float x0, float x1, float top)
    {
        Contour out;
        for (int i = 0; i <= 8; ++i)
        {
            float x = Lerp(x0, x1, i / 8.0f);
            out.push_back({x, std::max(top, lidHeight(x))});
        }
        out.push_back({x1, kBottom});
        out.push_back({x0, kBottom});
        return out;
    };

    Color wood = tier >= 4 ? Color::Hex(0x8e3f2c) : Color::Hex(0xa8703c);
    Color woodDark = Mix(wood, kInk, 0.4f);
    painter.FillPolygon(band(kLeft, kRight, 0), Paint::Linear({0, kLidTop}, {0, kBottom},
                                                              Mix(wood, Color::White(), 0.15f), woodDark));
    for (float y : {78.0f, 92.0f})
        painter.Line({kLeft + 3, y}, {kRight - 3, y}, 1.6f, woodDark.WithAlpha(0.8f));
    painter.Polyline(Contour{{kLeft + 6, kLidEdge - 2}, {64, kLidTop + 8}, {kRight - 6, kLidEdge - 2}}, 1.4f,
                     Color::White().WithAlpha(0.18f));
    // The lid's front edge.
    painter.FillRect({kLeft, kSeam - 5, kRight - kLeft, 7}, Mix(wood, kInk, 0.25f));

    Color bandColor = tier >= 3 ? kGold : Color::Hex(0x7d8598);
    Paint bandPaint =
        tier >= 3 ? GoldPaint(kLidTop, kBottom)
                  : Paint::Linear({0, kLidTop}, {0, kBottom}, Color::Hex(0x9aa2b4), Color::Hex(0x555c6e));
    if (tier >= 2)
    {
        for (float x : {30.0f, 90.0f})
        {
            painter.FillPolygon(band(x, x + 8, 0), bandPaint);
            for (float y : {lidHeight(x + 4) + 5, 74.0f, 98.0f})
                painter.FillCircle({x + 4, y}, 1.8f, Mix(bandColor, Color::White(), 0.6f));
        }
        painter.FillRect({kLeft, kSeam - 5, kRight - kLeft, 6}, bandPaint);
    }
    if (tier >= 3)
    {
        for (bool right : {false, true})
        {
            float x = right ? kRight : kLeft, s = right ? -1.0f : 1.0f;
            painter.FillPolygon(
                {{x - 2 * s, kBottom + 2}, {x + 15 * s, kBottom + 2}, {x - 2 * s, kBottom - 15}}, bandPaint);
            painter.FillPolygon(
                {{x - 2 * s, kLidEdge - 4}, {x + 10 * s, kLidEdge - 9}, {x - 2 * s, kLidEdge + 8}},
                bandPaint);
        }
    }
    if (tier >= 4)
    {
        Contour lid = band(kLeft, kRight, 0);
        lid.resize(9);
        painter.Polyline(lid, 3.0f, kGold);
    }

    // The lock: an iron hasp, then a gold shield, then a gold shield with a ruby.
    if (tier >= 3)
    {
        painter.FillPolygon(Emblem::Shield({64, 68}, {20, 24}), GoldPaint(56, 80));
        if (tier >= 4)
            painter.FillPolygon(Emblem::Diamond({64, 64}, {9, 11}), kRuby);
    }
    else
        painter.FillRoundRect({57, 57, 14, 18}, 3,
                              Paint::Linear({0, 57}, {0, 75}, Color::Hex(0xb7bdcb), Color::Hex(0x5f6677)));
    painter.FillCircle({64, tier >= 4 ? 71.5f : 66.0f}, 2.4f, kInk);
    painter.FillRect({63, tier >= 4 ? 72.5f : 67.0f, 2, 5}, kInk);
    if (tier >= 4)
        for (Vec2 at : {Vec2{34, 86}, Vec2{94, 86}})
            painter.FillPolygon(Emblem::Diamond(at, {8, 10}), Color::Hex(0x4fd1a0));

    DrawPips(painter, level, true);
    Ink(layer);

    if (tier < 4)
        return layer;
    // The richest chest shines: a warm glow behind it and two sparkles.
    Bitmap out = Layer();
    Painter glow(out);
    glow.FillCircle(
        {64, 66}, 62,
        Paint::Radial({64, 66}, 62, Mix(kGold, Color::White(), 0.3f).WithAlpha(0.7f), kGold.WithAlpha(0)));
    out.Composite(layer, 0, 0);
    Painter sparkle(out);
    for (auto [at, size] : {std::pair{Vec2{14, 26}, 11.0f}, std::pair{Vec2{114, 34}, 8.0f}})
        sparkle.FillPolygon(Emblem::Star(at, size, size * 0.22f, 4), Color::White());
    return out;
}

Bitmap UnitBitmap(UnitGroups family, UnitGrades grade, int level)
{
    static std::map<std::pair<UnitGrades, int>, Bitmap> rims;
    static std::map<UnitGroups, Bitmap> emblems;
    static std::map<int, Bitmap> ornaments;
    Bitmap out = Plate(FamilyLook(family).color, RimWidth(level));
    out.Composite(Cached(rims, {grade, level}, [&] { return Rim(grade, level); }), 0, 0);
    out.Composite(Cached(emblems, family, [&] { return FamilyEmblem(family); }), 0, 0);
    out.Composite(Cached(ornaments, level, [&] { return Ornaments(level); }), 0, 0);
    return out;
}

PictureRef TilePictureMade(Color base)
{
    Bitmap bitmap = Layer();
    Painter painter(bitmap);
    PixelRect tile = Inset({0, 0, kPixelsPerUnit, kPixelsPerUnit}, 1);
    painter.FillRoundRect(
        tile, 12,
        Paint::Linear({0, 0}, {0, kPixelsPerUnit}, Mix(base, Color::White(), 0.05f), Mix(base, kInk, 0.12f)));
    // A subtle bevel: lit from above, shaded below.
    painter.StrokeRoundRect(Inset(tile, 1.5f), 10.5f, 3,
                            Paint::Linear({0, 0}, {0, kPixelsPerUnit},
                                          {{0, Color::White().WithAlpha(0.16f)},
                                           {0.45f, Color::White().WithAlpha(0)},
                                           {0.55f, Color::Black().WithAlpha(0)},
                                           {1, Color::Black().WithAlpha(0.22f)}}));
    return MakePicture(std::move(bitmap), kPixelsPerUnit);
}

// A soft glow beneath a shape: a blurred copy of it in the glow's colour.
void Glow(Bitmap& bitmap, float radius, Color color)
{
    Bitmap glow = bitmap;
    Tint(glow, color);
    BoxBlur(glow, radius);
    BoxBlur(glow, radius);
    glow.Composite(bitmap, 0, 0);
    bitmap = std::move(glow);
}
} // namespace

PictureRef UnitPicture(UnitGroups family, UnitGrades grade, int level)
{
    level = std::clamp(level, 1, 7);
    if (family == UnitGroups::None)
        grade = UnitGrades::G; // the chest has no grade
    static std::map<std::tuple<UnitGroups, UnitGrades, int>, PictureRef> cache;
    PictureRef& picture = cache[{family, grade, level}];
    if (!picture)
        picture = MakePicture(family == UnitGroups::None ? Chest(level) : UnitBitmap(family, grade, level),
                              kPixelsPerUnit);
    return picture;
}

PictureRef TilePicture(bool first)
{
    static const PictureRef light = TilePictureMade(Color::Hex(0x43517a));
    static const PictureRef dark = TilePictureMade(Color::Hex(0x3a476b));
    return first ? light : dark;
}

PictureRef CoverPicture()
{
    static const PictureRef picture = []
    {
        Bitmap bitmap = Layer();
        Painter painter(bitmap);
        PixelRect slab = Inset({0, 0, kPixelsPerUnit, kPixelsPerUnit}, 2);
        painter.FillRoundRect(slab, 16,
                              Paint::Linear({0, 0}, {0, kPixelsPerUnit}, Color::Hex(0x3a3f52, 0.82f),
                                            Color::Hex(0x1d2030, 0.86f)));
        // Chipped facets catch a little light.
        painter.FillPolygon({{12, 14}, {46, 10}, {38, 34}, {10, 40}}, Color::White().WithAlpha(0.05f));
        painter.FillPolygon({{80, 84}, {116, 78}, {118, 112}, {90, 116}}, Color::White().WithAlpha(0.04f));
        painter.FillPolygon({{70, 16}, {100, 22}, {84, 40}}, Color::Black().WithAlpha(0.12f));
        const Contour cracks[] = {
            {{20, 4}, {30, 26}, {24, 40}, {40, 58}, {36, 70}},
            {{30, 26}, {50, 30}},
            {{124, 54}, {100, 62}, {92, 82}, {70, 90}, {62, 112}, {66, 124}},
            {{92, 82}, {108, 100}},
            {{4, 92}, {22, 88}, {30, 100}},
        };
        for (const Contour& crack : cracks)
        {
            Contour lit = crack;
            for (Vec2& p : lit)
                p += {1.2f, 1.2f};
            painter.Polyline(lit, 1.4f, Color::White().WithAlpha(0.14f));
            painter.Polyline(crack, 2.2f, Color::Hex(0x0c0d14, 0.85f));
        }
        painter.StrokeRoundRect(Inset(slab, 1.5f), 14.5f, 2.5f,
                                Paint::Linear({0, 0}, {0, kPixelsPerUnit}, Color::White().WithAlpha(0.16f),
                                              Color::Black().WithAlpha(0.3f)));
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef HighlightLinePicture()
{
    static const PictureRef picture = []
    {
        // The ring runs along the tile's edge and its glow spills a little past it.
        constexpr int kMargin = 8;
        Bitmap bitmap(kUnitPixels + 2 * kMargin, kUnitPixels + 2 * kMargin);
        Painter painter(bitmap);
        PixelRect ring = Inset({kMargin, kMargin, kPixelsPerUnit, kPixelsPerUnit}, 2.5f);
        painter.StrokeRoundRect(ring, 18, 5, Color::Hex(0xffc93a));
        Glow(bitmap, 3, Color::Hex(0xffb020, 0.9f));
        Painter core(bitmap);
        core.StrokeRoundRect(ring, 18, 2, Color::Hex(0xfff3c0));
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef GaugeFramePicture()
{
    static const PictureRef picture = []
    {
        Bitmap bitmap(kGaugeWidthPixels, kGaugeHeightPixels);
        Painter painter(bitmap);
        PixelRect bar{0, 0, float(kGaugeWidthPixels), float(kGaugeHeightPixels)};
        painter.FillRoundRect(bar, bar.height * 0.5f, kInk.WithAlpha(0.9f));
        painter.StrokeRoundRect(Inset(bar, 1.5f), bar.height * 0.5f - 1.5f, 2, Color::Hex(0xe8ecf6));
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef GaugeFillPicture()
{
    static const PictureRef picture = []
    {
        Bitmap bitmap(kGaugeWidthPixels, kGaugeHeightPixels);
        Painter painter(bitmap);
        PixelRect bar = Inset({0, 0, float(kGaugeWidthPixels), float(kGaugeHeightPixels)}, 4);
        painter.FillRoundRect(
            bar, bar.height * 0.5f,
            Paint::Linear({0, bar.y}, {0, bar.Bottom()}, Color::Hex(0xffe07a), Color::Hex(0xf07a2a)));
        painter.FillRoundRect({bar.x + 3, bar.y + 1.5f, bar.width - 6, 3}, 1.5f,
                              Color::White().WithAlpha(0.55f));
        return MakePicture(std::move(bitmap), kPixelsPerUnit, {0, 0.5f});
    }();
    return picture;
}

PictureRef MergeRingPicture()
{
    static const PictureRef picture = []
    {
        constexpr int kSize = kUnitPixels * 3 / 2;
        Bitmap bitmap(kSize, kSize);
        Painter painter(bitmap);
        Vec2 centre{kSize * 0.5f, kSize * 0.5f};
        painter.StrokeCircle(centre, kSize * 0.5f - 14, 9, Color::Hex(0xfff0b0));
        Glow(bitmap, 4, Color::Hex(0xffd060, 0.9f));
        Painter core(bitmap);
        core.StrokeCircle(centre, kSize * 0.5f - 14, 3.5f, Color::White());
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef SparklePicture()
{
    static const PictureRef picture = []
    {
        constexpr int kSize = 48;
        Bitmap bitmap(kSize, kSize);
        Painter painter(bitmap);
        Vec2 centre{kSize * 0.5f, kSize * 0.5f};
        painter.FillPolygon(Emblem::Star(centre, 20, 4.5f, 4), Color::Hex(0xfff2b8));
        Glow(bitmap, 2.5f, Color::Hex(0xffd25a));
        Painter core(bitmap);
        core.FillPolygon(Emblem::Star(centre, 14, 2.5f, 4), Color::White());
        core.FillCircle(centre, 3, Color::White());
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef TileGlowPicture()
{
    static const PictureRef picture = []
    {
        constexpr int kSize = kUnitPixels * 5 / 4;
        Bitmap bitmap(kSize, kSize);
        Painter painter(bitmap);
        float margin = (kSize - kUnitPixels) * 0.5f, middle = kSize * 0.5f;
        painter.FillRoundRect({margin + 4, margin + 4, kUnitPixels - 8.0f, kUnitPixels - 8.0f}, 16,
                              Paint::Radial({middle, middle}, kUnitPixels * 0.7f, Color::Hex(0xfff6d8, 0.9f),
                                            Color::Hex(0xffd870, 0.35f)));
        BoxBlur(bitmap, 5);
        BoxBlur(bitmap, 5);
        return MakePicture(std::move(bitmap), kPixelsPerUnit);
    }();
    return picture;
}
