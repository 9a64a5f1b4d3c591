#include "server/VerifiedGames.hpp"

#include <algorithm>
#include <climits>
#include <memory>

#include <asio/steady_timer.hpp>

#include "server/DailyGame.hpp"
#include "server/Log.hpp"
#include "server/ReplayHeader.hpp"

namespace scoreserver
{
namespace
{

// The nonce's raw bytes as a map key, zero bytes included; it is not text to print.
std::string NonceKey(const GameTicket& ticket)
{
    return std::string(ticket.nonce.begin(), ticket.nonce.end());
}

// For checks that failed: call it with anything but Valid, which would come out as BadToken here.
Verdict FromTokenCheck(GameTokenSigner::Check check)
{
    return check == GameTokenSigner::Check::Expired ? Verdict::TokenExpired : Verdict::BadToken;
}

/// The words a refusal is given with, where they are not the verdict's own: a name of good
/// letters refused as bad is a banned one (the same code, so older games still understand it).
const char* ReasonFor(Verdict verdict, const std::string& name)
{
    return verdict == Verdict::BadName && IsValidName(name) ? "this name is not allowed here" : nullptr;
}

/// Where the statistics count the verdicts of a table: 0 for games refused before their level was
/// known, 1 for the daily games, 2 on for the levels.
constexpr std::size_t NoLevelSlot = 0;
constexpr std::size_t DailySlot = 1;
std::size_t LevelSlot(std::int32_t level)
{
    return 2 + static_cast<std::size_t>(wire::LevelIndex(level));
}

/// The statistics line's name of a slot.
const char* TableName(std::size_t slot)
{
    if (slot == NoLevelSlot)
        return "no level";
    if (slot == DailySlot)
        return "daily";
    return slot - 2 < static_cast<std::size_t>(wire::kLevelCount) ? wire::kLevels[slot - 2].name : "?";
}

} // namespace

// Keeps references to the services but owns its settings and isBanned. An empty isBanned is
// allowed and means that no name is banned.
VerifiedGames::VerifiedGames(asio::io_context& io, LevelTables& tables, StorageWriter& writer, VerifierPool& pool,
                             const GameTokenSigner& signer, AddressLimits& limits, VerifiedGameSettings settings,
                             IsBanned isBanned)
    : m_io(io)
    , m_tables(tables)
    , m_writer(writer)
    , m_pool(pool)
    , m_signer(signer)
    , m_limits(limits)
    , m_settings(settings)
    , m_isBanned(std::move(isBanned))
{
}

std::int64_t VerifiedGames::NowMs()
{
    return ServerClock::NowMs();
}

std::int32_t VerifiedGames::Today()
{
    const std::int32_t today = DayOf(NowMs());
    m_tables.SetToday(today);
    return today;
}

std::vector<std::uint8_t> VerifiedGames::StartDaily(const AddressLimits::Client& client)
{
    if (!m_limits.TakeSubmission(client, std::chrono::steady_clock::now()))
        return EncodeDailyStartAnswer(GameStatus::Busy, {});
    const std::int64_t now = NowMs();
    Today();
    GameTicket ticket;
    DailyStart start;
    start.token = m_signer.IssueDaily(now, ticket);
    start.day = DayOf(now);
    start.level = ticket.level;
    start.seed = ticket.seed;
    start.secondsLeft = static_cast<std::int32_t>((DayEndMs(start.day) - now + 999) / 1000);
    return EncodeDailyStartAnswer(GameStatus::Ok, start);
}

std::int32_t VerifiedGames::DayAsked(std::int32_t day)
{
    const std::int32_t today = Today();
    // 0 and the days before it count back from today: a player whose clock is wrong sees the
    // server's today.
    return day <= 0 && day > -today ? today + day : day;
}

std::vector<std::uint8_t> VerifiedGames::DailyPageAnswer(std::int32_t day, std::int32_t firstRank,
                                                         std::int32_t lastRank)
{
    day = DayAsked(day);
    const std::int32_t table = DailyTableNumber(day);
    std::vector<LevelRecord> records;
    std::int64_t firstFound = 0;
    const DailyTable* daily = day >= 0 ? m_tables.Daily(day) : nullptr;
    if (daily == nullptr)
        return EncodeDailyPageAnswer(day, 0, 0, records);
    const ScoreTable& shown = daily->Shown();
    const std::vector<ScoreRecord> page = shown.Page(firstRank, lastRank, kMaxPageRecords, firstFound);
    for (std::size_t i = 0; i < page.size(); ++i)
    {
        const std::int64_t rank = firstFound + static_cast<std::int64_t>(i);
        const bool kept = rank <= kReplaysKept && m_tables.HasReplay(table, shown.IdAt(rank));
        records.push_back(LevelRecord{page[i].score, page[i].name, kept});
    }
    return EncodeDailyPageAnswer(day, static_cast<std::int32_t>(std::min<std::int64_t>(shown.Count(), INT32_MAX)),
                                 static_cast<std::int32_t>(firstFound), records);
}

std::vector<std::uint8_t> VerifiedGames::DailyReplayAnswer(std::int32_t day, std::int32_t rank)
{
    day = DayAsked(day);
    const LevelTables::ReplayBytes replay = day >= 0 ? m_tables.ReplayAt(DailyTableNumber(day), rank) : nullptr;
    if (!replay)
        return EncodeReplayAnswer(GameStatus::Refused, {});
    return EncodeReplayAnswer(GameStatus::Ok, *replay);
}

std::size_t VerifiedGames::DailyReplaySize(std::int32_t day, std::int32_t rank)
{
    day = DayAsked(day);
    const LevelTables::ReplayBytes replay = day >= 0 ? m_tables.ReplayAt(DailyTableNumber(day), rank) : nullptr;
    return replay ? replay->size() : 0;
}

std::vector<std::uint8_t> VerifiedGames::Start(const AddressLimits::Client& client, std::int32_t level)
{
    // Tested before the budget, so a request for an unknown level costs the address nothing.
    if (!IsGameLevel(level))
        return EncodeStartAnswer(GameStatus::Refused, 0, {});
    // A token is what a submission is worth: starts draw on the address's submission budget.
    if (!m_limits.TakeSubmission(client, std::chrono::steady_clock::now()))
        return EncodeStartAnswer(GameStatus::Busy, 0, {});
    // Issue fills in the ticket, whose seed goes out beside the token. Nothing is remembered here:
    // Submit gets the ticket back from the token itself.
    GameTicket ticket;
    const std::vector<std::uint8_t> token = m_signer.Issue(level, NowMs(), ticket);
    return EncodeStartAnswer(GameStatus::Ok, ticket.seed, token);
}

void VerifiedGames::Submit(const AddressLimits::Client& client, const std::string& peer, const GameRequest& request,
                           const Answer& answer)
{
    auto game = std::make_shared<Game>(m_io, client, peer, answer);
    // Every submission draws on the address's budget, whatever becomes of it.
    if (!m_limits.TakeSubmission(client, std::chrono::steady_clock::now()))
    {
        ReplyBusy(*game, static_cast<std::int32_t>(m_limits.Settings().submitIntervalSeconds + 1));
        return;
    }
    const auto check =
        m_signer.Verify(request.token.data(), request.token.size(), NowMs(), m_settings.tokenLifetimeMs, game->ticket);
    if (check != GameTokenSigner::Check::Valid)
    {
        Reply(*game, FromTokenCheck(check));
        return;
    }
    if (const auto inFlight = m_noncesInFlight.find(NonceKey(game->ticket)); inFlight != m_noncesInFlight.end())
    {
        // Its first submission is still being played or stored, and may yet end busy with the
        // token good: this one waits for that.
        if (inFlight->second == TokenState::Spent)
            Reply(*game, Verdict::TokenUsed);
        else
            ReplyBusy(*game, SecondsToWait());
        return;
    }
    std::string name;
    const Verdict early = CheckBeforePlay(game->ticket, request.replay, NowMs(), game->playSeconds, name);
    if (early != Verdict::Ranked)
    {
        Reply(*game, early, 0, 0, ReasonFor(early, name));
        return;
    }
    // Until a verifier has read the rules (the first seconds after a start) no game can be played.
    if (m_pool.Ready() == 0 || !MayQueue(client) || m_pool.Refuses(QueuePath(client), QueueCost(*game)))
    {
        ReplyBusy(*game, SecondsToWait());
        return;
    }
    for (const AddressLimits::Budget& budget : client.budgets)
        ++m_perAddress[budget.key];
    ++m_inFlight;
    m_noncesInFlight[NonceKey(game->ticket)] = TokenState::Playing;
    game->replay = std::make_shared<const std::vector<std::uint8_t>>(request.replay);

    // The verdict is due within the game's wait for it: a game still queued by then is taken
    // back and answered "busy", its token good for the retry.
    game->deadline.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_settings.answerSeconds)));
    game->deadline.async_wait(
        [this, game](const asio::error_code& error)
        {
            if (error || game->answered || game->queued == 0)
                return;
            if (m_pool.Cancel(game->queued))
            {
                game->queued = 0;
                Finish(game->client, game->ticket);
            }
            else
            {
                // Being played: a refusal will still spend the token, a rank is not kept (the
                // player was told to try again, and the retry is played and ranked).
                MarkSettling(game->ticket);
            }
            ReplyBusy(*game, SecondsToWait());
        });

    // Whether a server of the group took the token already (ranked or played): asked of the
    // store, which every server writes the used tokens to. The same game sent again (its first
    // answer lost on the way) is told its rank again.
    NewScore probe;
    probe.nonce.assign(game->ticket.nonce.begin(), game->ticket.nonce.end());
    probe.replayHash = ReplayHash(*game->replay);
    probe.use = NewScore::TokenUse::Check;
    StoreWithin(
        std::move(probe),
        [this, game](std::int64_t rank)
        {
            if (rank == StorageWriter::kTokenFree)
                Play(game);
            else if (rank == StorageWriter::kTokenUsed)
                Reply(*game, Verdict::TokenUsed);
            else if (rank > 0 || rank == StorageWriter::kHeld)
                ReplyAgain(*game, rank);
            else
            {
                MarkSettling(game->ticket);
                Reply(*game, Verdict::Unavailable);
            }
        },
        [this, game](std::int64_t rank, bool inTime)
        {
            if (!inTime || rank != StorageWriter::kTokenFree)
                Finish(game->client, game->ticket);
        });
}

