#include "gui/OnlineScores.hpp"

#include "game/Replay.hpp"
#include "gui/DailyRecord.hpp"
#include "gui/HighscoreTable.hpp"
#include "net/SessionClient.hpp"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

struct OnlineScores::Exchange
{
    Request request = Request::OpenTable;
    std::atomic<bool> done{false};
    // Written by the worker thread before `done`, read by the frame loop after it.
    sf::Socket::Status connectStatus = sf::Socket::NotReady;
    int level = 3;
    int page = 1;
    std::optional<sf::Int32> count;
    std::optional<LevelPage> levelPage;
    std::optional<GameStart> start;
    std::optional<DailyStart> daily;
    std::optional<DailyPage> dailyPage;
    int daysBack = 0;
    std::optional<GameVerdict> verdict;
    std::optional<ReplayDownload> download;
};

namespace
{

/// Connects when needed and exchanges `packet` (the answer replaces it). False when no connection
/// could be opened (also afresh, after the server closed it): that is kept in `exchange`.
bool Ask(SessionClient& client, BasicPacket& packet, OnlineScores::Exchange& exchange)
{
    exchange.connectStatus = client.Connect();
    if (exchange.connectStatus == sf::Socket::Done)
        exchange.connectStatus = client.Exchange(packet);
    return exchange.connectStatus == sf::Socket::Done;
}

/// The line for a request that came to nothing: no connection, or no whole answer of its kind.
std::string FailureMessage(const OnlineScores::Exchange& exchange)
{
    return exchange.connectStatus != sf::Socket::Done ? OnlineScores::UnreachableMessage
                                                      : OnlineScores::NoAnswerMessage;
}

} // namespace

OnlineScores::OnlineScores() = default;

OnlineScores::OnlineScores(SessionClient& client)
    : m_client(&client)
{
}

// Destroying the worker abandons the request under way and waits for its thread to end.
OnlineScores::~OnlineScores() = default;

ScoreRequestWorker& OnlineScores::Worker()
{
    if (!m_worker)
    {
        if (m_client == nullptr)
            m_client = SessionClient::Instance();
        m_worker = std::make_unique<ScoreRequestWorker>(*m_client);
    }
    return *m_worker;
}

bool OnlineScores::IsWorkerBusy() const
{
    return m_worker && m_worker->IsBusy();
}

void OnlineScores::AskForStart(int level)
{
    if (m_start)
        Worker().Abandon();
    m_token.clear();
    m_sentReplay.clear();
    m_seed.reset();
    m_daily.reset();
    m_verdictMessage.reset();
    auto exchange = std::make_shared<Exchange>();
    exchange->level = level;
    m_start = exchange;
    m_startClock.restart();
    m_mayBeConnected = true;
    const bool posted = Worker().Post(
        [exchange, level](SessionClient& client)
        {
            BasicPacket request = MakeStartRequest(level);
            if (Ask(client, request, *exchange))
                exchange->start = ReadStartAnswer(request);
            exchange->done = true;
        });
    if (!posted)
        exchange->done = true;
}

bool OnlineScores::SettleStart(bool giveUp)
{
    if (!m_start)
        return true;
    if (!m_start->done && !giveUp && m_startClock.getElapsedTime() < sf::seconds(StartWaitSeconds))
        return false;
    const std::shared_ptr<Exchange> exchange = std::exchange(m_start, nullptr);
    m_lastStartWait = m_startClock.getElapsedTime();
    if (!exchange->done)
    {
        // Too late for this game: whatever the server answers now is thrown away, token included.
        Worker().Abandon();
        return true;
    }
    if (exchange->start && exchange->start->status == GAME_STATUS_OK)
    {
        m_token = exchange->start->token;
        m_sentReplay.clear();
        m_seed = exchange->start->seed;
    }
    return true;
}

std::optional<std::uint64_t> OnlineScores::BeginGame()
{
    if (!m_seed)
    {
        m_token.clear();
        m_sentReplay.clear();
    }
    return std::exchange(m_seed, std::nullopt);
}

bool OnlineScores::AskForDaily()
{
    if (m_pending)
        return false;
    if (m_start)
    {
        Worker().Abandon();
        m_start.reset();
    }
    auto exchange = std::make_shared<Exchange>();
    return StartOne(Request::DailyStart, exchange, MakeDailyStartRequest(),
                    [](const BasicPacket& answer, Exchange& into) { into.daily = ReadDailyStartAnswer(answer); });
}

bool OnlineScores::OpenDaily(int daysBack, int page)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->daysBack = daysBack;
    exchange->page = page;
    return StartOne(Request::OpenDaily, exchange, MakeDailyPageRequest(-daysBack, page),
                    [](const BasicPacket& answer, Exchange& into) { into.dailyPage = ReadDailyPageAnswer(answer); });
}

