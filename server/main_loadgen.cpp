// greatgulp-loadgen: measures a local score server (requests per second, latency percentiles),
// or fills a scores database with random entries before a measurement.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/LoadGenerator.hpp"

using namespace scoreserver;

namespace
{

const char* const kUsage =
    "Usage: greatgulp-loadgen [options]\n"
    "  --host ADDRESS     server address, loopback only (default 127.0.0.1)\n"
    "  --source ADDRESS   the clients' own address, loopback only (default: the system's choice)\n"
    "  --port N[,N...]    server port, or the ports of several servers (default 4567)\n"
    "  --connections N    concurrent clients (default 16)\n"
    "  --duration S       seconds of load (default 5)\n"
    "  --mix S,C,P        weights of submissions, count and page requests (default 1,2,2)\n"
    "  --seed N           random seed (default 1)\n"
    "  --top-page         page requests all ask for the first page (ranks 1 to 10)\n"
    "  --prefill N --db FILE\n"
    "                     instead of a load run: append N random scores to FILE (no server on it)\n";

// Replaces the whole list, so the default port or an earlier --port does not stay in it. On false
// the list may already hold the ports before the bad one; main then exits without using it.
bool ParsePorts(const std::string& text, LoadOptions& options)
{
    options.ports.clear();
    std::size_t at = 0;
    // Equality is let in so that an empty last piece is still looked at: "4567," leaves `at` at 5,
    // the text's size, and the empty piece reads as 0 and is refused. Empty text fails the same
    // way.
    while (at <= text.size())
    {
        // With no comma left, find returns npos, which min turns into the end of the text. For
        // "4567,4568" the pieces end at 4 and 9, and `at` then becomes 10 and ends the loop.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const long port = std::strtol(text.substr(at, comma - at).c_str(), nullptr, 10);
        if (port < 1 || port > 65535)
            return false;
        options.ports.push_back(static_cast<std::uint16_t>(port));
        at = comma + 1;
    }
    return !options.ports.empty();
}

bool ParseMix(const std::string& text, LoadOptions& options)
{
    // sscanf returns how many numbers it stored, so "1,2" gives 2 and is refused, though the first
    // two weights have been overwritten by then.
    return std::sscanf(text.c_str(), "%d,%d,%d", &options.submitWeight, &options.countWeight, &options.pageWeight) == 3;
}

} // namespace

// Exit status: 0 for success or --help, 1 for a prefill that failed or a load run that counted
// errors, 2 for a bad command line or a load run that returned failure.
int main(int argc, char** argv)
{
    LoadOptions options;
    // A negative count means no prefill, so "--prefill 0" still takes the prefill branch and needs
    // --db.
    long long prefill = -1;
    std::string database;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Options without a value must be handled before the check below, which would refuse them
        // as the last argument and otherwise take the next option as their value.
        if (option == "--top-page")
        {
            options.topPage = true;
            continue;
        }
        // Names are not looked up yet, so an unknown option in last place ends here too; hence the
        // message names both causes.
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "greatgulp-loadgen: missing value or unknown option: %s\n%s", option.c_str(), kUsage);
            return 2;
        }
        // Steps over the value, so the loop does not read it as an option, even when it begins
        // with dashes.
        const std::string value = argv[++i];
        bool ok = true;
        if (option == "--host")
            options.host = value;
        else if (option == "--source")
            options.source = value;
        else if (option == "--port")
            ok = ParsePorts(value, options);
        else if (option == "--connections")
            options.connections = std::atoi(value.c_str());
        else if (option == "--duration")
            options.durationSeconds = std::atof(value.c_str());
        else if (option == "--mix")
            ok = ParseMix(value, options);
        else if (option == "--seed")
            options.seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--prefill")
            prefill = std::atoll(value.c_str());
        else if (option == "--db")
            database = value;
        else
            ok = false;
        // Reached both by a value its parser refused and by an unknown name that had an argument
        // after it.
        if (!ok)
        {
            std::fprintf(stderr, "greatgulp-loadgen: bad option %s\n%s", option.c_str(), kUsage);
            return 2;
        }
    }

    std::string error;
    // Decided only after all the options are read, so --db and --seed may stand before or after
    // --prefill. A prefill ends the program here, and no load is run.
    if (prefill >= 0)
    {
        if (database.empty())
        {
            std::fprintf(stderr, "greatgulp-loadgen: --prefill needs --db FILE\n");
            return 2;
        }
        if (!PrefillDatabase(database, prefill, options.seed, error))
        {
            std::fprintf(stderr, "greatgulp-loadgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("added %lld scores to %s\n", prefill, database.c_str());
        return 0;
    }

    LoadReport report;
    if (!RunLoad(options, report, error))
    {
        std::fprintf(stderr, "greatgulp-loadgen: %s\n", error.c_str());
        return 2;
    }
    std::printf("%d of %d clients connected, %.2f s, %.0f requests/s, %zu errors, %zu rank-0 answers (mix %d,%d,%d)\n",
                report.connected, options.connections, report.seconds, report.requestsPerSecond, report.errors,
                report.zeroRanks, options.submitWeight, options.countWeight, options.pageWeight);
    for (const LatencySummary& summary : report.latencies)
        std::printf("  %-7s %9zu requests   p50 %9.1f us   p99 %9.1f us   max %9.1f us\n", summary.kind.c_str(),
                    summary.requests, summary.p50, summary.p99, summary.max);
    // The figures are printed even when requests failed; the status alone tells a script that the
    // run was not free of errors.
    return report.errors == 0 ? 0 : 1;
}
