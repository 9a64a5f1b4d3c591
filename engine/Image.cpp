/*
 * Holds decoded pixels and builds their texture lazily: changing the pixels drops the texture and
 * clears m_uploadTried, so the next UploadTexture() starts afresh.
 */
#include "engine/Image.hpp"

#include "engine/FileStream.hpp"

namespace vorn
{

bool Image::s_texturesAllowed = true;

bool Image::LoadFromFile(const std::string& file)
{
    sf::Image loaded;
    FileStream stream;
    if (!stream.Open(file) || !loaded.loadFromStream(stream))
        return false;
    m_pixels = loaded;
    m_texture.reset();
    m_uploadTried = false;
    return true;
}

void Image::MaskColor(const sf::Color& color)
{
    m_pixels.createMaskFromColor(color, 0);
    // A texture uploaded before the mask would show the old pixels.
    m_texture.reset();
    m_uploadTried = false;
}

bool Image::UploadTexture() const
{
    // Tested before m_uploadTried is set, so a refusal here does not block an upload once textures
    // are allowed.
    if (!s_texturesAllowed)
        return false;
    if (m_uploadTried)
        return m_texture != nullptr;
    // Set before the attempt, so an empty or failed image is not retried on each call.
    m_uploadTried = true;
    if (IsEmpty())
        return false;
    auto texture = std::make_unique<sf::Texture>();
    if (!texture->loadFromImage(m_pixels))
        return false;
    m_texture = std::move(texture);
    return true;
}

const sf::Texture* Image::GetTexture() const
{
    UploadTexture();
    return m_texture.get();
}

} // namespace vorn
