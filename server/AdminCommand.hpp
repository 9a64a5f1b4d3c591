#ifndef SCORESERVER_ADMINCOMMAND_HPP
#define SCORESERVER_ADMINCOMMAND_HPP

#include <string>
#include <vector>

namespace scoreserver
{

/// `greatgulp-server admin --db LOCATION COMMAND ...`: the operator's moderation of the table,
/// run beside the servers. It works in the database itself, so only who may write to it (the
/// SQLite file's permissions, a PostgreSQL role with rights on the moderation tables) can use it;
/// every server follows the moderation log and applies each change within a second. Every
/// action is written to that log with the operator's user name and the time, and to standard
/// error. Returns the process's exit status.
int RunAdminCommand(const std::vector<std::string>& args);

/// The text printed for `admin --help`.
std::string AdminUsageText();

} // namespace scoreserver

#endif // SCORESERVER_ADMINCOMMAND_HPP
