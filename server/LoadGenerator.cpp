/*
 * Measures how fast a score server answers, and fills a store with random scores. RunLoad opens
 * all connections on one io_context and starts the clock once the last attempt has ended. Each
 * client then loops through SendNext, ReadLength and ReadBody with one request in flight, adding
 * its latencies and errors to a shared RunState. The client that finishes last cancels the guard
 * timer, which lets io.run return, and the samples are then sorted into percentiles.
 */
#include "server/LoadGenerator.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "server/Protocol.hpp"
#include "server/ScoreStore.hpp"

namespace scoreserver
{
namespace
{

using Clock = std::chrono::steady_clock;

// The values index kKindNames, the latencies and the expected answer types, so all of these keep
// this order. kKinds is the number of kinds.
enum Kind
{
    kSubmit,
    kCount,
    kPage,
    kKinds
};
const char* const kKindNames[kKinds] = {"submit", "count", "page"};

/// Shared by all clients of one run (one thread: no locks).
struct RunState
{
    const LoadOptions* options = nullptr;
    // Set only when the last connection attempt has ended; no client sends before that.
    Clock::time_point end;
    std::array<std::vector<double>, kKinds> latencies;
    std::size_t errors = 0;
    std::size_t zeroRanks = 0;
    // The latest count any client was told; it decides how many pages the page requests spread
    // over.
    std::int32_t lastCount = 0;
    int connected = 0;
    // Clients that have not finished, failed connections included until they report.
    int active = 0;
    std::function<void()> allDone;

    void ClientFinished()
    {
        if (--active == 0 && allDone)
            allDone();
    }
};

// One connection that sends, waits for the answer and sends again. Each pending operation holds a
// shared pointer to the client, so the client and the buffers it owns outlive the operation. After
// an error it stays closed and does not reconnect.
class LoadClient : public std::enable_shared_from_this<LoadClient>
{
public:
    // Each client draws from its own sequence: with seed 1, client 3 starts from 7919 + 3 = 7922.
    // The factor keeps neighbouring seeds from reusing each other's clients while there are fewer
    // than 7919 of them.
    LoadClient(asio::io_context& io, RunState& state, int index)
        : m_socket(io)
        , m_state(state)
        , m_index(index)
        , m_random(state.options->seed * 7919u + static_cast<unsigned>(index))
    {
    }

    void Connect(const asio::ip::tcp::endpoint& endpoint, const asio::ip::address* source,
                 const std::function<void()>& connected)
    {
        auto self = shared_from_this();
        if (source != nullptr)
        {
            // Playing another player's address: the server's limits count each address apart.
            asio::error_code ignored;
            // bind needs an open socket, whereas async_connect alone would open it by itself. Port
            // 0 lets the system choose a free port.
            m_socket.open(endpoint.protocol(), ignored);
            m_socket.bind(asio::ip::tcp::endpoint(*source, 0), ignored);
        }
        // The handler takes its own copy of the callback, because the caller's function object may
        // be gone by the time the connection is made.
        m_socket.async_connect(endpoint,
                               [this, self, connected](const asio::error_code& error)
                               {
                                   if (error)
                                   {
                                       ++m_state.errors;
                                       m_finished = true;
                                       m_state.ClientFinished();
                                   }
                                   else
                                   {
                                       // Without this, small requests could wait in the kernel for
                                       // earlier data to be acknowledged, and that wait would
                                       // count as server latency.
                                       m_socket.set_option(asio::ip::tcp::no_delay(true));
                                       ++m_state.connected;
                                       m_ready = true;
                                   }
                                   // Called after a failure too: RunLoad counts attempts, and one
                                   // refused connection must not keep the others from starting.
                                   connected();
                               });
    }

    void Begin()
    {
        // A client that failed to connect has already reported itself finished and stays out.
        if (m_ready)
            SendNext();
    }

