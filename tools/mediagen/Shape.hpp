#ifndef MEDIAGEN_SHAPE_HPP
#define MEDIAGEN_SHAPE_HPP

#include <functional>
#include <vector>

namespace mediagen
{

struct Vec2
{
    float x = 0.f;
    float y = 0.f;
};

inline Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s)
{
    return {a.x * s, a.y * s};
}

/// An axis-aligned rectangle; shapes carry one so that painting visits only the pixels they may touch.
struct Box
{
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;

    Box Expanded(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    Box United(const Box& o) const;
    Box Intersected(const Box& o) const;
};

/// A 2D affine map: (x, y) -> (a x + b y + c, d x + e y + f).
struct Affine
{
    float a = 1.f, b = 0.f, c = 0.f;
    float d = 0.f, e = 1.f, f = 0.f;

    static Affine Translation(float x, float y) { return {1.f, 0.f, x, 0.f, 1.f, y}; }
    static Affine Scaling(float sx, float sy) { return {sx, 0.f, 0.f, 0.f, sy, 0.f}; }
    static Affine Rotation(float degrees);
    /// Rotation and scale about a pivot point.
    static Affine About(Vec2 pivot, float degrees, float sx, float sy);

    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
    Affine Then(const Affine& next) const; ///< First this map, then next.
    Affine Inverse() const;
    /// The smallest stretch of the map, used to convert distances conservatively.
    float MinScale() const;
};

/// A signed distance field in pixels (negative inside) with the box outside of which it is positive.
struct Shape
{
    std::function<float(Vec2)> distance;
    Box bounds;
};

Shape Circle(Vec2 centre, float radius);
Shape Ellipse(Vec2 centre, float rx, float ry, float degrees = 0.f);
Shape RoundBox(Vec2 centre, float halfWidth, float halfHeight, float corner, float degrees = 0.f);
/// A segment with round ends whose radius goes from ra at a to rb at b.
Shape Capsule(Vec2 a, Vec2 b, float ra, float rb);
inline Shape Capsule(Vec2 a, Vec2 b, float r)
{
    return Capsule(a, b, r, r);
}
/// A polyline of capsules through the points (a thick stroke).
Shape Stroke(const std::vector<Vec2>& points, float radius);
Shape Polygon(const std::vector<Vec2>& points);
/// A regular star or polygon: points tips, outer and inner radii (inner == outer for a polygon).
Shape Star(Vec2 centre, int points, float outer, float inner, float degrees = 0.f);
/// A quadratic Bezier stroke sampled into a polyline.
Shape Curve(Vec2 a, Vec2 control, Vec2 b, float radius, int segments = 12);

Shape Union(const Shape& a, const Shape& b);
Shape SmoothUnion(const Shape& a, const Shape& b, float k);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
/// Grows (positive) or shrinks (negative) a shape.
Shape Offset(const Shape& a, float by);
/// The shape moved by a map; distances are scaled by the map's smallest stretch.
Shape Transformed(const Shape& a, const Affine& map);

} // namespace mediagen

#endif
