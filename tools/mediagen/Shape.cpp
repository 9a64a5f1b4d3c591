/*
 * Builds 2D shapes as signed distance functions paired with bounding boxes. Primitives such as
 * Circle, Capsule and Polygon create a function from their parameters; Union, Subtract, Offset and
 * Transformed wrap the functions of existing shapes in a new one. Stroke, Star and Curve are
 * assembled from those pieces. Evaluating a composite therefore calls down through its whole tree,
 * and every combinator also has to derive a box that still encloses the result.
 */
#include "tools/mediagen/Shape.hpp"

#include <algorithm>
#include <cmath>

namespace mediagen
{
namespace
{
constexpr float kPi = 3.14159265f;

float Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
float Length(Vec2 a)
{
    return std::sqrt(Dot(a, a));
}

Vec2 Rotate(Vec2 p, float degrees)
{
    const float r = degrees * kPi / 180.f, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The box starts inside out, so the first point sets all four sides. An empty list would leave it
// inside out.
Box BoxOf(const std::vector<Vec2>& points, float pad)
{
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& p : points)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b.Expanded(pad);
}
} // namespace

Box Box::United(const Box& o) const
{
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Boxes that do not overlap give an inverted result, with x1 < x0 or y1 < y0.
Box Box::Intersected(const Box& o) const
{
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Affine Affine::Rotation(float degrees)
{
    const float r = degrees * kPi / 180.f, c = std::cos(r), s = std::sin(r);
    return {c, -s, 0.f, s, c, 0.f};
}

// Moves the pivot to the origin, scales, rotates and moves back, so the pivot stays fixed. The
// scale acts along the unrotated axes because it comes before the rotation.
Affine Affine::About(Vec2 pivot, float degrees, float sx, float sy)
{
    return Translation(-pivot.x, -pivot.y)
        .Then(Scaling(sx, sy))
        .Then(Rotation(degrees))
        .Then(Translation(pivot.x, pivot.y));
}

// Multiplies next's matrix by this one, so the order matters: Translation(1, 0).Then(Scaling(2,
// 2)) maps x to 2x + 2, whereas the reverse order gives 2x + 1.
Affine Affine::Then(const Affine& n) const
{
    return {n.a * a + n.b * d, n.a * b + n.b * e, n.a * c + n.b * f + n.c,
            n.d * a + n.e * d, n.d * b + n.e * e, n.d * c + n.e * f + n.f};
}

// The map must have a non-zero determinant: a zero scale on either axis would divide by zero here.
Affine Affine::Inverse() const
{
    const float det = a * e - b * d;
    const float ia = e / det, ib = -b / det, id = -d / det, ie = a / det;
    return {ia, ib, -(ia * c + ib * f), id, ie, -(id * c + ie * f)};
}

float Affine::MinScale() const
{
    // Smallest singular value of the linear part.
    const float p = a * a + d * d, q = b * b + e * e, r = a * b + d * e;
    // mean - diff is the smaller eigenvalue of the matrix times its transpose. For Scaling(2, 3),
    // p = 4 and q = 9 give 6.5 - 2.5 = 4, whose root is the stretch 2.
    const float mean = (p + q) * 0.5f, diff = std::sqrt(((p - q) * 0.5f) * ((p - q) * 0.5f) + r * r);
    // The floor keeps rounding from putting a negative number under the root.
    return std::sqrt(std::max(1e-8f, mean - diff));
}

Shape Circle(Vec2 c, float r)
{
    return {[c, r](Vec2 p) { return Length(p - c) - r; }, Box{c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape Ellipse(Vec2 c, float rx, float ry, float degrees)
{
    // A square of the larger radius encloses the ellipse at every angle, so the box need not
    // depend on degrees.
    const float reach = std::max(rx, ry);
    return {[c, rx, ry, degrees](Vec2 p)
            {
                // Approximate distance to an ellipse: exact on the axes, good enough for anti-aliasing.
                const Vec2 q = Rotate(p - c, -degrees);
                const float k0 = std::sqrt((q.x / rx) * (q.x / rx) + (q.y / ry) * (q.y / ry));
                const float k1 =
                    std::sqrt((q.x / (rx * rx)) * (q.x / (rx * rx)) + (q.y / (ry * ry)) * (q.y / (ry * ry)));
                // Near the centre both k0 and k1 approach zero, so the quotient is replaced by the
                // depth to the nearest edge.
                if (k1 < 1e-6f)
                    return -std::min(rx, ry);
                return k0 * (k0 - 1.f) / k1;
            },
            Box{c.x - reach, c.y - reach, c.x + reach, c.y + reach}};
}

Shape RoundBox(Vec2 c, float hw, float hh, float corner, float degrees)
{
    const float reach = std::sqrt(hw * hw + hh * hh);
    return {[c, hw, hh, corner, degrees](Vec2 p)
            {
                const Vec2 q = Rotate(p - c, -degrees);
                // Folds the point into one quadrant and measures against the box shrunk by the
                // corner radius, which is subtracted again at the end. With hw 10, hh 5 and corner
                // 2, the point (12, 0) gives dx = 4 and dy = -3, hence 4 - 2 = 2 outside.
                const float dx = std::fabs(q.x) - hw + corner, dy = std::fabs(q.y) - hh + corner;
                const float outside = Length(Vec2{std::max(dx, 0.f), std::max(dy, 0.f)});
                return outside + std::min(std::max(dx, dy), 0.f) - corner;
            },
            Box{c.x - reach, c.y - reach, c.x + reach, c.y + reach}};
}

Shape Capsule(Vec2 a, Vec2 b, float ra, float rb)
{
    const float r = std::max(ra, rb);
    return {[a, b, ra, rb](Vec2 p)
            {
                const Vec2 pa = p - a, ba = b - a;
                // The floor covers coinciding ends: h becomes 0 and the capsule is a circle of
                // radius ra.
                const float l2 = std::max(1e-6f, Dot(ba, ba));
                const float h = std::min(1.f, std::max(0.f, Dot(pa, ba) / l2));
                return Length(pa - ba * h) - (ra + (rb - ra) * h);
            },
            BoxOf({a, b}, r)};
}

Shape Stroke(const std::vector<Vec2>& points, float radius)
{
    // Needs at least one point. A single point becomes a capsule with equal ends, that is, a round
    // dot.
    Shape s = Capsule(points[0], points.size() > 1 ? points[1] : points[0], radius);
    for (std::size_t i = 2; i < points.size(); ++i)
        s = Union(s, Capsule(points[i - 1], points[i], radius));
    return s;
}

Shape Polygon(const std::vector<Vec2>& v)
{
    return {[v](Vec2 p)
            {
                // Exact signed distance to a simple polygon: nearest edge, sign by crossing count.
                float d = Dot(p - v[0], p - v[0]);
                float s = 1.f;
                const std::size_t n = v.size();
                for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i)
                {
                    const Vec2 e = v[j] - v[i], w = p - v[i];
                    // b runs from the nearest point of this edge to p. Squared lengths are
                    // compared, so one root at the end is enough.
                    const Vec2 b = w - e * std::min(1.f, std::max(0.f, Dot(w, e) / Dot(e, e)));
                    d = std::min(d, Dot(b, b));
                    // Tests whether the edge crosses p's row and on which side. Including one end
                    // of the row range and excluding the other counts a shared vertex once. An odd
                    // number of flips leaves s negative, meaning inside.
                    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                        s = -s;
                }
                return s * std::sqrt(d);
            },
            BoxOf(v, 0.f)};
}

Shape Star(Vec2 c, int points, float outer, float inner, float degrees)
{
    std::vector<Vec2> v;
    // Unequal radii alternate tip and notch, so 5 points give 10 vertices 36 degrees apart; equal
    // radii need one vertex per point.
    const int n = inner == outer ? points : points * 2;
    for (int i = 0; i < n; ++i)
    {
        const float r = (inner == outer || i % 2 == 0) ? outer : inner;
        // The -90 puts the first tip towards negative y, which is up in an image.
        const float ang = (degrees - 90.f + 360.f * i / n) * kPi / 180.f;
        v.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
    }
    return Polygon(v);
}

Shape Curve(Vec2 a, Vec2 k, Vec2 b, float radius, int segments)
{
    std::vector<Vec2> pts;
    // Both ends are included, so 12 segments give 13 points and the stroke reaches a and b
    // exactly. segments must be positive, as t divides by it.
    for (int i = 0; i <= segments; ++i)
    {
        const float t = static_cast<float>(i) / segments, u = 1.f - t;
        pts.push_back(a * (u * u) + k * (2.f * u * t) + b * (t * t));
    }
    return Stroke(pts, radius);
}

Shape Union(const Shape& a, const Shape& b)
{
    // The distance functions are captured by copy, so the result stays valid after a and b are
    // gone.
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::min(da(p), db(p)); }, a.bounds.United(b.bounds)};
}

Shape SmoothUnion(const Shape& a, const Shape& b, float k)
{
    return {[da = a.distance, db = b.distance, k](Vec2 p)
            {
                const float x = da(p), y = db(p);
                // h shifts from 0 (take y) to 1 (take x) while the distances differ by less than
                // k, which must not be zero.
                const float h = std::min(1.f, std::max(0.f, 0.5f + 0.5f * (y - x) / k));
                // The last term deepens the blend most where x equals y: h = 0.5 lowers the
                // distance by k / 4, the same amount by which the box grows.
                return y + (x - y) * h - k * h * (1.f - h);
            },
            a.bounds.United(b.bounds).Expanded(k * 0.25f)};
}

Shape Subtract(const Shape& a, const Shape& b)
{
    // Cutting cannot add area, so a's box still holds.
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::max(da(p), -db(p)); }, a.bounds};
}

Shape Intersect(const Shape& a, const Shape& b)
{
    return {[da = a.distance, db = b.distance](Vec2 p) { return std::max(da(p), db(p)); },
            a.bounds.Intersected(b.bounds)};
}

Shape Offset(const Shape& a, float by)
{
    // Shrinking keeps the old box, which is larger than needed but still encloses the shape.
    return {[da = a.distance, by](Vec2 p) { return da(p) - by; }, a.bounds.Expanded(std::max(0.f, by))};
}

Shape Transformed(const Shape& a, const Affine& map)
{
    // Computed once here rather than at every distance evaluation.
    const Affine inverse = map.Inverse();
    const float scale = map.MinScale();
    const Box& b = a.bounds;
    // A rotation tilts the box, so all four corners are mapped and their extremes form the new
    // one.
    const Vec2 corners[4] = {map.Apply({b.x0, b.y0}), map.Apply({b.x1, b.y0}), map.Apply({b.x0, b.y1}),
                             map.Apply({b.x1, b.y1})};
    Box out{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& q : corners)
        out = {std::min(out.x0, q.x), std::min(out.y0, q.y), std::max(out.x1, q.x), std::max(out.y1, q.y)};
    // Looks the point up in the original shape's space, then scales the distance back. Using the
    // smallest stretch means an uneven scale can understate a distance but not overstate it.
    return {[da = a.distance, inverse, scale](Vec2 p) { return da(inverse.Apply(p)) * scale; }, out};
}

} // namespace mediagen
