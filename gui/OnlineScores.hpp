#ifndef GREATGULP_ONLINESCORES_HPP
#define GREATGULP_ONLINESCORES_HPP

#include "net/GameMessages.hpp"
#include "net/ScoreMessages.hpp"
#include "net/ScoreRequestWorker.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HighscoreTable;
class SessionClient;
struct Replay;

/// The menus' side of the score server: asks for the seed and token of a game about to start,
/// submits a finished game's replay at most once, and shows the world table of each level page by
/// page with the replays the server kept. The exchanges run on the score client's worker thread:
/// the game goes on drawing and answering the player, and picks the answer up in a later frame
/// with `Poll` (or `SettleStart`), or abandons it. Every request connects first when the client is
/// not connected; a failure leaves the table as it was.
class OnlineScores
{
public:
    /// Shown while a request is out.
    static constexpr const char* ConnectingMessage = "Connecting...";
    /// Shown when no connection could be opened.
    static constexpr const char* UnreachableMessage = UNREACHABLE_MESSAGE;
    /// Shown when a request went out and nothing whole came back in time.
    static constexpr const char* NoAnswerMessage = NO_ANSWER_MESSAGE;
    /// Shown when the server no longer has a replay it listed.
    static constexpr const char* ReplayGoneMessage = "The score server no longer keeps this replay";
    /// Before a fetched replay's one-line fault.
    static constexpr const char* DamagedReplayPrefix = "This replay can't be read: ";
    /// Shown when the daily game cannot start: it is played from the server's seed or not at all.
    static constexpr const char* DailyNeedsServerMessage = "The daily game needs the score server";

    /// The longest a game waits for its seed after the level was picked, loading included: a
    /// server that is down, slow or hostile costs no more than this before the first play step.
    static constexpr float StartWaitSeconds = 1.0f;

    enum class Request
    {
        OpenTable,
        TurnPage,
        Submit,
        FetchReplay,
        DailyStart,
        OpenDaily
    };

    /// What a request came to, once its answer is in (the table already updated).
    struct Outcome
    {
        Request request = Request::OpenTable;
        bool succeeded = false;
        /// The line to show: a failure, or the verdict of a submission; empty otherwise.
        std::string message;
        /// FetchReplay: the replay, decoded, when it succeeded.
        std::shared_ptr<const Replay> replay;
    };

    /// One row of the world page shown: the server's rank of the entry and whether its replay is kept.
    struct WorldRow
    {
        int rank = 0;
        bool hasReplay = false;
    };

    /// The game's client (SessionClient::Instance()) on a worker of its own, both made at the first
    /// request.
    OnlineScores();
    /// Requests to `client`, which must outlive this.
    explicit OnlineScores(SessionClient& client);
    ~OnlineScores();
    OnlineScores(const OnlineScores&) = delete;
    OnlineScores& operator=(const OnlineScores&) = delete;

    /// A game has just ended: its replay has not been submitted yet.
    void NewGame() { m_verdictMessage.reset(); }

    /// True from the start of a menu request until its outcome is polled or it is abandoned.
    bool IsWaiting() const { return m_pending != nullptr; }

    // ---- The start of a game -------------------------------------------------------------------

    /// A game at `level` is about to start: asks the server for its seed and token, and forgets
    /// the token of the last game. Gives up the start asked for before, if any.
    void AskForStart(int level);

    /// True while the start asked for has no answer yet.
    bool IsStartPending() const { return m_start != nullptr; }

    /// Called until it returns true, before the first play step: true once the start is settled,
    /// that is its answer is in, StartWaitSeconds have passed since AskForStart, or `giveUp`.
    /// A start settled without a good answer is abandoned, and the game is played offline.
    bool SettleStart(bool giveUp);

    /// The player's game starts (its start settled): the seed to play it from when the server
    /// handed one out for it, the game then being an online one. Otherwise nothing, and the game
    /// is an offline one (a token of an earlier game is forgotten).
    std::optional<std::uint64_t> BeginGame();

    /// True when the game being played or just ended was started from the server's seed.
    bool HasGameToken() const { return !m_token.empty(); }

    /// Asks for today's daily game: its day, level, seed and token. Its outcome (Poll) succeeds
    /// with the game ready to begin (BeginGame gives its seed) at DailyGame()'s level; otherwise
    /// its message says why (DailyNeedsServerMessage without an answer). Gives up a start asked for.
    bool AskForDaily();
    /// The daily game being played or just ended, nothing for any other game.
    const std::optional<DailyStart>& DailyGame() const { return m_daily; }

