#include "app/ProgramEntry.hpp"

#include "app/Game.hpp"
#include "app/MediaLocator.hpp"
#include "engine/MediaRoot.hpp"
#include "gui/PlayerFiles.hpp"

#include <exception>
#include <iostream>

int RunProgram(const std::function<void()>& body, std::ostream& out)
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        out << " Error was occured, exception catched : " << error.what() << std::endl;
    }
    Game::Destroy();
    return 0;
}

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return CommandLineRequest::Play;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
        return CommandLineRequest::Help;
    if (arguments.size() == 1 && arguments[0] == "--version")
        return CommandLineRequest::Version;
    return CommandLineRequest::Refuse;
}

std::string UsageText()
{
    return "Usage: greatgulp [--help | --version]\n"
           "The Great Gulp: pick the coloured creatures up with the mouse and feed each big eater\n"
           "the creatures of its colour.\n"
           "\n"
           "Environment:\n"
           "  GREATGULP_DATA    a folder holding the media tree (media/), looked at first\n"
           "  GREATGULP_SERVER  the online score server, host[:port] (127.0.0.1:4567 when unset)\n"
           "  XDG_DATA_HOME     the scores and settings are kept in $XDG_DATA_HOME/greatgulp/\n"
           "                    (~/.local/share/greatgulp/ when unset)\n";
}

bool PrepareToPlay(std::ostream& out, std::ostream& err)
{
    const MediaLocator locator = MediaLocator::ForThisProgram();
    const auto media = locator.Find();
    if (!media)
    {
        err << locator.NotFoundMessage() << std::endl;
        return false;
    }
    if (locator.VariableMisses())
        out << "GREATGULP_DATA holds no media tree (" << locator.Places().front().string() << "); using "
            << media->string() << std::endl;
    vorn::MediaRoot::Set(media->string());

    if (PlayerFiles::MakeFolder(err))
        PlayerFiles::AdoptOldHighscore(MediaLocator::ExecutableFolder(), out);
    return true;
}

int RunGreatGulp(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    switch (ReadCommandLine(arguments))
    {
    case CommandLineRequest::Help:
        std::cout << UsageText();
        return 0;
    case CommandLineRequest::Version:
        std::cout << "greatgulp " << GREATGULP_VERSION << std::endl;
        return 0;
    case CommandLineRequest::Refuse:
        std::cerr << "greatgulp: unexpected arguments:";
        for (const std::string& argument : arguments)
            std::cerr << ' ' << argument;
        std::cerr << "\n" << UsageText();
        return 2;
    case CommandLineRequest::Play:
        break;
    }
    if (!PrepareToPlay(std::cout, std::cerr))
        return 1;
    return RunProgram([] { Game::Instance()->Run(); }, std::cout);
}
