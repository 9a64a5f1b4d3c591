#ifndef GREATGULP_GAMEMANAGER_HPP
#define GREATGULP_GAMEMANAGER_HPP

#include "game/FirstGameHints.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "game/GameOverCause.hpp"
#include "game/PauseMenu.hpp"
#include "game/PlayFeedback.hpp"
#include "game/PlayEvent.hpp"
#include "game/PlayInput.hpp"
#include "game/PlayState.hpp"
#include "game/Replay.hpp"
#include "game/ReplayRecorder.hpp"
#include "game/RulesMedia.hpp"
#include "game/StillPicture.hpp"
#include "game/SettingsFile.hpp"
#include "gui/HighscoreTable.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBig;

namespace sf
{
class Event;
class Sound;
} // namespace sf

namespace vorn
{
class Sprite;
class Text;
} // namespace vorn

/// The game flow: a small state machine run once per frame by the frame loop. It holds the game in
/// progress (a PlayState, which the rules advance step by step), turns what its steps report into
/// sounds, rising points and the move to the game-over screen, draws the field, and keeps the
/// player name, the settings and the score display.
class GameManager
{
public:
    enum GameState
    {
        Start = 0,
        MainMenu = 1,
        Loading = 2,
        Play = 3,
        GameOver = 5,
        Quit = 6
    };

    /// Number of creature animation folders that the loading state loads, one per frame.
    static constexpr int LoadingAnimationCount = ::LoadingAnimationCount;

    static GameManager& Instance();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // ---- Game flow ---------------------------------------------------------------------------

    /// Runs the current state's enter action on the first frame in it, its per-frame action after.
    void Update(float dt);

    /// Runs the current state's exit action now; the next state is entered on the next Update.
    /// Asking for the state that is already current does nothing (its exit action is not run
    /// twice, so a second game-over request in one frame cannot delete the creatures mid-frame).
    void SetState(int next);

    int GetState() const { return m_state; }
    /// The state whose enter action ran last.
    int GetPreviousState() const { return m_previousState; }

    /// Ends the game on the field (its creatures, the countdown): called by the game-over exit
    /// and by the application shell at shutdown.
    void ClearCreatures();

    /// The game in progress, or the last one until its game-over screen is left; nullptr when
    /// there is none. What the rules know of it, for the view and the tests.
    PlayState* GetPlay() { return m_play.get(); }
    const PlayState* GetPlay() const { return m_play.get(); }
    /// The media values the rules read, read once at the first game (or the first question about
    /// replays).
    const RulesMedia& GetRulesMedia();

    /// The final score of the game (score plus time bonus), 0 without a game.
    int FinalScore() const;

    // ---- What the play state and the creatures share (the game's PlayState holds them) --------

    /// The registry name of a creature animation, e.g. (1, 2, 1, 2) -> "guerrier_bleucoursedroite".
    static std::string AnimationName(int kind, int colour, int action, int facing);
    /// The big eater of the game whose mouth centre is nearest to (x, y); none without one.
    CBig* NearestBigEater(float x, float y) const;
    /// A big eater of the game drawn at random (from the game's generator); none without one.
    CBig* RandomBigEater();
    /// Scores a swallowed creature in the game (see PlayState::AwardEaten); 0 without a game.
    int AwardEaten(int colour, int multiplier, const sf::Vector2f& where);

    // ---- Play state ----------------------------------------------------------------------------

    /// Enter action of Play: a new PlayState from the game's seed, the music and background;
    /// starts recording the game's replay.
    void PlaySetup();
    /// Per-frame action of Play: as many fixed steps of play as the frame's time asks for (at most
    /// MaxStepsPerFrame), each with the input of the mouse or of the replay being watched; then
    /// the field is drawn as the last step left it.
    void PlayUpdate(float dt);

    // ---- Fixed steps ---------------------------------------------------------------------------
    //
    // Play advances only in steps of PlayStep seconds and reads nothing but its PlayInput, its own
    // generator (seeded once per game) and its state: the same level, seed and inputs give the
    // same game on any machine running the same build, whatever the display's frame rate.

