#include "game/Swallowing.hpp"

#include "engine/Figure.hpp"
#include "game/CBig.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/PlayState.hpp"

namespace
{
/// The fall into the mouth and the spin on the way: 5 units and 15 degrees per frame of the
/// 60 frames per second the game was made at, now per second of play.
constexpr float FallSpeed = 300.f;
constexpr float SpinSpeed = 900.f;
} // namespace

bool SwallowStep(const PlayState& play, vorn::Figure& sprite, bool& eatPlaced, sf::Vector2f& velocity, float dt)
{
    sf::Vector2f p = sprite.getPosition();
    const CBig* eater = play.NearestBigEater(p.x, p.y);
    // The y below which the creature is inside the mouth: the eater's picture centre - 80.
    const float mouthY =
        eater != nullptr ? eater->GetFigure().getPosition().y + eater->GetFigure().anchor.y - 80.f : 0.f;

    if (!eatPlaced)
    {
        velocity = sf::Vector2f(0.f, 0.f);
        eatPlaced = true;
        if (eater != nullptr)
        {
            const sf::Vector2f eaterPosition = eater->GetFigure().getPosition();
            const float x = eaterPosition.x > 400.f ? eaterPosition.x + 170.f : eaterPosition.x + 115.f;
            sprite.setPosition(x, mouthY - 20.f);
        }
        const vorn::AnimationPlayer* player = sprite.GetPlayer();
        const sf::Vector2f frame = FrameSize(sprite, player != nullptr ? player->frameIndex : 0);
        sprite.setOrigin(frame.x * 0.5f, frame.y * 0.5f);
        p = sprite.getPosition();
    }

    if (eater != nullptr && p.y > mouthY)
        return true;

    float scale = sprite.getScale().x;
    if (scale > 0.25f)
    {
        scale -= dt * 0.25f;
        sprite.setScale(scale, scale);
    }
    float rotation = sprite.getRotation() + SpinSpeed * dt;
    if (rotation >= 360.f)
        rotation -= 360.f;
    sprite.setRotation(rotation);
    const vorn::AnimationPlayer* player = sprite.GetPlayer();
    const sf::Vector2f frame = FrameSize(sprite, player != nullptr ? player->frameIndex : 0);
    sprite.setOrigin(frame.x * scale / 2.f, frame.y * scale / 2.f);
    sprite.setPosition(p.x, p.y + FallSpeed * dt);
    return false;
}
