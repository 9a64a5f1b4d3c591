#include "engine/Sprite.hpp"

#include "engine/Animation.hpp"
#include "engine/Image.hpp"
#include "engine/PlainSprite.hpp"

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

Sprite::Sprite(const Sprite& other)
    : sf::Sprite(other)
    , Graphic(other)
    , visible(other.visible)
    , advanceOnDraw(other.advanceOnDraw)
    , anchor(other.anchor)
    , m_player(other.m_player ? std::make_unique<AnimationPlayer>(*other.m_player) : nullptr)
{
}

Sprite::~Sprite() = default;

void Sprite::SetAnimation(const Animation* animation)
{
    m_player = std::make_unique<AnimationPlayer>(animation);
    ShowCurrentFrame();
    m_player->playing = true;
}

void Sprite::setTexture(const sf::Texture& texture, bool resetRect)
{
    m_player.reset();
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
    StepAnimation(seconds);
}

void Sprite::StepAnimation(float seconds)
{
    if (m_player)
        m_player->Advance(seconds);
}

void Sprite::Advance() const
{
    // The player is a separate object that the sprite owns, not part of the sprite itself.
    if (m_player)
        m_player->Advance();
}

void Sprite::draw(sf::RenderTarget& target, sf::RenderStates states) const
{
    AdvanceAndDraw(target, states, true);
}

void Sprite::AdvanceAndDraw(sf::RenderTarget& target, sf::RenderStates states, bool honourVisible) const
{
    if (advanceOnDraw)
        Advance();
    const sf::Texture* texture = GetShownTexture();
    if ((honourVisible && !visible) || texture == nullptr)
        return;
    // sf::Sprite's own hook is private: the plain library part is drawn through a copy of it,
    // which shows the current frame.
    sf::Sprite plain = PlainSprite(*this);
    plain.setTexture(*texture, false);
    target.draw(plain, states);
}

bool Sprite::CoversPoint(sf::Vector2f point) const
{
    const Animation* animation = m_player ? m_player->animation : nullptr;
    const AnimationFrame* frame = animation ? animation->GetFrame(m_player->frameIndex) : nullptr;
    const sf::Vector2f scale = getScale();
    if (frame == nullptr || getRotation() != 0.f || scale.x == 0.f || scale.y == 0.f)
        return false;
    // Screen = position + (local - origin) x scale, so local = (screen - position) / scale + origin.
    const sf::Vector2f local((point.x - getPosition().x) / scale.x + getOrigin().x,
                             (point.y - getPosition().y) / scale.y + getOrigin().y);
    // The pixel whose square holds the point; floor, so that points left of or above the picture
    // never land on its first column or row.
    const OpacityMask& mask = frame->opaque;
    if (!(local.x >= 0.f && local.y >= 0.f && local.x < static_cast<float>(mask.GetWidth())
          && local.y < static_cast<float>(mask.GetHeight())))
        return false;
    return mask.IsOpaque(static_cast<int>(local.x), static_cast<int>(local.y));
}

const sf::Texture* Sprite::CurrentFrameTexture() const
{
    const Animation* animation = m_player->animation;
    const Image* image = animation ? animation->GetFrameImage(m_player->frameIndex) : nullptr;
    return image ? image->GetTexture() : nullptr;
}

void Sprite::ShowCurrentFrame()
{
    ShowPicture(CurrentFrameTexture());
}

void Sprite::ShowPicture(const sf::Texture* texture)
{
    // Without resetRect the library still sizes the rectangle for the sprite's first texture.
    if (texture)
        sf::Sprite::setTexture(*texture, false);
}

} // namespace vorn
