#include "gui/OnlineScores.hpp"

#include "gui/HighscoreTable.hpp"
#include "net/SessionClient.hpp"

#include <atomic>
#include <utility>
#include <vector>

struct OnlineScores::Exchange
{
    Request request = Request::OpenTable;
    std::atomic<bool> done{false};
    // Written by the worker thread before `done`, read by the frame loop after it.
    sf::Socket::Status connectStatus = sf::Socket::NotReady;
    std::optional<sf::Int32> count;
    std::optional<std::vector<ScoreRecord>> records;
    int page = 1;
    ScoreSubmission submission;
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

bool OnlineScores::OpenTable()
{
    auto exchange = std::make_shared<Exchange>();
    return Start(
        Request::OpenTable,
        [exchange](SessionClient& client)
        {
            BasicPacket count = MakeCountRequest();
            if (Ask(client, count, *exchange))
            {
                exchange->count = ReadAnswerValue(count, PACKET_COUNT_ANSWER);
                BasicPacket page = MakePageRequest(1);
                if (Ask(client, page, *exchange))
                    exchange->records = ReadPageAnswer(page);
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
    auto exchange = std::make_shared<Exchange>();
    exchange->page = page;
    return Start(
        Request::TurnPage,
        [exchange, page](SessionClient& client)
        {
            BasicPacket request = MakePageRequest(page);
            if (Ask(client, request, *exchange))
                exchange->records = ReadPageAnswer(request);
            exchange->done = true;
        },
        exchange);
}

bool OnlineScores::Submit(int finalScore, const std::string& typedName)
{
    // A rank answer means the server has stored the score: sending it again would list it twice.
    if (m_rankMessage)
        return false;
    const std::string name = HighscoreTable::RecordedName(typedName);
    auto exchange = std::make_shared<Exchange>();
    return Start(
        Request::Submit,
        [exchange, finalScore, name](SessionClient& client)
        {
            exchange->connectStatus = client.Connect();
            exchange->submission = client.SubmitScore(exchange->connectStatus, finalScore, name);
            exchange->done = true;
        },
        exchange);
}

std::optional<OnlineScores::Outcome> OnlineScores::Poll(HighscoreTable& table)
{
    if (!m_pending || !m_pending->done)
        return std::nullopt;
    const std::shared_ptr<Exchange> exchange = std::exchange(m_pending, nullptr);
    Outcome outcome;
    outcome.request = exchange->request;
    if (exchange->request == Request::Submit)
    {
        outcome.message = SubmissionMessage(exchange->submission);
        outcome.succeeded = exchange->submission.rank.has_value();
        if (outcome.succeeded)
            m_rankMessage = outcome.message;
        return outcome;
    }
    if (exchange->connectStatus != sf::Socket::Done)
    {
        outcome.message = UnreachableMessage;
        return outcome;
    }
    if (!exchange->records)
    {
        outcome.message = NoAnswerMessage;
        return outcome;
    }
    if (exchange->request == Request::OpenTable)
    {
        if (exchange->count)
            table.SetOnlineEntryCount(*exchange->count);
        // The online entries are about to replace the table's contents: the local ones go to the
        // file first, and the file is left alone until they are read back.
        table.Save();
    }
    table.SetCurrentPage(exchange->page);
    table.PutOnlinePage(*exchange->records);
    outcome.succeeded = true;
    return outcome;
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