std::vector<std::string> VerifiedGames::QueuePath(const AddressLimits::Client& client)
{
    // Fair among networks: an IPv6 player's /48, then /56, then /64; an IPv4 address alone.
    std::vector<std::string> path;
    // The budgets are listed narrowest first and the queue wants the widest first, hence the
    // backward walk.
    for (auto it = client.budgets.rbegin(); it != client.budgets.rend(); ++it)
        path.push_back(it->key);
    return path;
}

double VerifiedGames::QueueCost(const Game& game)
{
    return std::max(1.0, game.playSeconds);
}

// Each budget has its own ceiling, perAddress times its share, and one full budget is enough to
// refuse. With perAddress 2 and a share of 4, a network with 8 games in flight gets no ninth.
// Raised clients skip these ceilings but not the pool's own limit.
bool VerifiedGames::MayQueue(const AddressLimits::Client& client) const
{
    if (client.raised)
        return true;
    for (const AddressLimits::Budget& budget : client.budgets)
    {
        const auto found = m_perAddress.find(budget.key);
        if (found != m_perAddress.end() && found->second >= m_settings.perAddress * budget.share)
            return false;
    }
    return true;
}

std::int32_t VerifiedGames::SecondsToWait() const
{
    const double queued = static_cast<double>(m_pool.InFlight() + 1);
    const double seconds =
        queued * m_pool.SecondsPerGame() / static_cast<double>(std::max<std::size_t>(1, m_pool.Threads()));
    return static_cast<std::int32_t>(std::clamp(seconds + 1.0, 1.0, 60.0));
}

