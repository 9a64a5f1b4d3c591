/*
 * Scrolls a picture and, when wrapping is on, draws shifted copies over the strips it leaves bare.
 * Both Update and draw take a step through Advance, which gathers the movement in the shared
 * drift, because a const draw cannot move the sprite itself. Update then folds that drift into the
 * real position.
 */
#include "engine/Background.hpp"

#include "engine/Image.hpp"
#include "engine/PlainSprite.hpp"
#include "engine/SFMLManager.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

namespace vorn
{

Background::Background(const Image* image)
{
    const sf::Texture* texture = image ? image->GetTexture() : nullptr;
    if (texture)
        setTexture(*texture, true);
}

// The copy starts where the other is shown, so drift gathered by drawing is not lost.
Background::Background(const Background& other)
    : sf::Sprite(other)
    , Graphic(other)
{
    setPosition(other.GetShownPosition());
}

void Background::Update()
{
    Advance();
    // The drift must be folded in before it is cleared, or the step just taken would vanish.
    setPosition(GetShownPosition());
    *m_drawnDrift = sf::Vector2f();
}

sf::Vector2f Background::GetShownPosition() const
{
    return getPosition() + *m_drawnDrift;
}

void Background::Advance() const
{
    SFMLManager* manager = SFMLManager::Instance();
    sf::Vector2f position = GetShownPosition();
    if (wrapX || wrapY)
    {
        const float areaWidth = static_cast<float>(manager->GetWidth());
        const float areaHeight = static_cast<float>(manager->GetHeight());
        const sf::FloatRect bounds = getGlobalBounds();
        // A background that has left the area entirely comes back in on the other side.
        if (wrapX)
        {
            // With picture and area both 800 wide, x = 801 restarts at 0, while x = -801 becomes
            // -1 and keeps its overshoot.
            if (position.x > areaWidth)
                position.x = 0.f;
            else if (position.x + bounds.width < 0.f)
                position.x = position.x + areaWidth;
        }
        if (wrapY)
        {
            if (position.y > areaHeight)
                position.y = 0.f;
            else if (position.y + bounds.height < 0.f)
                position.y = position.y + areaHeight;
        }
    }
    position += scrollSpeed * manager->GetFrameDelta();
    *m_drawnDrift = position - getPosition();
}

// With size and area both 800, position 30 gives -800, so the copy at -770 fills 0 to 30; position
// -30 gives 800, so the copy starts at 770. A picture covering the whole area needs no copy and
// gives 0.
float Background::CopyOffset(float position, float size, float areaSize)
{
    const bool partlyOutside = position + size > areaSize || position < 0.f;
    if (!partlyOutside)
        return 0.f;
    if (position > 0.f)
        return -size; // the strip on the near side is uncovered
    if (position + size < areaSize)
        return size; // the strip on the far side is uncovered
    return 0.f;
}

void Background::draw(sf::RenderTarget& target, sf::RenderStates states) const
{
    Advance();

    // sf::Sprite's own hook is private: every piece is drawn as a plain library sprite.
    sf::Sprite piece = PlainSprite(*this);
    const sf::Vector2f position = GetShownPosition();
    piece.setPosition(position);
    const sf::FloatRect bounds = piece.getGlobalBounds();
    SFMLManager* manager = SFMLManager::Instance();
    const float offsetX = wrapX ? CopyOffset(position.x, bounds.width, static_cast<float>(manager->GetWidth())) : 0.f;
    const float offsetY = wrapY ? CopyOffset(position.y, bounds.height, static_cast<float>(manager->GetHeight())) : 0.f;

    // The copies first, then the background itself.
    if (offsetX != 0.f)
    {
        piece.setPosition(position.x + offsetX, position.y);
        target.draw(piece, states);
    }
    if (offsetY != 0.f)
    {
        piece.setPosition(position.x, position.y + offsetY);
        target.draw(piece, states);
    }
    // When both axes wrap, the two copies leave a corner bare, which this diagonal one fills.
    if (offsetX != 0.f && offsetY != 0.f)
    {
        piece.setPosition(position.x + offsetX, position.y + offsetY);
        target.draw(piece, states);
    }
    piece.setPosition(position);
    target.draw(piece, states);
}

} // namespace vorn
