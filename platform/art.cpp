/*
 * Draws smooth-edged vector shapes into a Bitmap and applies effects to pictures already drawn.
 * Shapes become closed lists of points with their curves cut into straight pieces; Painter passes
 * them to Rasterise, which works out how much of each pixel is covered and lays down the colour
 * that Paint gives at the pixel's centre. Pen maps its own turned, mirrored and scaled coordinates
 * into the picture and then calls Painter, while the Emblem functions only build contours for
 * either to fill. Outline and DropShadow read the alpha present when they are called and composite
 * beneath it, so they belong after the drawing and need clear space around it, which Padded can
 * make.
 */
#include "platform/art.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Coverage is exact across each row and sampled this many times down each pixel.
constexpr int kSubRows = 16;
// Curves are cut into straight pieces that stray at most this far (pixels) from the true curve.
constexpr float kFlatness = 0.05f;
constexpr float kTurn = 2.0f * kPi;

// A NaN or an infinity has no valid conversion to a row or column number, so points are tested
// with this before they get that far.
bool Finite(Vec2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Angles run clockwise on screen from straight up; y grows downwards.
Vec2 OnEllipse(Vec2 centre, Vec2 radii, float radians)
{
    // Angle 0 gives the top of the ellipse, {centre.x, centre.y - radii.y}, and a quarter turn
    // gives its right end. Everything that builds arcs here relies on this direction.
    return {centre.x + std::sin(radians) * radii.x, centre.y - std::cos(radians) * radii.y};
}

// A straight piece spanning an angle s strays radius * (1 - cos(s / 2)) from its arc; setting that
// to kFlatness and solving for s gives the step. For radius 10 the step is 2 * acos(0.995), about
// 0.2 radians, so a full circle takes 32 pieces.
int ArcSegments(float radius, float sweepRadians)
{
    float sweep = std::fabs(sweepRadians);
    if (!std::isfinite(sweep) || !std::isfinite(radius))
        return 1; // the shape is dropped as a whole when its points are not finite
    // For very small radii the argument of acos would fall below -1 and give NaN, so they use an
    // eighth of a turn instead.
    float step = radius > kFlatness ? 2.0f * std::acos(1.0f - kFlatness / radius) : kTurn / 8;
    int segments = static_cast<int>(std::ceil(sweep / step));
    // Keeps at least eight pieces to a full turn. Radius 0.2 would need only 5 by flatness alone,
    // too few to look round.
    int fewest = static_cast<int>(std::ceil(sweep / kTurn * 8));
    // The lower limit of 1 matters for a zero sweep, because AppendArc divides by this count.
    return std::clamp(std::max(segments, fewest), 1, 4096);
}

// Appends the arc's points from start to end, both ends included. The points sit a hair outside
// the curve so the straight pieces cover the curve's area: small circles would be short otherwise.
void AppendArc(Contour& out, Vec2 centre, Vec2 radii, float startRadians, float endRadians)
{
    int segments = ArcSegments(std::max(radii.x, radii.y), endRadians - startRadians);
    float step = std::fabs(endRadians - startRadians) / segments;
    // A sector of angle s has area r * r * s / 2 but its straight-sided triangle only r * r *
    // sin(s) / 2, so the radius grows by the root of their ratio. With eight pieces to the circle
    // that is a factor of about 1.054. A step of zero is left alone, since it would divide zero by
    // zero.
    if (step > 1e-6f)
        radii = radii * std::sqrt(step / std::sin(step));
    // The end may lie before the start, in which case the points run anticlockwise. FillArc and
    // Crescent use this to trace an inner edge backwards.
    for (int i = 0; i <= segments; ++i)
        out.push_back(OnEllipse(centre, radii, Lerp(startRadians, endRadians, float(i) / segments)));
}

Contour EllipseContour(Vec2 centre, Vec2 radii)
{
    Contour out;
    AppendArc(out, centre, radii, 0, kTurn);
    out.pop_back(); // the last point repeats the first
    return out;
}

// The four corner arcs follow each other clockwise from the top right, and the straight sides
// arise from joining the end of one arc to the start of the next. The rectangle must not have a
// negative width or height, as std::clamp needs its upper limit to be no less than the lower; the
// callers check this.
Contour RoundRectContour(PixelRect r, float radius)
{
    // Half the shorter side is the most that fits: a 100 by 20 rectangle with radius 50 gets
    // radius 10 and becomes a pill.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    // A negative radius also ends here with square corners, which StrokeRoundRect relies on for
    // its inner edge.
    if (radius <= 0)
        return {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
    Contour out;
    Vec2 radii{radius, radius};
    AppendArc(out, {r.Right() - radius, r.y + radius}, radii, 0, kTurn / 4);
    AppendArc(out, {r.Right() - radius, r.Bottom() - radius}, radii, kTurn / 4, kTurn / 2);
    AppendArc(out, {r.x + radius, r.Bottom() - radius}, radii, kTurn / 2, kTurn * 3 / 4);
    AppendArc(out, {r.x + radius, r.y + radius}, radii, kTurn * 3 / 4, kTurn);
    return out;
}

// A segment with round caps; every capsule winds the same way, so a set of them fills as a union.
Contour Capsule(Vec2 from, Vec2 to, float radius)
{
    Vec2 along = to - from;
    // Two points this close give no dependable heading, so the segment becomes a plain dot.
    if (along.Length() < 1e-4f)
        return EllipseContour(from, {radius, radius});
    // Matches the angles of OnEllipse: a segment going straight up has heading 0, one going right
    // a quarter turn.
    float heading = std::atan2(along.x, -along.y);
    Contour out;
    // Half a circle round the far end, then the other half round the near end. Both run clockwise
    // whatever the heading, and joining them makes the two long sides.
    AppendArc(out, to, {radius, radius}, heading - kTurn / 4, heading + kTurn / 4);
    AppendArc(out, from, {radius, radius}, heading + kTurn / 4, heading + kTurn * 3 / 4);
    return out;
}

// A negative amount shrinks the rectangle and may leave a width or height below zero, so callers
// that shrink must test the result.
PixelRect Inflated(PixelRect r, float by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// One non-horizontal side of a contour, stored from its upper to its lower end. The direction is 1
// if the contour ran down the screen along it and -1 if it ran up, which the stored order alone no
// longer tells.
struct Edge
{
    float top, bottom; // top < bottom
    float xAtTop, dxdy;
    int direction;
};

struct Crossing
{
    float x;
    int direction;
};

// Either direction changes the winding by one and so flips its lowest bit. Even-odd therefore cuts
// a hole even when both contours wind the same way, as the two circles of FillRing do.
bool Inside(int winding, FillRule rule)
{
    return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

// Scanline rasteriser: for each sample row, the spans inside the shape are added to a coverage row
// exactly in x (partial end pixels, and a running difference for the pixels between).
void Rasterise(Bitmap& target, const std::optional<PixelRect>& clip, const std::vector<Contour>& contours,
               FillRule rule, const Paint& paint)
{
    // Starts from the whole picture and lets the clip only narrow it, so no pixel outside the
    // bitmap is written. The limits stay fractional: a clip edge through the middle of a column
    // gives that column partial coverage.
    float clipLeft = 0, clipTop = 0, clipRight = float(target.Width()), clipBottom = float(target.Height());
    if (clip)
    {
        clipLeft = std::max(clipLeft, clip->x);
        clipTop = std::max(clipTop, clip->y);
        clipRight = std::min(clipRight, clip->Right());
        clipBottom = std::min(clipBottom, clip->Bottom());
    }

    std::vector<Edge> edges;
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const Contour& contour : contours)
    {
        if (contour.size() < 3)
            continue;
        for (size_t i = 0; i < contour.size(); ++i)
        {
            // The last point is joined to the first here, so contours need not repeat their
            // starting point.
            Vec2 a = contour[i], b = contour[(i + 1) % contour.size()];
            // One bad point drops the whole shape, contours already collected included, before
            // anything is drawn.
            if (!Finite(a) || !Finite(b))
                return;
            minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
            // A level edge never crosses a sample row and would divide by zero below. Its ends
            // have already been counted in the bounds.
            if (a.y == b.y)
                continue;
            int direction = b.y > a.y ? 1 : -1;
            if (direction < 0)
                std::swap(a, b);
            edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), direction});
        }
    }
    if (edges.empty())
        return;

    // The rows are half open: a shape from y 2.3 to 5.1 gives rows 2 up to but not including 6.
    int rowBegin = static_cast<int>(std::floor(std::max(minY, clipTop)));
    int rowEnd = static_cast<int>(std::ceil(std::min(maxY, clipBottom)));
    float left = std::max(minX, clipLeft), right = std::min(maxX, clipRight);
    if (rowBegin >= rowEnd || left >= right)
        return;
    // The coverage rows hold only the columns the shape can touch, so index 0 stands for column0,
    // not for the picture's left edge.
    int column0 = static_cast<int>(std::floor(left));
    int columns = static_cast<int>(std::ceil(right)) - column0;

    // With edges in order of their tops, nextEdge only has to move forward as the sample rows go
    // down. The active list points into this vector, so nothing may be added or moved after the
    // sort.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    // A span reaching the right limit can have its end index equal to columns, one past the last
    // real pixel, so the rows are longer than the shape is wide.
    std::vector<float> partial(columns + 2), steps(columns + 2);
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    size_t nextEdge = 0;
    Color packedColor = Color::Clear();
    uint32_t packed = 0;
    constexpr float kWeight = 1.0f / kSubRows;

    for (int row = rowBegin; row < rowEnd; ++row)
    {
        std::fill(partial.begin(), partial.end(), 0.0f);
        std::fill(steps.begin(), steps.end(), 0.0f);
        // With these starting values a row that receives no span skips the output loop altogether.
        int touchedBegin = INT_MAX, touchedEnd = -1;
        // Adds one sample row's span. With column0 at 0, a span from 2.25 to 5.5 adds 0.75 of a
        // weight to partial[2] and 0.5 to partial[5], and marks steps up at 3 and down at 5.
        // Pixels 3 and 4 then count as full, and the total is 3.25, the length of the span.
        auto addSpan = [&](float x0, float x1)
        {
            x0 = std::max(x0, left) - column0;
            x1 = std::min(x1, right) - column0;
            if (x1 <= x0)
                return;
            int i0 = static_cast<int>(x0), i1 = static_cast<int>(x1);
            // A span within one pixel must stay out of the steps, which only describe pixels
            // crossed from side to side.
            if (i0 == i1)
                partial[i0] += (x1 - x0) * kWeight;
            else
            {
                partial[i0] += (i0 + 1 - x0) * kWeight;
                steps[i0 + 1] += kWeight;
                steps[i1] -= kWeight;
                partial[i1] += (x1 - i1) * kWeight;
            }
            touchedBegin = std::min(touchedBegin, i0);
            touchedEnd = std::max(touchedEnd, i1);
        };

        for (int sub = 0; sub < kSubRows; ++sub)
        {
            // Samples sit in the middle of their sixteenths, the first at row + 0.03125, so the
            // weights are balanced about the pixel's centre.
            float y = row + (sub + 0.5f) * kWeight;
            if (y < clipTop || y >= clipBottom)
                continue;
            // An edge counts from its top up to but not including its bottom. Where two edges meet
            // end to end, a sample exactly on the shared point then crosses one of them, not both,
            // and the winding returns to zero. The list carries over from row to row because y
            // only increases.
            while (nextEdge < edges.size() && edges[nextEdge].top <= y)
                active.push_back(&edges[nextEdge++]);
            std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
            crossings.clear();
            for (const Edge* e : active)
                crossings.push_back({e->xAtTop + (y - e->top) * e->dxdy, e->direction});
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            // Spans open and close where the rule's answer changes. Windings of 1, 2, 1, 0 across
            // a row make one span under NonZero, so overlapping shapes merge, but two under
            // EvenOdd with a gap between them, which is how rings are cut.
            int winding = 0;
            float spanStart = 0;
            for (const Crossing& c : crossings)
            {
                bool wasInside = Inside(winding, rule);
                winding += c.direction;
                bool isInside = Inside(winding, rule);
                if (!wasInside && isInside)
                    spanStart = c.x;
                else if (wasInside && !isInside)
                    addSpan(spanStart, c.x);
            }
        }

        float running = 0;
        // The extra cells past the last column are left out here; they only took the ends of spans
        // on the right limit.
        for (int i = touchedBegin; i <= std::min(touchedEnd, columns - 1); ++i)
        {
            // Summing the steps gives the share of sample rows that cross this pixel completely;
            // the partial ends are added on top.
            running += steps[i];
            float coverage = std::min(partial[i] + running, 1.0f);
            // Steps that should cancel can leave a tiny remainder from rounding, and this keeps it
            // from marking pixels beyond the shape.
            if (coverage < 1.0f / 1024)
                continue;
            int x = column0 + i;
            Color color = paint.At({x + 0.5f, row + 0.5f});
            // A fully covered pixel under an opaque colour can be overwritten without reading what
            // was there.
            if (coverage > 0.9999f && color.a >= 1.0f)
            {
                // Solid paints give the same colour pixel after pixel; pack it once.
                if (!(color == packedColor))
                    packedColor = color, packed = Bitmap::Pack(color);
                target.Set(x, row, packed);
            }
            else
                target.Blend(x, row, color, coverage);
        }
    }
}