void VerifiedGames::Play(const GamePtr& game)
{
    if (game->answered)
        return;
    // The deadline handler does nothing while queued is 0, so a deadline that passed during the
    // probe has to be noticed here.
    if (std::chrono::steady_clock::now() >= game->deadline.expiry())
    {
        // Storage took the game's whole wait to say its token is free: too late to play it now.
        Finish(game->client, game->ticket);
        ReplyBusy(*game, SecondsToWait());
        return;
    }
    // The pool posts both callbacks to the io_context, so neither can run before queued holds the
    // id, even if the game is played at once.
    game->queued = m_pool.TrySubmit(
        VerifyJob{game->ticket.level, game->ticket.seed, *game->replay}, QueuePath(game->client), QueueCost(*game),
        [this, game](const ReplayVerdict& played)
        {
            // Cleared first, so that a deadline firing while the result is being stored leaves the
            // game alone.
            game->queued = 0;
            Played(game, played);
        },
        [this, game]
        {
            // Another network's game took its place in the full queue: the token stays good.
            if (game->queued == 0)
                return;
            // The deadline may have answered between the push-out and this callback. The game is
            // still finished here, and the second busy answer is then dropped by Reply.
            game->queued = 0;
            Finish(game->client, game->ticket);
            ReplyBusy(*game, SecondsToWait());
        });
    // An id of 0 means the pool kept nothing and will call nothing back.
    if (game->queued == 0)
    {
        Finish(game->client, game->ticket);
        ReplyBusy(*game, SecondsToWait());
    }
}

