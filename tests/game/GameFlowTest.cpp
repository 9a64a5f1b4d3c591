// The game flow around a game: loading, level layouts, music, countdown, score display, final
// score and the end of a game.

#include "PlayHarness.hpp"

#include "engine/DataManager.hpp"
#include "engine/Sprite.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/PhysicsCodes.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "game/Map.hpp"
#include "game/PlayHelpers.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <SFML/Audio/Music.hpp>

#include <algorithm>
#include <set>

using namespace PlayHarness;

namespace
{
class GameFlowTest : public PlayTest
{
};

int FramesUntilPlayIsEntered(GameManager& game, int level)
{
    game.SetLevel(level);
    game.SetState(GameManager::Loading);
    return RunUntil([&] { return game.GetPreviousState() == GameManager::Play; }, 100);
}
} // namespace

TEST(AnimationNameTest, BuildsTheRegistryNamesOfTheCreatureAnimations)
{
    EXPECT_EQ("guerrier_bleucoursedroite", AnimationName(1, 2, 1, 2));
    EXPECT_EQ("gros_orangemangegauche", AnimationName(2, 1, 4, 1));
    EXPECT_EQ("aga_vertattrape", AnimationName(3, 4, 2, 0));
    EXPECT_EQ("gros_violetmortdroite", AnimationName(2, 3, 5, 2));
    EXPECT_EQ("guerrier_attaque", AnimationName(1, 9, 3, 7));
    EXPECT_EQ("", AnimationName(0, 0, 0, 0));
}

TEST_F(GameFlowTest, FirstLoadingLoadsOneAnimationPerFrameAndLaterOnesGoStraightToPlay)
{
    if (game.GetLoadIndex() == 0)
    {
        // Enter, 50 loads, the step that asks for Play, then Play's enter frame.
        EXPECT_EQ(53, FramesUntilPlayIsEntered(game, 2));
        vorn::DataManager* data = vorn::DataManager::Instance();
        for (const char* folder : LoadingAnimationTable)
        {
            const std::string path(folder);
            EXPECT_TRUE(data->HasAnimation(path.substr(path.rfind('/') + 1))) << path;
        }
        BackToMainMenu();
    }
    EXPECT_EQ(3, FramesUntilPlayIsEntered(game, 2));
}

TEST_F(GameFlowTest, EachLevelLaysOutItsBigEatersWithDifferentColours)
{
    const sf::Vector2f corners[4] = {{100.f, 125.f}, {700.f, 125.f}, {100.f, 475.f}, {700.f, 475.f}};
    for (unsigned int seed : {1u, 2u, 3u, 4u, 5u})
    {
        // As many eaters as the level table says, each of its own colour.
        for (const wire::LevelInfo& info : wire::kLevels)
        {
            const int level = info.number;
            StartGame(level, seed);
            const auto& eaters = game.GetPlay()->GetBigEaters();
            std::set<int> colours;
            for (const auto& eater : eaters)
                colours.insert(eater->GetColour());
            ASSERT_EQ(static_cast<std::size_t>(info.bigEaters), eaters.size()) << "level " << level;
            EXPECT_EQ(eaters.size(), colours.size());
            if (info.bigEaters == 2)
            {
                EXPECT_EQ(sf::Vector2f(100.f, 300.f), eaters[0]->position);
                EXPECT_EQ(sf::Vector2f(700.f, 300.f), eaters[1]->position);
            }
            else
            {
                int used = 0;
                for (const sf::Vector2f& corner : corners)
                    used += std::any_of(eaters.begin(), eaters.end(),
                                        [&](const auto& eater) { return eater->position == corner; });
                EXPECT_EQ(info.bigEaters, used);
            }
            if (info.bigEaters == 4)
                EXPECT_EQ((std::vector<int>{1, 2, 4, 3}), game.GetPlay()->GetActiveColours());
            else
                for (std::size_t i = 0; i < eaters.size(); ++i)
                    EXPECT_EQ(eaters[i]->GetColour(), game.GetPlay()->GetActiveColours()[i]);
            EXPECT_EQ(info.spawnStart, game.GetPlay()->GetSpawnStrength());
            BackToMainMenu();
        }
    }
}

TEST_F(GameFlowTest, EachGamePlaysTheLoopingMusicOfItsLevel)
{
    // The fixture's level musics last 0.5 s, 1 s and 1.5 s.
    StartGame(4);
    sf::Music* music = vorn::DataManager::Instance()->GetMusic("bgmusic");
    EXPECT_NEAR(1.5f, music->getDuration().asSeconds(), 0.05f);
    EXPECT_TRUE(music->getLoop());
    EXPECT_EQ(sf::SoundSource::Playing, music->getStatus());
    BackToMainMenu();
    EXPECT_EQ(2, game.GetLevel());
    EXPECT_TRUE(vorn::DataManager::Instance()->GetMusic("menu")->getLoop());

    StartGame(2);
    EXPECT_NEAR(0.5f, vorn::DataManager::Instance()->GetMusic("bgmusic")->getDuration().asSeconds(), 0.05f);
}

