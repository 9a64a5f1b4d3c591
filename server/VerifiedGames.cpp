#include "server/VerifiedGames.hpp"

#include <algorithm>
#include <climits>
#include <memory>

#include "server/Log.hpp"

namespace scoreserver
{
namespace
{

std::string NonceKey(const GameTicket& ticket)
{
    return std::string(ticket.nonce.begin(), ticket.nonce.end());
}

Verdict FromTokenCheck(GameTokenSigner::Check check)
{
    return check == GameTokenSigner::Check::Expired ? Verdict::TokenExpired : Verdict::BadToken;
}

} // namespace

VerifiedGames::VerifiedGames(LevelTables& tables, StorageWriter& writer, VerifierPool& pool,
                             const GameTokenSigner& signer, AddressLimits& limits, VerifiedGameSettings settings,
                             IsBanned isBanned)
    : m_tables(tables)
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
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<std::uint8_t> VerifiedGames::Start(const AddressLimits::Client& client, std::int32_t level)
{
    if (!IsGameLevel(level))
        return EncodeStartAnswer(GameStatus::Refused, 0, {});
    // A token is what a submission is worth: starts draw on the address's submission budget.
    if (!m_limits.TakeSubmission(client, std::chrono::steady_clock::now()))
        return EncodeStartAnswer(GameStatus::Busy, 0, {});
    GameTicket ticket;
    const std::vector<std::uint8_t> token = m_signer.Issue(level, NowMs(), ticket);
    return EncodeStartAnswer(GameStatus::Ok, ticket.seed, token);
}

void VerifiedGames::Submit(const AddressLimits::Client& client, const std::string& peer, const GameRequest& request,
                           const Answer& answer)
{
    GameTicket ticket;
    const auto check =
        m_signer.Verify(request.token.data(), request.token.size(), NowMs(), m_settings.tokenLifetimeMs, ticket);
    if (check != GameTokenSigner::Check::Valid)
    {
        answer(EncodeVerdict(0, FromTokenCheck(check), 0));
        return;
    }
    if (m_noncesInFlight.count(NonceKey(ticket)) > 0)
    {
        answer(EncodeVerdict(0, Verdict::TokenUsed, 0));
        return;
    }
    std::size_t& ofAddress = m_perAddress[client.key];
    if (ofAddress >= m_settings.perAddress && !client.raised)
    {
        if (ofAddress == 0)
            m_perAddress.erase(client.key);
        answer(EncodeVerdict(0, Verdict::Busy, 0));
        return;
    }
    auto replay = std::make_shared<const std::vector<std::uint8_t>>(request.replay);
    const bool queued = m_pool.TrySubmit(
        VerifyJob{ticket.level, ticket.seed, *replay},
        [this, client, peer, ticket, replay, answer](const ReplayVerdict& played)
        {
            const Verdict verdict = Judge(ticket, played, NowMs());
            if (verdict != Verdict::Ranked)
            {
                if (m_limits.ShouldLog(client, AddressLimits::Limit::Submissions, std::chrono::steady_clock::now()))
                    LogLine("refused a game from " + peer + ": " + VerdictReason(verdict)
                            + " (not logged again for this address for a minute)");
                Finish(client, ticket);
                answer(EncodeVerdict(0, verdict, played.score));
                return;
            }
            Store(ticket, played, replay,
                  [this, client, ticket, answer](std::vector<std::uint8_t> frame)
                  {
                      Finish(client, ticket);
                      answer(std::move(frame));
                  });
        });
    if (!queued)
    {
        if (ofAddress == 0)
            m_perAddress.erase(client.key);
        answer(EncodeVerdict(0, Verdict::Busy, 0));
        return;
    }
    ++ofAddress;
    ++m_inFlight;
    m_noncesInFlight.insert(NonceKey(ticket));
}

Verdict VerifiedGames::Judge(const GameTicket& ticket, const ReplayVerdict& played, std::int64_t nowMs) const
{
    if (played.unavailable)
        return Verdict::Unavailable;
    if (!played.readable)
        return Verdict::Unreadable;
    if (played.rulesVersion != m_settings.rulesVersion)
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

void VerifiedGames::Store(const GameTicket& ticket, const ReplayVerdict& played,
                          std::shared_ptr<const std::vector<std::uint8_t>> replay, const Answer& answer)
{
    NewScore score;
    score.score = played.score;
    score.name = played.name.empty() ? "Player1" : played.name;
    score.level = ticket.level;
    score.nonce.assign(ticket.nonce.begin(), ticket.nonce.end());
    score.replay = std::move(replay);
    const std::int32_t computed = played.score;
    m_writer.Submit(std::move(score),
                    [answer, computed](std::int64_t rank)
                    {
                        if (rank == StorageWriter::kTokenUsed)
                            answer(EncodeVerdict(0, Verdict::TokenUsed, computed));
                        else if (rank <= 0)
                            answer(EncodeVerdict(0, Verdict::Unavailable, computed));
                        else
                            answer(EncodeVerdict(static_cast<std::int32_t>(std::min<std::int64_t>(rank, INT32_MAX)),
                                                 Verdict::Ranked, computed));
                    });
}

void VerifiedGames::Finish(const AddressLimits::Client& client, const GameTicket& ticket)
{
    --m_inFlight;
    m_noncesInFlight.erase(NonceKey(ticket));
    const auto found = m_perAddress.find(client.key);
    if (found != m_perAddress.end() && --found->second == 0)
        m_perAddress.erase(found);
}

std::vector<std::uint8_t> VerifiedGames::CountAnswer(std::int32_t level) const
{
    if (!IsGameLevel(level))
        return EncodeLevelCountAnswer(level, 0);
    const std::int64_t count = m_tables.Table(level).Count();
    return EncodeLevelCountAnswer(level, static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX)));
}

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
            const std::int64_t rank = firstFound + static_cast<std::int64_t>(i);
            const bool kept = rank <= kReplaysKept && m_tables.HasReplay(level, table.IdAt(rank));
            records.push_back(LevelRecord{page[i].score, page[i].name, kept});
        }
    }
    return EncodeLevelPageAnswer(level, static_cast<std::int32_t>(firstFound), records);
}

std::vector<std::uint8_t> VerifiedGames::ReplayAnswer(std::int32_t level, std::int32_t rank) const
{
    const LevelTables::ReplayBytes replay = IsGameLevel(level) ? m_tables.ReplayAt(level, rank) : nullptr;
    if (!replay)
        return EncodeReplayAnswer(GameStatus::Refused, {});
    return EncodeReplayAnswer(GameStatus::Ok, *replay);
}

} // namespace scoreserver
