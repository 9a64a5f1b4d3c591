/*
 * Lets SFML read a file through a binary ifstream. Open measures the file and rewinds it; read,
 * seek and tell then share that stream's one position, and failures are reported as -1.
 */
#include "engine/FileStream.hpp"

#include "engine/FilePath.hpp"

namespace vorn
{

bool FileStream::Open(const std::string& name)
{
    m_file.close();
    m_file.clear();
    m_size = -1;
    m_file.open(FilePath::FromUtf8(name), std::ios::binary);
    if (!m_file)
        return false;
    m_file.seekg(0, std::ios::end);
    m_size = static_cast<sf::Int64>(m_file.tellg());
    m_file.seekg(0, std::ios::beg);
    // A file that opens but cannot be measured by seeking is refused too.
    if (!m_file || m_size < 0)
    {
        m_file.close();
        m_size = -1;
        return false;
    }
    return true;
}

sf::Int64 FileStream::read(void* data, sf::Int64 size)
{
    // Asking for zero bytes is no error, even with no file open; a negative size is.
    if (!m_file.is_open() || size <= 0)
        return size == 0 ? 0 : -1;
    // A read that reaches the end sets eof and fail: what it got still counts, and seeking again
    // must work afterwards.
    m_file.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    const sf::Int64 got = static_cast<sf::Int64>(m_file.gcount());
    if (m_file.eof())
        m_file.clear();
    return got;
}

sf::Int64 FileStream::seek(sf::Int64 position)
{
    if (!m_file.is_open())
        return -1;
    // seekg does nothing on a stream in a failed state, so an earlier failure is cleared first.
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(position), std::ios::beg);
    return m_file ? position : -1;
}

sf::Int64 FileStream::tell()
{
    if (!m_file.is_open())
        return -1;
    return static_cast<sf::Int64>(m_file.tellg());
}

sf::Int64 FileStream::getSize()
{
    return m_size;
}

} // namespace vorn