TEST_F(GameFlowTest, CountdownRunsAtTheStartOfEveryGameEvenAfterAGameEndedDuringIt)
{
    StartGame(2);
    Frame();
    const auto& scene = Map::Instance()->GetScene();
    ASSERT_FALSE(game.GetPlay()->IsCountdownDone());
    EXPECT_EQ(3u, scene.size()); // two eaters and the countdown
    // The game ends while the countdown still shows.
    BackToMainMenu();
    EXPECT_TRUE(scene.empty());

    StartGame(2);
    // Four pictures of 100 ms.
    EXPECT_GT(RunUntil([&] { return game.GetPlay()->IsCountdownDone(); }, 60), 20);
    EXPECT_EQ(2u, scene.size());
}

TEST_F(GameFlowTest, ClockShowsMinutesAndTwoDigitSeconds)
{
    StartGame(2);
    HoldClock(true);
    Frame(59.9f);
    EXPECT_EQ("0:59", game.GetClockText());
    Frame(0.2f);
    EXPECT_EQ("1:00", game.GetClockText());
    Frame(5.f);
    EXPECT_EQ("1:05", game.GetClockText());
    // Longer games, without playing them through.
    EXPECT_EQ("10:05", ClockText(605.4f));
    EXPECT_EQ("61:40", ClockText(3700.f));
}

struct FinalScoreCase
{
    int level;
    int bonus;
};

class FinalScoreTest : public PlayTest, public ::testing::WithParamInterface<FinalScoreCase>
{
};

TEST_P(FinalScoreTest, TimePlayedAddsTheBonusOfTheLevel)
{
    StartGame(GetParam().level);
    const CBig& first = *game.GetPlay()->GetBigEaters()[0];
    const CBig& other = *game.GetPlay()->GetBigEaters()[1];
    const sf::Vector2f mouth = first.GetPosition();
    // 124.9 s of calm play, and the four frames of the drop below: about 124.97 s when the game
    // ends.
    HoldClock(true);
    Frame(124.9f);
    game.GetPlay()->SpawnLittle(other.GetColour(), 400.f, 300.f);

    // Served to the wrong eater: the frame that ends the game shows the final score.
    const int score = game.GetScore();
    Drop({400.f, 300.f}, mouth);
    ASSERT_EQ(GameManager::GameOver, game.GetState());
    EXPECT_EQ(score + GetParam().bonus, game.FinalScore());
    EXPECT_EQ(std::to_string(score + GetParam().bonus), game.GetScoreText());
    EXPECT_EQ("Score : " + std::to_string(score), game.GetScoreLineText());
    EXPECT_EQ("Time : " + std::to_string(GetParam().bonus), game.GetTimeLineText());
    EXPECT_EQ("Total : " + std::to_string(score + GetParam().bonus), game.GetTotalLineText());
    Frames(2);
    // The game-over screen keeps the texts of the last play frame.
    EXPECT_EQ(std::to_string(score + GetParam().bonus), game.GetScoreText());

    // Leaving the screen records the final score and starts the next game from 0.
    BackToMainMenu();
    EXPECT_EQ(0, game.GetScore());
    const auto& entries = game.GetHighscores().GetEntries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [&](const auto& entry) { return entry.first == score + GetParam().bonus; }));
}

// floor(124.97 / 60 x K) with K 10, 100, 500.
INSTANTIATE_TEST_SUITE_P(Levels, FinalScoreTest,
                         ::testing::Values(FinalScoreCase{2, 20}, FinalScoreCase{3, 208}, FinalScoreCase{4, 1041}));

TEST_F(GameFlowTest, ClearingTheCreaturesMidGameLeavesNothingBehind)
{
    // What the shell does at shutdown after a window closed during play, with a stack and a
    // creature in hand.
    StartGame(2);
    CLittle* bottom = game.GetPlay()->SpawnLittle(1, 400.f, 200.f);
    game.GetPlay()->SpawnLittle(1, 400.f, 400.f);
    game.GetPlay()->SpawnAga(2, 300.f, 300.f, 0.f, 1.f);
    Frame();
    Drop({400.f, 400.f}, bottom->position);
    ASSERT_EQ(2, bottom->StackSize());
    Carry(bottom->position, {500.f, 300.f});
    ASSERT_NE(nullptr, game.GetPlay()->GetGrabbed());

    game.ClearCreatures();
    EXPECT_EQ(nullptr, game.GetPlay());
    EXPECT_TRUE(Map::Instance()->GetScene().empty());
    EXPECT_EQ(nullptr, CPhysics_Datas_Mgr::Instance().GetGroup(CATEGORY_CREATURE)) << "no body left in the physics";
}
