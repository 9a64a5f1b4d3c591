#ifndef SCORESERVER_LOG_HPP
#define SCORESERVER_LOG_HPP

#include <string>

namespace scoreserver
{

/// Writes one line to standard error, prefixed with the UTC time. Safe from any thread.
/// Callers never pass bytes received from a client: only counts, reasons and addresses.
void LogLine(const std::string& message);

} // namespace scoreserver

#endif // SCORESERVER_LOG_HPP