// Straight-alpha source-over of two colours.
Color Over(Color top, Color bottom)
{
    // The lower colour shows only through what the upper leaves clear. Two colours of alpha 0.5
    // give alpha 0.75, of which the upper supplies 0.5 and the lower 0.25, so they weigh two
    // thirds and one third in the result.
    float a = top.a + bottom.a * (1 - top.a);
    if (a <= 0)
        return Color::Clear();
    float under = bottom.a * (1 - top.a);
    return {(top.r * top.a + bottom.r * under) / a, (top.g * top.a + bottom.g * under) / a,
            (top.b * top.a + bottom.b * under) / a, a};
}

// Copies the alpha out as 0 to 1, row by row from the top. Callers need this copy because they go
// on to change the picture the values came from.
std::vector<float> AlphaOf(const Bitmap& bitmap)
{
    std::vector<float> alpha(static_cast<size_t>(bitmap.Width()) * bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            alpha[static_cast<size_t>(y) * bitmap.Width() + x] = (bitmap.Get(x, y) >> 24) / 255.0f;
    return alpha;
}

// Puts a shape of the given coverage in the given colour beneath the picture.
void CompositeBeneath(Bitmap& bitmap, const std::vector<float>& coverage, Color color)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
        {
            float c = coverage[static_cast<size_t>(y) * bitmap.Width() + x];
            if (c <= 0)
                continue;
            // The picture goes on top, so opaque pixels keep their colour and the new one shows
            // only through clear or partly clear pixels.
            Color top = Bitmap::Unpack(bitmap.Get(x, y));
            bitmap.Set(x, y, Bitmap::Pack(Over(top, color.WithAlpha(color.a * c))));
        }
}

