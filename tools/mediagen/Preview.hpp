#ifndef MEDIAGEN_PREVIEW_HPP
#define MEDIAGEN_PREVIEW_HPP

#include "tools/mediagen/MediaWriter.hpp"
#include "tools/mediagen/TextRenderer.hpp"

#include <string>

namespace mediagen
{

/// Lays every animation's frames and every picture out on one contact sheet, transparent areas
/// over a checkerboard, and saves it to path.
bool WritePreview(const MediaWriter& media, const Fonts& fonts, const std::string& path);

} // namespace mediagen

#endif
