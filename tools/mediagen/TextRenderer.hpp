#ifndef MEDIAGEN_TEXTRENDERER_HPP
#define MEDIAGEN_TEXTRENDERER_HPP

#include "tools/mediagen/Canvas.hpp"
#include "tools/mediagen/Shape.hpp"

#include <string>
#include <vector>

namespace mediagen
{

/// Where the fonts of the media tree are.
struct Fonts
{
    std::string regular; ///< DejaVu Sans, as copied into the media tree
    std::string bold;    ///< DejaVu Sans Bold, for titles and button labels
};

/// How a line of text is painted.
struct TextStyle
{
    const std::string* font = nullptr;
    float size = 20.f; ///< pixel height of the em square
    Color top = Color{1.f, 1.f, 1.f, 1.f};
    Color bottom = Color{1.f, 1.f, 1.f, 1.f};
    float outline = 0.f; ///< outline width in pixels, 0 for none
    Color outlineColor = Ink();
    float shadow = 0.f;   ///< drop-shadow offset in pixels, 0 for none
    float tracking = 0.f; ///< extra space between letters in pixels
};

/// Renders text with FreeType into coverage masks and paints them with gradient fill, round outline
/// and soft shadow. One instance per thread: FreeType libraries are not shared between threads.
class TextRenderer
{
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// Paints the text centred on a point (its ink box, not its baseline, is centred).
    void Draw(Canvas& canvas, const std::string& text, const TextStyle& style, Vec2 centre);
    /// Paints the text with its ink box's left edge at x and centred vertically on y.
    void DrawLeft(Canvas& canvas, const std::string& text, const TextStyle& style, Vec2 leftMiddle);

private:
    struct Mask
    {
        int width = 0;
        int height = 0;
        std::vector<float> coverage;
        float At(int x, int y) const
        {
            return (x < 0 || y < 0 || x >= width || y >= height) ? 0.f
                                                                 : coverage[static_cast<std::size_t>(y) * width + x];
        }
    };

    Mask Render(const std::string& text, const TextStyle& style);
    static Mask Dilate(const Mask& mask, float radius);
    void Paint(Canvas& canvas, const Mask& mask, const TextStyle& style, float left, float top);

    void* m_library = nullptr; // FT_Library, kept opaque so that users need no FreeType headers
};

} // namespace mediagen

#endif
