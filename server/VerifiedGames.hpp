#ifndef SCORESERVER_VERIFIEDGAMES_HPP
#define SCORESERVER_VERIFIEDGAMES_HPP

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include "net/protocol/PlayLevels.hpp"
#include "server/AddressLimits.hpp"
#include "server/GameMessages.hpp"
#include "server/GameToken.hpp"
#include "server/HandEnvelope.hpp"
#include "server/LevelTables.hpp"
#include "server/StorageWriter.hpp"
#include "server/VerifierPool.hpp"

namespace scoreserver
{

/// Limits and checks of verified games.
struct VerifiedGameSettings
{
    std::int64_t tokenLifetimeMs = 2LL * 3600 * 1000; ///< a game must be submitted within this of its start
    std::size_t perAddress = 2;         ///< games of one address waiting or being played (a /56 4 times, a /48 8 times)
    double answerSeconds = 4.5;         ///< a game not played by then is answered "busy" (the game waits 5 s)
    std::int32_t rulesVersion = 0;      ///< the rules this server plays
    std::uint64_t rulesFingerprint = 0; ///< of the media its verifiers play with; 0: as the first one says
    double storageTimeoutSeconds = 5.0; ///< a game waiting longer for storage is answered 13
    HandEnvelope hands = HandEnvelope::People(); ///< a valid game played outside it is held for review
};

/// The server's side of verified games: hands out game tokens and seeds, plays submitted games
/// again on the verifier pool, and stores and ranks the score it computed itself; serves the
/// per-level tables and the kept replays. A score reaches a table only when its game was started
/// with a token of this group, at its level, with its seed, played no faster than the wall clock
/// allows, and plays again to the result it claims. A valid game whose hand is outside the
/// envelope of people's (HandEnvelope) is stored hidden and answered "held": an operator approves
/// or hides it (greatgulp-server admin review).
///
/// Everything the token and the replay's header can tell is checked before a game is queued for
/// play, the token's use on every server of the group included; a game played again uses its
/// token up whatever the verdict, so one token buys at most one play. A stored game sent again
/// under its token with the very same replay (its first answer lost on the way) is told its rank
/// again without play; any other replay under a used token is "already submitted".
///
/// Runs on the network thread; the pool, the writer, the signer and the limits must outlive it.
class VerifiedGames
{
public:
    using Answer = std::function<void(std::vector<std::uint8_t> frame)>;
    using IsBanned = std::function<bool(const std::string& name)>;

    VerifiedGames(asio::io_context& io, LevelTables& tables, StorageWriter& writer, VerifierPool& pool,
                  const GameTokenSigner& signer, AddressLimits& limits, VerifiedGameSettings settings,
                  IsBanned isBanned);

    /// The answer to a start request: a token and its seed, or busy (the address asked for too
    /// many), or refused (no such level).
    std::vector<std::uint8_t> Start(const AddressLimits::Client& client, std::int32_t level);

    /// Checks and plays a submitted game again; `answer` runs once, on the network thread, with
    /// the verdict. Refusals that need no play are answered before this returns.
    void Submit(const AddressLimits::Client& client, const std::string& peer, const GameRequest& request,
                const Answer& answer);

    /// The answer to a daily start: the day's seed, level and a token good until the day ends (and
    /// a token's lifetime more), or busy, as for Start.
    std::vector<std::uint8_t> StartDaily(const AddressLimits::Client& client);
    /// A page of `day`'s table (each name once, with its best game) and its number of entries;
    /// `day` as DayAsked reads it.
    std::vector<std::uint8_t> DailyPageAnswer(std::int32_t day, std::int32_t firstRank, std::int32_t lastRank);
    std::vector<std::uint8_t> DailyReplayAnswer(std::int32_t day, std::int32_t rank);
    std::size_t DailyReplaySize(std::int32_t day, std::int32_t rank);

    std::vector<std::uint8_t> CountAnswer(std::int32_t level) const;
    std::vector<std::uint8_t> PageAnswer(std::int32_t level, std::int32_t firstRank, std::int32_t lastRank) const;
    std::vector<std::uint8_t> ReplayAnswer(std::int32_t level, std::int32_t rank) const;
    /// Bytes of the replay kept for `rank` of `level` (0 when none is).
    std::size_t ReplaySize(std::int32_t level, std::int32_t rank) const;

    /// Games being played again or stored.
    std::size_t InFlight() const { return m_inFlight; }

    /// The wall clock in milliseconds since 1970, which tokens are dated with (ServerClock).
    static std::int64_t NowMs();
    /// The UTC day it is now; the tables of days no longer kept are forgotten.
    std::int32_t Today();
    /// The day a request names: a day's number, or 0 for today, -1 for yesterday, ...
    std::int32_t DayAsked(std::int32_t day);

