#ifndef PHYSICS_CBOUNDING_CIRCLE_HPP
#define PHYSICS_CBOUNDING_CIRCLE_HPP

/// A circle in design-space pixels. Bodies own theirs and always attach a copy of a template
/// that the creator built, so a template can live on the creator's stack.
class CBounding_Circle
{
public:
    CBounding_Circle() = default;
    CBounding_Circle(float radius, float centreX, float centreY);
    CBounding_Circle(const CBounding_Circle&) = default;
    CBounding_Circle& operator=(const CBounding_Circle&) = default;
    virtual ~CBounding_Circle();

    float radius = 0.f;
    float centreX = 0.f;
    float centreY = 0.f;
};

#endif