// One pass of a box of width 2 * radius + 1 across and then down; the ends of a fractional box count
// in part and everything beyond the picture is clear. Running sums keep it linear in the radius.
void BoxPlane(std::vector<float>& plane, int width, int height, float radius)
{
    radius = std::min(radius, float(width + height)); // any wider spreads the picture too thin to show
    // Radius 1.5 gives a whole part of 1 and a half cell at each end: three full cells and two
    // halves, which add up to the 4 that scale divides by.
    int whole = static_cast<int>(radius);
    float part = radius - whole, scale = 1.0f / (2 * radius + 1);
    std::vector<float> sums(width + 1), source(width);
    for (int y = 0; y < height; ++y)
    {
        float* row = plane.data() + static_cast<ptrdiff_t>(y) * width;
        // The row is overwritten while its neighbours still need the old values for the fractional
        // ends, so those come from a copy.
        std::copy_n(row, width, source.begin());
        for (int x = 0; x < width; ++x)
            sums[x + 1] = sums[x] + source[x];
        for (int x = 0; x < width; ++x)
        {
            // sums[i] is the total of the first i values, so one subtraction gives the cells from
            // x - whole to x + whole. Indices past either end are pulled in, which counts the
            // missing cells as clear, while the divisor stays the same; the result therefore fades
            // near the border.
            float sum = sums[std::min(x + whole + 1, width)] - sums[std::max(x - whole, 0)];
            if (x - whole - 1 >= 0)
                sum += part * source[x - whole - 1];
            if (x + whole + 1 < width)
                sum += part * source[x + whole + 1];
            row[x] = sum * scale;
        }
    }
    // Down the columns a whole row at a time, so memory is read in order.
    std::vector<float> rowSums(static_cast<size_t>(height + 1) * width, 0.0f);
    // Row y + 1 of rowSums holds, for each column, the total of rows 0 to y; row 0 stays zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rowSums[size_t(y + 1) * width + x] =
                rowSums[size_t(y) * width + x] + plane[size_t(y) * width + x];
    // The plane is being overwritten from the top, so an old value is recovered as the difference
    // of two neighbouring sums.
    auto sourceAt = [&](int y, int x)
    { return rowSums[size_t(y + 1) * width + x] - rowSums[size_t(y) * width + x]; };
    for (int y = 0; y < height; ++y)
    {
        int below = std::min(y + whole + 1, height), above = std::max(y - whole, 0);
        for (int x = 0; x < width; ++x)
        {
            float sum = rowSums[size_t(below) * width + x] - rowSums[size_t(above) * width + x];
            if (y - whole - 1 >= 0)
                sum += part * sourceAt(y - whole - 1, x);
            if (y + whole + 1 < height)
                sum += part * sourceAt(y + whole + 1, x);
            plane[size_t(y) * width + x] = sum * scale;
        }
    }
}

