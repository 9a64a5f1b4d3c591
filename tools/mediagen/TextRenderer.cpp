/*
 * Turns a line of UTF-8 text into a coverage mask with FreeType and paints it on a Canvas. Draw
 * and DrawLeft both call Render, find the inked rectangle with InkOf, and hand Paint the mask's
 * top-left position that puts the ink where the caller asked. Paint then layers shadow, outline
 * and gradient fill from that mask, using Dilate to widen it for the outline. The FreeType library
 * lives as long as the renderer, whereas a font face is opened and closed within each Render.
 */
#include "tools/mediagen/TextRenderer.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mediagen
{
namespace
{
/// Decodes UTF-8 into code points; bytes that do not form a character are skipped.
std::vector<unsigned> CodePoints(const std::string& text)
{
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a character.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The length test keeps a sequence cut off at the end of the text from reading past it.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size()))
        {
            ++i;
            continue;
        }
        // Drops the length marker from the lead byte, then each continuation byte adds six bits.
        // For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 233, the code point of é.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
} // namespace

TextRenderer::TextRenderer()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        std::printf("mediagen: FreeType could not start; texts will be missing\n");
    // Render and the destructor test this pointer for null, so a failed start leaves a usable
    // object that draws no text.
    m_library = library;
}

TextRenderer::~TextRenderer()
{
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

TextRenderer::Mask TextRenderer::Render(const std::string& text, const TextStyle& style)
{
    Mask mask;
    FT_Face face = nullptr;
    if (!m_library || !style.font
        || FT_New_Face(static_cast<FT_Library>(m_library), style.font->c_str(), 0, &face) != 0)
    {
        std::printf("mediagen: cannot open font %s\n", style.font ? style.font->c_str() : "(none)");
        return mask;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(style.size)));
    // Dilate writes within the mask's own size, so the room for outline and shadow has to be
    // reserved on every side now.
    const int pad = static_cast<int>(std::ceil(style.outline + style.shadow)) + 2;
    // FreeType gives these metrics in 64ths of a pixel, hence the shift by 6. The descender is
    // negative below the baseline and is negated into a height.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    const std::vector<unsigned> cps = CodePoints(text);

    // First pass: the pen positions, to size the mask.
    std::vector<float> pens;
    float pen = 0.f;
    FT_UInt previous = 0;
    for (unsigned cp : cps)
    {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (previous && index && FT_HAS_KERNING(face))
        {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            // Kerning moves the pen before its position is stored, so it shifts this glyph and all
            // that follow.
            pen += k.x / 64.f;
        }
        pens.push_back(pen);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
            pen += face->glyph->advance.x / 64.f + style.tracking;
        previous = index;
    }
    // The extra 0.3 of the size leaves room for a last glyph that reaches beyond its advance.
    mask.width = static_cast<int>(std::ceil(pen)) + 2 * pad + static_cast<int>(style.size * 0.3f);
    mask.height = ascent + descent + 2 * pad;
    mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0.f);

    // Second pass: draws each glyph at its stored pen position. Loading a glyph replaces the
    // face's current bitmap, so it is copied into the mask before the next load.
    for (std::size_t i = 0; i < cps.size(); ++i)
    {
        if (FT_Load_Char(face, cps[i], FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int ox = pad + static_cast<int>(std::lround(pens[i])) + face->glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline, which lies at row pad + ascent.
        const int oy = pad + ascent - face->glyph->bitmap_top;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x)
            {
                const int tx = ox + static_cast<int>(x), ty = oy + static_cast<int>(y);
                if (tx < 0 || ty < 0 || tx >= mask.width || ty >= mask.height)
                    continue;
                float& dst = mask.coverage[static_cast<std::size_t>(ty) * mask.width + tx];
                // Taking the maximum keeps overlapping glyphs from adding up beyond full coverage.
                // Rows are stepped by pitch, which can exceed the bitmap's width.
                dst = std::max(dst, bm.buffer[y * static_cast<unsigned>(bm.pitch) + x] / 255.f);
            }
    }
    FT_Done_Face(face);
    return mask;
}

