#include "gui/Gui_Manager.hpp"

#include "engine/DataManager.hpp"
#include "engine/EventManager.hpp"
#include "engine/FilePath.hpp"
#include "engine/InputManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/GameManager.hpp"
#include "game/ReplayStore.hpp"
#include "game/ReplayVerifier.hpp"
#include "gui/DailyRecord.hpp"
#include "gui/HighscoreTable.hpp"
#include "net/protocol/WireProtocol.hpp"
#include "physics/CPhysic_Object.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <ctime>
#include <iostream>
#include <optional>
#include <utility>

namespace
{

struct MenuImage
{
    const char* name;
    const char* file;
    bool isAnimation;
};

/// Every picture and animation of the menus, registered once in this order. An animation is
/// registered under its folder's last path component, which is the name given here.
const MenuImage kMenuImages[] = {
    {"bgMainMenu", "../media/Sprite/gui/main/background.png", false},
    {"soloMainMenuNormal", "../media/Sprite/gui/main/solo.png", false},
    {"soloMainMenuHover", "../media/Sprite/gui/main/solo_hover.png", false},
    {"dailyMainMenuNormal", "../media/Sprite/gui/main/daily.png", false},
    {"dailyMainMenuHover", "../media/Sprite/gui/main/daily_hover.png", false},
    {"highscoresMainMenuNormal", "../media/Sprite/gui/main/highscores.png", false},
    {"highscoresMainMenuHover", "../media/Sprite/gui/main/highscores/highscoresMainMenuHover", true},
    {"creditsMainMenuNormal", "../media/Sprite/gui/main/credits.png", false},
    {"creditsMainMenuHover", "../media/Sprite/gui/main/credits/creditsMainMenuHover", true},
    {"quitMainMenuNormal", "../media/Sprite/gui/main/back/quitMainMenuNormal/back_0.png", false},
    {"quitMainMenuHover", "../media/Sprite/gui/main/back/quitMainMenuHover", true},
    {"bgSoloMenu", "../media/Sprite/gui/game/background.png", false},
    {"easySoloNormal", "../media/Sprite/gui/game/facile.png", false},
    {"easySoloHover", "../media/Sprite/gui/game/facile_hover.png", false},
    {"mediumSoloNormal", "../media/Sprite/gui/game/moyen.png", false},
    {"mediumSoloHover", "../media/Sprite/gui/game/moyen_hover.png", false},
    {"hardSoloNormal", "../media/Sprite/gui/game/difficile.png", false},
    {"hardSoloHover", "../media/Sprite/gui/game/difficile_hover.png", false},
    {"bgScoresMenu", "../media/Sprite/gui/scores/background.png", false},
    {"backScoresMenu", "../media/Sprite/gui/credits/back_credit.png", false},
    {"backScoresMenuHover", "../media/Sprite/gui/credits/back_credit_hover.png", false},
    {"nextScoresMenu", "../media/Sprite/gui/scores/next.png", false},
    {"nextScoresMenuHover", "../media/Sprite/gui/scores/next_hover.png", false},
    {"prevScoresMenu", "../media/Sprite/gui/scores/prev.png", false},
    {"prevScoresMenuHover", "../media/Sprite/gui/scores/prev_hover.png", false},
    {"localScoresMenu", "../media/Sprite/gui/scores/local.png", false},
    {"localScoresMenuHover", "../media/Sprite/gui/scores/local_hover.png", false},
    {"internetScoresMenu", "../media/Sprite/gui/scores/internet.png", false},
    {"internetScoresMenuHover", "../media/Sprite/gui/scores/internet_hover.png", false},
    {"bgCreditsMenu", "../media/Sprite/gui/credits/background.png", false},
    {"backCreditsMenu", "../media/Sprite/gui/credits/back_credit.png", false},
    {"backCreditsMenuHover", "../media/Sprite/gui/credits/back_credit_hover.png", false},
    {"bgGameoverMenu", "../media/Sprite/gui/gameover/gameover.png", false},
    {"playernameGameoverEditBoxBack", "../media/Sprite/gui/gameover/Editbox_back.JPG", false},
    {"submitGameover", "../media/Sprite/gui/gameover/submit.png", false},
    {"submitGameoverHover", "../media/Sprite/gui/gameover/submit_hover.png", false},
    {"watchGameover", "../media/Sprite/gui/gameover/watch.png", false},
    {"watchGameoverHover", "../media/Sprite/gui/gameover/watch_hover.png", false},
    {"pauseMainMenu", "../media/Sprite/gui/pause/mainmenu.png", false},
    {"pauseMainMenuHover", "../media/Sprite/gui/pause/mainmenu_hover.png", false},
    {"pauseLeave", "../media/Sprite/gui/pause/leave.png", false},
    {"pauseLeaveHover", "../media/Sprite/gui/pause/leave_hover.png", false},
    {"pausePlayOn", "../media/Sprite/gui/pause/playon.png", false},
    {"pausePlayOnHover", "../media/Sprite/gui/pause/playon_hover.png", false},
    {"pauseOptions", "../media/Sprite/gui/pause/options.png", false},
    {"pauseOptionsHover", "../media/Sprite/gui/pause/options_hover.png", false},
    {"optionsMainMenuNormal", "../media/Sprite/gui/main/options.png", false},
    {"optionsMainMenuHover", "../media/Sprite/gui/main/options/optionsMainMenuHover", true},
    {"bgOptionsMenu", "../media/Sprite/gui/options/background.png", false},
};

// Where the message lines go: the submission's on the game-over screen under the cause line and
// above the name box; the score server's on the scores screen between the table and the buttons.
// A message too long for one line shrinks, then takes two.
const MenuScreens::MessageArea GameOverMessage{400.0f, 474.0f, 740.0f, 48.0f, 2, 24, 14};
// Between the paging buttons (their pictures end at 252 and start at 498), under the table's
// panels and above the local and world badges: a narrow column of up to four lines.
const MenuScreens::MessageArea ScoresMessage{375.0f, 402.0f, 236.0f, 62.0f, 4, 20, 13};
// The save-failure line: a dark band along the bottom of the window.
constexpr float NoticeBandHeight = 28.0f;
constexpr unsigned NoticeSize = 18;

bool IsLevelTab(int id)
{
    return MenuId::LevelOfWorldTab(id) != 0;
}

bool IsWatchButton(int id)
{
    return id >= MenuId::WatchEntry && id < MenuId::WatchEntry + 10;
}

bool IsDailyTab(int id)
{
    return id == MenuId::DailyToday || id == MenuId::DailyYesterday;
}

} // namespace