bool OnlineScores::Start(Request request, ScoreRequestWorker::Job job, const std::shared_ptr<Exchange>& exchange)
{
    if (m_pending)
        return false;
    exchange->request = request;
    if (!Worker().Post(std::move(job)))
    {
        // No thread to wait on: the request fails as a connection that cannot be opened.
        exchange->done = true;
    }
    m_pending = exchange;
    m_mayBeConnected = true;
    return true;
}

bool OnlineScores::OpenTable(int level, int page)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->level = level;
    exchange->page = page;
    return Start(
        Request::OpenTable,
        [exchange, level, page](SessionClient& client)
        {
            BasicPacket count = MakeLevelCountRequest(level);
            if (Ask(client, count, *exchange))
                exchange->count = ReadLevelCountAnswer(count, level);
            // A server that let the count's answer time run out is not asked again: the player
            // hears within one answer time that it didn't answer.
            if (exchange->count)
            {
                BasicPacket request = MakeLevelPageRequest(level, page);
                if (Ask(client, request, *exchange))
                    exchange->levelPage = ReadLevelPageAnswer(request, level);
            }
            exchange->done = true;
        },
        exchange);
}

bool OnlineScores::TurnPage(HighscoreTable& table, bool forwards)
{
    if (m_pending)
        return false;
    // The page shown stays the current one until the new page is in.
    const int shown = table.GetCurrentPage();
    const int page = forwards ? table.NextPage() : table.PreviousPage();
    table.SetCurrentPage(shown);
    // The first and the last page have nowhere to go that way.
    if (page == shown)
        return false;
    auto exchange = std::make_shared<Exchange>();
    exchange->page = page;
    if (m_shownDaysBack)
    {
        // The day shown, by its number: past midnight the pages still turn through the same day.
        exchange->daysBack = *m_shownDaysBack;
        return StartOne(Request::TurnPage, exchange, MakeDailyPageRequest(m_shownDay, page),
                        [](const BasicPacket& answer, Exchange& into)
                        { into.dailyPage = ReadDailyPageAnswer(answer); });
    }
    const int level = m_shownLevel;
    exchange->level = level;
    return StartOne(Request::TurnPage, exchange, MakeLevelPageRequest(level, page),
                    [level](const BasicPacket& answer, Exchange& into)
                    { into.levelPage = ReadLevelPageAnswer(answer, level); });
}

bool OnlineScores::StartOne(Request kind, const std::shared_ptr<Exchange>& exchange, BasicPacket request,
                            const std::function<void(const BasicPacket& answer, Exchange& into)>& read)
{
    return Start(
        kind,
        [exchange, request, read](SessionClient& client) mutable
        {
            if (Ask(client, request, *exchange))
                read(request, *exchange);
            exchange->done = true;
        },
        exchange);
}

bool OnlineScores::SubmitGame(const Replay& replay, const std::string& typedName)
{
    // A verdict means the token is spent (or the game stored): sending it again would be refused.
    if (m_verdictMessage || m_token.empty())
        return false;
    // The server ranks the game under the name its replay carries: the name the local table
    // records. Sent once without an answer, the game goes again as it went (the server may have
    // ranked it, and tells its rank to that replay only), whatever the name box says now.
    if (m_sentReplay.empty())
    {
        Replay named = replay;
        named.player = HighscoreTable::RecordedName(typedName).substr(0, Replay::MaxNameBytes);
        m_sentReplay = named.Encode();
    }
    const std::string bytes = m_sentReplay;
    auto exchange = std::make_shared<Exchange>();
    const std::vector<char> token = m_token;
    return StartOne(Request::Submit, exchange, MakeGameSubmission(token, bytes),
                    [](const BasicPacket& answer, Exchange& into) { into.verdict = ReadVerdict(answer); });
}

bool OnlineScores::FetchReplay(int rank)
{
    auto exchange = std::make_shared<Exchange>();
    const int level = m_shownLevel;
    exchange->level = level;
    return StartOne(Request::FetchReplay, exchange,
                    m_shownDaysBack ? MakeDailyReplayRequest(m_shownDay, rank) : MakeReplayRequest(level, rank),
                    [](const BasicPacket& answer, Exchange& into) { into.download = ReadReplayAnswer(answer); });
}