    /// The length of a step of play, in seconds.
    static constexpr float PlayStep = PlayState::StepSeconds;
    /// A frame runs at most this many steps (a stall of the machine does not spiral): 0.1 s.
    static constexpr int MaxStepsPerFrame = 12;

    /// One step of play with this input, recorded, and what it reports turned into sounds, points
    /// and the game-over screen. Does nothing unless a game is being played.
    void RunPlayStep(const PlayInput& input);
    /// Steps played in the current game (or the last one).
    std::uint32_t GetStepCount() const { return m_play ? m_play->GetStepCount() : 0; }
    /// PlayState::StateHash of the game (0 without one).
    std::uint64_t StateHash() const { return m_play ? m_play->StateHash() : 0; }
    /// The seed of the current (or last) game.
    std::uint64_t GetGameSeed() const { return m_gameSeed; }
    /// The result of the current game as it stands (a replay's result once the game is over).
    ReplayResult CurrentResult() const;

    // ---- Play without a window (the replay verifier) ------------------------------------------

    /// Turns textures and sounds off and reads what play reads of the media (GetRulesMedia), for
    /// games without a window. False, with one line on err, when a creature animation is missing.
    static bool PrepareHeadless(std::ostream& err);
    /// Starts a game at once, without loading screen, menus or sounds (after PrepareHeadless).
    /// Recorded only when `record` (the
    /// replay is then GetLastReplay() once the game is over).
    void StartHeadlessGame(int level, std::uint64_t seed, bool record = false);
    /// StartHeadlessGame with the replay's level and seed, whose steps then take their input from
    /// the replay (as when watching it) when the play state's per-frame action runs: what the
    /// tests use to play one replay at any frame rate.
    void WatchHeadless(std::shared_ptr<const Replay> replay);
    /// Ends whatever StartHeadlessGame started and deletes its creatures.
    void EndHeadlessGame();

    // ---- Replays -------------------------------------------------------------------------------

    /// Plays `replay` again on the field: the flow goes through loading into play, whose steps
    /// take their input from the replay instead of the mouse, and stops stepping after the
    /// replay's last step (which ends the game, so the flow goes on to the game-over screen).
    /// A watched game enters no score and writes no replay. Refused (false) when the replay was
    /// made by other rules.
    bool WatchReplay(std::shared_ptr<const Replay> replay);
    /// True from WatchReplay until the watched game's game-over screen is left.
    bool IsWatching() const { return m_watched != nullptr; }
    /// The replay being watched and how far it has been played (nullptr when not watching).
    const Replay* GetWatchedReplay() const { return m_watched.get(); }
    const ReplayInputs* GetWatchedInputs() const { return m_watchInputs.get(); }
    /// Stops watching: the next game is the player's own again.
    void StopWatching();
    /// The replay of the last game that ended (recorded or watched), or nullptr.
    std::shared_ptr<const Replay> GetLastReplay() const { return m_lastReplay; }
    /// Ends the record of the game being played as it stands (its result is where play stands now)
    /// and returns it; nullptr when nothing is being recorded. For measuring games cut short.
    std::shared_ptr<const Replay> CutRecording();
    /// Starts the next game with this seed instead of a fresh one (tests, watching).
    void SetNextSeed(std::uint64_t seed);
    /// The seed every game started offline plays from now on (window tests, which need a known
    /// field), or none for fresh seeds. A game the score server seeds never takes it, so it cannot
    /// bring a practised field into the world table.
    void SetOfflineSeed(std::optional<std::uint64_t> seed) { m_offlineSeed = seed; }

    // ---- Watching on screen (game/GameManagerWatch.cpp) ----------------------------------------