Gui_Manager& Gui_Manager::Instance()
{
    static Gui_Manager instance;
    return instance;
}

Gui_Manager::Gui_Manager()
{
    // The widgets' sensors unregister from the physics registry when the menus are destroyed at
    // process exit, so the registry must be created first (and so destroyed last).
    CPhysics_Datas_Mgr::Instance();
    vorn::EventManager::Instance()->RegisterObserver(sf::Event::KeyPressed, this);
}

Gui_Manager::~Gui_Manager()
{
    if (vorn::EventManager::Exists())
        vorn::EventManager::Instance()->RemoveObserver(this);
}

void Gui_Manager::ShowScreen(int screen)
{
    m_online.Abandon();
    CPhysics_Datas_Mgr::Instance().AddCategory(CATEGORY_MENU_BUTTON);
    if (!m_imagesLoaded)
    {
        LoadMenuImages();
        m_imagesLoaded = true;
    }
    if (screen == MainMenuScreen)
    {
        m_currentScreen = MainMenuScreen;
        m_screens.ShowMainMenu(DailyLine());
    }
    else if (screen == GameOverScreen)
    {
        m_currentScreen = GameOverScreen;
        m_screens.ShowGameOver(m_online.HasGameToken());
        m_online.NewGame();
        RecordDailyGame();
    }
    m_keyAction = 0;
}

