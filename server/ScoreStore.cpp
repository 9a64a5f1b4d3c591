#include "server/ScoreStore.hpp"

#include <cctype>
#include <climits>

#include "server/PostgresScoreStore.hpp"
#include "server/SqliteScoreStore.hpp"

namespace scoreserver
{

bool IsPostgresLocation(const std::string& location)
{
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        return true;
    // libpq's keyword form starts with a keyword and an equals sign: "host=... dbname=...".
    std::size_t at = 0;
    while (at < location.size() && (std::islower(static_cast<unsigned char>(location[at])) || location[at] == '_'))
        ++at;
    while (at < location.size() && location[at] == ' ')
        ++at;
    return at > 0 && at < location.size() && location[at] == '=';
}

std::unique_ptr<ScoreStore> MakeScoreStore(const std::string& location)
{
    if (IsPostgresLocation(location))
        return std::make_unique<PostgresScoreStore>(location);
    return std::make_unique<SqliteScoreStore>(location);
}

bool CheckStoredRow(std::int64_t id, std::int64_t score, const char* name, std::size_t nameLength, StoredScore& entry)
{
    const std::string text = name ? std::string(name, nameLength) : std::string();
    if (id <= 0 || score < 0 || score > INT32_MAX || !IsValidName(text))
        return false;
    entry.id = id;
    entry.score = static_cast<std::int32_t>(score);
    entry.name = MakeNameField(text);
    return true;
}

} // namespace scoreserver
