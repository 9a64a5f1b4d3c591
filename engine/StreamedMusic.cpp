/*
 * Switches music to a named file, stopping playback before reopening its stream.
 */
#include "engine/StreamedMusic.hpp"

namespace vorn
{

bool StreamedMusic::Open(const std::string& name)
{
    stop();
    return file.Open(name) && openFromStream(file);
}

} // namespace vorn
