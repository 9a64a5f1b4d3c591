#ifndef SCORESERVER_WHOLETRANSFERS_HPP
#define SCORESERVER_WHOLETRANSFERS_HPP

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace scoreserver
{

/// Reads exactly `size` bytes from a blocking descriptor (a pipe, a socket); false at its end or on
/// an error, a signal's interruption excepted.
inline bool ReadAll(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0)
    {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

/// Writes all `size` bytes to a blocking descriptor; false on an error, a signal's interruption
/// excepted.
inline bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t wrote = write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace scoreserver

#endif // SCORESERVER_WHOLETRANSFERS_HPP