Vec2 Bezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t)
{
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Appends a cubic curve without its first point (the previous piece ends there).
void AppendCurve(Contour& out, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, int steps = 24)
{
    // The curve's first point must already be in the contour, or the shape would be joined
    // straight to the point one step along.
    for (int i = 1; i <= steps; ++i)
        out.push_back(Bezier(p0, p1, p2, p3, float(i) / steps));
}

// Shapes drawn in a box from -1 to 1 each way are scaled to fill the box of size around centre.
Contour FitToBox(Contour unit, Vec2 centre, Vec2 size)
{
    // The extent is measured from the points, not taken to be -1 to 1, so a shape in other units,
    // such as Heart's, fits just as exactly.
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (Vec2 p : unit)
    {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // A shape with no extent along an axis gets scale 0 there and lands on the centre instead of
    // dividing by zero.
    float sx = maxX > minX ? size.x / (maxX - minX) : 0, sy = maxY > minY ? size.y / (maxY - minY) : 0;
    for (Vec2& p : unit)
        p = {centre.x + (p.x - (minX + maxX) * 0.5f) * sx, centre.y + (p.y - (minY + maxY) * 0.5f) * sy};
    return unit;
}

// Mirrors the right half of a shape drawn from its top centre down to its bottom centre.
Contour Mirrored(Contour rightHalf)
{
    // Goes back up from the last point but one to the second, leaving out both ends because they
    // lie on the axis and would be doubled. Four points 0 to 3 gain copies of 2 and then 1. The
    // half must hold at least one point.
    for (size_t i = rightHalf.size() - 1; i-- > 1;)
        rightHalf.push_back({-rightHalf[i].x, rightHalf[i].y});
    return rightHalf;
}
} // namespace

Paint::Paint(Color color) : _color(color) {}

// Prepares the stops for AtOffset, which needs them sorted and at least one present. With fewer
// than two there is nothing to blend, so the paint turns solid, or clear when there are none.
Paint::Paint(Kind kind, Vec2 a, Vec2 b, float radius, std::vector<GradientStop> stops)
    : _kind(kind), _a(a), _b(b), _radius(radius), _stops(std::move(stops))
{
    for (GradientStop& stop : _stops)
        stop.offset = Clamp01(stop.offset);
    // The sort must be stable: two stops at the same offset keep the order they were given in, and
    // that pair makes a hard change of colour.
    std::stable_sort(_stops.begin(), _stops.end(),
                     [](const GradientStop& x, const GradientStop& y) { return x.offset < y.offset; });
    if (_stops.size() < 2)
    {
        _color = _stops.empty() ? Color::Clear() : _stops.front().color;
        _kind = Kind::Solid;
    }
}

Paint Paint::Linear(Vec2 from, Vec2 to, Color fromColor, Color toColor)
{
    return Linear(from, to, {{0, fromColor}, {1, toColor}});
}

Paint Paint::Linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops)
{
    return Paint(Kind::Linear, from, to, 0, std::move(stops));
}

Paint Paint::Radial(Vec2 centre, float radius, Color centreColor, Color edgeColor)
{
    return Radial(centre, radius, {{0, centreColor}, {1, edgeColor}});
}

Paint Paint::Radial(Vec2 centre, float radius, std::vector<GradientStop> stops)
{
    return Paint(Kind::Radial, centre, {}, radius, std::move(stops));
}

// Gives the colour at a point in picture pixels. A linear gradient projects the point onto its
// line: from {0, 0} to {10, 0}, the point {5, 7} gives 50 / 100, halfway, whatever its y.
Color Paint::At(Vec2 point) const
{
    switch (_kind)
    {
    case Kind::Solid:
        return _color;
    case Kind::Linear:
    {
        Vec2 along = _b - _a;
        float length2 = along.SqrLength();
        // A line of no length gives offset 0, the starting colour, and a radial gradient without a
        // radius gives offset 1.
        return AtOffset(length2 > 0 ? Vec2::Dot(point - _a, along) / length2 : 0);
    }
    case Kind::Radial:
        return AtOffset(_radius > 0 ? Vec2::Distance(point, _a) / _radius : 1);
    }
    return _color;
}

Color Paint::AtOffset(float t) const
{
    if (t <= _stops.front().offset)
        return _stops.front().color;
    if (t >= _stops.back().offset)
        return _stops.back().color;
    size_t i = 1;
    // The search must stop, as t is already known to lie below the last offset. The stop found is
    // at or beyond t and the one before it is below t, so the division that follows never has a
    // zero divisor, even with two stops at one offset.
    while (_stops[i].offset < t)
        ++i;
    const GradientStop& lo = _stops[i - 1];
    const GradientStop& hi = _stops[i];
    float u = (t - lo.offset) / (hi.offset - lo.offset);
    float a = Lerp(lo.color.a, hi.color.a, u);
    if (a <= 0)
        return Color::Clear();
    // Colours are blended weighted by their alpha and divided by it afterwards. Halfway from
    // opaque red to clear black this gives red at alpha 0.5, where a plain blend would give a
    // darkened red.
    auto channel = [&](float l, float h) { return Lerp(l * lo.color.a, h * hi.color.a, u) / a; };
    return {channel(lo.color.r, hi.color.r), channel(lo.color.g, hi.color.g), channel(lo.color.b, hi.color.b),
            a};
}

Painter::Painter(Bitmap& target) : _target(target) {}

// Replaces the earlier clip rather than narrowing it.
void Painter::SetClip(PixelRect clip)
{
    _clip = clip;
}

void Painter::ClearClip()
{
    _clip.reset();
}

