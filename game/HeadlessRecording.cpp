/*
 * Runs the rules step by step and feeds each step to a recorder, so that a finished game can be
 * handed out as a replay.
 */
#include "game/HeadlessRecording.hpp"

#include "game/Replay.hpp"
#include "game/RulesMedia.hpp"

HeadlessGame::HeadlessGame(const RulesMedia& media, int level, std::uint64_t seed)
    : m_play(media, level, seed)
{
    // The level comes from the play state, not from the argument, so the recording starts with the
    // one in play.
    m_recorder.Start(m_play.GetLevel(), seed, media.Fingerprint());
}

void HeadlessGame::Step(const PlayInput& input)
{
    if (m_play.IsOver())
        return;
    PlayEvents events;
    m_recorder.PlayStep(m_play, input, events);
}

std::shared_ptr<const Replay> HeadlessGame::Finish(const std::string& name)
{
    auto replay = std::make_shared<Replay>(m_recorder.Finish(m_play.Result()));
    replay->player = name;
    return replay;
}

std::shared_ptr<const Replay> RecordHeadlessGame(const RulesMedia& media, int level, std::uint64_t seed,
                                                 const std::string& name, const std::function<void(HeadlessGame&)>& act,
                                                 std::uint32_t maxActs)
{
    HeadlessGame game(media, level, seed);
    // maxActs counts calls of act, not steps: one call may take several or none.
    for (std::uint32_t i = 0; i < maxActs && !game.IsOver(); ++i)
        act(game);
    if (!game.IsOver())
        return nullptr;
    return game.Finish(name);
}