std::string Gui_Manager::DailyLine(std::int64_t nowSeconds)
{
    if (nowSeconds < 0)
        nowSeconds = static_cast<std::int64_t>(std::time(nullptr));
    // The player's own clock tells the day: the server's answer decides which game is played.
    const auto day = static_cast<std::int32_t>(nowSeconds / wire::kSecondsPerDay);
    const std::int64_t left = (static_cast<std::int64_t>(day) + 1) * wire::kSecondsPerDay - nowSeconds;
    const std::int64_t hours = left / 3600;
    const std::int64_t minutes = (left % 3600) / 60;
    const std::string time =
        hours > 0 ? std::to_string(hours) + " h " + std::to_string(minutes) + " min" : std::to_string(minutes) + " min";
    std::string level = LevelName(wire::DailyLevel(day));
    level[0] = static_cast<char>(level[0] - 'a' + 'A');
    return level + ", " + time + " left";
}

void Gui_Manager::RecordDailyGame()
{
    const std::optional<DailyStart>& daily = m_online.DailyGame();
    if (!daily || !m_online.HasGameToken())
        return;
    DailyRecord record;
    record.Load();
    const int score = GameManager::Instance().FinalScore();
    const bool best = record.Record(daily->day, score);
    if (best)
        record.Save();
    const int run = record.RunUpTo(daily->day);
    ShowMessage(std::string(best ? "Your best daily game today: " : "Your best today: ")
                + std::to_string(record.BestOf(daily->day))
                + (run > 1 ? ", " + std::to_string(run) + " days in a row" : "")
                + ". Submit it for its rank of the day.");
}

void Gui_Manager::LoadMenuImages()
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    for (const MenuImage& image : kMenuImages)
    {
        const bool loaded =
            image.isAnimation ? data->LoadAnimation(image.file) : data->LoadImage(image.name, image.file);
        if (!loaded)
            std::cout << "Error while loading background main menu!" << std::endl;
    }
}

void Gui_Manager::GuiStep()
{
    HitTest();
    m_screens.UpdateWidgets();
    // The name typed on the game-over screen is the name recorded and submitted. Without a name
    // box (a score that does not qualify) the player name is left as it was.
    if (m_currentScreen == GameOverScreen && m_screens.HasNameBox())
    {
        GameManager& game = GameManager::Instance();
        const std::string typed = m_screens.NameBoxText();
        if (typed != game.GetPlayerName())
        {
            game.SetPlayerName(typed);
            RememberPlayerName(typed);
        }
    }
    if (const std::optional<OnlineScores::Outcome> outcome = m_online.Poll(GameManager::Instance().GetHighscores()))
        ShowOutcome(*outcome);
    const int keyAction = std::exchange(m_keyAction, 0);
    if (IsShowingOptions() && keyAction == 0)
    {
        const vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
        if (mouse != nullptr)
        {
            const vorn::SFMLManager* render = vorn::SFMLManager::Instance();
            const sf::Vector2f pointer(render->ToDesignX(mouse->GetX()), render->ToDesignY(mouse->GetY()));
            if (m_options.Step(pointer, mouse->ButtonState(0)) == OptionsScreen::Outcome::Leave)
                PerformAction(MenuId::Back);
        }
        return;
    }
    if (const Gui_Button* pressed = m_screens.GetPressedButton())
        PerformAction(pressed->id);
    else if (keyAction != 0)
        PerformAction(keyAction);
}

void Gui_Manager::RememberPlayerName(const std::string& typed)
{
    // The next game-over screen offers it again, also after a restart.
    SettingsFile& settings = GameManager::Instance().GetSettings();
    if (settings.playerName == typed)
        return;
    settings.playerName = typed;
    settings.Save();
}

void Gui_Manager::DrawScreen()
{
    m_screens.DrawBackground();
    DrawWidgets();
}

void Gui_Manager::DrawWidgets()
{
    m_screens.DrawWidgets();
    if (m_currentScreen == OptionsMenuScreen)
        if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
            m_options.Draw(*window, false);
    if (GameManager::Instance().GetHighscores().LastSaveFailed())
        DrawSaveFailedNotice();
}