    /// Ends a client still waiting when the run's time is long over.
    void Abort()
    {
        if (m_finished)
            return;
        ++m_state.errors;
        Finish();
    }

private:
    void SendNext()
    {
        // The time is checked only between requests, so an answer still under way at the end is
        // awaited and counted.
        if (Clock::now() >= m_state.end)
            return Finish();
        const LoadOptions& options = *m_state.options;
        // Both ends are inclusive, hence the -1. With weights 1, 2 and 2 the draw is 0 to 4: 0
        // submits, 1 and 2 ask for the count, 3 and 4 ask for a page. RunLoad has made sure that
        // the sum is positive.
        std::uniform_int_distribution<int> pick(0, options.submitWeight + options.countWeight + options.pageWeight - 1);
        const int draw = pick(m_random);
        if (draw < options.submitWeight)
        {
            m_kind = kSubmit;
            const auto score = static_cast<std::int32_t>(m_random() % 1000000);
            m_request = EncodeSubmitScore(score, "load" + std::to_string(m_index) + "n" + std::to_string(m_sent));
        }
        else if (draw < options.submitWeight + options.countWeight)
        {
            m_kind = kCount;
            m_request = EncodeCountRequest();
        }
        else
        {
            m_kind = kPage;
            // Only full pages are asked for: a count of 57 gives 5 pages. Before the first count
            // answer lastCount is 0 and page 1 is used.
            const std::int32_t pages = options.topPage ? 1 : std::max<std::int32_t>(1, m_state.lastCount / 10);
            const auto page = static_cast<std::int32_t>(m_random() % static_cast<std::uint32_t>(pages)) + 1;
            // Page 3 asks for ranks 21 to 30.
            m_request = EncodePageRequest(page * 10 - 9, page * 10);
        }
        ++m_sent;
        m_started = Clock::now();
        auto self = shared_from_this();
        // asio does not copy the bytes, so the request lives in a member until the write
        // completes.
        asio::async_write(m_socket, asio::buffer(m_request),
                          [this, self](const asio::error_code& error, std::size_t)
                          {
                              if (error)
                                  return Fail();
                              ReadLength();
                          });
    }

    void ReadLength()
    {
        auto self = shared_from_this();
        asio::async_read(m_socket, asio::buffer(m_length),
                         [this, self](const asio::error_code& error, std::size_t)
                         {
                             if (error)
                                 return Fail();
                             // The frame length has its highest byte first, unlike the integers in
                             // the body: bytes 0, 0, 1, 4 mean 260.
                             const std::uint32_t length = static_cast<std::uint32_t>(m_length[0]) << 24
                                                          | static_cast<std::uint32_t>(m_length[1]) << 16
                                                          | static_cast<std::uint32_t>(m_length[2]) << 8 | m_length[3];
                             // Checked before the buffer is resized, so a bad length cannot ask
                             // for a huge allocation; 4 bytes are the least that hold the answer's
                             // type.
                             if (length < 4 || length > kMaxFrameBody)
                                 return Fail();
                             m_answer.resize(length);
                             ReadBody();
                         });
    }

    void ReadBody()
    {
        auto self = shared_from_this();
        asio::async_read(m_socket, asio::buffer(m_answer),
                         [this, self](const asio::error_code& error, std::size_t)
                         {
                             if (error)
                                 return Fail();
                             const std::int32_t expected[kKinds] = {6, 4, 2};
                             // Reading the type needs only the 4 bytes ReadLength guarantees; the
                             // value at offset 4 is read after the size check.
                             if (ReadInt32LE(m_answer.data()) != expected[m_kind] || m_answer.size() < 8)
                                 return Fail();
                             if (m_kind == kCount)
                                 m_state.lastCount = ReadInt32LE(m_answer.data() + 4);
                             if (m_kind == kSubmit && ReadInt32LE(m_answer.data() + 4) == 0)
                                 ++m_state.zeroRanks;
                             // Runs from just before the write until the whole body is in.
                             const std::chrono::duration<double, std::micro> latency = Clock::now() - m_started;
                             m_state.latencies[m_kind].push_back(latency.count());
                             SendNext();
                         });
    }

    void Fail()
    {
        // Closing the socket ends a pending operation with an error, which comes back here after
        // an Abort and must not be counted twice.
        if (m_finished)
            return;
        ++m_state.errors;
        Finish();
    }

    void Finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        asio::error_code ignored;
        m_socket.close(ignored);
        m_state.ClientFinished();
    }

    asio::ip::tcp::socket m_socket;
    RunState& m_state;
    int m_index;
    std::minstd_rand m_random;
    bool m_ready = false;
    bool m_finished = false;
    Kind m_kind = kCount;
    std::size_t m_sent = 0;
    Clock::time_point m_started;
    std::vector<std::uint8_t> m_request;
    std::array<std::uint8_t, 4> m_length{};
    std::vector<std::uint8_t> m_answer;
};

// Leaves the samples sorted; without samples all figures stay 0.
LatencySummary Summarize(const std::string& kind, std::vector<double>& samples)
{
    LatencySummary summary;
    summary.kind = kind;
    summary.requests = samples.size();
    if (!samples.empty())
    {
        summary.p50 = Percentile(samples, 50);
        summary.p99 = Percentile(samples, 99);
        // The last element is the largest only because Percentile has sorted the samples.
        summary.max = samples.back();
    }
    return summary;
}

} // namespace