void VerifiedGames::Played(const GamePtr& game, const ReplayVerdict& played)
{
    const Verdict verdict = Judge(game->ticket, played, NowMs());
    if (game->answered && (verdict == Verdict::Ranked || verdict == Verdict::Unavailable))
    {
        Finish(game->client, game->ticket); // answered "busy" at its deadline: the token stays good
        return;
    }
    if (verdict == Verdict::Ranked)
    {
        Store(game, played);
        return;
    }
    const char* reason = ReasonFor(verdict, played.name);
    if (m_limits.ShouldLog(game->client, AddressLimits::Limit::Submissions, std::chrono::steady_clock::now()))
        LogLine("refused a game from " + game->peer + ": " + (reason != nullptr ? reason : VerdictReason(verdict))
                + (played.error.empty() ? "" : " (" + played.error + ")")
                + " (not logged again for this address for a minute)");
    Reply(*game, verdict, 0, played.score, reason);
    if (verdict == Verdict::Unavailable)
    {
        Finish(game->client, game->ticket); // nothing was played: the token stays good
        return;
    }
    // Played and refused: the token is used up on every server of the group. It stays in flight
    // here until the store has it, so that it is not played twice meanwhile.
    m_noncesInFlight[NonceKey(game->ticket)] = TokenState::Spent;
    NewScore spent;
    spent.nonce.assign(game->ticket.nonce.begin(), game->ticket.nonce.end());
    spent.use = NewScore::TokenUse::Spend;
    m_writer.Submit(std::move(spent), [this, game](std::int64_t) { Finish(game->client, game->ticket); });
}