// Every fill and stroke ends here. The contours of one call are combined into a single coverage
// before any colour is laid down, so translucent paint does not darken where they overlap;
// separate calls do build up.
void Painter::FillContours(const std::vector<Contour>& contours, FillRule rule, const Paint& paint)
{
    Rasterise(_target, _clip, contours, rule, paint);
}

void Painter::FillPolygon(const Contour& points, const Paint& paint, FillRule rule)
{
    FillContours({points}, rule, paint);
}

void Painter::FillRect(PixelRect rect, const Paint& paint)
{
    FillRoundRect(rect, 0, paint);
}

void Painter::FillRoundRect(PixelRect rect, float radius, const Paint& paint)
{
    if (rect.width > 0 && rect.height > 0)
        FillPolygon(RoundRectContour(rect, radius), paint);
}

void Painter::FillCircle(Vec2 centre, float radius, const Paint& paint)
{
    FillEllipse(centre, {radius, radius}, paint);
}

void Painter::FillEllipse(Vec2 centre, Vec2 radii, const Paint& paint)
{
    if (radii.x > 0 && radii.y > 0)
        FillPolygon(EllipseContour(centre, radii), paint);
}

void Painter::FillRing(Vec2 centre, float outerRadius, float innerRadius, const Paint& paint)
{
    if (outerRadius <= 0 || innerRadius >= outerRadius)
        return;
    if (innerRadius <= 0)
        return FillCircle(centre, outerRadius, paint);
    FillContours({EllipseContour(centre, {outerRadius, outerRadius}),
                  EllipseContour(centre, {innerRadius, innerRadius})},
                 FillRule::EvenOdd, paint);
}

// Angles are in degrees clockwise from straight up, so 0 to 90 is the top right quarter. An end
// before the start covers the same area, drawn the other way round.
void Painter::FillArc(Vec2 centre, float outerRadius, float innerRadius, float startDegrees, float endDegrees,
                      const Paint& paint)
{
    float sweep = endDegrees - startDegrees;
    // A full turn or more becomes a ring, whose two closed circles leave no seam.
    if (std::fabs(sweep) >= 360)
        return FillRing(centre, outerRadius, innerRadius, paint);
    if (sweep == 0 || outerRadius <= 0 || innerRadius >= outerRadius)
        return;
    float start = startDegrees * kDegToRad, end = endDegrees * kDegToRad;
    Contour out;
    // Out along the outer edge and back along the inner one gives a single band-shaped outline.
    // Without an inner radius the centre closes it into a pie slice.
    AppendArc(out, centre, {outerRadius, outerRadius}, start, end);
    if (innerRadius > 0)
        AppendArc(out, centre, {innerRadius, innerRadius}, end, start);
    else
        out.push_back(centre);
    FillPolygon(out, paint);
}

void Painter::Line(Vec2 from, Vec2 to, float width, const Paint& paint)
{
    if (width > 0)
        FillPolygon(Capsule(from, to, width * 0.5f), paint);
}

// Each segment is a capsule and NonZero merges them, so joints come out round and translucent
// paint stays even where they overlap.
void Painter::Polyline(const Contour& points, float width, const Paint& paint, bool closed)
{
    if (points.empty() || width <= 0)
        return;
    std::vector<Contour> pieces;
    if (points.size() == 1)
        pieces.push_back(Capsule(points[0], points[0], width * 0.5f));
    // Closing a line of two points would only repeat its one segment. A single point gives no
    // segments, which is why its dot is added separately above.
    size_t segments = closed && points.size() > 2 ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i)
        pieces.push_back(Capsule(points[i], points[(i + 1) % points.size()], width * 0.5f));
    FillContours(pieces, FillRule::NonZero, paint);
}

void Painter::StrokeRect(PixelRect rect, float width, const Paint& paint)
{
    StrokeRoundRect(rect, 0, width, paint);
}

// The stroke lies half inside and half outside the rectangle's edge: width 4 on a rectangle 10
// wide gives an outer shape 14 wide with a hole of 6. Once the hole has no size left, the outer
// shape is filled whole.
void Painter::StrokeRoundRect(PixelRect rect, float radius, float width, const Paint& paint)
{
    if (width <= 0 || rect.width < 0 || rect.height < 0)
        return;
    float half = width * 0.5f;
    // The outer radius grows with the stroke so the band keeps its thickness round the corners,
    // while square corners stay square.
    Contour outer = RoundRectContour(Inflated(rect, half), radius > 0 ? radius + half : 0);
    PixelRect inner = Inflated(rect, -half);
    if (inner.width <= 0 || inner.height <= 0)
        return FillPolygon(outer, paint);
    FillContours({outer, RoundRectContour(inner, radius - half)}, FillRule::EvenOdd, paint);
}

void Painter::StrokeCircle(Vec2 centre, float radius, float width, const Paint& paint)
{
    StrokeEllipse(centre, {radius, radius}, width, paint);
}

// Works like StrokeRoundRect with ellipses. Radii of zero are allowed and give a filled dot as
// wide as the stroke.
void Painter::StrokeEllipse(Vec2 centre, Vec2 radii, float width, const Paint& paint)
{
    if (width <= 0 || radii.x < 0 || radii.y < 0)
        return;
    Vec2 half{width * 0.5f, width * 0.5f};
    Contour outer = EllipseContour(centre, radii + half);
    Vec2 inner = radii - half;
    if (inner.x <= 0 || inner.y <= 0)
        return FillPolygon(outer, paint);
    FillContours({outer, EllipseContour(centre, inner)}, FillRule::EvenOdd, paint);
}

void Painter::StrokePolygon(const Contour& points, float width, const Paint& paint)
{
    Polyline(points, width, paint, true);
}

// Returns a changed copy. The angle adds to the one already set but mirrored replaces it: turning
// by 30 mirrored and then by 10 unmirrored gives 10 more degrees and no mirroring.
Pen Pen::Turned(float degrees, bool mirrored) const
{
    Pen turned = *this;
    turned._degrees += degrees;
    turned._mirrored = mirrored;
    return turned;
}

