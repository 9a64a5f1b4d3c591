#include "engine/Sprite.hpp"

#include "engine/Animation.hpp"
#include "engine/Image.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

namespace vorn
{

Sprite::Sprite() = default;

Sprite::Sprite(const Image* image)
{
    ShowPicture(image);
}

Sprite::Sprite(const Animation* animation)
{
    SetAnimation(animation);
}

Sprite::Sprite(const Sprite& other)
    : sf::Sprite(other)
    , Graphic(other)
    , visible(other.visible)
    , anchor(other.anchor)
    , m_player(other.m_player ? std::make_unique<AnimationPlayer>(*other.m_player) : nullptr)
    , m_hasPicture(other.m_hasPicture)
{
}

Sprite::~Sprite() = default;

void Sprite::SetAnimation(const Animation* animation)
{
    m_player = std::make_unique<AnimationPlayer>(animation);
    ShowCurrentFrame();
    m_player->playing = true;
}

sf::Vector2f Sprite::GetAnchorPoint() const
{
    const sf::Vector2f& position = getPosition();
    return sf::Vector2f(position.x + anchor.x, position.y + anchor.y);
}

void Sprite::Update()
{
    if (!m_player)
        return;
    m_player->Advance();
    if (m_player->changed)
        ShowCurrentFrame();
}

void Sprite::draw(sf::RenderTarget& target, sf::RenderStates states) const
{
    UpdateAndDraw(target, states, true);
}

void Sprite::UpdateAndDraw(sf::RenderTarget& target, sf::RenderStates states, bool honourVisible) const
{
    // Drawing is what advances a sprite; the library's draw hook is const, the sprite is not.
    const_cast<Sprite*>(this)->Update();
    if ((honourVisible && !visible) || !m_hasPicture)
        return;
    // sf::Sprite's own hook is private: draw the plain library part through a copy of it.
    const sf::Sprite plain(*this);
    target.draw(plain, states);
}

void Sprite::ShowCurrentFrame()
{
    const Animation* animation = m_player->animation;
    ShowPicture(animation ? animation->GetFrameImage(m_player->frameIndex) : nullptr);
}

void Sprite::ShowPicture(const Image* image)
{
    const sf::Texture* texture = image ? image->GetTexture() : nullptr;
    m_hasPicture = texture != nullptr;
    // Without resetRect the library still sizes the rectangle for the sprite's first texture.
    if (texture)
        setTexture(*texture, false);
}

} // namespace vorn