Verdict VerifiedGames::CheckBeforePlay(const GameTicket& ticket, const std::vector<std::uint8_t>& replay,
                                       std::int64_t nowMs, double& playSeconds, std::string& name) const
{
    ReplayHeader header;
    if (!ReplayHeader::Read(replay, header))
        return Verdict::Unreadable;
    playSeconds = header.PlaySeconds();
    name = header.name;
    if (!header.KnownFormat() || header.rulesVersion != m_settings.rulesVersion)
        return Verdict::UnknownRules;
    // Recorded with other media than the verifiers': played here, it would not be the game played.
    const std::uint64_t fingerprint =
        m_settings.rulesFingerprint != 0 ? m_settings.rulesFingerprint : m_pool.RulesFingerprint();
    if (header.rulesFingerprint != 0 && fingerprint != 0 && header.rulesFingerprint != fingerprint)
        return Verdict::UnknownRules;
    if (header.level != ticket.level)
        return Verdict::WrongLevel;
    if (header.seed != ticket.seed)
        return Verdict::WrongSeed;
    if (!IsValidName(header.name) || (m_isBanned && m_isBanned(header.name)))
        return Verdict::BadName;
    // The game the replay claims cannot have lasted longer than the time since its token came.
    const double wallSeconds = static_cast<double>(nowMs - ticket.issuedAtMs + kClockLeewayMs) / 1000.0;
    if (header.PlaySeconds() > wallSeconds)
        return Verdict::TooFast;
    return Verdict::Ranked;
}

// Repeats the header's checks on what the verifier reports, and adds whether the play matched. The
// first failing test names the verdict, so unavailable comes first: without a play the other
// fields say nothing about the game.
Verdict VerifiedGames::Judge(const GameTicket& ticket, const ReplayVerdict& played, std::int64_t nowMs) const
{
    if (played.unavailable)
        return Verdict::Unavailable;
    if (!played.readable)
        return Verdict::Unreadable;
    if (played.otherRules || played.rulesVersion != m_settings.rulesVersion)
        return Verdict::UnknownRules;
    if (played.level != ticket.level)
        return Verdict::WrongLevel;
    if (played.seed != ticket.seed)
        return Verdict::WrongSeed;
    if (!played.matches)
        return Verdict::Mismatch;
    // The game cannot have lasted longer than the time since its token was issued.
    const double wallSeconds = static_cast<double>(nowMs - ticket.issuedAtMs + kClockLeewayMs) / 1000.0;
    if (played.playSeconds > wallSeconds)
        return Verdict::TooFast;
    if (!IsValidName(played.name) || (m_isBanned && m_isBanned(played.name)))
        return Verdict::BadName;
    return Verdict::Ranked;
}

void VerifiedGames::Store(const GamePtr& game, const ReplayVerdict& played)
{
    NewScore score;
    score.score = played.score;
    score.name = played.name.empty() ? "Player1" : played.name;
    // A daily game goes to its day's table, never to its level's.
    score.level = game->ticket.daily ? DailyTableNumber(DayOf(game->ticket.issuedAtMs)) : game->ticket.level;
    score.nonce.assign(game->ticket.nonce.begin(), game->ticket.nonce.end());
    score.replay = game->replay;
    score.replayHash = ReplayHash(*game->replay);
    score.hand = played.hand;
    score.heldReason = m_settings.hands.Outside(played.hand);
    score.held = !score.heldReason.empty();
    if (score.held && m_limits.ShouldLog(game->client, AddressLimits::Limit::Held, std::chrono::steady_clock::now()))
        LogLine("holding a game of " + score.name + " from " + game->peer + " for review: " + score.heldReason
                + " (not logged again for this address for a minute)");
    const std::int32_t computed = played.score;
    StoreWithin(
        std::move(score),
        [this, game, computed](std::int64_t rank)
        {
            if (rank == StorageWriter::kTokenUsed)
                Reply(*game, Verdict::TokenUsed, 0, computed);
            else if (rank == StorageWriter::kHeld)
                Reply(*game, Verdict::Held, 0, computed);
            else if (rank <= 0)
            {
                MarkSettling(game->ticket);
                Reply(*game, Verdict::Unavailable, 0, computed);
            }
            else
                Reply(*game, Verdict::Ranked, static_cast<std::int32_t>(std::min<std::int64_t>(rank, INT32_MAX)),
                      computed);
        },
        [this, game](std::int64_t, bool) { Finish(game->client, game->ticket); });
}