    /// The time the last start took to settle.
    sf::Time LastStartWait() const { return m_lastStartWait; }

    // ---- Menu requests ---------------------------------------------------------------------------

    /// Asks for the count of `level`'s world table and its page `page`. Nothing starts (false)
    /// while a request is out.
    bool OpenTable(int level, int page = 1);

    /// Asks for the table of the daily game of the server's today (`daysBack` 0) or yesterday (1),
    /// its count and its page `page`. Nothing starts (false) while a request is out.
    bool OpenDaily(int daysBack, int page = 1);

    /// Asks for the next (`forwards`) or previous page of the table shown in `table`. Nothing
    /// starts (false) while a request is out, or past the first or the last page.
    bool TurnPage(HighscoreTable& table, bool forwards);

    /// Submits the finished game `replay` under the name recorded for `typedName` (the replay's
    /// header carries that name, as the local table does). Nothing starts (false) while a request
    /// is out, without a token (see HasGameToken) or once the game has had its verdict.
    bool SubmitGame(const Replay& replay, const std::string& typedName);

    /// Asks for the replay of the entry at `rank` of the level's table shown.
    bool FetchReplay(int rank);

    /// The outcome of the request out, once its answer is in (or it failed), applied to `table`:
    /// the page of a table just opened replaces the local entries (saved first), a page turned to
    /// replaces the one shown. Nothing while the request is still out, or when there is none.
    std::optional<Outcome> Poll(HighscoreTable& table);

    /// Gives up the menu request out: its answer, whenever it comes, is thrown away, and the table
    /// stays as it was. The connection is closed.
    void Abandon();

    /// Closes the connection (after whatever request is still winding down).
    void Disconnect();

    /// True once this game has had its verdict (ranked or refused for good).
    bool IsSubmitted() const { return m_verdictMessage.has_value(); }
    /// The line of that verdict ("" before it).
    std::string SubmittedMessage() const { return m_verdictMessage.value_or(""); }

    /// The level whose world table is shown or was shown last (2 easy, 3 medium, 4 hard).
    int ShownLevel() const { return m_shownLevel; }
    /// The daily table shown: 0 today, 1 yesterday; nothing when a level's is.
    std::optional<int> ShownDaysBack() const { return m_shownDaysBack; }
    /// The day of the daily table shown (days since 1970-01-01), 0 before one was.
    int ShownDay() const { return m_shownDay; }
    /// The rows of the world page shown, in the order the table draws them.
    const std::vector<WorldRow>& WorldRows() const { return m_worldRows; }

    /// The client's worker is busy (also with an abandoned request winding down).
    bool IsWorkerBusy() const;

    /// What the worker thread fills in; the frame loop reads it once `done` is set.
    struct Exchange;

private:
    bool Start(Request request, ScoreRequestWorker::Job job, const std::shared_ptr<Exchange>& exchange);
    /// Start with a job of one request: its answer (in place of the request) goes to `read`.
    bool StartOne(Request kind, const std::shared_ptr<Exchange>& exchange, BasicPacket request,
                  const std::function<void(const BasicPacket& answer, Exchange& into)>& read);
    ScoreRequestWorker& Worker();
    /// A page as the table takes it: at most a page of entries, highest first, with their rows.
    void PutWorldPage(HighscoreTable& table, const LevelPage& page);

    SessionClient* m_client = nullptr;
    std::unique_ptr<ScoreRequestWorker> m_worker;
    std::shared_ptr<Exchange> m_pending;
    std::optional<std::string> m_verdictMessage;
    /// A request went out since the connection was last closed: it may be open.
    bool m_mayBeConnected = false;

    std::shared_ptr<Exchange> m_start;
    sf::Clock m_startClock;
    sf::Time m_lastStartWait;
    std::vector<char> m_token;
    /// The replay last sent under m_token without a verdict coming back: a retry sends the very
    /// same bytes, which is how the server knows the game it may have ranked meanwhile.
    std::string m_sentReplay;
    std::optional<std::uint64_t> m_seed;

    std::optional<DailyStart> m_daily;

    int m_shownLevel = 3;
    std::optional<int> m_shownDaysBack;
    int m_shownDay = 0;
    std::vector<WorldRow> m_worldRows;
};

#endif