void Gui_Manager::DrawSaveFailedNotice()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr)
        return;
    const sf::Vector2f view = window->getView().getSize();
    sf::RectangleShape band(sf::Vector2f(view.x, NoticeBandHeight));
    band.setPosition(0.0f, view.y - NoticeBandHeight);
    band.setFillColor(sf::Color(0, 0, 0, 170));
    window->draw(band);
    sf::Text notice(SaveFailedMessage, *vorn::DataManager::Instance()->GetFont("DefaultFont"), NoticeSize);
    const sf::FloatRect bounds = notice.getLocalBounds();
    notice.setOrigin(bounds.left + bounds.width / 2.0f, bounds.top + bounds.height / 2.0f);
    notice.setPosition(view.x / 2.0f, view.y - NoticeBandHeight / 2.0f);
    notice.setFillColor(sf::Color(255, 210, 120));
    DrawnText::Draw(*window, notice);
}

bool Gui_Manager::IsShowingOptions() const
{
    return m_currentScreen == OptionsMenuScreen && GameManager::Instance().GetState() == GameManager::MainMenu;
}

float Gui_Manager::StillFor() const
{
    if (m_online.IsWaiting())
        return 0.0f;
    return m_screens.StillFor();
}

bool Gui_Manager::IsScoresScreen() const
{
    return m_currentScreen == LocalScoresScreen || m_currentScreen == OnlineScoresScreen;
}

int Gui_Manager::LeftButtonState()
{
    const vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
    return mouse != nullptr ? mouse->ButtonState(0) : -1;
}

void Gui_Manager::HitTest()
{
    vorn::Mouse* mouse = vorn::InputManager::Instance()->FirstMouse();
    if (mouse == nullptr)
        return;
    const vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    const int button = mouse->ButtonState(0);
    CPhysic_Object* sensor = CPhysics_Datas_Mgr::Instance().FindBodyAt(
        CATEGORY_MENU_BUTTON, render->ToDesignX(mouse->GetX()), render->ToDesignY(mouse->GetY()));
    if (button == vorn::Mouse::Pressed)
    {
        m_pressedSensor = sensor;
        m_pressedScreen = m_screens.ScreenShown();
        // A press on any widget takes the focus from every box; a pressed box takes it back in the
        // widget step.
        if (sensor != nullptr)
            m_screens.UnfocusEditBoxes();
        if (sensor != nullptr && m_screens.IsEditBoxSensor(sensor))
        {
            sensor->HandleEvent(nullptr, EVENT_POINTER_PRESS);
            return;
        }
    }
    if (sensor == nullptr)
        return;
    const bool clicked = button == vorn::Mouse::Released && sensor == m_pressedSensor
                         && m_pressedScreen == m_screens.ScreenShown() && !m_screens.IsEditBoxSensor(sensor);
    sensor->HandleEvent(nullptr, clicked ? EVENT_POINTER_PRESS : EVENT_POINTER_OVER);
    if (button == vorn::Mouse::Released)
        m_pressedSensor = nullptr;
}

void Gui_Manager::OnEvent(const sf::Event& event)
{
    if (event.type != sf::Event::KeyPressed)
        return;
    if (IsShowingOptions())
    {
        // The options' keys; Esc leaves them as the back button does, in the next menu step.
        if (m_options.Key(event.key) == OptionsScreen::Outcome::Leave)
            m_keyAction = MenuId::Back;
        return;
    }
    if (event.key.code == sf::Keyboard::BackSpace)
    {
        m_screens.EraseCharacter(MenuScreens::Backspace);
        return;
    }
    if (event.key.code == sf::Keyboard::Delete)
    {
        m_screens.EraseCharacter(MenuScreens::Delete);
        return;
    }
    if (event.key.code == sf::Keyboard::Return)
    {
        // Alt+Enter switches the window to and from full screen.
        if (event.key.alt)
            return;
        if (m_currentScreen == GameOverScreen && m_screens.NameBoxHasFocus())
            m_keyAction = MenuId::Submit;
        return;
    }
    if (event.key.code == sf::Keyboard::Escape)
    {
        // Esc first gives up waiting for the score server, and only that: a game about to start
        // is then played offline.
        if (GameManager::Instance().GetState() == GameManager::Loading && m_online.IsStartPending())
        {
            m_online.SettleStart(true);
            return;
        }
        if (m_online.IsWaiting())
        {
            m_online.Abandon();
            m_screens.ClearLabels();
            return;
        }
        if (const int action = EscapeAction())
            m_keyAction = action;
        return;
    }
    // Only letters and digits can be typed: the name is stored in a file whose fields are
    // separated by whitespace, and drawn with the game's font.
    const char c = CharacterForKey(event.key.code, event.key.shift);
    if (c != 0)
        m_screens.TypeCharacter(c);
}

