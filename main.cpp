// The Great Gulp: read the command line, find the media, build the game, run it until its window
// closes, take it down. Exit code 0 once the game has run.
#include "app/ProgramEntry.hpp"

#ifdef _WIN32
#include "engine/FilePath.hpp"

#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>
#include <shellapi.h>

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

/// The command line in UTF-8, as the game keeps file names: the narrow argv holds the ANSI code
/// page's idea of them, in which a replay named "Ωμέγα.ggr" does not exist.
std::vector<std::string> Utf8Arguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(vorn::FilePath::ToUtf8(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
    return arguments;
}
} // namespace
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    UseParentConsole();
    std::vector<std::string> arguments = Utf8Arguments();
    if (!arguments.empty())
    {
        std::vector<char*> pointers;
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        return RunGreatGulp(static_cast<int>(arguments.size()), pointers.data());
    }
#endif
    return RunGreatGulp(argc, argv);
}