// Races a timer against the writer; whichever comes first sets answered and runs onTime. The
// writer's callback runs settled in both cases, after onTime, so a game is released only once
// storage is through with it.
void VerifiedGames::StoreWithin(NewScore entry, std::function<void(std::int64_t rank)> onTime,
                                std::function<void(std::int64_t rank, bool inTime)> settled)
{
    struct Wait
    {
        explicit Wait(asio::io_context& io)
            : timer(io)
        {
        }
        asio::steady_timer timer;
        bool answered = false;
    };
    auto wait = std::make_shared<Wait>(m_io);
    // Shared, because the timer's handler and the writer's callback both need the same function.
    auto onTimeShared = std::make_shared<std::function<void(std::int64_t)>>(std::move(onTime));
    wait->timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_settings.storageTimeoutSeconds)));
    wait->timer.async_wait(
        [wait, onTimeShared](const asio::error_code& error)
        {
            if (error || wait->answered)
                return;
            // The store may still finish later; until then the game stays in flight.
            wait->answered = true;
            (*onTimeShared)(0);
        });
    m_writer.Submit(std::move(entry),
                    [wait, onTimeShared, settled = std::move(settled)](std::int64_t rank)
                    {
                        const bool inTime = !wait->answered;
                        wait->answered = true;
                        // Cancelling cannot recall a handler already queued as expired; the
                        // answered flag, set just before, stops that one.
                        wait->timer.cancel();
                        if (inTime)
                            (*onTimeShared)(rank);
                        settled(rank, inTime);
                    });
}

void VerifiedGames::Reply(Game& game, Verdict verdict, std::int32_t rank, std::int32_t score, const char* reason)
{
    if (game.answered)
        return;
    game.answered = true;
    game.deadline.cancel();
    const std::size_t table = game.ticket.daily                ? DailySlot
                              : IsGameLevel(game.ticket.level) ? LevelSlot(game.ticket.level)
                                                               : NoLevelSlot;
    ++m_verdicts[table][static_cast<std::size_t>(verdict)];
    game.answer(EncodeVerdict(rank, verdict, score, reason));
}

void VerifiedGames::ReplyAgain(Game& game, std::int64_t rank)
{
    // The game played to the score its replay claims when it was stored.
    ReplayHeader header;
    const std::int32_t score = ReplayHeader::Read(*game.replay, header) ? header.finalScore : 0;
    if (rank == StorageWriter::kHeld)
        Reply(game, Verdict::Held, 0, score);
    else
        Reply(game, Verdict::Ranked, static_cast<std::int32_t>(std::min<std::int64_t>(rank, INT32_MAX)), score);
}

void VerifiedGames::ReplyBusy(Game& game, std::int32_t seconds)
{
    // A busy verdict's score field holds the seconds to wait before submitting again.
    Reply(game, Verdict::Busy, 0, seconds);
}

void VerifiedGames::MarkSettling(const GameTicket& ticket)
{
    const auto found = m_noncesInFlight.find(NonceKey(ticket));
    if (found != m_noncesInFlight.end())
        found->second = TokenState::Settling;
}