    /// The verdicts answered since the last call, by table and code ("verified games: easy 12
    /// ranked, 1 held for review, 3 refused (...), ..., daily 2 ranked, ...; 4 answered busy"),
    /// and starts counting again: for the statistics line.
    std::string TakeStatistics();

private:
    /// A game from its submission to its verdict.
    struct Game
    {
        Game(asio::io_context& io, AddressLimits::Client client_, std::string peer_, Answer answer_)
            : client(std::move(client_))
            , peer(std::move(peer_))
            , answer(std::move(answer_))
            , deadline(io)
        {
        }
        AddressLimits::Client client;
        std::string peer;
        GameTicket ticket;
        std::shared_ptr<const std::vector<std::uint8_t>> replay;
        double playSeconds = 0; ///< as the replay claims: what playing it again will cost
        Answer answer;
        VerifierPool::Id queued = 0; ///< its place in the verifiers' queue, while it waits there
        bool answered = false;
        asio::steady_timer deadline; ///< the verdict is due by then, or "busy"
    };
    using GamePtr = std::shared_ptr<Game>;

    /// What the token and the replay's header tell, before any play.
    Verdict CheckBeforePlay(const GameTicket& ticket, const std::vector<std::uint8_t>& replay, std::int64_t nowMs,
                            double& playSeconds, std::string& name) const;
    /// The networks a client's games are shared fairly among in the verifiers' queue, widest first.
    static std::vector<std::string> QueuePath(const AddressLimits::Client& client);
    /// What a game weighs in that queue: its play time.
    static double QueueCost(const Game& game);
    /// Whether the address and each network it belongs to may have one more game in flight.
    bool MayQueue(const AddressLimits::Client& client) const;
    /// The answer to a game that cannot be played now: "busy", with the seconds to wait.
    void ReplyBusy(Game& game, std::int32_t seconds);
    /// A guess of how long the games queued now will take.
    std::int32_t SecondsToWait() const;
    /// The verdict on a game played again, before anything is stored.
    Verdict Judge(const GameTicket& ticket, const ReplayVerdict& played, std::int64_t nowMs) const;
    void Play(const GamePtr& game);
    void Played(const GamePtr& game, const ReplayVerdict& played);
    void Store(const GamePtr& game, const ReplayVerdict& played);
    /// Hands `entry` to storage. `onTime` runs once: with the writer's answer, or with 0 once the
    /// storage timeout has passed; `settled` runs once storage has finished with it (`inTime`:
    /// onTime had its answer).
    void StoreWithin(NewScore entry, std::function<void(std::int64_t rank)> onTime,
                     std::function<void(std::int64_t rank, bool inTime)> settled);
    /// `reason`: the words the refusal is given with, when not the verdict's own.
    void Reply(Game& game, Verdict verdict, std::int32_t rank = 0, std::int32_t score = 0,
               const char* reason = nullptr);
    /// The answer to a stored game sent again under its token: its rank now, or held still.
    void ReplyAgain(Game& game, std::int64_t rank);
    /// The game was answered "cannot store it now" while storage still holds it.
    void MarkSettling(const GameTicket& ticket);
    void Finish(const AddressLimits::Client& client, const GameTicket& ticket);

    asio::io_context& m_io;
    LevelTables& m_tables;
    StorageWriter& m_writer;
    VerifierPool& m_pool;
    const GameTokenSigner& m_signer;
    AddressLimits& m_limits;
    VerifiedGameSettings m_settings;
    IsBanned m_isBanned;
    /// Games in flight per address and per network it belongs to (AddressLimits' budget keys),
    /// and the nonces of the tokens in flight: a token sent twice at once is refused here before
    /// it is played twice.
    std::unordered_map<std::string, std::size_t> m_perAddress;
    enum class TokenState
    {
        Playing,  ///< its game is being checked, played or stored: a retry is told "busy"
        Settling, ///< answered already (storage did not answer in time) but not settled: the token
                  ///< may be good again soon, so a retry meanwhile is told "busy" too
        Spent,    ///< played and refused: a retry is told "already submitted"
    };
    std::unordered_map<std::string, TokenState> m_noncesInFlight;
    std::size_t m_inFlight = 0;
    /// The verdicts answered since the statistics were last taken, by table: none known yet (0),
    /// the daily games' (1), then each level's (2 for the easiest, in the order of wire::kLevels).
    using VerdictCounts = std::array<std::uint64_t, 16>;
    std::array<VerdictCounts, 2 + wire::kLevelCount> m_verdicts{};
};

} // namespace scoreserver

#endif // SCORESERVER_VERIFIEDGAMES_HPP
