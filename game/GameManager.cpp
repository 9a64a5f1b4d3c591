#include "game/GameManager.hpp"

#include "engine/Animation.hpp"
#include "engine/DataManager.hpp"
#include "engine/Random.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Sprite.hpp"
#include "engine/Text.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "game/Map.hpp"
#include "game/PlayHelpers.hpp"
#include "game/PlayCodes.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/PlayerFiles.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "gui/DrawnText.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>

#include <cmath>
#include <iostream>
#include <iterator>
#include <optional>

namespace
{
/// The loading screen's progress row runs along this height above the bottom of the field.
constexpr float ProgressRowLift = 100.f;
} // namespace

GameManager& GameManager::Instance()
{
    static GameManager instance;
    return instance;
}

GameManager::GameManager()
    : m_scoreText(std::make_unique<vorn::Text>())
    , m_timeLine(std::make_unique<vorn::Text>())
    , m_scoreLine(std::make_unique<vorn::Text>())
    , m_totalLine(std::make_unique<vorn::Text>())
    , m_clockText(std::make_unique<vorn::Text>(0.0, vorn::DataManager::Instance()->GetFont("DefaultFont"), 20.f,
                                               sf::Color(255, 255, 255, 255)))
    , m_highscores(PlayerFiles::HighscoreFile())
{
}

// At process exit the engine is gone: the shell has already let go of the creatures
// (ClearCreatures), so only plain data is left to release here.
GameManager::~GameManager() = default;

// ---- Game flow -----------------------------------------------------------------------------------

void GameManager::Update(float dt)
{
    HandleFrameEvents();
    m_enteredThisFrame = m_state != m_previousState;
    if (m_enteredThisFrame)
    {
        const int entered = m_state;
        Enter(entered);
        m_previousState = entered;
    }
    else
    {
        RunFrame(m_state, dt);
    }
    DrawMarks();
}

void GameManager::SetState(int next)
{
    if (next == m_state)
        return;
    Exit(m_state);
    m_state = next;
}

void GameManager::Enter(int state)
{
    switch (state)
    {
    case MainMenu:
        EnterMainMenu();
        break;
    case Loading:
        EnterLoading();
        break;
    case Play:
        PlaySetup();
        StartHints();
        break;
    case GameOver:
        CountFinishedGame();
        EnterGameOver();
        break;
    case Quit:
        m_highscores.Save();
        break;
    default:
        break;
    }
}

void GameManager::RunFrame(int state, float dt)
{
    switch (state)
    {
    case Start:
        SetState(MainMenu);
        break;
    case MainMenu:
        MenuFrame();
        CountMenuIdle(dt);
        break;
    case Loading:
        LoadingStep();
        break;
    case Play:
        // A watched game runs 1, 2 or 4 steps of play per step of real time.
        PlayUpdate(m_watched ? dt * static_cast<float>(m_watchSpeed) : dt);
        DrawWatchOverlay();
        break;
    case GameOver:
        if (m_watched)
            WatchEndFrame(dt);
        else
            GameOverFrame();
        break;
    case Quit:
        if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
            window->close();
        break;
    default:
        break;
    }
}

void GameManager::Exit(int state)
{
    switch (state)
    {
    case Start:
        m_highscores.Load();
        LoadSettings();
        break;
    case MainMenu:
        CPhysics_Datas_Mgr::Instance().ClearCategories();
        break;
    case Loading:
        ExitLoading();
        break;
    case Play:
        ExitPlay();
        break;
    case GameOver:
        ExitGameOver();
        break;
    default:
        break;
    }
}

void GameManager::EnterMainMenu()
{
    StartMusic("menu");
    Gui_Manager::Instance().ShowScreen(Gui_Manager::MainMenuScreen);
    m_level = wire::kFirstLevel;
    m_menuIdle = 0.f;
    // Back from a replay watched from the scores: the table again.
    if (m_watchReturnScreen == Gui_Manager::LocalScoresScreen)
        Gui_Manager::Instance().PerformAction(MenuId::LocalScores);
    else if (m_watchReturnScreen == Gui_Manager::OnlineScoresScreen)
        Gui_Manager::Instance().ReturnToWorldTable();
    m_watchReturnScreen = 0;
}

void GameManager::MenuFrame()
{
    Gui_Manager& gui = Gui_Manager::Instance();
    gui.GuiStep();
    gui.DrawScreen();
    if (gui.IsScoresScreen())
        m_highscores.Draw();
}

void GameManager::EnterLoading()
{
    // Each game plays the music of its level: level1.ogg (easy) to level3.ogg (hard). The last
    // game's music was stopped when its play state was left.
    const std::string file = "../media/sounds/level" + std::to_string(m_level - 1) + ".ogg";
    if (!vorn::DataManager::Instance()->ReplaceMusic("bgmusic", file))
        std::cout << "Error while loading music " << file << "!" << std::endl;
    m_progressSprite = std::make_unique<vorn::Sprite>();
    // The loading screen's animation plays as it is drawn: it is no part of play.
    m_progressSprite->advanceOnDraw = true;
    m_progressSprite->setPosition(10.f,
                                  static_cast<float>(vorn::SFMLManager::Instance()->GetHeight()) - ProgressRowLift);
}