int Gui_Manager::EscapeAction() const
{
    // The game-over screen goes back to the menu as its back button does, recording the same
    // local entry (the name box is read in the same widget step, before the action).
    const int state = GameManager::Instance().GetState();
    if (state == GameManager::GameOver)
        return m_currentScreen == GameOverScreen ? MenuId::Back : 0;
    // Only while the menus run: during a game the screen number is that of the last menu shown.
    if (state != GameManager::MainMenu)
        return 0;
    switch (m_currentScreen)
    {
    case SoloScreen:
    case LocalScoresScreen:
    case OnlineScoresScreen:
    case CreditsScreen:
        return MenuId::Back;
    default:
        // The main menu has nowhere to go back to; quitting stays a deliberate click.
        return 0;
    }
}

char Gui_Manager::CharacterForKey(int keyCode, bool shift)
{
    if (keyCode >= sf::Keyboard::A && keyCode <= sf::Keyboard::Z)
        return static_cast<char>((shift ? 'A' : 'a') + (keyCode - sf::Keyboard::A));
    if (keyCode >= sf::Keyboard::Num0 && keyCode <= sf::Keyboard::Num9)
        return static_cast<char>('0' + (keyCode - sf::Keyboard::Num0));
    return 0;
}

bool Gui_Manager::UsesScoreServer(int id) const
{
    if (id == MenuId::Submit || id == MenuId::NextPage || id == MenuId::PreviousPage || id == MenuId::InternetScores
        || IsLevelTab(id) || IsDailyTab(id) || id == MenuId::Daily)
        return true;
    // The world table's watch buttons fetch the replay; the local table's read a file.
    return IsWatchButton(id) && m_currentScreen == OnlineScoresScreen;
}

void Gui_Manager::PerformAction(int id)
{
    // One request at a time: the score server's buttons wait for the answer; any other button
    // gives the request up and does what it does.
    if (m_online.IsWaiting())
    {
        if (UsesScoreServer(id))
            return;
        m_online.Abandon();
        m_screens.ClearLabels();
    }
    PerformScreenAction(id);
    PerformNetworkAction(id);
}

void Gui_Manager::PerformScreenAction(int id)
{
    GameManager& game = GameManager::Instance();
    switch (id)
    {
    case MenuId::Quit:
        game.SetState(GameManager::Quit);
        break;
    case MenuId::Solo:
        m_currentScreen = SoloScreen;
        m_screens.ShowSoloMenu();
        break;
    case MenuId::Highscores:
        // The scores open on the table of all levels.
        m_currentScreen = LocalScoresScreen;
        game.GetHighscores().ShowLevel(HighscoreTable::UnknownLevel);
        ShowLocalTable();
        break;
    case MenuId::Credits:
        m_currentScreen = CreditsScreen;
        m_screens.ShowCredits();
        break;
    case MenuId::Options:
        m_currentScreen = OptionsMenuScreen;
        m_screens.ShowOptions();
        m_options.Reset(LeftButtonState());
        break;
    case MenuId::Back:
        BackToMainMenu();
        break;
    case MenuId::LocalScores:
        m_currentScreen = LocalScoresScreen;
        game.GetHighscores().Load();
        ShowLocalTable();
        break;
    case MenuId::WatchAgain:
        if (game.WatchFrom(game.GetLastReplay(), MainMenuScreen))
            m_screens.ClearScreen();
        break;
    default:
        // The buttons of the levels: easy, medium and hard, or play again.
        if (const int level = MenuId::LevelOfPlayButton(id))
        {
            game.SetLevel(level);
            game.GetSettings().lastLevel = level;
            game.GetSettings().Save();
            m_screens.ClearScreen();
            game.SetState(GameManager::Loading);
        }
        if (IsWatchButton(id) && m_currentScreen != OnlineScoresScreen)
            WatchEntry(static_cast<std::size_t>(id - MenuId::WatchEntry));
        if (MenuId::IsLocalTab(id) && m_currentScreen == LocalScoresScreen)
        {
            const int level = MenuId::LevelOfLocalTab(id);
            game.GetHighscores().ShowLevel(level == 0 ? HighscoreTable::UnknownLevel : level);
            ShowLocalTable();
        }
        // Submit, paging and internet scores act through the score server only.
        break;
    }
}

