#ifndef GREATGULP_GUI_MANAGER_HPP
#define GREATGULP_GUI_MANAGER_HPP

#include "engine/EventObserver.hpp"
#include "gui/MenuScreens.hpp"
#include "gui/OnlineScores.hpp"
#include "gui/OptionsScreen.hpp"

#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// Runs the menus: registers the menu images once, shows the screen the game flow asks for, lights
/// and presses the buttons under the pointer, types keys into the name box, and carries out the
/// action of each button (changing screens, starting a game, quitting, local and online scores,
/// submitting a score).
///
/// The game flow drives it once per frame in its MainMenu and GameOver states:
/// GuiStep(), then DrawScreen(), then, when GetCurrentScreen() is a scores screen, the highscore
/// table's Draw().
class Gui_Manager : public vorn::EventObserver
{
public:
    /// Values of the current screen.
    enum Screen
    {
        MainMenuScreen = 1,
        SoloScreen = 2,
        LocalScoresScreen = 3,
        CreditsScreen = 4,
        GameOverScreen = 5,
        OnlineScoresScreen = 76,
        OptionsMenuScreen = 79
    };

    /// The process-wide menus, created on first use (registers for key presses then).
    static Gui_Manager& Instance();

    Gui_Manager(const Gui_Manager&) = delete;
    Gui_Manager& operator=(const Gui_Manager&) = delete;
    ~Gui_Manager() override;

    /// Shows the main menu (1) or the game-over screen (5); the first call registers the menu
    /// images. Other values only make sure the images and the menu-button category exist.
    void ShowScreen(int screen);

    /// The per-frame menu step: pointer test, widget step, player name, pressed button's action.
    void GuiStep();

    /// Told on every menu screen while the highscore file could not be written.
    static constexpr const char* SaveFailedMessage = "The scores could not be saved";

    /// Draws the current menu screen (background, buttons, boxes, labels), and a line at the
    /// bottom while the last save of the highscore file failed.
    void DrawScreen();
    /// DrawScreen without the screen's background (an idle screen keeps it in its still picture).
    void DrawWidgets();

    /// True on the local and online scores screens, where the highscore table is drawn too.
    bool IsScoresScreen() const;

    /// How long the menu screen as last drawn stays as it is when no input comes, in seconds (see
    /// MenuScreens::StillFor); 0 while a request to the score server is out, whose answer changes it.
    float StillFor() const;

    /// The left mouse button's state in this frame (vorn::Mouse), -1 without a mouse.
    static int LeftButtonState();

    /// The pointer test: lights (2) the menu sensor nearest the pointer, or presses (3) it. A button
    /// is pressed by a click: a press and then a release of the mouse button on that same button
    /// of the same screen (a press on one screen released on the next is nothing); an edit box by
    /// the press alone.
    void HitTest();

    /// Key presses: Backspace and Delete edit the focused box, letters and digits type into it.
    /// Enter in the focused name box submits; Esc gives up a request to the score server that is
    /// out, or else goes back from the difficulty, scores and credits screens. Enter and going back
    /// act in the next menu step, like a pressed button.
    void OnEvent(const sf::Event& event) override;

    /// Carries out the action of a button id: first its screen part, then its network part.
    void PerformAction(int id);

    /// The byte a key types into the name box: "a" to "z" for letters, "A" to "Z" with Shift,
    /// "0" to "9" for the digits of the main block, 0 for every other key.
    static char CharacterForKey(int keyCode, bool shift = false);

    /// True while a request to the score server is out ("Connecting..." shows meanwhile).
    bool IsWaitingForScoreServer() const { return m_online.IsWaiting(); }
    /// The score server's side of the menus (tests wait on it).
    OnlineScores& GetOnlineScores() { return m_online; }

    /// Replaces the message of the screen (the score server's answer, a replay that can't be
    /// watched) with this one, where the screen keeps it: under the cause of the game on the
    /// game-over screen, between the table and its buttons on the scores screens. A long message
    /// is shrunk and broken in two lines to keep within the picture and clear of the rest.
    void ShowMessage(const std::string& message);

    /// Back from a replay watched from the world table: the table of the same level and page.
    void ReturnToWorldTable();

    /// The line under the main menu's Daily button at `nowSeconds` (since 1970; the clock's now
    /// when negative): the day's level and the time left of it, by the player's own clock
    /// ("Medium, 5 h 12 min left").
    static std::string DailyLine(std::int64_t nowSeconds = -1);

    /// The level of the game last started (2 easy, 3 medium, 4 hard), 0 before the first.

    int GetCurrentScreen() const { return m_currentScreen; }
    MenuScreens& GetMenuScreens() { return m_screens; }
    /// The options, of the main menu's options screen and of the pause screen alike.
    OptionsScreen& GetOptions() { return m_options; }
    /// True while the main menu's options screen is up.
    bool IsShowingOptions() const;
    bool AreImagesLoaded() const { return m_imagesLoaded; }

private:
    Gui_Manager();

    /// Registers every menu image and animation; each failure prints one line.
    void LoadMenuImages();
    void PerformScreenAction(int id);
    void PerformNetworkAction(int id);
    /// Shows what an answer of the score server came to (the table is already updated).
    void ShowOutcome(const OnlineScores::Outcome& outcome);
    void BackToMainMenu();
    /// The watch buttons of the local table's rows that have a kept replay.
    /// The local scores screen for the level the table shows: its tabs and its watch buttons.
    void ShowLocalTable();
    void AddWatchButtons();
    /// The level tabs and the watch buttons of the world page shown.
    void AddWorldButtons();
    /// True for the buttons that act through the score server on the current screen.
    bool UsesScoreServer(int id) const;
    /// Submits the game just ended, or says why it can't go into the world table.
    bool SubmitLastGame();
    /// Watches the replay of a row of the local table (from the scores screen, back to it).
    void WatchEntry(std::size_t row);
    /// A daily game has just ended: its score goes to the player's daily record, and the game-over
    /// screen says the day's best and the run of days in a row.
    void RecordDailyGame();
    /// Keeps the name typed in the name box in the settings file.
    static void RememberPlayerName(const std::string& typed);
    /// The action Esc stands for on the current screen, 0 where it does nothing.
    int EscapeAction() const;
    void DrawSaveFailedNotice();

    int m_currentScreen = MainMenuScreen;
    MenuScreens m_screens;
    bool m_imagesLoaded = false;
    OnlineScores m_online;
    OptionsScreen m_options;
    /// The button id a key asked for, carried out in the next menu step; 0 for none.
    int m_keyAction = 0;
    /// What the last press of the mouse button hit, on which screen shown.
    const CPhysic_Object* m_pressedSensor = nullptr;
    unsigned m_pressedScreen = 0;
    /// The replay file of each row of the local table shown (empty: none).
    std::vector<std::filesystem::path> m_entryReplays;
    /// The world page a replay was watched from.
    int m_worldReturnPage = 1;
};

#endif
