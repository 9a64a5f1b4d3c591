#ifndef SCORESERVER_LOADGENERATOR_HPP
#define SCORESERVER_LOADGENERATOR_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace scoreserver
{

/// What the load tool does: N clients, each sending one request after the other (the next as
/// soon as the previous answer is in) for a fixed time. The request kind is drawn by weight.
struct LoadOptions
{
    std::string host = "127.0.0.1";            ///< must be a loopback address
    std::string source;                        ///< the clients' own loopback address; empty: any
    std::vector<std::uint16_t> ports = {4567}; ///< client i talks to ports[i % size]: several servers
    bool topPage = false;                      ///< page requests all ask for ranks 1 to 10
    int connections = 16;
    double durationSeconds = 5.0;
    int submitWeight = 1;
    int countWeight = 2;
    int pageWeight = 2;
    std::uint32_t seed = 1;
};

/// Latencies of one kind of request, in microseconds.
struct LatencySummary
{
    std::string kind;
    std::size_t requests = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

struct LoadReport
{
    int connected = 0;
    std::size_t errors = 0;
    std::size_t zeroRanks = 0; ///< submissions answered with rank 0 (refused or not stored)
    double seconds = 0;
    double requestsPerSecond = 0;
    std::vector<LatencySummary> latencies; ///< "all" first, then per kind
};

/// Runs the load against a server; false (with `error`) when the options are unusable, for
/// instance a target that is not a loopback address.
bool RunLoad(const LoadOptions& options, LoadReport& report, std::string& error);

/// The value at percentile `p` (0..100) of `samples`, by nearest rank; sorts `samples`.
double Percentile(std::vector<double>& samples, double p);

/// Appends `count` random scores (0 to 999 999, many ties) to the database file, in large
/// transactions. The file must not be open in a running server.
bool PrefillDatabase(const std::string& path, std::int64_t count, std::uint32_t seed, std::string& error);

} // namespace scoreserver

#endif // SCORESERVER_LOADGENERATOR_HPP
