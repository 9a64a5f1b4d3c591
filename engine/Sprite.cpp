/*
 * Shows either a plain picture or the frames of an animation. A player holds the frame index and
 * moves by the animation's timing, while the pictures are looked up in the animation by that
 * index. Update advances and sets the library texture; Step only moves the player, and draw looks
 * the frame up afresh, so both ways show the right picture.
 */
#include "engine/Sprite.hpp"

#include "engine/Animation.hpp"
#include "engine/Image.hpp"
#include "engine/PlainSprite.hpp"
#include "engine/SFMLManager.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

namespace vorn
{

Sprite::Sprite() = default;

Sprite::Sprite(const Image* image)
{
    ShowPicture(image ? image->GetTexture() : nullptr);
}

Sprite::Sprite(const Animation* animation)
{
    SetAnimation(animation);
}

// The copy gets its own player, so the two advance independently, but both point at the same
// animation, which must outlive them.
Sprite::Sprite(const Sprite& other)
    : sf::Sprite(other)
    , Graphic(other)
    , visible(other.visible)
    , advanceOnDraw(other.advanceOnDraw)
    , anchor(other.anchor)
    , m_player(other.m_player ? std::make_unique<AnimationPlayer>(*other.m_player) : nullptr)
    , m_animation(other.m_animation)
{
}

Sprite::~Sprite() = default;

void Sprite::SetAnimation(const Animation* animation)
{
    m_animation = animation;
    m_player = std::make_unique<AnimationPlayer>(animation != nullptr ? &animation->GetTiming() : nullptr);
    ShowCurrentFrame();
    m_player->playing = true;
}

void Sprite::setTexture(const sf::Texture& texture, bool resetRect)
{
    // Without a player, GetShownTexture falls back to the library texture set below.
    m_player.reset();
    m_animation = nullptr;
    sf::Sprite::setTexture(texture, resetRect);
}

sf::Vector2f Sprite::GetAnchorPoint() const
{
    const sf::Vector2f& position = getPosition();
    return sf::Vector2f(position.x + anchor.x, position.y + anchor.y);
}

bool Sprite::IsAnimating() const
{
    return m_player && m_player->playing && m_player->animation != nullptr && m_player->animation->GetFrameCount() > 1;
}

const sf::Texture* Sprite::GetShownTexture() const
{
    // While a player exists the library texture is not consulted, because it may still hold an
    // earlier frame after Step.
    return m_player ? CurrentFrameTexture() : getTexture();
}

void Sprite::Update()
{
    Advance();
    if (m_player)
        ShowCurrentFrame();
}

void Sprite::Step(float seconds)
{
    if (m_player)
        m_player->Advance(seconds);
}

void Sprite::Advance() const
{
    // The player is a separate object that the sprite owns, not part of the sprite itself.
    if (m_player)
        m_player->Advance(SFMLManager::Instance()->GetFrameDelta());
}

void Sprite::draw(sf::RenderTarget& target, sf::RenderStates states) const
{
    if (advanceOnDraw)
        Advance();
    const sf::Texture* texture = GetShownTexture();
    if (!visible || texture == nullptr)
        return;
    // sf::Sprite's own hook is private: the plain library part is drawn through a copy of it,
    // which shows the current frame.
    sf::Sprite plain = PlainSprite(*this);
    // Set on the copy because this method is const; false keeps the sprite's own texture
    // rectangle.
    plain.setTexture(*texture, false);
    target.draw(plain, states);
}

const sf::Texture* Sprite::CurrentFrameTexture() const
{
    // m_player is dereferenced unchecked: a set m_animation implies a player, as both are set,
    // copied and dropped together.
    const Image* image = m_animation ? m_animation->GetFrameImage(m_player->frameIndex) : nullptr;
    return image ? image->GetTexture() : nullptr;
}

void Sprite::ShowCurrentFrame()
{
    ShowPicture(CurrentFrameTexture());
}

// A null texture leaves the previous one in the library part; draw still shows nothing for a frame
// without a picture.
void Sprite::ShowPicture(const sf::Texture* texture)
{
    // Without resetRect the library still sizes the rectangle for the sprite's first texture.
    if (texture)
        sf::Sprite::setTexture(*texture, false);
}

} // namespace vorn
