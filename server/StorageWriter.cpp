#include "server/StorageWriter.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include <asio/post.hpp>

#include "server/Log.hpp"

namespace scoreserver
{
namespace
{

using Clock = std::chrono::steady_clock;
// How long the writer looks out for the next submission before it sleeps, after storing some. A
// client that submits again as soon as it has its answer is back within a few tens of
// microseconds; catching it awake saves the wake-up, a good share of an answer's latency.
constexpr std::chrono::microseconds kStayAwake(100);

} // namespace

// The thread starts in the last initializer, and m_thread is also the last member declared, so Run
// finds every other member constructed. A member declared after it could be used before it exists.
StorageWriter::StorageWriter(ScoreStore& store, LevelTables& tables, asio::io_context& io,
                             std::chrono::milliseconds pollInterval)
    : m_store(store)
    , m_tables(tables)
    , m_io(io)
    , m_pollInterval(pollInterval)
    , m_lastRead(tables.LastId())
    , m_thread([this] { Run(); })
{
}

StorageWriter::~StorageWriter()
{
    Stop();
}

// The flag changes under the same lock as the queue, so the two agree whenever the mutex is free.
// Notifying after the unlock lets the woken writer take the mutex at once. Call it before Stop:
// once the thread has ended, nothing empties the queue.
void StorageWriter::Submit(NewScore score, Done done)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(Pending{std::move(score), std::move(done)});
        m_queued.store(true, std::memory_order_release);
    }
    m_wake.notify_one();
}

void StorageWriter::FollowModeration(std::int64_t after, ApplyModeration apply)
{
    // The writer reads m_lastModeration without the lock, but only after copying a non-empty
    // callback under it, so it sees the position set here. From then on the writer advances that
    // position itself.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_lastModeration = after;
    m_applyModeration = std::move(apply);
}

