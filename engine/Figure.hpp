#ifndef VORN_FIGURE_HPP
#define VORN_FIGURE_HPP

#include "engine/AnimationPlayer.hpp"

#include <SFML/System/Vector2.hpp>

#include <memory>

namespace vorn
{

class AnimationTiming;

/// What play knows of something it shows: where its picture stands (position, origin, scale and
/// turn, as a picture on screen is placed), its anchor, and the course of its animation. Plain
/// state with no picture, texture or window in it, so that the rules advance and hash it alike
/// everywhere; the view draws it with the pictures of the animation of the same name.
///
/// The placement keeps the names and the arithmetic of the graphics library's transformable, so
/// that a figure stands exactly where a sprite placed by the same calls stands.
///
/// Timings are not owned: they belong to the rules' media and must outlive the figure. The figure
/// owns its animation player.
class Figure
{
public:
    /// No animation: shows nothing.
    Figure();
    /// Plays the animation (see SetAnimation).
    explicit Figure(const AnimationTiming* animation);
    /// Copies the placement, visible and anchor; the animation player is copied into a new,
    /// independent player in the same state.
    Figure(const Figure& other);
    Figure& operator=(const Figure&) = delete;
    virtual ~Figure();

    /// Starts a fresh player on the animation (frame 0, forward, speed 1, its loop count) and forces
    /// it to play, whatever its loop and frame counts. The picture size (GetPictureSize) is that of
    /// the first frame picture the figure ever showed. nullptr plays the empty default.
    void SetAnimation(const AnimationTiming* animation);

    /// The current player, nullptr before any animation. The game reads and writes its fields.
    AnimationPlayer* GetPlayer() { return m_player.get(); }
    const AnimationPlayer* GetPlayer() const { return m_player.get(); }

    void setPosition(float x, float y) { m_position = sf::Vector2f(x, y); }
    void setPosition(const sf::Vector2f& position) { m_position = position; }
    const sf::Vector2f& getPosition() const { return m_position; }
    void setOrigin(float x, float y) { m_origin = sf::Vector2f(x, y); }
    const sf::Vector2f& getOrigin() const { return m_origin; }
    void setScale(float x, float y) { m_scale = sf::Vector2f(x, y); }
    const sf::Vector2f& getScale() const { return m_scale; }
    /// In degrees, kept in [0, 360) as the graphics library keeps it.
    void setRotation(float angle);
    float getRotation() const { return m_rotation; }

    /// Position plus anchor: what depth sorting and steering measure from.
    sf::Vector2f GetAnchorPoint() const;

    /// The size of the first frame picture the figure showed (0 by 0 before one): where a frame
    /// has no picture of its own, what is drawn keeps that size.
    sf::Vector2i GetPictureSize() const { return m_pictureSize; }

    /// Advances by `seconds` of play: the animation.
    virtual void Step(float seconds);

    /// True while its animation plays on through frames of more than one.
    bool IsAnimating() const;

    /// Whether the current animation frame draws a pixel at `point` (in the coordinates the figure
    /// is placed in): the point is taken back through position, origin and scale onto the frame's
    /// opacity mask. False without an animation frame, for a zero scale, and for a turned figure
    /// (undoing a turn needs the platform's cosine, which must not decide anything that has to
    /// replay the same everywhere). `visible` is not consulted.
    bool CoversPoint(sf::Vector2f point) const;

    /// Drawn only when true (a steering figure is drawn whatever it says).
    bool visible = true;
    /// Offset of the anchor point from the position, in pixels (creatures: their feet).
    sf::Vector2f anchor;

protected:
    /// The animation part of Step.
    void StepAnimation(float seconds);

private:
    /// Keeps the size of the current frame's picture if the figure never showed one.
    void NotePicture();

    std::unique_ptr<AnimationPlayer> m_player;
    sf::Vector2f m_position;
    sf::Vector2f m_origin;
    sf::Vector2f m_scale{1.f, 1.f};
    float m_rotation = 0.f;
    sf::Vector2i m_pictureSize;
};

} // namespace vorn

#endif