// The offset is measured in this pen's units, before the new factor applies. For an unturned pen
// at {100, 100} with scale 2, factor 0.5 and offset {5, 0} give a pen at {110, 100} with scale 1.
Pen Pen::Scaled(float factor, Vec2 offset) const
{
    Pen scaled = *this;
    scaled._origin = At(offset);
    scaled._scale *= factor;
    return scaled;
}

// The order is fixed: mirror, turn, scale, then move to the origin. Since y grows downwards,
// positive degrees turn clockwise, and {1, 0} at 90 degrees points down.
Vec2 Pen::At(Vec2 p) const
{
    if (_mirrored)
        p.x = -p.x;
    float c = std::cos(_degrees * kDegToRad), s = std::sin(_degrees * kDegToRad);
    return _origin + Vec2{p.x * c - p.y * s, p.x * s + p.y * c} * _scale;
}

Contour Pen::Map(Contour points) const
{
    for (Vec2& p : points)
        p = At(p);
    return points;
}

// Each point is mapped, so a turn or mirroring reaches the whole shape. The paint is handed on
// unchanged: gradient points must be given in picture pixels, not in the pen's units.
void Pen::Fill(const Contour& shape, const Paint& paint) const
{
    _painter->FillPolygon(Map(shape), paint);
}

void Pen::Circle(Vec2 centre, float radius, const Paint& paint) const
{
    _painter->FillCircle(At(centre), Len(radius), paint);
}

void Pen::Line(Vec2 from, Vec2 to, float width, const Paint& paint) const
{
    _painter->Line(At(from), At(to), Len(width), paint);
}

void Pen::Polyline(const Contour& points, float width, const Paint& paint, bool closed) const
{
    _painter->Polyline(Map(points), Len(width), paint, closed);
}

void Pen::Ellipse(Vec2 centre, Vec2 radii, const Paint& paint) const
{
    _painter->FillEllipse(At(centre), {Len(radii.x), Len(radii.y)}, paint);
}

void Pen::RoundRect(PixelRect rect, float radius, const Paint& paint) const
{
    Vec2 corner = At({rect.x, rect.y});
    _painter->FillRoundRect({corner.x, corner.y, Len(rect.width), Len(rect.height)}, Len(radius), paint);
}

void Pen::StrokeRoundRect(PixelRect rect, float radius, float width, const Paint& paint) const
{
    Vec2 corner = At({rect.x, rect.y});
    _painter->StrokeRoundRect({corner.x, corner.y, Len(rect.width), Len(rect.height)}, Len(radius),
                              Len(width), paint);
}

void Pen::Arc(Vec2 centre, float outerRadius, float innerRadius, float startDegrees, float endDegrees,
              const Paint& paint) const
{
    _painter->FillArc(At(centre), Len(outerRadius), Len(innerRadius), startDegrees, endDegrees, paint);
}

namespace Emblem
{
// Outer and inner points alternate, starting with an outer one straight up. Five points give ten
// corners, 36 degrees apart. Too few points return an empty contour, which draws nothing.
Contour Star(Vec2 centre, float outerRadius, float innerRadius, int points)
{
    if (points < 2)
        return {};
    Contour out;
    for (int i = 0; i < 2 * points; ++i)
    {
        float r = i % 2 == 0 ? outerRadius : innerRadius;
        out.push_back(OnEllipse(centre, {r, r}, i * kPi / points));
    }
    return out;
}

Contour RegularPolygon(Vec2 centre, float radius, int sides, float rotationDegrees)
{
    if (sides < 3)
        return {};
    Contour out;
    for (int i = 0; i < sides; ++i)
        out.push_back(OnEllipse(centre, {radius, radius}, rotationDegrees * kDegToRad + i * kTurn / sides));
    return out;
}

Contour Heart(Vec2 centre, Vec2 size)
{
    // The classic heart curve, y up, turned the right way for the screen.
    Contour unit;
    constexpr int kSteps = 96;
    for (int i = 0; i < kSteps; ++i)
    {
        // At t = 0 the curve is at the notch, y -5, and half a turn later at the lower tip, y 17.
        // FitToBox brings these units to the wanted size.
        float t = i * kTurn / kSteps;
        float s = std::sin(t);
        unit.push_back({16 * s * s * s,
                        -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t))});
    }
    return FitToBox(std::move(unit), centre, size);
}

// Only the right half is described, from the top centre over a rounded shoulder and down the side
// to the lower tip; Mirrored adds the left.
Contour Shield(Vec2 centre, Vec2 size)
{
    constexpr float kShoulder = 0.25f;
    Contour right{{0, -1}};
    AppendArc(right, {1 - kShoulder, -1 + kShoulder}, {kShoulder, kShoulder}, 0, kTurn / 4);
    // Ends the straight side and also serves as the start of the curve, which AppendCurve does not
    // add itself.
    right.push_back({1, -0.1f});
    AppendCurve(right, {1, -0.1f}, {1, 0.45f}, {0.55f, 0.8f}, {0, 1});
    return FitToBox(Mirrored(std::move(right)), centre, size);
}

Contour Crown(Vec2 centre, Vec2 size, int spikes)
{
    // Spacing the spikes divides by spikes - 1, so there must be at least two.
    spikes = std::max(spikes, 2);
    constexpr float kBandTop = 0.35f, kBandHalfWidth = 0.8f, kValley = -0.1f;
    Contour unit{{-kBandHalfWidth, 1}, {kBandHalfWidth, 1}, {kBandHalfWidth, kBandTop}};
    // The bottom edge ran left to right, so the spikes go back from right to left. Three spikes
    // have their tips at x 1, 0 and -1 and valleys at 0.5 and -0.5.
    for (int i = spikes - 1; i >= 0; --i)
    {
        float x = -1 + 2.0f * i / (spikes - 1);
        unit.push_back({x, -1});
        if (i > 0)
            unit.push_back({x - 1.0f / (spikes - 1), kValley});
    }
    unit.push_back({-kBandHalfWidth, kBandTop});
    return FitToBox(std::move(unit), centre, size);
}