void Gui_Manager::ShowLocalTable()
{
    m_screens.ShowScoresMenu(true);
    m_screens.AddLocalTabs(GameManager::Instance().GetHighscores().ShownLevel());
    AddWatchButtons();
}

void Gui_Manager::AddWatchButtons()
{
    m_entryReplays = ReplayStore(ReplayStore::DefaultFolder()).ReplaysOf(GameManager::Instance().GetHighscores(), 10);
    std::vector<bool> hasReplay;
    for (const auto& file : m_entryReplays)
        hasReplay.push_back(!file.empty());
    m_screens.AddWatchButtons(hasReplay);
}

void Gui_Manager::WatchEntry(std::size_t row)
{
    if (row >= m_entryReplays.size() || m_entryReplays[row].empty())
        return;
    auto replay = std::make_shared<Replay>();
    std::string error;
    if (!Replay::Load(vorn::FilePath::ToUtf8(m_entryReplays[row]), *replay, error))
    {
        ShowMessage("This replay can't be read: " + error);
        return;
    }
    if (!GameManager::Instance().WatchFrom(replay, LocalScoresScreen))
    {
        ShowMessage("This replay was made by another version of the game");
        return;
    }
    m_screens.ClearScreen();
}

void Gui_Manager::BackToMainMenu()
{
    GameManager& game = GameManager::Instance();
    if (m_currentScreen == OnlineScoresScreen)
        game.GetHighscores().Load();
    m_currentScreen = MainMenuScreen;
    // From the game-over screen the way back goes through the game flow, which records the score
    // and restarts the menu music; the other screens only rebuild the main menu.
    if (game.GetPreviousState() == GameManager::GameOver)
        game.SetState(GameManager::MainMenu);
    else
        m_screens.ShowMainMenu(DailyLine());
}

void Gui_Manager::PerformNetworkAction(int id)
{
    HighscoreTable& table = GameManager::Instance().GetHighscores();
    if (!UsesScoreServer(id))
    {
        // A game about to start asks for its seed while it loads.
        if (MenuId::LevelOfPlayButton(id) != 0)
            m_online.AskForStart(MenuId::LevelOfPlayButton(id));
        m_online.Disconnect();
        if (table.HoldsOnlinePage())
            table.Load();
        return;
    }

    bool started = false;
    switch (id)
    {
    case MenuId::InternetScores:
        if (m_currentScreen == OnlineScoresScreen)
            return;
        {
            // The table of the level last played (kept from run to run); Medium before any game.
            const int lastLevel = GameManager::Instance().GetSettings().lastLevel;
            started = m_online.OpenTable(lastLevel != 0 ? lastLevel : 3);
            break;
        }
    case MenuId::NextPage:
    case MenuId::PreviousPage:
        started = m_online.TurnPage(table, id == MenuId::NextPage);
        break;
    case MenuId::Submit:
        started = SubmitLastGame();
        break;
    case MenuId::Daily:
        started = m_online.AskForDaily();
        break;
    default:
        if (IsDailyTab(id))
        {
            const int back = id == MenuId::DailyToday ? 0 : 1;
            if (m_currentScreen == OnlineScoresScreen && m_online.ShownDaysBack() == back)
                return;
            started = m_online.OpenDaily(back);
        }
        else if (IsLevelTab(id))
        {
            const int level = MenuId::LevelOfWorldTab(id);
            if (level == m_online.ShownLevel() && !m_online.ShownDaysBack())
                return;
            started = m_online.OpenTable(level);
        }
        else if (IsWatchButton(id))
        {
            const auto row = static_cast<std::size_t>(id - MenuId::WatchEntry);
            const std::vector<OnlineScores::WorldRow>& rows = m_online.WorldRows();
            if (row < rows.size() && rows[row].hasReplay)
                started = m_online.FetchReplay(rows[row].rank);
        }
        break;
    }
    if (!started)
        return;
    ShowMessage(OnlineScores::ConnectingMessage);
}

