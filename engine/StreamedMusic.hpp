#ifndef VORN_STREAMEDMUSIC_HPP
#define VORN_STREAMEDMUSIC_HPP

#include "engine/FileStream.hpp"

#include <SFML/Audio/Music.hpp>

#include <string>

namespace vorn
{

/// A music streamed from a file of its own (see FileStream), which it keeps open while it lives.
class StreamedMusic : public sf::Music
{
public:
    /// Stops the music before its file closes: the library's streaming thread reads from it.
    ~StreamedMusic() override;

    /// Opens the music file named in UTF-8 for streaming; false when it cannot be read or decoded.
    bool Open(const std::string& file);

private:
    FileStream m_file;
};

} // namespace vorn

#endif