std::string VerifiedGames::TakeStatistics()
{
    std::string line;
    std::uint64_t busy = 0;
    // The levels' first, then the daily games', then those of no level.
    std::vector<std::size_t> slots;
    for (const wire::LevelInfo& level : wire::kLevels)
        slots.push_back(LevelSlot(level.number));
    slots.push_back(DailySlot);
    slots.push_back(NoLevelSlot);
    for (const std::size_t level : slots)
    {
        const VerdictCounts& counts = m_verdicts[level];
        busy += counts[static_cast<std::size_t>(Verdict::Busy)];
        std::uint64_t refused = 0;
        std::string reasons;
        for (std::size_t code = 1; code < counts.size(); ++code)
        {
            const auto verdict = static_cast<Verdict>(code);
            if (counts[code] == 0 || verdict == Verdict::Held || verdict == Verdict::Busy)
                continue;
            refused += counts[code];
            reasons += (reasons.empty() ? "" : ", ") + std::to_string(counts[code]) + " " + VerdictReason(verdict);
        }
        const std::uint64_t ranked = counts[static_cast<std::size_t>(Verdict::Ranked)];
        const std::uint64_t held = counts[static_cast<std::size_t>(Verdict::Held)];
        if (level == NoLevelSlot && refused == 0)
            continue;
        line += std::string(line.empty() ? "" : ", ") + TableName(level) + " " + std::to_string(ranked) + " ranked, "
                + std::to_string(held) + " held for review, " + std::to_string(refused) + " refused";
        if (!reasons.empty())
            line += " (" + reasons + ")";
    }
    line = "verified games: " + line + "; " + std::to_string(busy) + " answered busy";
    m_verdicts = {};
    return line;
}

// Undoes what Submit counted. It must run once per admitted game: m_inFlight is unsigned and would
// wrap around on a second call. Entries that reach 0 are erased, so the map holds just the
// addresses with games in flight.
void VerifiedGames::Finish(const AddressLimits::Client& client, const GameTicket& ticket)
{
    --m_inFlight;
    m_noncesInFlight.erase(NonceKey(ticket));
    for (const AddressLimits::Budget& budget : client.budgets)
    {
        const auto found = m_perAddress.find(budget.key);
        if (found != m_perAddress.end() && --found->second == 0)
            m_perAddress.erase(found);
    }
}

std::vector<std::uint8_t> VerifiedGames::CountAnswer(std::int32_t level) const
{
    if (!IsGameLevel(level))
        return EncodeLevelCountAnswer(level, 0);
    const std::int64_t count = m_tables.Table(level).Count();
    return EncodeLevelCountAnswer(level, static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX)));
}

// An unknown level gives an empty page with first rank 0.
std::vector<std::uint8_t> VerifiedGames::PageAnswer(std::int32_t level, std::int32_t firstRank,
                                                    std::int32_t lastRank) const
{
    std::vector<LevelRecord> records;
    std::int64_t firstFound = 0;
    if (IsGameLevel(level))
    {
        const ScoreTable& table = m_tables.Table(level);
        const std::vector<ScoreRecord> page = table.Page(firstRank, lastRank, kMaxPageRecords, firstFound);
        for (std::size_t i = 0; i < page.size(); ++i)
        {
            // Page sets firstFound to the rank of its first record: with 11 there, the record at
            // index 2 has rank 13. Ranks beyond kReplaysKept skip the replay lookup.
            const std::int64_t rank = firstFound + static_cast<std::int64_t>(i);
            const bool kept = rank <= kReplaysKept && m_tables.HasReplay(level, table.IdAt(rank));
            records.push_back(LevelRecord{page[i].score, page[i].name, kept});
        }
    }
    return EncodeLevelPageAnswer(level, static_cast<std::int32_t>(firstFound), records);
}

// An unknown level and a rank without a kept replay both come out as null here, and get the same
// refusal.
std::vector<std::uint8_t> VerifiedGames::ReplayAnswer(std::int32_t level, std::int32_t rank) const
{
    const LevelTables::ReplayBytes replay = IsGameLevel(level) ? m_tables.ReplayAt(level, rank) : nullptr;
    if (!replay)
        return EncodeReplayAnswer(GameStatus::Refused, {});
    return EncodeReplayAnswer(GameStatus::Ok, *replay);
}

std::size_t VerifiedGames::ReplaySize(std::int32_t level, std::int32_t rank) const
{
    const LevelTables::ReplayBytes replay = IsGameLevel(level) ? m_tables.ReplayAt(level, rank) : nullptr;
    return replay ? replay->size() : 0;
}

} // namespace scoreserver