    /// Seconds without input on the main menu before the demo starts.
    static constexpr float DemoIdleSeconds = 20.f;
    /// Watches `replay` at 1x; Esc, or the end of the replay, goes back to the menu screen
    /// `returnScreen` (a Gui_Manager screen: the main menu or the local scores). False when the
    /// replay can't be watched (another rules version).
    bool WatchFrom(std::shared_ptr<const Replay> replay, int returnScreen);
    /// Starts the demo behind the main menu: silent but for the menu music, no score, no replay.
    /// False when there is no replay to show.
    bool StartDemo();
    bool IsDemo() const { return m_demo; }
    /// The replay the demo shows: the best local one of these rules, otherwise the demo installed
    /// with the media; nullptr when there is neither.
    static std::shared_ptr<const Replay> DemoReplay();
    /// Leaves the game being watched (from loading, play or its end) for the menu it came from.
    void LeaveWatching();
    /// 1, 2 or 4: the play steps a watched game runs per step of real time.
    int GetWatchSpeed() const { return m_watchSpeed; }
    void SetWatchSpeed(int speed) { m_watchSpeed = speed; }
    /// Seconds the main menu has been left alone (the demo starts at DemoIdleSeconds).
    float GetMenuIdle() const { return m_menuIdle; }

    // ---- Still screens (game/GameManagerStill.cpp) --------------------------------------------

    /// How long the picture of the frame just drawn stays as it is when no input comes, in
    /// seconds: on the menus, the game-over screen and the pause screen, until the next timed
    /// change (the demo's start, the caret's blink, the end of a notice), or a long time; 0
    /// anywhere else (play, loading, a state about to be entered, a lit button's animation, a
    /// request to the score server out). The frame loop draws nothing new meanwhile.
    float StillFor() const;
    /// The frame loop waited `seconds` with nothing to draw: the clocks that run on a still
    /// screen count them (the main menu's idle time, after which the demo starts).
    void PassStillTime(float seconds);

    // ---- Pause and sound ----------------------------------------------------------------------

    /// Stops play where it stands: no clock, timer, anger, spawn, swallow or animation moves, and
    /// the level music and sounds pause. Only in a running game; otherwise nothing happens.
    void Pause();
    /// Play goes on exactly where it stopped. A held creature whose button was let go of meanwhile
    /// is let go of (not served).
    void Resume();
    bool IsPaused() const { return m_paused; }
    /// The pause screen's lines and buttons (its page: paused, or the question whether to leave).
    const PauseMenu& GetPauseMenu() const { return m_pauseMenu; }
    /// Leaves the player's game for the main menu, as "Main menu" on the pause screen does: the
    /// game scores nothing, enters no table and its replay is not kept. Only in the player's own
    /// game; otherwise nothing happens.
    void AbandonGame();

    /// Silences (true) or restores every sound and music, and keeps the choice in the settings file.
    void SetMuted(bool muted);
    bool IsMuted() const { return m_settings.muted; }
    /// Reads the settings file and applies it (at start-up).
    void LoadSettings();
    /// The volume of the music, and of the sound effects, in percent (to the nearest step of ten,
    /// 0 to 100): applied at once to what plays and to what will, and kept in the settings file.
    /// Muting stays apart: it silences everything, and unmuting gives these volumes back.
    void SetMusicVolume(int percent);
    void SetEffectsVolume(int percent);
    /// Switches the window to full screen at the desktop's resolution or back, and keeps the choice
    /// in the settings file for the next start.
    void SetFullscreen(bool fullscreen);
    const SettingsFile& GetSettings() const { return m_settings; }
    /// For the menus and the window, which keep their own keys (the name, full screen); they save.
    SettingsFile& GetSettings() { return m_settings; }

    // ---- First-game hints ----------------------------------------------------------------------

    /// The hints of the game in progress (on in the first games of a new player).
    const FirstGameHints& GetHints() const { return m_hints; }
    /// Shows the hints again: in the next games, and in the game in progress from now on (the H key).
    void ShowHintsAgain();

    // ---- Score display -----------------------------------------------------------------------

