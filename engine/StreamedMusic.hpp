#ifndef VORN_STREAMEDMUSIC_HPP
#define VORN_STREAMEDMUSIC_HPP

#include "engine/FileStream.hpp"

#include <SFML/Audio/Music.hpp>

#include <string>

namespace vorn
{

/// The file a StreamedMusic reads, as a base of its own: bases are destroyed after the classes
/// derived from them, and the library's music still reads its stream while it is destroyed.
struct MusicFile
{
    FileStream file;
};

/// A music streamed from a file of its own (see FileStream), which it keeps open while it lives.
class StreamedMusic : private MusicFile, public sf::Music
{
public:
    /// Opens the music file named in UTF-8 for streaming; false when it cannot be read or decoded.
    bool Open(const std::string& name);
};

} // namespace vorn

#endif
