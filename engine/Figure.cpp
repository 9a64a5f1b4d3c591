#include "engine/Figure.hpp"

#include "engine/AnimationTiming.hpp"

#include <cmath>

namespace vorn
{

Figure::Figure() = default;

Figure::Figure(const AnimationTiming* animation)
{
    SetAnimation(animation);
}

Figure::Figure(const Figure& other)
    : visible(other.visible)
    , anchor(other.anchor)
    , m_player(other.m_player ? std::make_unique<AnimationPlayer>(*other.m_player) : nullptr)
    , m_position(other.m_position)
    , m_origin(other.m_origin)
    , m_scale(other.m_scale)
    , m_rotation(other.m_rotation)
    , m_pictureSize(other.m_pictureSize)
{
}

Figure::~Figure() = default;

void Figure::SetAnimation(const AnimationTiming* animation)
{
    m_player = std::make_unique<AnimationPlayer>(animation);
    NotePicture();
    m_player->playing = true;
}

void Figure::setRotation(float angle)
{
    // The graphics library's own normalisation, so a figure turns exactly as its sprite would.
    m_rotation = static_cast<float>(std::fmod(angle, 360));
    if (m_rotation < 0)
        m_rotation += 360.f;
}

sf::Vector2f Figure::GetAnchorPoint() const
{
    return sf::Vector2f(m_position.x + anchor.x, m_position.y + anchor.y);
}

void Figure::Step(float seconds)
{
    StepAnimation(seconds);
}

void Figure::StepAnimation(float seconds)
{
    if (m_player)
        m_player->Advance(seconds);
}

bool Figure::IsAnimating() const
{
    return m_player && m_player->playing && m_player->animation != nullptr && m_player->animation->GetFrameCount() > 1;
}

void Figure::NotePicture()
{
    if (m_pictureSize.x != 0 || m_pictureSize.y != 0 || !m_player || m_player->animation == nullptr)
        return;
    const FrameTiming* frame = m_player->animation->GetFrame(m_player->frameIndex);
    if (frame != nullptr && frame->width > 0 && frame->height > 0)
        m_pictureSize = sf::Vector2i(frame->width, frame->height);
}

bool Figure::CoversPoint(sf::Vector2f point) const
{
    const AnimationTiming* animation = m_player ? m_player->animation : nullptr;
    const FrameTiming* frame = animation ? animation->GetFrame(m_player->frameIndex) : nullptr;
    if (frame == nullptr || m_rotation != 0.f || m_scale.x == 0.f || m_scale.y == 0.f)
        return false;
    // Screen = position + (local - origin) x scale, so local = (screen - position) / scale + origin.
    const sf::Vector2f local((point.x - m_position.x) / m_scale.x + m_origin.x,
                             (point.y - m_position.y) / m_scale.y + m_origin.y);
    // The pixel whose square holds the point; floor, so that points left of or above the picture
    // never land on its first column or row.
    const OpacityMask& mask = frame->opaque;
    if (!(local.x >= 0.f && local.y >= 0.f && local.x < static_cast<float>(mask.GetWidth())
          && local.y < static_cast<float>(mask.GetHeight())))
        return false;
    return mask.IsOpaque(static_cast<int>(local.x), static_cast<int>(local.y));
}

} // namespace vorn
