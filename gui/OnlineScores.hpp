#ifndef GREATGULP_ONLINESCORES_HPP
#define GREATGULP_ONLINESCORES_HPP

#include "net/ScoreMessages.hpp"
#include "net/ScoreRequestWorker.hpp"

#include <memory>
#include <optional>
#include <string>

class HighscoreTable;
class SessionClient;

/// The menus' side of the score server: opens the online table in the highscore table, steps
/// through its pages, and submits a finished game's score at most once. The exchanges run on the
/// score client's worker thread, one request at a time: the menus start one, go on drawing and
/// answering the player, and pick the answer up in a later frame with `Poll`, or abandon it. Every
/// request connects first when the client is not connected; a failure leaves the table as it was.
class OnlineScores
{
public:
    /// Shown while a request is out.
    static constexpr const char* ConnectingMessage = "Connecting...";
    /// Shown when no connection could be opened.
    static constexpr const char* UnreachableMessage = UNREACHABLE_MESSAGE;
    /// Shown when a request went out and nothing whole came back in time.
    static constexpr const char* NoAnswerMessage = NO_ANSWER_MESSAGE;

    enum class Request
    {
        OpenTable,
        TurnPage,
        Submit
    };

    /// What a request came to, once its answer is in (the table already updated).
    struct Outcome
    {
        Request request = Request::OpenTable;
        bool succeeded = false;
        /// The line to show: a failure, or the rank of a submission; empty otherwise.
        std::string message;
    };

    /// The game's client (SessionClient::Instance()) on a worker of its own, both made at the first
    /// request.
    OnlineScores();
    /// Requests to `client`, which must outlive this.
    explicit OnlineScores(SessionClient& client);
    ~OnlineScores();
    OnlineScores(const OnlineScores&) = delete;
    OnlineScores& operator=(const OnlineScores&) = delete;

    /// A game has just ended: its score has not been submitted yet.
    void NewGame() { m_rankMessage.reset(); }

    /// True from the start of a request until its outcome is polled or it is abandoned.
    bool IsWaiting() const { return m_pending != nullptr; }

    /// Asks for the online entry count and page 1. Nothing starts (false) while a request is out.
    bool OpenTable();

    /// Asks for the next (`forwards`) or previous page of the online table shown in `table`,
    /// wrapping around. Nothing starts (false) while a request is out.
    bool TurnPage(HighscoreTable& table, bool forwards);

    /// Submits `finalScore` under the name recorded for `typedName`. Nothing starts (false) while a
    /// request is out or once the score has been answered with a rank (see SubmittedMessage).
    bool Submit(int finalScore, const std::string& typedName);

    /// The outcome of the request out, once its answer is in (or it failed), applied to `table`:
    /// page 1 of a table just opened replaces the local entries (saved first), a page turned to
    /// replaces the one shown. Nothing while the request is still out, or when there is none.
    std::optional<Outcome> Poll(HighscoreTable& table);

    /// Gives up the request out: its answer, whenever it comes, is thrown away, and the table stays
    /// as it was. The connection is closed.
    void Abandon();

    /// Closes the connection (after whatever request is still winding down).
    void Disconnect();

    /// True once this game's score has been answered with a rank.
    bool IsSubmitted() const { return m_rankMessage.has_value(); }
    /// The line of that answer ("" before it).
    std::string SubmittedMessage() const { return m_rankMessage.value_or(""); }

    /// The client's worker is busy (also with an abandoned request winding down).
    bool IsWorkerBusy() const;

    /// What the worker thread fills in; the frame loop reads it once `done` is set.
    struct Exchange;

private:
    bool Start(Request request, ScoreRequestWorker::Job job, const std::shared_ptr<Exchange>& exchange);
    ScoreRequestWorker& Worker();

    SessionClient* m_client = nullptr;
    std::unique_ptr<ScoreRequestWorker> m_worker;
    std::shared_ptr<Exchange> m_pending;
    std::optional<std::string> m_rankMessage;
    /// A request went out since the connection was last closed: it may be open.
    bool m_mayBeConnected = false;
};

#endif