Contour Diamond(Vec2 centre, Vec2 size)
{
    Vec2 h = size * 0.5f;
    return {{centre.x, centre.y - h.y},
            {centre.x + h.x, centre.y},
            {centre.x, centre.y + h.y},
            {centre.x - h.x, centre.y}};
}

Contour Chevron(Vec2 centre, Vec2 size, float thickness)
{
    Vec2 h = size * 0.5f;
    // The thickness is measured straight down, not across the arm. At the full height the chevron
    // becomes a plain rectangle.
    float t = std::clamp(thickness, 0.0f, size.y);
    Vec2 c = centre;
    return {{c.x, c.y - h.y},     {c.x + h.x, c.y + h.y - t}, {c.x + h.x, c.y + h.y},
            {c.x, c.y - h.y + t}, {c.x - h.x, c.y + h.y},     {c.x - h.x, c.y + h.y - t}};
}

Contour Arrow(Vec2 tail, Vec2 tip, float shaftWidth, float headWidth, float headLength)
{
    Vec2 along = tip - tail;
    float length = along.Length();
    if (length < 1e-4f)
        return {};
    Vec2 d = along / length, n{-d.y, d.x};
    // An arrow shorter than its head has the head cut to the arrow's length, so the base never
    // falls behind the tail.
    Vec2 base = tip - d * std::min(headLength, length);
    Vec2 shaft = n * (shaftWidth * 0.5f), head = n * (headWidth * 0.5f);
    return {tail + shaft, base + shaft, base + head, tip, base - head, base - shaft, tail - shaft};
}

Contour Cross(Vec2 centre, float size, float thickness)
{
    float h = size * 0.5f, t = std::min(thickness, size) * 0.5f;
    Vec2 c = centre;
    return {{c.x - t, c.y - h}, {c.x + t, c.y - h}, {c.x + t, c.y - t}, {c.x + h, c.y - t},
            {c.x + h, c.y + t}, {c.x + t, c.y + t}, {c.x + t, c.y + h}, {c.x - t, c.y + h},
            {c.x - t, c.y + t}, {c.x - h, c.y + t}, {c.x - h, c.y - t}, {c.x - t, c.y - t}};
}

Contour Teardrop(Vec2 centre, Vec2 size)
{
    // A circle at the bottom with the tangents from the tip running down to it.
    float radius = size.x * 0.5f;
    Vec2 ball{centre.x, centre.y + size.y * 0.5f - radius};
    // The distance from the tip to the ball's centre. If it does not exceed the radius, the tip is
    // not outside the ball and no tangents exist, so an ellipse is returned.
    float reach = size.y - radius;
    if (radius <= 0 || reach <= radius)
        return EllipseContour(centre, size * 0.5f);
    // The angle at the ball's centre between straight up and the point where a tangent touches.
    // For size {20, 30} the radius is 10 and the reach 20, so the arc runs clockwise from 60 to
    // 300 degrees and the straight sides close at the tip.
    float meet = std::acos(radius / reach);
    Contour out{{centre.x, centre.y - size.y * 0.5f}};
    AppendArc(out, ball, {radius, radius}, meet, kTurn - meet);
    return out;
}

Contour Flame(Vec2 centre, Vec2 size)
{
    // Each curve starts exactly where the one before ended. The half rises to a side tip at {0.7,
    // -0.62}, so the mirrored flame has three tips.
    Contour right{{0, -1}};
    AppendCurve(right, {0, -1}, {0.15f, -0.6f}, {0.35f, -0.35f}, {0.38f, -0.15f});
    AppendCurve(right, {0.38f, -0.15f}, {0.6f, -0.3f}, {0.72f, -0.45f}, {0.7f, -0.62f});
    AppendCurve(right, {0.7f, -0.62f}, {1.05f, -0.2f}, {1.0f, 0.55f}, {0.55f, 0.85f});
    AppendCurve(right, {0.55f, 0.85f}, {0.35f, 0.98f}, {0.15f, 1}, {0, 1});
    return FitToBox(Mirrored(std::move(right)), centre, size);
}

// A disc with an equal disc cut out of it, shifted by thickness towards the opening; what remains
// is that thick at its widest. A shift of the full diameter cuts nothing away, so the whole disc
// is returned.
Contour Crescent(Vec2 centre, float radius, float thickness, float openingDegrees)
{
    if (radius <= 0 || thickness <= 0)
        return {};
    if (thickness >= 2 * radius)
        return EllipseContour(centre, {radius, radius});
    float opening = openingDegrees * kDegToRad;
    // Equal circles cross at this angle on either side of the line between their centres: 60
    // degrees for radius 10 and thickness 10.
    float half = std::acos(thickness * 0.5f / radius);
    Vec2 cutCentre = OnEllipse(centre, {thickness, thickness}, opening);
    Contour out;
    // The outer arc goes the long way round, away from the opening. The second arc starts where
    // this one ends and runs backwards along the cut to the beginning.
    AppendArc(out, centre, {radius, radius}, opening + half, opening + kTurn - half);
    AppendArc(out, cutCentre, {radius, radius}, opening + kPi + half, opening + kPi - half);
    out.pop_back(); // back where the outer arc began
    return out;
}

// Turns clockwise about the pivot first and moves afterwards, so the offset itself is not turned.
Contour Transformed(Contour points, Vec2 pivot, float degrees, Vec2 offset)
{
    float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    for (Vec2& p : points)
    {
        Vec2 d = p - pivot;
        p = pivot + offset + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    return points;
}
} // namespace Emblem