void GameManager::LoadingStep()
{
    const int index = m_loadIndex++;
    if (index >= LoadingAnimationCount)
    {
        if (!StartSettled())
            return;
        SetState(Play);
        return;
    }

    vorn::DataManager* data = vorn::DataManager::Instance();
    const std::string folder = LoadingAnimationTable[index];
    const std::string name = vorn::Animation::NameFromFolder(folder);
    // Choosing the demo may have loaded it already (the rules' fingerprint reads every one).
    if (!data->HasAnimation(name) && !data->LoadAnimation(folder))
        std::cout << "Error while loading animation " << folder << "!" << std::endl;

    if (!LoadingStepShowsProgress(index) || !m_progressSprite)
        return;
    // The window is not cleared while loading: each step adds a picture to a row along the bottom.
    vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    m_progressSprite->SetAnimation(data->GetAnimation(name));
    m_progressSprite->setPosition(m_progressSprite->getPosition().x + 20.f,
                                  static_cast<float>(render->GetHeight()) - ProgressRowLift);
    if (sf::RenderWindow* window = render->GetWindow())
        window->draw(*m_progressSprite);
}

bool GameManager::StartSettled()
{
    // Someone else's game keeps the seed it was recorded with.
    if (m_watched)
        return true;
    OnlineScores& online = Gui_Manager::Instance().GetOnlineScores();
    if (!online.SettleStart(false))
    {
        DrawStartWait();
        return false;
    }
    if (const std::optional<std::uint64_t> seed = online.BeginGame())
        SetNextSeed(*seed);
    else if (m_offlineSeed)
        SetNextSeed(*m_offlineSeed);
    return true;
}

void GameManager::DrawStartWait()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr)
        return;
    // The loading screen is not cleared between frames: the plate is drawn over the same spot
    // each frame, opaque, so the line stays as crisp as in the first.
    sf::Text text(OnlineScores::ConnectingMessage, *vorn::DataManager::Instance()->GetFont("DefaultFont"), 22);
    const sf::FloatRect bounds = text.getLocalBounds();
    sf::RectangleShape plate(sf::Vector2f(bounds.width + 24.f, bounds.height + 18.f));
    plate.setOrigin(plate.getSize() * 0.5f);
    const sf::Vector2f centre = window->getView().getCenter();
    plate.setPosition(centre);
    plate.setFillColor(sf::Color(20, 14, 30));
    window->draw(plate);
    text.setOrigin(bounds.left + bounds.width / 2.f, bounds.top + bounds.height / 2.f);
    text.setPosition(centre);
    DrawnText::Draw(*window, text);
}

void GameManager::ExitLoading()
{
    m_progressSprite.reset();
    // The loading screen is not cleared between frames: copying it and putting it back changes
    // nothing on it.
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        m_still.Rehearse(*window);
    StopMusic("menu");
}

void GameManager::ExitPlay()
{
    m_still.Forget();
    // A paused game that ends (closed, or ended by the flow) ends as a running one does.
    if (m_paused)
    {
        m_paused = false;
        for (sf::Sound* sound : m_pausedSounds)
            sound->stop();
        m_pausedSounds.clear();
    }
    CPhysics_Datas_Mgr::Instance().ClearCategories();
    StopMusic("bgmusic");
}

void GameManager::EnterGameOver()
{
    if (m_watched)
    {
        // A watched game has no game-over screen: it shows its end, then the menus come back.
        m_watchEndTime = 0.f;
        return;
    }
    StartMusic("gameover");
    Gui_Manager::Instance().ShowScreen(Gui_Manager::GameOverScreen);
    m_still.Forget();
}

void GameManager::GameOverFrame()
{
    // Nothing of the field, the scores or the cause moves any more: they are drawn once, and kept.
    Gui_Manager& gui = Gui_Manager::Instance();
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr || !m_still.Draw(*window))
    {
        DrawField();
        Map::Instance()->DrawBlackFilter();
        DrawHud();
        gui.GetMenuScreens().DrawBackground();
        DrawCause();
        if (window != nullptr)
            m_still.Keep(*window);
    }
    gui.GuiStep();
    gui.DrawWidgets();
    if (gui.IsScoresScreen())
        m_highscores.Draw();
}

void GameManager::ExitGameOver()
{
    m_still.Forget();
    StopMusic("gameover");
    const int finalScore = FinalScore();
    ClearCreatures();
    Map::Instance()->ReleaseDrawables();
    if (m_watched)
    {
        // Someone else's game, or one already counted: it goes into no table.
        StopWatching();
        return;
    }
    m_highscores.Insert(finalScore, m_playerName, m_level);
    m_highscores.Save();
    StoreLastReplay();
}

void GameManager::ClearCreatures()
{
    // The view forgets the figures first: they go with their game.
    Map::Instance()->ClearScene();
    m_play.reset();
}

int GameManager::FinalScore() const
{
    return m_play ? m_play->FinalScore() : 0;
}

std::string GameManager::AnimationName(int kind, int colour, int action, int facing)
{
    return ::AnimationName(kind, colour, action, facing);
}

CBig* GameManager::NearestBigEater(float x, float y) const
{
    return m_play ? m_play->NearestBigEater(x, y) : nullptr;
}

CBig* GameManager::RandomBigEater()
{
    return m_play ? m_play->RandomBigEater() : nullptr;
}

int GameManager::AwardEaten(int colour, int multiplier, const sf::Vector2f& where)
{
    return m_play ? m_play->AwardEaten(colour, multiplier, where) : 0;
}

std::string GameManager::PlaceNeededText() const
{
    const int pageSize = m_highscores.GetPageSize();
    const int finalScore = FinalScore();
    if (m_highscores.QualifiesAt(finalScore, m_level))
        return "";
    // The table of the game's level is full and every one of its first page-size entries is at
    // least the final score.
    const HighscoreTable::Entries entries = m_highscores.LevelEntries(m_level);
    auto tenth = entries.begin();
    std::advance(tenth, pageSize - 1);
    const std::string place = pageSize == 10 ? "10th" : std::to_string(pageSize) + "th";
    const wire::LevelInfo* played = wire::FindLevel(m_level);
    const std::string level = played != nullptr ? std::string(" at ") + played->title : "";
    return place + " place" + level + " needs " + std::to_string(tenth->first + 1);
}