    /// Rebuilds the score, clock and (in GameOver) final-score texts.
    void UpdateHud();
    /// Draws the counter plate and the texts.
    void DrawHud();
    /// Where the score display stands during play: the clock's box, the counter plate with its
    /// emblems, and the run beside it. Nothing else may be drawn over them.
    std::vector<sf::FloatRect> HudAreas() const;

    // ---- Fields read and written by the menus, the creatures and the tests ---------------------

    int GetLevel() const { return m_level; }
    /// 2 easy, 3 medium, 4 hard.
    void SetLevel(int level) { m_level = level; }

    /// The local highscore table (loaded when Start is left, saved when Quit is entered).
    HighscoreTable& GetHighscores() { return m_highscores; }
    const HighscoreTable& GetHighscores() const { return m_highscores; }

    const std::string& GetPlayerName() const { return m_playerName; }
    void SetPlayerName(const std::string& name) { m_playerName = name; }

    /// The score and play time of the game on the field (0 without one).
    int GetScore() const { return m_play ? m_play->GetScore() : 0; }
    float GetElapsedTime() const { return m_play ? m_play->GetElapsedTime() : 0.f; }
    int GetLoadIndex() const { return m_loadIndex; }

    /// The "+N" and combo display of the current game.
    const PlayFeedback& GetFeedback() const { return m_feedback; }
    /// Why the last game ended ("A blue warrior was fed to the green eater"); empty when the game
    /// was ended otherwise.
    const GameOverCause& GetGameOverCause() const { return m_cause; }
    /// Says why the game on the field ends, as its last step would (the game-over screen's tests).
    void SetGameOverCause(const GameOverCause& cause) { m_cause = cause; }
    /// On the game-over screen, when the final score misses the local top ten of its level:
    /// "10th place at Hard needs N" (N the score to beat plus one); otherwise empty.
    std::string PlaceNeededText() const;

    /// The texts of the score display as last built by UpdateHud.
    std::string GetScoreText() const;
    std::string GetClockText() const;
    std::string GetScoreLineText() const;
    std::string GetTimeLineText() const;
    /// "Total : N" at game over, N the final score the plate shows.
    std::string GetTotalLineText() const;
    /// The same texts as laid out and drawn by DrawHud, or nullptr before the first.
    const vorn::Text* GetScoreTextItem() const { return m_scoreText.get(); }
    const vorn::Text* GetScoreLineItem() const { return m_scoreLine.get(); }
    const vorn::Text* GetTimeLineItem() const { return m_timeLine.get(); }
    const vorn::Text* GetTotalLineItem() const { return m_totalLine.get(); }

private:
    GameManager();
    ~GameManager();

    void Enter(int state);
    void RunFrame(int state, float dt);
    void Exit(int state);

    void EnterMainMenu();
    void MenuFrame();
    void EnterLoading();
    void LoadingStep();
    void ExitLoading();
    /// The end of loading for the player's game: true once its seed is settled (from the score
    /// server when it answered in time, local otherwise); meanwhile "Connecting..." is drawn.
    bool StartSettled();
    void DrawStartWait();
    void ExitPlay();
    void EnterGameOver();
    void GameOverFrame();
    void ExitGameOver();
    /// The keys of a watched game: Esc back, P/Space pause, 1/2/4 speed; in the demo any key or
    /// click. True when the event was used.
    bool HandleWatchEvent(const sf::Event& event);
    /// The pointer of the replay, the speed and the keys, over the watched field.
    void DrawWatchOverlay();
    /// The end of a watched game: its last picture for a moment, then back to the menus.
    void WatchEndFrame(float dt);
    /// The main menu's idle clock; starts the demo when it runs out.
    void CountMenuIdle(float dt);

