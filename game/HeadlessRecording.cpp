/*
 * Drives the one GameManager through a game, calling `act` until the state leaves Play or the
 * limit is reached.
 */
#include "game/HeadlessRecording.hpp"

#include "game/GameManager.hpp"
#include "game/Replay.hpp"

std::shared_ptr<const Replay> RecordHeadlessGame(int level, std::uint64_t seed, const std::string& name,
                                                 const std::function<void(GameManager&)>& act, std::uint32_t maxActs)
{
    GameManager& game = GameManager::Instance();
    game.SetPlayerName(name);
    game.StartHeadlessGame(level, seed, true);
    for (std::uint32_t i = 0; i < maxActs && game.GetState() == GameManager::Play; ++i)
        act(game);
    // Taken before the headless game is closed; the shared pointer keeps the replay alive
    // afterwards.
    std::shared_ptr<const Replay> replay = game.GetLastReplay();
    game.EndHeadlessGame();
    return replay;
}