Bitmap Padded(const Bitmap& bitmap, int margin)
{
    margin = std::max(margin, 0);
    Bitmap out(bitmap.Width() + 2 * margin, bitmap.Height() + 2 * margin);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            out.Set(x + margin, y + margin, bitmap.Get(x, y));
    return out;
}

void Outline(Bitmap& bitmap, float width, Color color)
{
    // Written as a negated test so that a NaN width is turned away too.
    if (!(width > 0) || bitmap.Empty())
        return;
    int w = bitmap.Width(), h = bitmap.Height();
    width = std::min(width, float(w + h)); // wider only fills the same whole picture
    std::vector<float> alpha = AlphaOf(bitmap);
    auto alphaAt = [&](int x, int y)
    { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : alpha[size_t(y) * w + x]; };

    struct Offset
    {
        int dx, dy;
        float distance;
    };
    std::vector<Offset> disc;
    // A fully opaque border pixel reaches up to width + 1 from its centre, so the disc must extend
    // that far.
    int reach = static_cast<int>(std::ceil(width + 1));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (float d = std::sqrt(float(dx * dx + dy * dy)); d < width + 1)
                disc.push_back({dx, dy, d});

    // A pixel of alpha a has the shape's edge about a - 0.5 px beyond its centre, so the grown edge
    // lies width + a - 0.5 px away; only pixels on the shape's border can be nearest to the outside.
    std::vector<float> grown(alpha.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float a = alpha[size_t(y) * w + x];
            // Pixels deep inside the shape are skipped because a border pixel is nearer to
            // anything outside, which spares running the whole disc for each of them.
            bool border = a < 1 || alphaAt(x - 1, y) < 1 || alphaAt(x + 1, y) < 1 || alphaAt(x, y - 1) < 1 ||
                          alphaAt(x, y + 1) < 1;
            if (a <= 0 || !border)
                continue;
            for (const Offset& o : disc)
            {
                int px = x + o.dx, py = y + o.dy;
                if (px < 0 || py < 0 || px >= w || py >= h)
                    continue;
                float& g = grown[size_t(py) * w + px];
                // The strongest claim wins, never the sum. With width 3 an opaque border pixel
                // gives full coverage at distance 3, half at 3.5 and none at 4.
                g = std::max(g, Clamp01(width + a - o.distance));
            }
        }
    CompositeBeneath(bitmap, grown, color);
}

void DropShadow(Bitmap& bitmap, Vec2 offset, float blur, Color color)
{
    if (bitmap.Empty() || !Finite(offset))
        return;
    int w = bitmap.Width(), h = bitmap.Height();
    // A shift by the whole picture already moves the shadow out of sight, so limiting it there
    // changes nothing visible and keeps the conversion to int within range.
    offset = {std::clamp(offset.x, -float(w), float(w)), std::clamp(offset.y, -float(h), float(h))};
    std::vector<float> alpha = AlphaOf(bitmap);
    auto alphaAt = [&](int x, int y)
    { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : alpha[size_t(y) * w + x]; };

    std::vector<float> shadow(alpha.size());
    // Rounding down keeps the fraction between 0 and 1 for negative shifts as well: -1.25 becomes
    // -2 and 0.75.
    int ox = static_cast<int>(std::floor(offset.x)), oy = static_cast<int>(std::floor(offset.y));
    float fx = offset.x - ox, fy = offset.y - oy;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int sx = x - ox, sy = y - oy;
            // Mixes the four source pixels that the shifted position falls between. A shift of
            // 0.25 to the right takes three quarters from the pixel itself and one quarter from
            // its left neighbour.
            float row = Lerp(alphaAt(sx, sy), alphaAt(sx - 1, sy), fx);
            float rowAbove = Lerp(alphaAt(sx, sy - 1), alphaAt(sx - 1, sy - 1), fx);
            shadow[size_t(y) * w + x] = Lerp(row, rowAbove, fy);
        }
    // The blur is a standard deviation in pixels. Three passes must add up to a variance of blur *
    // blur, which makes 2r + 1 the root of 4 * blur * blur + 1; a blur of 2 gives a radius of
    // about 1.56.
    if (blur > 0)
    {
        // Three boxes in a row come close to a Gaussian; each adds ((2r + 1)^2 - 1) / 12 of variance.
        float radius = (std::sqrt(4 * blur * blur + 1) - 1) * 0.5f;
        for (int pass = 0; pass < 3; ++pass)
            BoxPlane(shadow, w, h, radius);
    }
    CompositeBeneath(bitmap, shadow, color);
}

void BoxBlur(Bitmap& bitmap, float radius)
{
    if (!(radius > 0) || bitmap.Empty())
        return;
    int w = bitmap.Width(), h = bitmap.Height();
    size_t count = size_t(w) * h;
    // Blurred premultiplied, so clear pixels add no colour of their own at the edges.
    std::vector<float> planes[4];
    for (auto& plane : planes)
        plane.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        Color c = Bitmap::Unpack(bitmap.Get(int(i % w), int(i / w)));
        planes[0][i] = c.r * c.a, planes[1][i] = c.g * c.a, planes[2][i] = c.b * c.a, planes[3][i] = c.a;
    }
    // All four planes take the same radius, so dividing by the blurred alpha afterwards gives back
    // a properly weighted colour.
    for (auto& plane : planes)
        BoxPlane(plane, w, h, radius);
    for (size_t i = 0; i < count; ++i)
    {
        float a = planes[3][i];
        Color c = a > 0 ? Color{planes[0][i] / a, planes[1][i] / a, planes[2][i] / a, a} : Color::Clear();
        bitmap.Set(int(i % w), int(i / w), Bitmap::Pack(c));
    }
}

// Changes the picture in place, so an outline or shadow added before it is tinted too, and one
// added afterwards keeps its own colour.
void Tint(Bitmap& bitmap, Color color)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.Set(x, y, Bitmap::Pack(Bitmap::Unpack(bitmap.Get(x, y)) * color));
}