void StorageWriter::Stop()
{
    {
        // Setting the flag under the mutex keeps the writer from missing the wake-up between
        // testing its condition and going to sleep.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // The destructor calls Stop again after an explicit Stop; by then the thread is no longer
    // joinable and the second call does nothing.
    if (m_thread.joinable())
        m_thread.join();
}

void StorageWriter::Run()
{
    auto nextPoll = Clock::now() + m_pollInterval;
    bool stored = false;
    for (;;)
    {
        Batch batch;
        if (stored)
            StayAwakeBriefly(nextPoll);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_until(lock, nextPoll, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping alone does not end the loop. With 2500 submissions left, three more passes
            // take 1024, 1024 and 452 before the thread returns.
            if (m_stopping && m_queue.empty())
                return;
            while (!m_queue.empty() && batch.size() < kMaxBatch)
            {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            // Relaxed order is enough because the flag is only a hint for StayAwakeBriefly; the
            // queue itself is always examined under the mutex.
            m_queued.store(!m_queue.empty(), std::memory_order_relaxed);
        }
        // Runs on idle passes too, so a lost connection is retried at poll time even when nobody
        // submits.
        const bool connected = EnsureConnected();
        stored = !batch.empty() && connected;
        if (!batch.empty())
        {
            if (connected)
                StoreBatch(std::move(batch));
            else
                Deliver({}, std::move(batch), {});
        }
        if (Clock::now() >= nextPoll)
        {
            if (connected)
                Follow();
            // Counted from the end of the poll, so a slow read is not followed by a burst of
            // overdue polls.
            nextPoll = Clock::now() + m_pollInterval;
        }
    }
}

void StorageWriter::StayAwakeBriefly(Clock::time_point nextPoll)
{
    // Capped at nextPoll so that spinning never delays a poll that is due.
    const auto until = std::min(Clock::now() + kStayAwake, nextPoll);
    while (!m_queued.load(std::memory_order_acquire) && Clock::now() < until)
        std::this_thread::yield();
}

bool StorageWriter::EnsureConnected()
{
    if (m_store.Connected())
        return true;
    const auto now = Clock::now();
    // The first pass that notices the loss resets the pause and tries at once; later passes return
    // false until m_nextAttempt.
    if (!m_connectionLost)
    {
        m_connectionLost = true;
        m_nextAttempt = now;
        m_backoff = kFirstRetryPause;
    }
    if (now < m_nextAttempt)
        return false;
    std::string error;
    if (!m_store.Reconnect(error))
    {
        LogLine("cannot reach the " + m_store.Describe() + " (next try in " + std::to_string(m_backoff.count())
                + " ms): " + error);
        // `now` was taken before the attempt, so the pause runs from the start of the attempt, not
        // from its failure.
        m_nextAttempt = now + m_backoff;
        m_backoff = NextRetryPause(m_backoff);
        return false;
    }
    m_connectionLost = false;
    LogLine("connected again to the " + m_store.Describe());
    // Catches up on rows written during the outage before the waiting batch is stored, which moves
    // m_lastRead close to the ids that batch will get.
    Follow();
    return true;
}

void StorageWriter::StoreBatch(Batch batch)
{
    std::vector<NewScore> scores;
    scores.reserve(batch.size());
    for (const Pending& pending : batch)
        scores.push_back(pending.score);
    std::vector<std::int64_t> ids;
    std::string error;
    if (!m_store.Append(scores, ids, error))
    {
        NoteFailure("storing " + std::to_string(scores.size()) + " scores", error);
        Deliver({}, std::move(batch), {});
        return;
    }

    SameGames sameGames = FindSameGames(scores, ids);
    // The tables must hold a game found again before its rank is read from them: another server
    // of the group may have stored it since the last poll.
    std::int64_t readTo = 0;
    for (const auto& [index, game] : sameGames)
        if (game && !game->held)
            readTo = std::max(readTo, game->entry.id);

    std::vector<std::int64_t> storedIds;
    for (const std::int64_t id : ids)
        if (id > 0)
            storedIds.push_back(id);
    std::vector<StoredScore> rows;
    if (storedIds.empty() && readTo <= m_lastRead)
    {
        Deliver({}, std::move(batch), std::move(ids), {}, std::move(sameGames));
        return;
    }
    // Ids that follow on from the last row seen leave no room for anybody else's rows: the
    // batch is all there is to add.
    const auto stored = static_cast<std::int64_t>(storedIds.size());
    if (stored > 0 && storedIds.front() == m_lastRead + 1 && storedIds.back() == m_lastRead + stored)
    {
        rows.reserve(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (ids[i] > 0 && !batch[i].score.held)
                rows.push_back(StoredScore{ids[i], batch[i].score.score, MakeNameField(batch[i].score.name),
                                           batch[i].score.level});
        m_lastRead = storedIds.back();
    }
    else if (stored > 0 && !ReadUpTo(storedIds.back(), rows))
    {
        // Stored, but what came before them is unknown: no rank. They join the table later.
        Deliver(std::move(rows), std::move(batch), {});
        return;
    }
    // Up to a game found again, so that it ranks (unread, it is answered "already submitted").
    if (readTo > m_lastRead)
        ReadUpTo(readTo, rows);
    std::vector<StoredReplay> replays = ReplaysOf(rows, storedIds);
    Deliver(std::move(rows), std::move(batch), std::move(ids), std::move(replays), std::move(sameGames));
}

StorageWriter::SameGames StorageWriter::FindSameGames(const std::vector<NewScore>& scores,
                                                      const std::vector<std::int64_t>& ids)
{
    SameGames found;
    for (std::size_t i = 0; i < ids.size() && i < scores.size(); ++i)
    {
        if (ids[i] != ScoreStore::kNonceTaken || scores[i].replayHash.empty())
            continue;
        FoundGame game;
        bool exists = false;
        std::string error;
        if (!m_store.FindGame(scores[i].nonce, scores[i].replayHash, exists, game, error))
        {
            NoteFailure("looking up a game submitted again", error);
            found[i] = std::nullopt; // not answered "already submitted": the player may try again
        }
        else if (exists)
            found[i] = game;
    }
    return found;
}

// Own games are left out because Deliver takes their replays straight from the batch. Follow
// passes no own ids, so a game of this server that could not be read back after its commit gets
// its replay from the store here.
std::vector<StoredReplay> StorageWriter::ReplaysOf(const std::vector<StoredScore>& rows,
                                                   const std::vector<std::int64_t>& ownIds)
{
    std::vector<std::int64_t> wanted;
    for (const StoredScore& row : rows)
        if (row.level != 0 && std::find(ownIds.begin(), ownIds.end(), row.id) == ownIds.end())
            wanted.push_back(row.id);
    std::vector<StoredReplay> replays;
    std::string error;
    if (!wanted.empty() && !m_store.ReadReplays(wanted, replays, error))
        NoteFailure("reading replays", error); // the games rank; their replays are not offered
    return replays;
}

// m_lastRead advances with each chunk, so on false the caller must still deliver `rows`: they will
// not be read again. A chunk may run past lastId, and those further rows are delivered as well.
bool StorageWriter::ReadUpTo(std::int64_t lastId, std::vector<StoredScore>& rows)
{
    std::vector<StoredScore> chunk;
    std::int64_t skipped = 0;
    std::string error;
    while (m_lastRead < lastId)
    {
        if (!m_store.ReadAfter(m_lastRead, kReadChunk, chunk, skipped, error))
        {
            NoteFailure("reading new scores", error);
            return false;
        }
        // Ends the loop when the store has nothing newer. Follow depends on this, since its limit
        // of INT64_MAX is never reached.
        if (chunk.empty())
            break;
        m_lastRead = chunk.back().id;
        rows.insert(rows.end(), chunk.begin(), chunk.end());
    }
    if (skipped > 0)
        LogLine("skipped " + std::to_string(skipped) + " stored rows with a negative score or a bad name");
    return true;
}

void StorageWriter::Follow()
{
    // Whatever was read before a failure still goes in; the rest comes with the next poll.
    std::vector<StoredScore> rows;
    ReadUpTo(INT64_MAX, rows);
    if (!rows.empty())
    {
        std::vector<StoredReplay> replays = ReplaysOf(rows, {});
        Deliver(std::move(rows), {}, {}, std::move(replays));
    }

    // Read after the rows: an entry hidden since it was read leaves again; one hidden before
    // was never read.
    ApplyModeration apply;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        apply = m_applyModeration;
    }
    if (!apply)
        return;
    auto events = std::make_shared<std::vector<ModerationEvent>>();
    std::string error;
    if (!m_store.ReadModeration(m_lastModeration, *events, error))
    {
        NoteFailure("reading the moderation log", error);
        return;
    }
    if (events->empty())
        return;
    // Advanced before the replays are read, so a failure there does not apply the same events
    // twice.
    m_lastModeration = events->back().seq;
    // A verified game shown again (approved after review, or unhidden) comes with its replay.
    std::vector<std::int64_t> shown;
    for (const ModerationEvent& event : *events)
        if (event.kind == ModerationEvent::Kind::Unhide && event.entry.id > 0 && event.entry.level != 0)
            shown.push_back(event.entry.id);
    auto replays = std::make_shared<std::vector<StoredReplay>>();
    if (!shown.empty() && !m_store.ReadReplays(shown, *replays, error))
        NoteFailure("reading replays", error); // the games rank; their replays are not offered
    // Posted after the handler carrying the rows, so a single thread running the io_context adds
    // an entry before an event can hide it.
    asio::post(m_io,
               [this, apply, events, replays]
               {
                   // Comes first so that an unhidden game is back before its replay is attached.
                   apply(*events);
                   for (StoredReplay& replay : *replays)
                       for (const ModerationEvent& event : *events)
                           if (event.kind == ModerationEvent::Kind::Unhide && event.entry.id == replay.id)
                           {
                               m_tables.KeepReplay(
                                   event.entry.level, replay.id,
                                   std::make_shared<const std::vector<std::uint8_t>>(std::move(replay.bytes)));
                               // The bytes have been moved out, so a second Unhide event for the
                               // same id would otherwise store an empty replay.
                               break;
                           }
               });
}

void StorageWriter::Deliver(std::vector<StoredScore> rows, Batch batch, std::vector<std::int64_t> ids,
                            std::vector<StoredReplay> replays, SameGames sameGames)
{
    struct Work
    {
        std::vector<StoredScore> rows;
        Batch batch;
        std::vector<std::int64_t> ids; ///< in the order of batch; empty when none was stored
        std::vector<StoredReplay> replays;
        SameGames sameGames;
    };
    auto work = std::make_shared<Work>(
        Work{std::move(rows), std::move(batch), std::move(ids), std::move(replays), std::move(sameGames)});
    asio::post(m_io,
               [this, work]
               {
                   std::unordered_map<std::int64_t, LevelTables::ReplayBytes> others;
                   for (StoredReplay& replay : work->replays)
                       others[replay.id] = std::make_shared<const std::vector<std::uint8_t>>(std::move(replay.bytes));
                   std::vector<std::int64_t> ranks(work->batch.size(), 0);
                   for (std::size_t i = 0; i < work->ids.size() && i < ranks.size(); ++i)
                       if (work->ids[i] == ScoreStore::kNonceTaken)
                           ranks[i] = kTokenUsed;
                       else if (work->ids[i] == ScoreStore::kNonceFree)
                           ranks[i] = kTokenFree;
                       else if (work->ids[i] > 0 && work->batch[i].score.held)
                           ranks[i] = kHeld;
                   // The batch's stored ids ascend in its order, as the rows do: one pass matches them.
                   std::size_t next = 0;
                   for (const StoredScore& row : work->rows)
                   {
                       const std::int64_t rank = m_tables.Add(row);
                       // Held games are hidden: they are in no table and among no rows read.
                       while (next < work->ids.size() && (work->ids[next] <= 0 || work->batch[next].score.held))
                           ++next;
                       if (next < work->ids.size() && work->ids[next] == row.id)
                       {
                           ranks[next] = rank;
                           m_tables.KeepReplay(row.level, row.id, work->batch[next].score.replay);
                           ++next;
                       }
                       else if (const auto other = others.find(row.id); other != others.end())
                           m_tables.KeepReplay(row.level, row.id, other->second);
                   }
                   // A game sent again under its token: its rank now, or held still.
                   for (const auto& [index, game] : work->sameGames)
                   {
                       if (index >= ranks.size())
                           continue;
                       const std::int64_t rank = game && !game->held ? m_tables.RankOf(game->entry) : 0;
                       ranks[index] = !game ? 0 : game->held ? kHeld : rank > 0 ? rank : kTokenUsed;
                   }
                   for (std::size_t i = 0; i < work->batch.size(); ++i)
                       work->batch[i].done(ranks[i]);
               });
}

// Only logs. The retry starts when the next pass of Run calls EnsureConnected and finds the store
// disconnected.
void StorageWriter::NoteFailure(const std::string& what, const std::string& error)
{
    LogLine(what + " failed: " + error);
    if (!m_store.Connected())
        LogLine("lost the connection to the " + m_store.Describe());
}

} // namespace scoreserver
