/*
 * Judges a submitted replay by playing it again against one process-wide copy of the media.
 * Prepare picks the media tree and fills that copy; Verify then decodes the bytes, asks whether
 * the replay can be played under these rules, and only then plays it. Loading must come first,
 * because Verify and the fingerprint read the shared copy as it stands.
 */
#include "server/rules/GameRulesVerifier.hpp"

#include <cstdlib>
#include <sstream>

#include "app/MediaLocator.hpp"
#include "engine/MediaRoot.hpp"
#include "game/PlayState.hpp"
#include "game/Replay.hpp"
#include "game/ReplayVerifier.hpp"
#include "game/RulesMedia.hpp"
#include "game/RulesVersion.hpp"
#include "server/rules/HandMeasure.hpp"

namespace scoreserver
{

namespace
{
/// What play reads of the media, read once per process before any game.
RulesMedia& TheMedia()
{
    static RulesMedia media;
    return media;
}
} // namespace

const RulesMedia& GameRulesVerifier::Media()
{
    return TheMedia();
}

bool GameRulesVerifier::Prepare(const std::string& mediaFolder, std::string& error)
{
    // The && keeps the order: when Locate fails, nothing is loaded and its reason stays in error.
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
        error = "no media tree of the game in " + media.string();
        return false;
    }
    // Reached only once a tree is found, so a failed Locate leaves the media root unchanged.
    vorn::MediaRoot::Set(media.string());
    return true;
}

bool GameRulesVerifier::LoadRules(std::string& error)
{
    // Read once, before the sandbox closes: playing a game afterwards opens no file.
    return TheMedia().Load(ReadTimingTables, error);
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
    // The identity fields are filled before this check, so a refused replay still reports its
    // level, seed and name, though it is never played.
    verdict.error = ::ReplayVerifier::Refusal(Media(), replay);
    if (!verdict.error.empty())
    {
        verdict.otherRules = true;
        return verdict;
    }
    HandMeasure hand;
    hand.Begin();
    const VerifyReport report =
        ::ReplayVerifier::Verify(Media(), replay,
                                 [&hand](std::uint32_t step, const PlayInput& input, const PlayState& play)
                                 { hand.AfterStep(step, input, play); });
    verdict.hand = hand.Result();
    // Score and time come from the game just played, not from the decoded replay's own figures.
    verdict.score = report.played.finalScore;
    verdict.playSeconds = static_cast<double>(report.played.steps) * static_cast<double>(PlayState::StepSeconds);
    verdict.matches = report.Matches();
    return verdict;
}

std::int32_t GameRulesVerifier::RulesVersion()
{
    return ::RulesVersion;
}

std::uint64_t GameRulesVerifier::RulesFingerprint()
{
    return Media().Fingerprint();
}

} // namespace scoreserver