double Percentile(std::vector<double>& samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // With 5 samples, p 50 gives ceil(2.5) = 3, the third smallest, and p 99 gives ceil(4.95) = 5.
    // The clamp below turns rank 0, which p 0 yields, into 1.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples.size())));
    return samples[std::min(samples.size(), std::max<std::size_t>(rank, 1)) - 1];
}

bool RunLoad(const LoadOptions& options, LoadReport& report, std::string& error)
{
    asio::error_code ec;
    // make_address reads numeric addresses only, so a host name such as localhost is refused as
    // well.
    const asio::ip::address address = asio::ip::make_address(options.host, ec);
    if (ec || !address.is_loopback())
    {
        error = "the load tool only targets loopback addresses (127.0.0.0/8, ::1)";
        return false;
    }
    asio::ip::address source;
    if (!options.source.empty())
    {
        source = asio::ip::make_address(options.source, ec);
        if (ec || !source.is_loopback())
        {
            error = "the load tool's source must be a loopback address";
            return false;
        }
    }
    // An empty port list would make the modulo below divide by zero, and weights adding up to 0
    // would leave nothing to draw from.
    if (options.ports.empty() || options.connections < 1 || options.durationSeconds <= 0 || options.submitWeight < 0
        || options.countWeight < 0 || options.pageWeight < 0
        || options.submitWeight + options.countWeight + options.pageWeight <= 0)
    {
        error = "connections, duration and the mix must be positive";
        return false;
    }

    asio::io_context io;
    RunState state;
    state.options = &options;
    std::vector<std::shared_ptr<LoadClient>> clients;
    int pending = options.connections;
    state.active = options.connections;
    Clock::time_point start;
    for (int i = 0; i < options.connections; ++i)
    {
        const asio::ip::tcp::endpoint endpoint(address,
                                               options.ports[static_cast<std::size_t>(i) % options.ports.size()]);
        clients.push_back(std::make_shared<LoadClient>(io, state, i));
        clients.back()->Connect(endpoint, options.source.empty() ? nullptr : &source,
                                [&]
                                {
                                    // Counts every attempt, successful or not; the last one starts
                                    // the run.
                                    if (--pending > 0)
                                        return;
                                    // Everybody is connected: the measured time starts now, for all clients at once.
                                    start = Clock::now();
                                    state.end = start
                                                + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(options.durationSeconds));
                                    for (auto& client : clients)
                                        client->Begin();
                                });
    }
    // Whatever the server does, the run stops by itself.
    asio::steady_timer guard(
        io, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.durationSeconds + 15.0)));
    guard.async_wait(
        [&](const asio::error_code& guardError)
        {
            if (guardError)
                return;
            for (auto& client : clients)
                client->Abort();
        });
    // The guard must not hold the run open once every client is done.
    state.allDone = [&guard] { guard.cancel(); };
    // Returns when no operation is left: every client has finished and the guard has fired or been
    // cancelled.
    io.run();
    const std::chrono::duration<double> elapsed = Clock::now() - start;

    report = LoadReport{};
    report.connected = state.connected;
    report.errors = state.errors;
    report.zeroRanks = state.zeroRanks;
    report.seconds = elapsed.count();
    std::vector<double> all;
    // Merged from the raw samples, since percentiles of all requests cannot be computed from those
    // of each kind.
    for (auto& samples : state.latencies)
        all.insert(all.end(), samples.begin(), samples.end());
    report.requestsPerSecond = report.seconds > 0 ? static_cast<double>(all.size()) / report.seconds : 0;
    report.latencies.push_back(Summarize("all", all));
    for (int kind = 0; kind < kKinds; ++kind)
        report.latencies.push_back(Summarize(kKindNames[kind], state.latencies[static_cast<std::size_t>(kind)]));
    return true;
}

// Names run from p0 upwards and the seed fixes the scores, so equal arguments append equal rows. A
// count of 250000 goes in batches of 100000, 100000 and 50000; a count of 0 or less only opens the
// store.
bool PrefillDatabase(const std::string& path, std::int64_t count, std::uint32_t seed, std::string& error)
{
    const std::unique_ptr<ScoreStore> store = MakeScoreStore(path);
    if (!store->Open(error))
        return false;
    std::vector<std::int64_t> ids;
    std::mt19937 random(seed);
    const std::int64_t batchSize = 100000;
    std::vector<NewScore> batch;
    for (std::int64_t done = 0; done < count;)
    {
        batch.clear();
        for (; done < count && static_cast<std::int64_t>(batch.size()) < batchSize; ++done)
            batch.push_back(NewScore{static_cast<std::int32_t>(random() % 1000000), "p" + std::to_string(done)});
        if (!store->Append(batch, ids, error))
            return false;
    }
    return true;
}

} // namespace scoreserver
