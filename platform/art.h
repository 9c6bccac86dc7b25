#pragma once
// Drawing pictures in code: anti-aliased shapes filled with colours or gradients, the emblems the
// game's pictures are built from, and whole-picture effects (outline, drop shadow, blur, tint).
// Coordinates are bitmap pixels, origin at the top-left, y down; pixel (x, y) covers
// [x, x + 1) x [y, y + 1). Angles are degrees, clockwise on screen, 0 pointing straight up.

#include "platform/bitmap.h"
#include "platform/math.h"

#include <optional>
#include <vector>

struct PixelRect
{
    float x = 0, y = 0, width = 0, height = 0;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
};

struct GradientStop
{
    float offset = 0; // 0..1 along the gradient
    Color color;
};

// What a shape is filled with. Gradients blend in premultiplied colour, so a stop that fades to
// clear does not darken the edge, and hold their end colours beyond their ends.
class Paint
{
public:
    // Implicit so that a plain colour can be passed wherever a paint is asked for.
    Paint(Color color);

    static Paint Linear(Vec2 from, Vec2 to, Color fromColor, Color toColor);
    static Paint Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
    static Paint Radial(Vec2 centre, float radius, Color centreColor, Color edgeColor);
    static Paint Radial(Vec2 centre, float radius, std::vector<GradientStop> stops);

    Color At(Vec2 point) const;

private:
    enum class Kind
    {
        Solid,
        Linear,
        Radial
    };

    Paint(Kind kind, Vec2 a, Vec2 b, float radius, std::vector<GradientStop> stops);
    Color AtOffset(float t) const;

    Kind _kind = Kind::Solid;
    Color _color;
    Vec2 _a, _b;
    float _radius = 0;
    std::vector<GradientStop> _stops;
};

enum class FillRule
{
    NonZero,
    EvenOdd
};

using Contour = std::vector<Vec2>;

// Draws over a bitmap it does not own; every shape is blended source-over with its coverage.
class Painter
{
public:
    explicit Painter(Bitmap& target);

    // Later shapes only touch pixels inside the clip (edges of a fractional clip are soft).
    void SetClip(PixelRect clip);
    void ClearClip();

    // Any set of closed contours; the shape every other fill and stroke comes down to.
    void FillContours(const std::vector<Contour>& contours, FillRule rule, const Paint& paint);
    void FillPolygon(const Contour& points, const Paint& paint, FillRule rule = FillRule::NonZero);
    void FillRect(PixelRect rect, const Paint& paint);
    void FillRoundRect(PixelRect rect, float radius, const Paint& paint);
    void FillCircle(Vec2 centre, float radius, const Paint& paint);
    void FillEllipse(Vec2 centre, Vec2 radii, const Paint& paint);
    void FillRing(Vec2 centre, float outerRadius, float innerRadius, const Paint& paint);
    // A slice of a ring from startDegrees to endDegrees (clockwise); innerRadius 0 gives a pie.
    void FillArc(Vec2 centre, float outerRadius, float innerRadius, float startDegrees, float endDegrees,
                 const Paint& paint);

    // Strokes are centred on the path; lines and polylines have round caps and joins.
    void Line(Vec2 from, Vec2 to, float width, const Paint& paint);
    void Polyline(const Contour& points, float width, const Paint& paint, bool closed = false);
    void StrokeRect(PixelRect rect, float width, const Paint& paint);
    void StrokeRoundRect(PixelRect rect, float radius, float width, const Paint& paint);
    void StrokeCircle(Vec2 centre, float radius, float width, const Paint& paint);
    void StrokeEllipse(Vec2 centre, Vec2 radii, float width, const Paint& paint);
    void StrokePolygon(const Contour& points, float width, const Paint& paint);

private:
    Bitmap& _target;
    std::optional<PixelRect> _clip;
};

// Draws with a painter in a picture's own units: a point p lands on the bitmap at
// origin + (p, mirrored across x = 0 if asked, then turned) * scale, so a shape is written once in
// small numbers and placed, sized and turned where it is used. Widths and radii scale with the pen;
// paints stay in bitmap pixels (At gives a gradient's ends). Ellipses, rounded rectangles and arcs
// keep to the bitmap's axes, so only pens that are not turned draw them.
class Pen
{
public:
    Pen(Painter& painter, Vec2 origin, float scale) : _painter(&painter), _origin(origin), _scale(scale) {}

