// The Great Gulp: read the command line, find the media, build the game, run it until its window
// closes, take it down. Exit code 0 once the game has run.
#include "app/ProgramEntry.hpp"

#ifdef _WIN32
#include <cstdio>
#include <windows.h>

namespace
{
/// The Windows game is a windowed program, which has no console of its own: started from a command
/// prompt (greatgulp.exe --verify ...), it writes to that prompt's console. Output that is already
/// redirected to a file or a pipe stays where it goes.
void UseParentConsole()
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE)
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}
} // namespace
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    UseParentConsole();
#endif
    return RunGreatGulp(argc, argv);
}