std::optional<OnlineScores::Outcome> OnlineScores::Poll(HighscoreTable& table)
{
    if (!m_pending || !m_pending->done)
        return std::nullopt;
    const std::shared_ptr<Exchange> exchange = std::exchange(m_pending, nullptr);
    Outcome outcome;
    outcome.request = exchange->request;
    switch (exchange->request)
    {
    case Request::Submit:
        if (!exchange->verdict)
        {
            // Nothing went out without a connection: the next try takes the name box as it is.
            if (exchange->connectStatus != sf::Socket::Done)
                m_sentReplay.clear();
            outcome.message = FailureMessage(*exchange);
            return outcome;
        }
        outcome.message = m_daily && exchange->verdict->verdict == VERDICT_RANKED
                              ? DailyRankMessage(exchange->verdict->rank)
                              : VerdictMessage(*exchange->verdict);
        // Busy stores nothing and spends nothing, and a game not stored in time may still be:
        // the player may try again (the same replay then learns its rank).
        outcome.succeeded = exchange->verdict->verdict == VERDICT_RANKED;
        if (exchange->verdict->verdict != VERDICT_BUSY && exchange->verdict->verdict != VERDICT_UNAVAILABLE)
            m_verdictMessage = outcome.message;
        return outcome;
    case Request::FetchReplay:
    {
        if (!exchange->download)
        {
            outcome.message = FailureMessage(*exchange);
            return outcome;
        }
        if (exchange->download->status == GAME_STATUS_BUSY)
        {
            outcome.message = BUSY_MESSAGE;
            return outcome;
        }
        if (exchange->download->status != GAME_STATUS_OK)
        {
            outcome.message = ReplayGoneMessage;
            return outcome;
        }
        auto replay = std::make_shared<Replay>();
        std::string error;
        if (!Replay::Decode(exchange->download->bytes, *replay, error))
        {
            outcome.message = DamagedReplayPrefix + error;
            return outcome;
        }
        outcome.replay = std::move(replay);
        outcome.succeeded = true;
        return outcome;
    }
    case Request::DailyStart:
        if (!exchange->daily || exchange->daily->status != GAME_STATUS_OK)
        {
            outcome.message =
                exchange->daily && exchange->daily->status == GAME_STATUS_BUSY ? BUSY_MESSAGE : DailyNeedsServerMessage;
            return outcome;
        }
        m_token.clear();
        m_sentReplay.clear();
        m_verdictMessage.reset();
        m_daily = exchange->daily;
        m_token = m_daily->token;
        m_seed = m_daily->seed;
        outcome.succeeded = true;
        return outcome;
    case Request::OpenDaily:
    case Request::OpenTable:
    case Request::TurnPage:
        break;
    }
    if (exchange->dailyPage)
    {
        if (exchange->request == Request::OpenDaily)
        {
            table.SetOnlineEntryCount(exchange->dailyPage->count);
            table.Save();
        }
        m_shownDaysBack = exchange->daysBack;
        m_shownDay = exchange->dailyPage->day;
        table.SetOnlineTitle(DailyRecord::FormatDay(m_shownDay));
        table.SetCurrentPage(exchange->page);
        LevelPage page;
        page.firstRank = exchange->dailyPage->firstRank;
        page.records = exchange->dailyPage->records;
        PutWorldPage(table, page);
        outcome.succeeded = true;
        return outcome;
    }
    if (!exchange->levelPage)
    {
        outcome.message = FailureMessage(*exchange);
        return outcome;
    }
    if (exchange->request == Request::OpenTable)
    {
        if (exchange->count)
            table.SetOnlineEntryCount(*exchange->count);
        // The online entries are about to replace the table's contents: the local ones go to the
        // file first, and the file is left alone until they are read back.
        table.Save();
        m_shownLevel = exchange->level;
        m_shownDaysBack.reset();
        table.SetOnlineTitle("World");
    }
    table.SetCurrentPage(exchange->page);
    PutWorldPage(table, *exchange->levelPage);
    outcome.succeeded = true;
    return outcome;
}

void OnlineScores::PutWorldPage(HighscoreTable& table, const LevelPage& page)
{
    // The table draws its entries highest first; the rows keep each entry's rank on the server
    // (the order it was sent in) beside it, so that a watch button asks for the right replay.
    struct Ranked
    {
        LevelRecord record;
        int rank;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < page.records.size(); ++i)
        ranked.push_back({page.records[i], page.firstRank + static_cast<int>(i)});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.record.score > b.record.score; });
    if (ranked.size() > static_cast<std::size_t>(HighscoreTable::DefaultPageSize))
        ranked.resize(HighscoreTable::DefaultPageSize);
    std::vector<ScoreRecord> records;
    m_worldRows.clear();
    for (const Ranked& entry : ranked)
    {
        records.push_back({entry.record.score, entry.record.name});
        m_worldRows.push_back({entry.rank, entry.record.hasReplay});
    }
    table.PutOnlinePage(records);
}

void OnlineScores::Abandon()
{
    if (!m_pending)
        return;
    m_pending.reset();
    if (m_worker)
        m_worker->Abandon();
    // An abandoned exchange closes the connection itself; a connect that was abandoned never
    // opened one.
}

void OnlineScores::Disconnect()
{
    if (!m_mayBeConnected)
        return;
    m_mayBeConnected = false;
    Worker().Post(
        [](SessionClient& client)
        {
            if (client.IsConnected())
                client.Disconnect();
        });
}