    // The same pen turned further by degrees (clockwise on screen), mirrored or not.
    Pen Turned(float degrees, bool mirrored = false) const;
    // The same pen scaled by factor about the point offset, which becomes its origin.
    Pen Scaled(float factor, Vec2 offset = {}) const;

    Vec2 At(Vec2 p) const;
    float Len(float v) const { return v * _scale; }
    Contour Map(Contour points) const;
    // For strokes whose width is given in pixels, whatever the pen's scale.
    Painter& painter() const { return *_painter; }

    void Fill(const Contour& shape, const Paint& paint) const;
    void Circle(Vec2 centre, float radius, const Paint& paint) const;
    void Line(Vec2 from, Vec2 to, float width, const Paint& paint) const;
    void Polyline(const Contour& points, float width, const Paint& paint, bool closed = false) const;
    void Ellipse(Vec2 centre, Vec2 radii, const Paint& paint) const;
    void RoundRect(PixelRect rect, float radius, const Paint& paint) const;
    void StrokeRoundRect(PixelRect rect, float radius, float width, const Paint& paint) const;
    void Arc(Vec2 centre, float outerRadius, float innerRadius, float startDegrees, float endDegrees,
             const Paint& paint) const;

private:
    Painter* _painter;
    Vec2 _origin;
    float _scale;
    float _degrees = 0;
    bool _mirrored = false;
};

// Closed outlines of the shapes the game's pictures reuse, ready to fill or stroke. Each fits the
// box its size describes around its centre, and is drawn upright.
namespace Emblem
{
// First point straight up; innerRadius is where the points meet.
Contour Star(Vec2 centre, float outerRadius, float innerRadius, int points);
Contour RegularPolygon(Vec2 centre, float radius, int sides, float rotationDegrees = 0);
Contour Heart(Vec2 centre, Vec2 size);
// Flat top with rounded shoulders, sides curving down to a point.
Contour Shield(Vec2 centre, Vec2 size);
// A band with spikes rising from it, the outer spikes leaning out.
Contour Crown(Vec2 centre, Vec2 size, int spikes = 3);
Contour Diamond(Vec2 centre, Vec2 size);
// A rank chevron pointing up; thickness is each arm's height, measured straight down.
Contour Chevron(Vec2 centre, Vec2 size, float thickness);
// Shaft and head from tail to tip.
Contour Arrow(Vec2 tail, Vec2 tip, float shaftWidth, float headWidth, float headLength);
Contour Cross(Vec2 centre, float size, float thickness);
// Round at the bottom and pointed at the top, like a drop or a small flame.
Contour Teardrop(Vec2 centre, Vec2 size);
// A flame with three tongues, the middle one tallest.
Contour Flame(Vec2 centre, Vec2 size);
// A disc with a disc of the same radius cut away; the horns point towards openingDegrees and
// thickness is the width at the back.
Contour Crescent(Vec2 centre, float radius, float thickness, float openingDegrees = 90);

// The points turned about a pivot, then moved by offset.
Contour Transformed(Contour points, Vec2 pivot, float degrees, Vec2 offset = {});
} // namespace Emblem

// A copy with a clear border of margin pixels, room for outlines and shadows.
Bitmap Padded(const Bitmap& bitmap, int margin);
// Grows the picture's shape by width pixels in the given colour, beneath what is there.
void Outline(Bitmap& bitmap, float width, Color color);
// A soft copy of the picture's shape beneath it, moved by offset (y down) and blurred with a spread
// of about blur pixels (a Gaussian's standard deviation); 0 gives a hard shadow.
void DropShadow(Bitmap& bitmap, Vec2 offset, float blur, Color color);
// A box blur of the given radius in pixels across and down, on colour and alpha together.
void BoxBlur(Bitmap& bitmap, float radius);
// Multiplies every pixel by the colour, alpha included.
void Tint(Bitmap& bitmap, Color color);
