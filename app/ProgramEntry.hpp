#ifndef GREATGULP_PROGRAMENTRY_HPP
#define GREATGULP_PROGRAMENTRY_HPP

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

/// What main() does around the game: runs body; a standard exception escaping it is reported on out
/// as " Error was occured, exception catched : <message>"; then the Game, if it exists, is
/// destroyed. Always returns 0, the program's exit code.
int RunProgram(const std::function<void()>& body, std::ostream& out);

/// What the command line asks for: --help and --version answer and exit, --verify FILE... plays
/// replays again without a window, --sound-check plays the game's sounds (SoundCheck), anything else
/// is refused.
enum class CommandLineRequest
{
    Play,
    Help,
    Version,
    Verify,
    SoundCheck,
    Refuse
};
CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments);

/// The text of --help.
std::string UsageText();

/// The variable that gives offline games a known seed (GameManager::SetOfflineSeed).
constexpr const char* OfflineSeedVariable = "GREATGULP_TEST_SEED";
/// The seed the variable's text names (decimal); none when it is unset or empty, and none with a
/// line on err when it is not a whole number that fits 64 bits.
std::optional<std::uint64_t> ReadOfflineSeed(const char* text, std::ostream& err);

/// Before the window opens: finds the media tree (MediaLocator) and points the resource registry at
/// it, then makes the player's folder and brings in a "highscore" of an earlier build. False, with
/// one line on err naming every place looked at, when there is no media tree.
bool PrepareToPlay(std::ostream& out, std::ostream& err);

/// `greatgulp --verify FILE...`: finds the media, plays each replay again without a window, a
/// display or a sound device, and writes one line per file on out ("<file>: level easy, score 12,
/// cause "...", play time 1:02.5, OK"). Returns 0 when every replay matches, 1 when one differs,
/// 2 when one cannot be read (or the media are missing).
int VerifyReplays(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

/// The whole program: the command line, PrepareToPlay (exit status 1 when it fails), then
/// RunProgram with the real game, Game::Instance()->Run(), messages on standard output.
int RunGreatGulp(int argc, char** argv);

#endif
