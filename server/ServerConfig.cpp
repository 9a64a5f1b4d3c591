/*
 * Turns the command line into a ServerConfig and supplies the help and version texts.
 * ParseCommandLine walks the arguments once, left to right, and writes each value straight into
 * the config, with two strict number parsers doing the range checks. Each branch leaves a verdict
 * and a description of what it expected, and one check at the end of the loop turns a bad verdict
 * into the error message. The first error ends the parse, so the config is fit for use only when
 * the outcome is Run.
 */
#include "server/ServerConfig.hpp"

#include "server/DailyGame.hpp"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#ifndef GREATGULP_VERSION
// Used when the build does not define the macro. A definition from the build must be a string,
// quotes included, because VersionText appends it to a std::string.
#define GREATGULP_VERSION "unknown"
#endif

namespace scoreserver
{
namespace
{

// Accepts plain decimal digits within min..max, both ends included. `value` is also written when
// the number is merely out of range: "70000" against a maximum of 65535 stores 70000 and returns
// false, so callers must go by the result.
bool ParseUnsigned(const std::string& text, unsigned long long min, unsigned long long max, unsigned long long& value)
{
    // strtoull alone would skip leading spaces and accept a sign, turning "-1" into a huge
    // positive number; the digit test refuses both beforehand.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoull reports overflow only through errno and does not reset it on success, so an error
    // left by an earlier call would otherwise refuse a good number.
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && value >= min && value <= max;
}

// Accepts fractions such as "4.5", up to one day. Unlike ParseUnsigned it writes `value` only on
// success, so a refused text leaves the caller's setting as it was.
bool ParseSeconds(const std::string& text, bool zeroAllowed, double& value)
{
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, because strtod then leaves `end` on the terminator as if all
    // had been read. In "5s" it stops at the 's' and the value is refused. The isfinite test is
    // what catches "nan", which strtod accepts and which would pass both range comparisons, since
    // comparisons with NaN are false.
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(parsed) || parsed > 86400
        || (zeroAllowed ? parsed < 0 : parsed <= 0))
        return false;
    value = parsed;
    return true;
}

} // namespace

