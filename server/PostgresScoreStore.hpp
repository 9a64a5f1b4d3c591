#ifndef SCORESERVER_POSTGRESSCORESTORE_HPP
#define SCORESERVER_POSTGRESSCORESTORE_HPP

#include <string>

#include "server/ScoreStore.hpp"

struct pg_conn;

namespace scoreserver
{

/// The shared store: a PostgreSQL table that several servers, on one or several machines, write
/// to and read from.
///
/// Writers take one transaction-scoped advisory lock before they insert, so ids are handed out in
/// commit order: a server that reads the rows above the last id it has seen never skips a row
/// that commits late. Every session asks for synchronous_commit=on, so a commit that has
/// returned is on the database's disk.
class PostgresScoreStore : public ScoreStore
{
public:
    /// `connection` is any libpq connection string; it is never logged (it may hold a password).
    explicit PostgresScoreStore(std::string connection);
    ~PostgresScoreStore() override;
    PostgresScoreStore(const PostgresScoreStore&) = delete;
    PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

    bool Open(std::string& error) override;
    bool Append(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error) override;
    bool ReadAfter(std::int64_t after, std::size_t limit, std::vector<StoredScore>& rows, std::int64_t& skipped,
                   std::string& error) override;
    bool ReadReplays(const std::vector<std::int64_t>& ids, std::vector<StoredReplay>& replays,
                     std::string& error) override;
    bool FindGame(const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& replayHash, bool& found,
                  FoundGame& game, std::string& error) override;
    bool Connected() const override;
    bool Reconnect(std::string& error) override;
    bool MayComeUpLater() const override { return true; }
    std::string Describe() const override;
    bool Query(const std::string& sql, const std::vector<std::string>& params, QueryRows& rows,
               std::string& error) override;
    bool IsPostgres() const override { return true; }

private:
    bool PrepareSession(std::string& error);
    /// A batch of bare scores in one statement.
    bool AppendAll(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error);
    /// A batch holding verified games, row by row: each game's nonce is looked up first.
    bool AppendOneByOne(const std::vector<NewScore>& scores, std::vector<std::int64_t>& ids, std::string& error);
    /// Hides a game held for review and keeps its hand's statistics.
    bool Hold(const std::string& id, const NewScore& entry, std::string& error);
    bool Command(const char* sql, std::string& error);
    bool Fail(std::string& error);
    void RollBack();

    std::string m_connection;
    pg_conn* m_conn = nullptr;
};

} // namespace scoreserver

#endif // SCORESERVER_POSTGRESSCORESTORE_HPP