bool Gui_Manager::SubmitLastGame()
{
    if (m_online.IsSubmitted())
    {
        ShowMessage(m_online.SubmittedMessage());
        return false;
    }
    const GameManager& game = GameManager::Instance();
    const std::shared_ptr<const Replay> replay = game.GetLastReplay();
    // Only a game played from the server's seed can be checked by the server: nothing is sent.
    if (!m_online.HasGameToken() || !replay)
    {
        ShowMessage(OFFLINE_GAME_MESSAGE);
        return false;
    }
    return m_online.SubmitGame(*replay, game.GetPlayerName());
}

void Gui_Manager::AddWorldButtons()
{
    m_screens.AddLevelTabs(m_online.ShownLevel(), m_online.ShownDaysBack().value_or(-1));
    std::vector<bool> hasReplay;
    for (const OnlineScores::WorldRow& row : m_online.WorldRows())
        hasReplay.push_back(row.hasReplay);
    m_screens.AddWatchButtons(hasReplay);
}

void Gui_Manager::ReturnToWorldTable()
{
    PerformAction(MenuId::Highscores);
    const bool started = m_online.ShownDaysBack() ? m_online.OpenDaily(*m_online.ShownDaysBack(), m_worldReturnPage)
                                                  : m_online.OpenTable(m_online.ShownLevel(), m_worldReturnPage);
    if (started)
        ShowMessage(OnlineScores::ConnectingMessage);
}

void Gui_Manager::ShowOutcome(const OnlineScores::Outcome& outcome)
{
    switch (outcome.request)
    {
    case OnlineScores::Request::DailyStart:
        if (!outcome.succeeded)
        {
            ShowMessage(outcome.message);
            return;
        }
        {
            // The day's game, at the day's level and from its seed: loading takes it from here.
            GameManager& game = GameManager::Instance();
            game.SetLevel(m_online.DailyGame()->level);
            m_screens.ClearScreen();
            game.SetState(GameManager::Loading);
        }
        break;
    case OnlineScores::Request::OpenDaily:
    case OnlineScores::Request::OpenTable:
    case OnlineScores::Request::TurnPage:
        if (!outcome.succeeded)
        {
            ShowMessage(outcome.message);
            return;
        }
        // The screen is built again for the page in: its level's tab lit, its kept replays' buttons.
        m_currentScreen = OnlineScoresScreen;
        {
            // Arrows only where there is a page to go to.
            const HighscoreTable& table = GameManager::Instance().GetHighscores();
            m_screens.ShowScoresMenu(false, table.HasPreviousPage(), table.HasNextPage());
        }
        AddWorldButtons();
        break;
    case OnlineScores::Request::Submit:
        ShowMessage(outcome.message);
        break;
    case OnlineScores::Request::FetchReplay:
    {
        if (!outcome.succeeded)
        {
            ShowMessage(outcome.message);
            return;
        }
        if (!ReplayVerifier::Refusal(GameManager::Instance().GetRulesMedia(), *outcome.replay).empty())
        {
            ShowMessage("This replay was made by another version of the game");
            return;
        }
        HighscoreTable& table = GameManager::Instance().GetHighscores();
        const int page = table.GetCurrentPage();
        // The local entries come back while the replay plays; the world page is fetched again after.
        table.Load();
        GameManager::Instance().WatchFrom(outcome.replay, OnlineScoresScreen);
        m_worldReturnPage = page;
        m_online.Disconnect();
        m_screens.ClearScreen();
        break;
    }
    }
}

void Gui_Manager::ShowMessage(const std::string& message)
{
    m_screens.ClearLabels();
    m_screens.AddMessage(message, m_currentScreen == GameOverScreen   ? GameOverMessage
                                  : m_currentScreen == MainMenuScreen ? MenuScreens::DailyLineArea
                                                                      : ScoresMessage);
}
