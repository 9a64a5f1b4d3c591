#ifndef PHYSICS_CCONVEX_SHAPE_HPP
#define PHYSICS_CCONVEX_SHAPE_HPP

#include <SFML/System/Vector2.hpp>

#include <vector>

/// A convex polygon: local vertices in order around the polygon, placed in the world by a
/// position and an angle in degrees. No creature carries one; the swept tests support it.
class CConvex_Shape
{
public:
    CConvex_Shape() = default;
    /// Takes the local vertices; the bounding radius becomes the largest vertex distance from
    /// the local origin.
    explicit CConvex_Shape(std::vector<sf::Vector2f> localVertices);
    CConvex_Shape(const CConvex_Shape&) = default;
    CConvex_Shape& operator=(const CConvex_Shape&) = default;
    virtual ~CConvex_Shape();

    /// The radius of a circle around the local origin that holds every vertex.
    float GetRadius() const;

    /// Each local vertex turned by `angle` (the maths table's rotation) plus `position`, in order.
    std::vector<sf::Vector2f> GetWorldVertices() const;

    /// Unit axes across the edges (e.y, -e.x), one per direction: an axis parallel to one
    /// already listed is left out, so a rectangle gives two.
    std::vector<sf::Vector2f> GetAxes() const;

    std::vector<sf::Vector2f> vertices;
    sf::Vector2f position;
    float angle = 0.f;
    float boundingRadius = 0.f;
};

#endif