// The defaults and limits here are literal text, not taken from the config or the parser. An
// option added, or a default changed, elsewhere must be changed here by hand too.
std::string UsageText()
{
    return "Usage: greatgulp-server [options]\n"
           "The Great Gulp's score server: the world's score table over TCP.\n"
           "\n"
           "  --bind ADDRESS          address to listen on (default 127.0.0.1)\n"
           "  --port N                TCP port, 0 for any free one (default 4567)\n"
           "  --db FILE|CONNECTION    an SQLite file (default scores.db), or a PostgreSQL connection\n"
           "                          string (postgresql://... or \"host=... dbname=...\") shared by\n"
           "                          several servers\n"
           "  --max-connections N     clients served at once; more are told the server is busy\n"
           "                          (default 20000, or what the limit of open files allows)\n"
           "  --idle-timeout SECONDS  close a client that sends no whole request for this long (default 30)\n"
           "  --max-lifetime SECONDS  close any client connected for this long (default 600)\n"
           "  --storage-timeout SECONDS\n"
           "                          answer rank 0 to a submission that storage has not taken\n"
           "                          within this time (default 5)\n"
           "  --max-per-address N     connections one address may hold (default 16)\n"
           "  --submit-burst N        submissions one address may make in a row (default 10)\n"
           "  --submit-interval SECONDS\n"
           "                          then one more every this many seconds (default 5; 0: no limit)\n"
           "  --read-burst N          count and page requests one address may make in a row (default 40)\n"
           "  --read-rate N           then this many a second; more wait their turn (default 20; 0: no limit)\n"
           "  --proxy-from ADDRESS[/PREFIX]\n"
           "                          load balancers whose connections start with a PROXY protocol v2\n"
           "                          header: the limits and the log see the player's address in it\n"
           "                          (may be given several times)\n"
           "  --raise-limits-for ADDRESS[/PREFIX]\n"
           "                          no per-address limit for these clients: for a load tool only, never\n"
           "                          for a balancer, whose players would all go unlimited (may be given\n"
           "                          several times)\n"
           "  --max-scores N          scores the table holds at most; past it the oldest outside the\n"
           "                          top expire (default 10000000)\n"
           "  --keep-top N            the best N never expire; when N >= --max-scores, a full table\n"
           "                          takes no more scores instead (default 100000)\n"
           "  --accept-unverified     also rank bare scores (message 5), which no game backs; by default\n"
           "                          they are answered with rank 0 and nothing is stored\n"
           "  --token-key FILE        the key that signs game tokens: 32 bytes, or 64 hexadecimal digits,\n"
           "                          in a file only its owner may read; every server of a group needs\n"
           "                          the same (default: a random key of this process)\n"
           "  --token-lifetime SECONDS\n"
           "                          a game must be submitted within this of its start (default 7200)\n"
           "  --media DIR             the game's media tree, for playing games again (default: the\n"
           "                          installed game's)\n"
           "  --verifications-per-address N\n"
           "                          games of one address played again at once (default 2)\n"
           "  --max-verifications N   games waiting or being played again in all (default 64); past\n"
           "                          either limit a submission is answered \"busy\"\n"
           "  --verifiers N           verifier processes playing games again (default: one per core)\n"
           "  --verifier PROGRAM      the greatgulp-verifier to start (default: beside the server, or\n"
           "                          the installed game's)\n"
           "  --verifier-user NAME    the user the verifiers become once they have read the rules,\n"
           "                          when the server runs as root (default nobody; never root)\n"
           "  --verify-cpu-limit SECONDS\n"
           "                          CPU time one game may take to play again; past it the game is\n"
           "                          refused as damaged (default 10)\n"
           "  --verify-memory-limit MB\n"
           "                          memory a verifier may take beyond the game's rules (default 512)\n"
           "  --frame-memory MB       memory all frames not yet whole may hold together; a frame that\n"
           "                          finds none left is answered \"busy\" and closed (default 128)\n"
           "  --frame-timeout SECONDS a frame begun must be whole within this (default 10)\n"
           "  --answer-time SECONDS   a submitted game not played again by then is answered \"busy\",\n"
           "                          its token good for a retry (default 4.5; the game waits 5 s)\n"
           "  --daily-days N          days of daily-game tables kept and served, today's included\n"
           "                          (default 30; 0: all; yesterday's is kept whatever N)\n"
           "  --clock-start UTC-TIME  for tests only: the server's clock starts at this time (YYYY-MM-DD,\n"
           "                          or YYYY-MM-DDTHH:MM:SSZ) and runs on from there; every server of a\n"
           "                          group must keep the real clock\n"
           "  --stats-interval SECONDS\n"
           "                          how often the statistics line is written (default 60)\n"
           "  --version               show the version\n"
           "  --help                  show this text\n"
           "Over-limit bare submissions are answered with rank 0. An IPv6 address counts by its /64, and its\n"
           "/56 and /48 have 4 and 8 times the budget of one address.\n";
}

// Both library versions are asked for at run time, so they name the libraries actually loaded, not
// the headers the server was built with. PQlibVersion packs its answer into one number: 160004
// becomes 16 by the division and 4 by the remainder, printed as "16.4".
std::string VersionText()
{
    return std::string("greatgulp-server ") + GREATGULP_VERSION + " (SQLite " + sqlite3_libversion() + ", libpq "
           + std::to_string(PQlibVersion() / 10000) + "." + std::to_string(PQlibVersion() % 10000) + ")\n";
}