    /// The pointer and the button edges of this frame, queued for the steps that will read them.
    void SampleMouse();
    /// The input of the next step from the queued mouse edges.
    PlayInput NextMouseInput();
    /// What a step reported: sounds, rising points, the game-over screen.
    void HandlePlayEvents(const PlayEvents& events);
    /// The field's figures, in the order they are drawn, and those drawn over the rest.
    void DrawField();
    /// Ends the replay record of a game that has just ended.
    void FinishRecording();
    /// Writes the last game's replay into the player's folder (the game-over exit).
    void StoreLastReplay();
    /// The keys and window events of this frame: M mutes, Esc and P pause, focus loss pauses, a
    /// click resumes or presses a button of the pause screen.
    void HandleFrameEvents();
    /// A click on the pause screen at `point` (design space).
    void PauseScreenClick(const sf::Vector2f& point);
    /// The pointer on the pause screen's options: presses, held bars, the row under it.
    void PauseOptionsStep();
    /// True while the player types into a name box (M is then a letter).
    static bool TypingName();
    void DrawPausedField();
    /// Gives the resource registry the volumes of the settings.
    void ApplyVolumes();
    /// The speaker mark while muted, over everything else.
    void DrawMarks();
    void DrawCause();
    /// A new game: hints on while the settings count fewer games than FirstGameHints::HintedGames.
    void StartHints();
    /// A game of the player's has ended (game over): the count goes up by one. A game left
    /// through pause, or watched, is not counted.
    void CountFinishedGame();
    /// "Hints on" for a moment after the H key, over the menus.
    void DrawHintsNotice();

    RulesMedia m_media;
    std::unique_ptr<PlayState> m_play;
    int m_level = wire::kFirstLevel;
    std::unique_ptr<vorn::Text> m_scoreText;
    std::unique_ptr<vorn::Text> m_timeLine;
    std::unique_ptr<vorn::Text> m_scoreLine;
    std::unique_ptr<vorn::Text> m_totalLine;
    std::unique_ptr<vorn::Text> m_clockText;
    int m_state = Start;
    int m_previousState = 7;
    int m_loadIndex = 0;
    std::unique_ptr<vorn::Sprite> m_progressSprite;
    HighscoreTable m_highscores;
    std::string m_playerName = "Player1";

    bool m_paused = false;
    PauseMenu m_pauseMenu;
    /// The unchanging layers of the pause and game-over screens, drawn once a screen.
    StillPicture m_still;
    /// The press that resumed play is not also a grab.
    bool m_swallowPress = false;
    /// Focus loss pauses only a window that had the focus (a window without a window manager
    /// never gains it, and must not be paused by the events of the virtual display).
    bool m_windowFocused = false;
    std::vector<sf::Sound*> m_pausedSounds;
    SettingsFile m_settings;
    PlayFeedback m_feedback;
    GameOverCause m_cause;

    double m_stepAccumulator = 0.0;
    /// The mouse as the steps read it: the pointer of the last frame, and the button's changes
    /// not yet seen by a step (a frame may run no step at all, or several).
    PlayInput m_mouseInput;
    std::deque<std::uint8_t> m_buttonEdges;
    std::uint64_t m_gameSeed = 0;
    bool m_haveNextSeed = false;
    std::uint64_t m_nextSeed = 0;
    std::optional<std::uint64_t> m_offlineSeed;
    ReplayRecorder m_recorder;
    std::shared_ptr<Replay> m_lastReplay;
    /// The last replay is of a game of the player's that has not been written yet.
    bool m_lastReplayUnsaved = false;
    std::shared_ptr<const Replay> m_watched;
    std::unique_ptr<ReplayInputs> m_watchInputs;
    FirstGameHints m_hints;
    /// The game under way counts as one of the hinted games when it ends: it is the player's, and
    /// the hints were not asked for again during it (the next games are then the hinted ones).
    bool m_countsAsHintGame = false;
    /// Until when (render clock, seconds) the menus say that the hints are on again.
    float m_hintsNoticeUntil = -1.f;
    int m_watchSpeed = 1;
    int m_watchReturnScreen = 0;
    bool m_demo = false;
    /// The demo turned the sounds of play off (and turns them on again when it ends).
    bool m_demoSilenced = false;
    float m_watchEndTime = 0.f;
    float m_menuIdle = 0.f;
    /// The last Update ran an enter action, which draws nothing of its state.
    bool m_enteredThisFrame = false;
};

#endif
