/*
 * Turns the command line into one kind of run and its exit status. RunGreatGulp answers the short
 * requests itself and hands verification and the sound check to functions that never create the
 * Game. To play, it calls PrepareToPlay first, because the Game's constructor already loads sounds
 * from the media tree, and then creates and runs the Game inside RunProgram, which also destroys
 * it.
 */
#include "app/ProgramEntry.hpp"

#include "app/Game.hpp"
#include "app/MediaLocator.hpp"
#include "app/SoundCheck.hpp"
#include "engine/DataManager.hpp"
#include "engine/FilePath.hpp"
#include "engine/Image.hpp"
#include "engine/MediaRoot.hpp"
#include "game/GameManager.hpp"
#include "game/ReplayVerifier.hpp"
#include "game/RulesMedia.hpp"
#include "gui/PlayerFiles.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>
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
    // Placed after the catch so that it runs on both paths. If the Game's constructor threw, the
    // instance pointer was never set and this does nothing.
    Game::Destroy();
    return 0;
}

// Options are not combined: "--help --version" is refused, and so is "--verify" without a file.
CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return CommandLineRequest::Play;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
        return CommandLineRequest::Help;
    if (arguments.size() == 1 && arguments[0] == "--version")
        return CommandLineRequest::Version;
    if (arguments.size() == 1 && arguments[0] == "--sound-check")
        return CommandLineRequest::SoundCheck;
    if (arguments.size() >= 2 && arguments[0] == "--verify")
        return CommandLineRequest::Verify;
    return CommandLineRequest::Refuse;
}

std::string UsageText()
{
    // One string literal continued through the conditional block: each branch has to end the
    // statement with its own semicolon.
    return "Usage: greatgulp [--help | --version | --verify FILE... | --sound-check]\n"
           "The Great Gulp: pick the coloured creatures up with the mouse and feed each big eater\n"
           "the creatures of its colour.\n"
           "\n"
           "  --verify FILE...  play replay files again without a window and say whether each one\n"
           "                    gives its recorded result (exit 0 all do, 1 one differs, 2 one\n"
           "                    cannot be read)\n"
           "  --sound-check     play the menu music and every sound effect for 14 seconds, without\n"
           "                    a window (for listening tests)\n"
           "\n"
           "Environment:\n"
           "  GREATGULP_DATA    a folder holding the media tree (media/), looked at first\n"
           "  GREATGULP_SERVER  the online score server, host[:port] (127.0.0.1:4567 when unset)\n"
           "  GREATGULP_TEST_SEED  every game started offline plays this seed (for tests: a known\n"
           "                    field); games the score server seeds never do\n"
#ifdef _WIN32
           "\n"
           "The scores, settings and replays are kept in %APPDATA%\\greatgulp\\.\n";
#else
           "  XDG_DATA_HOME     the scores and settings are kept in $XDG_DATA_HOME/greatgulp/\n"
           "                    (~/.local/share/greatgulp/ when unset)\n";
#endif
}

std::optional<std::uint64_t> ReadOfflineSeed(const char* text, std::ostream& err)
{
    if (text == nullptr || text[0] == '\0')
        return std::nullopt;
    std::uint64_t seed = 0;
    const char* end = text + std::strlen(text);
    // Skips no spaces and takes no sign. "12x" parses 12 but stops at the x, and
    // 18446744073709551616 (2^64) reports out of range, so both the error and the stopping point
    // are tested.
    const auto [stop, error] = std::from_chars(text, end, seed);
    if (error != std::errc() || stop != end)
    {
        err << OfflineSeedVariable << " is not a seed (a whole number from 0 to 2^64-1): \"" << text
            << "\"; offline games take fresh seeds" << std::endl;
        return std::nullopt;
    }
    return seed;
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
    // Another place did hold the tree, so a wrong variable is only worth a notice and the game
    // goes on.
    if (locator.VariableMisses())
        out << "GREATGULP_DATA holds no media tree (" << vorn::FilePath::ToUtf8(locator.Places().front()) << "); using "
            << vorn::FilePath::ToUtf8(*media) << std::endl;
    vorn::MediaRoot::Set(vorn::FilePath::ToUtf8(*media));

    // The old highscore is brought in only once there is a folder to receive it. A failure here
    // does not stop the game: the result stays true.
    if (PlayerFiles::MakeFolder(err))
        PlayerFiles::AdoptOldHighscore(MediaLocator::ExecutableFolder(), out);
    return true;
}

int VerifyReplays(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    const MediaLocator locator = MediaLocator::ForThisProgram();
    const auto media = locator.Find();
    if (!media)
    {
        err << locator.NotFoundMessage() << std::endl;
        return 2;
    }
    // Has to come before the rules load, since they read their files from the media tree.
    vorn::MediaRoot::Set(vorn::FilePath::ToUtf8(*media));
    // No sound is ever played here; OpenAL's null device keeps a machine without one quiet.
#ifdef _WIN32
    ::_putenv_s("ALSOFT_DRIVERS", "null");
#else
    ::setenv("ALSOFT_DRIVERS", "null", 1);
#endif
    // Nothing is drawn here: the pictures are read for their sizes and masks alone.
    vorn::Image::SetTexturesAllowed(false);
    RulesMedia rules;
    std::string mediaError;
    if (!rules.Load(ReadTimingTables, mediaError))
    {
        err << mediaError << std::endl;
        return 2;
    }
    // Keeps the worst result so far: files that match, differ and cannot be read take it from 0 to
    // 1 to 2, and a later mismatch does not lower it again.
    int status = 0;
    for (const std::string& file : files)
    {
        Replay replay;
        std::string error;
        // Leaves error empty only for a replay that can be played again. A file that loads may
        // still be refused by the verifier, and a failed load that gives no reason gets a general
        // one.
        if (Replay::Load(file, replay, error))
            error = ReplayVerifier::Refusal(rules, replay);
        else if (error.empty())
            error = "cannot be read";
        if (!error.empty())
        {
            out << file << ": unreadable: " << error << std::endl;
            status = 2;
            // One bad file does not end the run; the remaining ones are still checked and
            // reported.
            continue;
        }
        const VerifyReport report = ReplayVerifier::Verify(rules, replay);
        out << file << ": " << report.Line() << std::endl;
        if (!report.Matches() && status == 0)
            status = 1;
    }
    // The sounds and musics go before the audio library's own clean-up at exit.
    vorn::DataManager::Destroy();
    return status;
}

int RunGreatGulp(int argc, char** argv)
{
    // Skips the program's name, so argc has to be at least 1.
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
    case CommandLineRequest::Verify:
        // Drops the "--verify" word itself; ReadCommandLine has made sure that at least one file
        // follows it.
        return VerifyReplays(std::vector<std::string>(arguments.begin() + 1, arguments.end()), std::cout, std::cerr);
    case CommandLineRequest::SoundCheck:
        return SoundCheck::Run(std::cout, std::cerr);
    case CommandLineRequest::Play:
        break;
    }
    if (!PrepareToPlay(std::cout, std::cerr))
        return 1;
    // A malformed seed is reported but does not stop the start: the result is then empty, as when
    // the variable is unset.
    const std::optional<std::uint64_t> offlineSeed = ReadOfflineSeed(std::getenv(OfflineSeedVariable), std::cerr);
    return RunProgram(
        [offlineSeed]
        {
            // Created inside the body so that an exception from the start-up is reported by
            // RunProgram too. The seed is set before Run, so it is in place before the first frame
            // can start a game.
            Game* game = Game::Instance();
            GameManager::Instance().SetOfflineSeed(offlineSeed);
            game->Run();
        },
        std::cout);
}