// Fills `config` over whatever it already holds, so options that are not given keep their values
// and an empty `args` gives Run. A repeated option overwrites its earlier value, except the two
// network lists, which grow. On Error the config may be partly changed and can even hold the
// refused value.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args, ServerConfig& config, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& option = args[i];
        // Help and version end the parse at once: what follows them is not looked at, but a
        // mistake before them is reported first. These options and --accept-unverified take no
        // value, so they must be handled before the test for a following argument; otherwise they
        // would fail as the last argument.
        if (option == "--help" || option == "-h")
            return ParseOutcome::ShowHelp;
        if (option == "--version")
            return ParseOutcome::ShowVersion;
        if (option == "--accept-unverified")
        {
            config.acceptUnverified = true;
            continue;
        }
        if (i + 1 >= args.size())
        {
            // The message names both causes because the option has not been compared with the
            // valued ones yet: a lone "--foo" ends here just as "--port" without its number does.
            // "--foo 3" gets past this and reaches the final else.
            error = "unknown option or missing value: " + option;
            return ParseOutcome::Error;
        }
        // Advancing `i` here makes the loop's own increment step over the value. The next argument
        // is taken as it stands, even if it starts with dashes: "--bind --port" makes "--port" the
        // address.
        const std::string& value = args[++i];
        unsigned long long number = 0;
        // A branch that checks nothing, like --bind, leaves this true and is accepted. `expected`
        // completes the sentence "--port needs a number from 0 to 65535", so a branch that can
        // fail must set it.
        bool valid = true;
        const char* expected = "";
        if (option == "--bind")
        {
            config.bindAddress = value;
        }
        else if (option == "--port")
        {
            expected = "a number from 0 to 65535";
            valid = ParseUnsigned(value, 0, 65535, number);
            // The range check makes the narrowing exact for accepted ports. A refused number may
            // be cut down here, but the check after the branches then returns Error.
            config.port = static_cast<std::uint16_t>(number);
        }
        else if (option == "--db")
        {
            expected = "a file name or a connection string";
            // Only emptiness is checked; whether the text is a file or a connection string is for
            // IsPostgresLocation to decide.
            valid = !value.empty();
            config.databasePath = value;
        }
        else if (option == "--max-connections" || option == "--max-per-address")
        {
            expected = "a number from 1 to 1000000";
            // Options with the same range share a branch, and the conditional below picks the
            // field to assign. An option added to such a branch needs its own arm there, or its
            // value lands in the other's field.
            valid = ParseUnsigned(value, 1, 1000000, number);
            (option == "--max-connections" ? config.maxConnections : config.addressLimits.connections) =
                static_cast<std::size_t>(number);
        }
        else if (option == "--submit-burst")
        {
            expected = "a number from 1 to 1000000";
            valid = ParseUnsigned(value, 1, 1000000, number);
            config.addressLimits.submitBurst = static_cast<double>(number);
        }
        else if (option == "--read-burst" || option == "--read-rate")
        {
            const bool burst = option == "--read-burst";
            expected = burst ? "a number from 1 to 1000000" : "a number from 0 to 1000000";
            // The smallest value differs: a burst of 0 is refused, while a rate of 0 is accepted
            // and means no limit.
            valid = ParseUnsigned(value, burst ? 1 : 0, 1000000, number);
            (burst ? config.addressLimits.readBurst : config.addressLimits.readsPerSecond) =
                static_cast<double>(number);
        }
        else if (option == "--max-scores" || option == "--keep-top")
        {
            expected = "a number from 1 to 2000000000";
            // The two values are not compared with each other here, so they may come in either
            // order. Their relation decides how a full table behaves: ScoreTable::SetBound expires
            // old entries only when the top to keep is smaller than the maximum.
            valid = ParseUnsigned(value, 1, 2000000000, number);
            (option == "--max-scores" ? config.maxScores : config.keepTop) = static_cast<std::int64_t>(number);
        }
        else if (option == "--token-key" || option == "--media")
        {
            expected = option == "--media" ? "a folder" : "a file name";
            // Only an empty value is refused; a folder or file that does not exist is not noticed
            // during parsing.
            valid = !value.empty();
            (option == "--media" ? config.mediaFolder : config.tokenKeyPath) = value;
        }
        else if (option == "--verifiers" || option == "--verify-memory-limit")
        {
            expected = "a number from 1 to 4096";
            // The memory limit stays in megabytes, as its field's name says, unlike
            // --frame-memory, which is converted to bytes.
            valid = ParseUnsigned(value, 1, 4096, number);
            (option == "--verifiers" ? config.verifiers : config.verifyMemoryMegabytes) =
                static_cast<std::size_t>(number);
        }
        else if (option == "--frame-memory")
        {
            expected = "a number of megabytes from 1 to 65536";
            valid = ParseUnsigned(value, 1, 65536, number);
            // Megabytes become bytes: 128 is stored as 134217728. The cast comes before the shift,
            // so the multiplication is done in size_t.
            config.frameMemoryBytes = static_cast<std::size_t>(number) << 20;
        }
        else if (option == "--verifier")
        {
            expected = "a program";
            valid = !value.empty();
            config.verifierProgram = value;
        }
        else if (option == "--verifier-user")
        {
            expected = "a user name";
            valid = !value.empty();
            config.verifierUser = value;
        }
        else if (option == "--verifications-per-address" || option == "--max-verifications")
        {
            expected = "a number from 1 to 100000";
            valid = ParseUnsigned(value, 1, 100000, number);
            (option == "--max-verifications" ? config.maxVerifications : config.verificationsPerAddress) =
                static_cast<std::size_t>(number);
        }
        else if (option == "--idle-timeout" || option == "--max-lifetime" || option == "--stats-interval"
                 || option == "--storage-timeout" || option == "--token-lifetime" || option == "--verify-cpu-limit"
                 || option == "--frame-timeout" || option == "--answer-time")
        {
            expected = "a number of seconds above 0 (at most 86400)";
            // The chain has no test for --stats-interval, which takes the last arm. A new option
            // added to the condition above but not here would silently change the statistics
            // interval.
            double& target = option == "--idle-timeout"       ? config.idleTimeoutSeconds
                             : option == "--max-lifetime"     ? config.lifetimeSeconds
                             : option == "--storage-timeout"  ? config.storageTimeoutSeconds
                             : option == "--token-lifetime"   ? config.tokenLifetimeSeconds
                             : option == "--verify-cpu-limit" ? config.verifyCpuSeconds
                             : option == "--frame-timeout"    ? config.frameTimeoutSeconds
                             : option == "--answer-time"      ? config.answerSeconds
                                                              : config.statsIntervalSeconds;
            // Zero is refused for this whole group, as the message says. ParseSeconds writes
            // through the reference only on success, so a refused value leaves the setting alone.
            valid = ParseSeconds(value, false, target);
        }
        else if (option == "--submit-interval")
        {
            expected = "a number of seconds from 0 to 86400";
            // Zero is allowed here because it switches the submission limit off.
            valid = ParseSeconds(value, true, config.addressLimits.submitIntervalSeconds);
        }
        else if (option == "--daily-days")
        {
            expected = "a number of days from 0 to 100000";
            // Zero keeps all days. The upper bound of 100000 fits the 32-bit field, so the cast
            // loses nothing.
            valid = ParseUnsigned(value, 0, 100000, number);
            config.dailyDays = static_cast<std::int32_t>(number);
        }
        else if (option == "--clock-start")
        {
            expected = "a UTC time: YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ";
            valid = ParseUtcTime(value, config.clockStartMs);
        }
        else if (option == "--proxy-from")
        {
            expected = "an IP address, or a network as ADDRESS/PREFIX";
            AddressRange range;
            valid = AddressRange::Parse(value, range);
            // Appending rather than assigning is what lets the option be given several times, one
            // network each. The range is added before its verdict is looked at, so after an Error
            // the list may end with a refused one.
            config.proxyFrom.push_back(range);
        }
        else if (option == "--raise-limits-for")
        {
            expected = "an IP address, or a network as ADDRESS/PREFIX";
            AddressRange range;
            valid = AddressRange::Parse(value, range);
            config.addressLimits.raisedFor.push_back(range);
        }
        else
        {
            // Reached only by an option that had an argument after it, which has already been
            // consumed as its value.
            error = "unknown option: " + option;
            return ParseOutcome::Error;
        }
        // One check serves all the branches. It must stay inside the loop: `valid` starts afresh
        // for each option, so a later good value would otherwise hide an earlier bad one.
        if (!valid)
        {
            error = option + " needs " + expected;
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

} // namespace scoreserver
