#include "engine/StreamedMusic.hpp"

namespace vorn
{

StreamedMusic::~StreamedMusic()
{
    stop();
}

bool StreamedMusic::Open(const std::string& file)
{
    stop();
    return m_file.Open(file) && openFromStream(m_file);
}

} // namespace vorn
