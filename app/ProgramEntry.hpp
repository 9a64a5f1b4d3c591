#ifndef GREATGULP_PROGRAMENTRY_HPP
#define GREATGULP_PROGRAMENTRY_HPP

#include <functional>
#include <iosfwd>

/// What main() does around the game: runs body; a standard exception escaping it is reported on out
/// as " Error was occured, exception catched : <message>"; then the Game, if it exists, is
/// destroyed. Always returns 0, the program's exit code.
int RunProgram(const std::function<void()>& body, std::ostream& out);

/// RunProgram with the real game: Game::Instance()->Run(), messages on standard output.
int RunGreatGulp();

#endif
