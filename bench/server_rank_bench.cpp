// What a submission costs the score server as the table grows: the in-memory order-statistic
// table it uses, against answering the same questions with indexed SQL queries, and the price
// of a durable commit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "server/SqliteScoreStore.hpp"
#include "server/ScoreTable.hpp"

using namespace scoreserver;

namespace
{

ScoreTable& TableOf(std::int64_t size)
{
    static std::map<std::int64_t, std::unique_ptr<ScoreTable>> tables;
    auto& table = tables[size];
    if (!table)
    {
        table = std::make_unique<ScoreTable>();
        std::mt19937 random(1);
        for (std::int64_t i = 0; i < size; ++i)
            table->Add(static_cast<std::int32_t>(random() % 1000000), MakeNameField("p" + std::to_string(i)));
    }
    return *table;
}

/// An SQLite table of `size` random scores with an index on (score, id), as a query-based
/// server would keep it.
sqlite3* SqlTableOf(std::int64_t size)
{
    static std::map<std::int64_t, sqlite3*> databases;
    sqlite3*& db = databases[size];
    if (!db)
    {
        const std::string path =
            "/tmp/greatgulp-bench-" + std::to_string(getpid()) + "-" + std::to_string(size) + ".db";
        std::remove(path.c_str());
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE scores (id INTEGER PRIMARY KEY, score INTEGER, name TEXT);"
                     "BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO scores (score, name) VALUES (?1, ?2)", -1, &insert, nullptr);
        std::mt19937 random(1);
        for (std::int64_t i = 0; i < size; ++i)
        {
            const std::string name = "p" + std::to_string(i);
            sqlite3_bind_int(insert, 1, static_cast<int>(random() % 1000000));
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT; CREATE INDEX by_rank ON scores (score DESC, id)", nullptr, nullptr, nullptr);
        std::remove(path.c_str()); // the open handle keeps it until the process ends
    }
    return db;
}

void TableAddAndRank(benchmark::State& state)
{
    ScoreTable& table = TableOf(state.range(0));
    std::mt19937 random(2);
    const NameField name = MakeNameField("bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Add(static_cast<std::int32_t>(random() % 1000000), name));
}

void TablePageOfTen(benchmark::State& state)
{
    ScoreTable& table = TableOf(state.range(0));
    std::mt19937 random(3);
    std::int64_t first = 0;
    for (auto _ : state)
    {
        const std::int64_t start = static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(table.Count())) + 1;
        benchmark::DoNotOptimize(table.Page(start, start + 9, 100, first));
    }
}

/// Start-up: a stored table of range(0) scores enters the ranked table one by one (range(1) 0)
/// or all at once, sorted first (range(1) 1, what the server does).
void TableLoad(benchmark::State& state)
{
    std::mt19937 random(1);
    std::vector<StoredScore> stored;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        stored.push_back(StoredScore{i + 1, static_cast<std::int32_t>(random() % 1000000), MakeNameField("p")});
    for (auto _ : state)
    {
        ScoreTable table;
        if (state.range(1) == 0)
        {
            for (const StoredScore& record : stored)
                table.Add(record);
        }
        else
        {
            table.AddAll(stored);
        }
        benchmark::DoNotOptimize(table.Count());
    }
}

/// The rank of a new score by counting, through the index, the scores at or above it.
void SqlRankByCount(benchmark::State& state)
{
    sqlite3* db = SqlTableOf(state.range(0));
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM scores WHERE score >= ?1", -1, &query, nullptr);
    std::mt19937 random(2);
    for (auto _ : state)
    {
        sqlite3_bind_int(query, 1, static_cast<int>(random() % 1000000));
        sqlite3_step(query);
        benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
}

void SqlPageByOffset(benchmark::State& state)
{
    sqlite3* db = SqlTableOf(state.range(0));
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT score, name FROM scores ORDER BY score DESC, id LIMIT 10 OFFSET ?1", -1, &query,
                       nullptr);
    std::mt19937 random(3);
    for (auto _ : state)
    {
        sqlite3_bind_int64(query, 1, static_cast<sqlite3_int64>(random() % static_cast<std::uint32_t>(state.range(0))));
        while (sqlite3_step(query) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int(query, 0));
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
}

/// One durable transaction (WAL, synchronous=FULL) of `range(0)` submissions: the fsync the
/// server pays per commit, shared by every submission in the batch.
void DurableCommit(benchmark::State& state)
{
    const std::string path = "/tmp/greatgulp-bench-commit-" + std::to_string(getpid()) + ".db";
    {
        SqliteScoreStore database(path);
        std::string error;
        std::vector<std::int64_t> ids;
        if (!database.Open(error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        const std::vector<NewScore> batch(static_cast<std::size_t>(state.range(0)), NewScore{1234, "bench"});
        for (auto _ : state)
            database.Append(batch, ids, error);
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

} // namespace

BENCHMARK(TableAddAndRank)->Arg(10000)->Arg(1000000);
BENCHMARK(TablePageOfTen)->Arg(10000)->Arg(1000000);
BENCHMARK(TableLoad)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqlRankByCount)->Arg(10000)->Arg(1000000);
BENCHMARK(SqlPageByOffset)->Arg(10000)->Arg(1000000);
BENCHMARK(DurableCommit)->Arg(1)->Arg(64);
