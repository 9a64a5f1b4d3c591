#ifndef VORN_FILESTREAM_HPP
#define VORN_FILESTREAM_HPP

#include <SFML/System/InputStream.hpp>

#include <fstream>
#include <string>

namespace vorn
{

/// A file read by the media library (pictures, sounds, musics, fonts) through a stream of the
/// game's own, opened with a wide path on Windows (see FilePath): the library's own file loading
/// takes narrow names, which Windows reads in the ANSI code page.
///
/// A music or a font reads its stream as long as it lives: the stream must outlive it.
class FileStream : public sf::InputStream
{
public:
    /// Opens the file named in UTF-8; false when it cannot be read.
    bool Open(const std::string& name);

    sf::Int64 read(void* data, sf::Int64 size) override;
    sf::Int64 seek(sf::Int64 position) override;
    sf::Int64 tell() override;
    sf::Int64 getSize() override;

private:
    std::ifstream m_file;
    sf::Int64 m_size = -1;
};

} // namespace vorn

#endif
