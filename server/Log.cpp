/*
 * Stamps messages with the UTC second and writes each as one flushed line, under a lock shared by
 * all callers.
 */
#include "server/Log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace scoreserver
{

void LogLine(const std::string& message)
{
    static std::mutex mutex;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills a local struct; gmtime's result is shared between threads.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

    const std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "%s %s\n", stamp, message.c_str());
    std::fflush(stderr);
}

} // namespace scoreserver
