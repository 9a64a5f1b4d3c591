#ifndef VORN_SPRITE_HPP
#define VORN_SPRITE_HPP

#include "engine/AnimationPlayer.hpp"
#include "engine/Graphic.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>

namespace vorn
{

class Animation;
class Image;

/// A picture or an animation on screen (the menus'; play's creatures are vorn::Figure, drawn by the
/// field's view). With advanceOnDraw its animation advances when drawn.
///
/// Images and animations are not owned: they belong to DataManager and must outlive the sprite.
/// The sprite owns its animation player.
class Sprite : public sf::Sprite, public Graphic
{
public:
    /// No picture, no animation: draws nothing.
    Sprite();
    /// Shows the picture (texture rectangle: the whole picture). nullptr shows nothing.
    explicit Sprite(const Image* image);
    /// Plays the animation (see SetAnimation).
    explicit Sprite(const Animation* animation);

    /// Copies the placement, picture, visible and anchor; an animation player is copied into a new,
    /// independent player in the same state.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() override;

    /// Starts a fresh player on the animation (frame 0, forward, speed 1, its loop count), shows
    /// frame 0 and forces the player to play, whatever its loop and frame counts. The texture
    /// rectangle is kept, except that the sprite's very first picture sets it to the picture's size.
    /// nullptr plays the empty default (nothing is shown).
    void SetAnimation(const Animation* animation);

    /// The current player, nullptr when the sprite shows a plain picture. The game reads and writes
    /// its fields directly.
    AnimationPlayer* GetPlayer() { return m_player.get(); }
    const AnimationPlayer* GetPlayer() const { return m_player.get(); }

    /// Position plus anchor: what depth sorting and steering measure from.
    sf::Vector2f GetAnchorPoint() const;

    /// Advances the animation by one frame delta and shows the new frame when it changed.
    void Update() override;

    /// Advances the animation by `seconds`, without touching any texture.
    void Step(float seconds);

    /// Shows a plain picture: any animation is dropped, and the texture rectangle is kept unless
    /// resetRect (the sprite's first picture sets it to the picture's size). This hides the
    /// library's own setTexture, which knows nothing of the animation.
    void setTexture(const sf::Texture& texture, bool resetRect = false);

    /// The texture that a draw shows now: the current animation frame's picture, or without an
    /// animation the plain picture; nullptr when there is none (nothing is drawn then).
    const sf::Texture* GetShownTexture() const;

    /// False while there is no picture to show (see GetShownTexture).
    bool HasPicture() const { return GetShownTexture() != nullptr; }
    /// True while its animation plays on through frames of more than one: drawn again, it may show
    /// another picture.
    bool IsAnimating() const;

    /// Drawn only when true; the animation advances on draw all the same.
    bool visible = true;
    /// False (the default): its owner advances it with Step and a draw only shows it, so a sprite
    /// can never tie what it shows to the frame rate unasked (play advances in fixed steps whatever
    /// the display does). True: each draw advances it (menus, which opt in).
    bool advanceOnDraw = false;
    /// Offset of the anchor point from the position, in pixels (creatures: their feet).
    sf::Vector2f anchor;

protected:
    /// Advances, then draws the picture if visible.
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

    /// What drawing advances, reachable from the const draw hook: the animation player, which
    /// lives outside the sprite, so a sprite defined const is never written to by drawing.
    void Advance() const;

private:
    /// Sets the library texture to the player's current frame (nothing if it has no picture).
    void ShowCurrentFrame();
    /// Shows the picture; the texture rectangle changes only for the sprite's first picture.
    void ShowPicture(const sf::Texture* texture);
    /// The picture of the player's current frame, or nullptr.
    const sf::Texture* CurrentFrameTexture() const;

    std::unique_ptr<AnimationPlayer> m_player;
    /// The animation whose pictures the player's frames show (the player plays its timing).
    const Animation* m_animation = nullptr;
};

} // namespace vorn

#endif
