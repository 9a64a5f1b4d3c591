/*
 * Plays a replay's bytes again through the game's own rules and turns the outcome into a
 * ReplayVerdict. Setup comes first: the media root is fixed for the process, then the rules are
 * loaded from it. Verify decodes the bytes, asks whether these rules accept the replay, and only
 * then plays it, while a HandMeasure watches the steps through the single GameManager instance.
 * Because that instance is shared, games must run one after another.
 */
#include "server/rules/GameRulesVerifier.hpp"

#include <cstdlib>
#include <sstream>

#include "app/MediaLocator.hpp"
#include "engine/MediaRoot.hpp"
#include "game/GameManager.hpp"
#include "game/Replay.hpp"
#include "game/ReplayVerifier.hpp"
#include "game/RulesFingerprint.hpp"
#include "game/RulesVersion.hpp"
#include "server/rules/HandMeasure.hpp"

namespace scoreserver
{

bool GameRulesVerifier::Prepare(const std::string& mediaFolder, std::string& error)
{
    // The short circuit matters: when no media tree is found, nothing is read and `error` keeps
    // Locate's reason.
    return Locate(mediaFolder, error) && LoadRules(error);
}

bool GameRulesVerifier::Locate(const std::string& mediaFolder, std::string& error)
{
    std::filesystem::path media = mediaFolder;
    if (media.empty())
    {
        const MediaLocator locator = MediaLocator::ForThisProgram();
        const auto found = locator.Find();
        if (!found)
        {
            error = locator.NotFoundMessage() + " (the server plays games again with the game's media: --media DIR)";
            return false;
        }
        media = *found;
    }
    else if (!MediaLocator::HoldsMediaTree(media))
    {
        // A folder that was named but holds no tree is a failure; it never falls back to the
        // search above.
        error = "no media tree of the game in " + media.string();
        return false;
    }
    vorn::MediaRoot::Set(media.string());
    // Play makes no sound here; OpenAL's null device keeps a server without a sound card quiet.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}

bool GameRulesVerifier::LoadRules(std::string& error)
{
    std::ostringstream messages;
    if (!::ReplayVerifier::PrepareHeadless(messages))
    {
        error = messages.str();
        // The messages may end in newlines, and `error` is a one-line reason: "x\n\n" becomes "x".
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        return false;
    }
    return true;
}

ReplayVerdict GameRulesVerifier::Verify(const std::vector<std::uint8_t>& bytes)
{
    ReplayVerdict verdict;
    Replay replay;
    if (!Replay::Decode(std::string(bytes.begin(), bytes.end()), replay, verdict.error))
        return verdict;
    verdict.readable = true;
    verdict.rulesVersion = replay.rulesVersion;
    verdict.level = replay.level;
    verdict.seed = replay.seed;
    verdict.name = replay.player;
    // The replay's own fields are copied before this check, so a refused verdict still tells its
    // level, seed and player. An empty refusal means the replay can be played.
    verdict.error = ::ReplayVerifier::Refusal(replay);
    if (!verdict.error.empty())
    {
        verdict.otherRules = true;
        return verdict;
    }
    HandMeasure hand;
    hand.Begin();
    const GameManager& game = GameManager::Instance();
    const VerifyReport report = ::ReplayVerifier::Verify(
        replay, [&hand, &game](std::uint32_t step, const PlayInput& input) { hand.AfterStep(step, input, game); });
    verdict.hand = hand.Result();
    verdict.score = report.played.finalScore;
    // Steps times the fixed step length gives the game's own time, however long playing it again
    // takes here.
    verdict.playSeconds = static_cast<double>(report.played.steps) * static_cast<double>(GameManager::PlayStep);
    verdict.matches = report.Matches();
    return verdict;
}

std::int32_t GameRulesVerifier::RulesVersion()
{
    return ::RulesVersion;
}

std::uint64_t GameRulesVerifier::RulesFingerprint()
{
    // Without the leading `::` the name would find this member, which would then call itself
    // without end.
    return ::RulesFingerprint();
}

} // namespace scoreserver
