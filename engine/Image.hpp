#ifndef VORN_IMAGE_HPP
#define VORN_IMAGE_HPP

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>
#include <string>

namespace vorn
{

/// A picture of the registry: its pixels plus the one texture that every sprite showing it shares.
/// The texture is uploaded once, on UploadTexture() or the first GetTexture(); loading the pixels
/// needs no graphics context, so animation files can be read anywhere.
class Image
{
public:
    /// An empty image: no pixels, no texture.
    Image() = default;

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    /// Loads the pixels from a file; false (and the image stays as it was) when it cannot be read.
    bool LoadFromFile(const std::string& file);

    /// Makes every opaque pixel of exactly this colour fully transparent. Call before the upload.
    void MaskColor(const sf::Color& color);

    /// Uploads the pixels into the shared texture if not done yet; false for an empty image or a
    /// failed upload (a graphics context is created on demand, no window needed).
    bool UploadTexture() const;

    /// Whether textures may be made at all. A program without a display (the replay verifier) turns
    /// them off: pictures then keep their pixels and sizes, and no graphics context is ever asked for.
    static void SetTexturesAllowed(bool allowed) { s_texturesAllowed = allowed; }
    static bool TexturesAllowed() { return s_texturesAllowed; }

    /// The shared texture, uploading it on first use; nullptr for an empty image.
    const sf::Texture* GetTexture() const;

    const sf::Image& GetPixels() const { return m_pixels; }
    unsigned int GetWidth() const { return m_pixels.getSize().x; }
    unsigned int GetHeight() const { return m_pixels.getSize().y; }
    bool IsEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }

private:
    sf::Image m_pixels;
    mutable std::unique_ptr<sf::Texture> m_texture;
    mutable bool m_uploadTried = false;
    static bool s_texturesAllowed;
};

} // namespace vorn

#endif
