/*
 * Arranges labelled blocks, each a caption strip above a row of frames, in rows on a fixed-width
 * image. WritePreview measures all entries into Blocks, assigns them positions, and then paints
 * captions and frames at those positions. Layout has to finish before painting because the sheet's
 * height follows from the last row.
 */
#include "tools/mediagen/Preview.hpp"

#include <algorithm>
#include <cstdio>

namespace mediagen
{
namespace
{
constexpr int kSheetWidth = 1800;
constexpr int kGap = 6;
constexpr int kLabel = 18;

// Points into the entry list instead of copying frames, so that list must outlive the block and
// must not be resized.
struct Block
{
    const MediaWriter::PreviewEntry* entry;
    int width;
    int height;
    int x = 0, y = 0;
};

Block Measure(const MediaWriter::PreviewEntry& e)
{
    int w = 0, h = 0;
    for (const sf::Image& f : e.frames)
    {
        // The 2-pixel gap per frame must match the step of fx in WritePreview, or frames would
        // outgrow the measured width.
        w += static_cast<int>(f.getSize().x) + 2;
        h = std::max(h, static_cast<int>(f.getSize().y));
    }
    // At least 160 wide, so that a tiny sprite still leaves room for its caption.
    return {&e, std::max(w, 160), h + kLabel};
}

void Checker(sf::Image& sheet, unsigned x0, unsigned y0, unsigned w, unsigned h)
{
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            sheet.setPixel(x0 + x, y0 + y, (x / 8 + y / 8) % 2 ? sf::Color(200, 200, 200) : sf::Color(240, 240, 240));
}
} // namespace

bool WritePreview(const MediaWriter& media, const Fonts& fonts, const std::string& path)
{
    const std::vector<MediaWriter::PreviewEntry> entries = media.Preview();
    std::vector<Block> blocks;
    // Pictures of the menus after the sprites, so that each kind reads as one group.
    for (bool menus : {false, true})
        for (const auto& e : entries)
            if (e.isMenu == menus)
                blocks.push_back(Measure(e));
    int x = kGap, y = kGap, rowHeight = 0;
    for (Block& b : blocks)
    {
        // The x > kGap test keeps an oversized block from wrapping out of a row that is still
        // empty. The right limit is 1800 - 6 = 1794.
        if (x + b.width > kSheetWidth - kGap && x > kGap)
        {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        b.x = x;
        b.y = y;
        x += b.width + kGap * 2;
        rowHeight = std::max(rowHeight, b.height);
    }
    // Composed straight into 8-bit pixels: the sheet is large, and only copies and blends are needed.
    sf::Image sheet;
    sheet.create(kSheetWidth, static_cast<unsigned>(y + rowHeight + kGap), sf::Color(48, 48, 58));
    TextRenderer text;
    TextStyle label;
    label.font = &fonts.regular;
    label.size = 11.f;
    label.top = label.bottom = Hex(0xE8E8F0);
    for (const Block& b : blocks)
    {
        std::string name = b.entry->label;
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos && name.compare(0, 6, "Sprite") == 0 && !b.entry->isMenu)
            name = name.substr(slash + 1);
        Canvas caption(b.width, kLabel);
        text.DrawLeft(caption, name, label, {0.f, kLabel * 0.5f});
        // The final true blends by alpha, so the caption's transparent pixels keep the sheet's
        // background.
        sheet.copy(caption.ToImage(), static_cast<unsigned>(b.x), static_cast<unsigned>(b.y), sf::IntRect(), true);
        unsigned fx = static_cast<unsigned>(b.x);
        for (const sf::Image& f : b.entry->frames)
        {
            const unsigned top = static_cast<unsigned>(b.y + kLabel);
            Checker(sheet, fx, top, f.getSize().x, f.getSize().y);
            sheet.copy(f, fx, top, sf::IntRect(), true);
            fx += f.getSize().x + 2;
        }
    }
    if (!sheet.saveToFile(path))
    {
        std::printf("mediagen: cannot write the preview %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace mediagen
