#ifndef SCORESERVER_STORAGEWRITER_HPP
#define SCORESERVER_STORAGEWRITER_HPP

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <asio/io_context.hpp>

#include "server/ScoreStore.hpp"
#include "server/LevelTables.hpp"

namespace scoreserver
{

/// Talks to the store on a thread of its own, so that a commit waiting for the disk never holds
/// up the network thread, and keeps the ranked table in step with the store:
/// - Submissions that queue up while a commit runs go into the next transaction together (group
///   commit): one fsync serves all of them.
/// - Every row of the store enters the table in id order, its own and those other servers wrote:
///   after each commit, and by reading the rows above the last id seen every poll interval.
/// - A lost store connection is retried with a growing pause (0.1 s doubling to 5 s); meanwhile
///   submissions fail at once.
///
/// `done(rank)` runs on the io_context: the score's rank once it has committed and entered the
/// table of its level (counting every row committed before it), kTokenUsed for a verified game
/// whose token a stored (or spent) game already used, unless it is that stored game sent again
/// (the same replay: NewScore::replayHash), which gets that game's rank now (kHeld while it is
/// held, kTokenUsed when it is in no table), kTokenFree for a token checked or spent
/// (NewScore::TokenUse), kHeld for a game stored hidden for review (NewScore::held), or 0 when it
/// was not stored (or stored but not ranked, when reading back
/// failed). Rows reach the tables only on the io_context's thread, with the
/// replays of the verified games among them.
class StorageWriter
{
public:
    using Done = std::function<void(std::int64_t rank)>;
    static constexpr std::int64_t kTokenUsed = -1;
    static constexpr std::int64_t kTokenFree = -2;
    static constexpr std::int64_t kHeld = -3;

    /// The store must be open and the tables hold its rows up to `tables.LastId()`. The store,
    /// the tables and the io_context must outlive the writer.
    StorageWriter(ScoreStore& store, LevelTables& tables, asio::io_context& io,
                  std::chrono::milliseconds pollInterval = std::chrono::milliseconds(25));
    ~StorageWriter();
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;

    void Submit(NewScore score, Done done);

    /// Follows the operator's moderation log from `after` on: `apply` runs on the io_context
    /// with the changes, in order, every poll interval. Call before the first submission.
    using ApplyModeration = std::function<void(const std::vector<ModerationEvent>&)>;
    void FollowModeration(std::int64_t after, ApplyModeration apply);

    /// Stores what is queued, then stops the thread.
    void Stop();

private:
    struct Pending
    {
        NewScore score;
        Done done;
    };
    using Batch = std::vector<Pending>;
    /// Entries of a batch (by index) whose token a stored game took with their very replay; none
    /// (nullopt) when looking it up failed.
    using SameGames = std::unordered_map<std::size_t, std::optional<FoundGame>>;

    void Run();
    /// Returns as soon as something is queued, or after a short while, without sleeping.
    void StayAwakeBriefly(std::chrono::steady_clock::time_point nextPoll);
    bool EnsureConnected();
    void StoreBatch(Batch batch);
    void Follow();
    bool ReadUpTo(std::int64_t lastId, std::vector<StoredScore>& rows);
    /// The kept replays of the verified games among `rows` that other servers stored.
    std::vector<StoredReplay> ReplaysOf(const std::vector<StoredScore>& rows, const std::vector<std::int64_t>& ownIds);
    /// The stored games that entries refused for their taken token were sent again as.
    SameGames FindSameGames(const std::vector<NewScore>& scores, const std::vector<std::int64_t>& ids);
    void Deliver(std::vector<StoredScore> rows, Batch batch, std::vector<std::int64_t> ids,
                 std::vector<StoredReplay> replays = {}, SameGames sameGames = {});
    void NoteFailure(const std::string& what, const std::string& error);

    static constexpr std::size_t kMaxBatch = 1024;
    static constexpr std::size_t kReadChunk = 10000;

    ScoreStore& m_store;
    LevelTables& m_tables;
    asio::io_context& m_io;
    const std::chrono::milliseconds m_pollInterval;
    std::int64_t m_lastRead;
    std::int64_t m_lastModeration = 0;
    ApplyModeration m_applyModeration;

    std::chrono::steady_clock::time_point m_nextAttempt;
    std::chrono::milliseconds m_backoff = kFirstRetryPause;
    bool m_connectionLost = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_queue;
    bool m_stopping = false;
    /// Whether m_queue holds anything, readable without the lock.
    std::atomic<bool> m_queued{false};
    std::thread m_thread;
};

} // namespace scoreserver

#endif // SCORESERVER_STORAGEWRITER_HPP