TextRenderer::Mask TextRenderer::Dilate(const Mask& mask, float radius)
{
    // A round stroke: each pixel takes the strongest coverage within the radius, softened at the rim.
    Mask out = mask;
    const int r = static_cast<int>(std::ceil(radius + 1.f));
    struct Tap
    {
        int dx, dy;
        float weight;
    };
    // The disc of offsets and weights is the same for every pixel, so it is built once.
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
        {
            // The weight falls from 1 to 0 over one pixel at the rim: with radius 2, an offset at
            // distance 1 weighs 1, at distance 2 it weighs 0.5, and from 2.5 on it is dropped.
            const float w = Clamp01(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
            if (w > 0.f)
                taps.push_back({dx, dy, w});
        }
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            float best = 0.f;
            for (const Tap& t : taps)
            {
                best = std::max(best, mask.At(x + t.dx, y + t.dy) * t.weight);
                // Neither coverage nor weight exceeds 1, so no later tap can do better.
                if (best >= 1.f)
                    break;
            }
            out.coverage[static_cast<std::size_t>(y) * mask.width + x] = best;
        }
    return out;
}

void TextRenderer::Paint(Canvas& canvas, const Mask& mask, const TextStyle& style, float left, float top)
{
    // The ink box drives the fill gradient, so that it spans the letters and not the line box.
    int inkTop = mask.height, inkBottom = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y) > 0.f)
            {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    // Whole-pixel placement lets mask pixels map one to one onto canvas pixels without resampling.
    const int ix = static_cast<int>(std::lround(left)), iy = static_cast<int>(std::lround(top));
    Mask outline;
    if (style.outline > 0.f)
        outline = Dilate(mask, style.outline);
    if (style.shadow > 0.f)
    {
        Canvas shadow(mask.width, mask.height);
        // With an outline, the shadow is cast by the widened letters; otherwise it would be too
        // thin for them.
        const Mask& source = style.outline > 0.f ? outline : mask;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                shadow.Blend(x, y, Color{0.f, 0.f, 0.f, 0.45f}, source.At(x, y));
        shadow.Blur(std::max(1, static_cast<int>(style.shadow * 0.5f)));
        // Drawn before the letters so that it lies beneath them. A shadow of 10 is shifted 6 right
        // and 10 down; the fractions of smaller values are cut off.
        canvas.Draw(shadow, ix + static_cast<int>(style.shadow * 0.6f), iy + static_cast<int>(style.shadow));
    }
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            // The outline mask also covers the letter's interior, so it goes down first and the
            // fill covers it.
            if (style.outline > 0.f)
                canvas.Blend(ix + x, iy + y, style.outlineColor, outline.At(x, y));
            const float c = mask.At(x, y);
            if (c > 0.f)
            {
                // With ink from row 10 to row 30, row 20 gets t = 0.5, an even mix. Ink a single
                // row high takes the top colour, which avoids dividing by zero.
                const float t =
                    inkBottom > inkTop ? Clamp01(static_cast<float>(y - inkTop) / (inkBottom - inkTop)) : 0.f;
                canvas.Blend(ix + x, iy + y, Mix(style.top, style.bottom, t), c);
            }
        }
}

namespace
{
// Both corners are inclusive, so the width in pixels is x1 - x0 + 1.
struct InkBox
{
    int x0, y0, x1, y1;
    bool Empty() const { return x1 < x0; }
};

/// The rectangle of the pixels that carry ink.
InkBox InkOf(const std::vector<float>& coverage, int width, int height)
{
    // Starts inside out: if no pixel has ink, x1 stays 0 below x0 = width, which Empty reports.
    InkBox box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (coverage[static_cast<std::size_t>(y) * width + x] > 0.f)
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    return box;
}
} // namespace

void TextRenderer::Draw(Canvas& canvas, const std::string& text, const TextStyle& style, Vec2 centre)
{
    const Mask mask = Render(text, style);
    const InkBox box = InkOf(mask.coverage, mask.width, mask.height);
    if (box.Empty())
        return;
    // The + 1 turns the inclusive last pixel into its far edge. Ink in columns 4 to 13 has its
    // middle at 9, so a centre of 100 puts the mask at 91 and the ink between 95 and 105.
    Paint(canvas, mask, style, centre.x - (box.x0 + box.x1 + 1) * 0.5f, centre.y - (box.y0 + box.y1 + 1) * 0.5f);
}

void TextRenderer::DrawLeft(Canvas& canvas, const std::string& text, const TextStyle& style, Vec2 leftMiddle)
{
    const Mask mask = Render(text, style);
    const InkBox box = InkOf(mask.coverage, mask.width, mask.height);
    if (box.Empty())
        return;
    // The ink box is measured without the outline, so adding the outline width keeps the outline
    // from spilling left of the requested x.
    Paint(canvas, mask, style, leftMiddle.x + style.outline - box.x0, leftMiddle.y - (box.y0 + box.y1 + 1) * 0.5f);
}

} // namespace mediagen
