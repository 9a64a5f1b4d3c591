#ifndef GREATGULP_GAMEMANAGER_HPP
#define GREATGULP_GAMEMANAGER_HPP

#include "game/FirstGameHints.hpp"
#include "game/GameOverCause.hpp"
#include "game/LoadingAnimationTable.hpp"
#include "net/protocol/PlayLevels.hpp"
#include "net/protocol/ReplayFormat.hpp"
#include "game/PauseMenu.hpp"
#include "game/PlayFeedback.hpp"
#include "game/PlayInput.hpp"
#include "game/Replay.hpp"
#include "game/ReplayRecorder.hpp"
#include "game/StillPicture.hpp"
#include "game/SettingsFile.hpp"
#include "gui/HighscoreTable.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBig;
class CLittle;
class CAga;
class CDynamic_Object;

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

/// The game flow: a small state machine run once per frame by the frame loop. It also owns the
/// game in progress (big eaters, warriors, Agas, score, clock, spawn timers), the player name and
/// the score display texts, and offers what the play rules and the creatures share.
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

    /// Deletes every big eater, warrior and Aga of the game (and the start countdown still on
    /// the field), empties the lists and the active colours. Called by the game-over exit and by
    /// the application shell at shutdown.
    void ClearCreatures();

    // ---- Shared play definitions -------------------------------------------------------------

    /// The registry name of a creature animation, e.g. (1, 2, 1, 2) -> "guerrier_bleucoursedroite".
    static std::string AnimationName(int kind, int colour, int action, int facing);

    /// The big eater whose mouth centre is nearest to (x, y); none when there is no big eater.
    CBig* NearestBigEater(float x, float y) const;
    /// A big eater drawn at random; none when there is no big eater.
    CBig* RandomBigEater() const;
    /// Scores a swallowed creature: combo of one colour (capped at 4 x level) times multiplier.
    /// Returns the points won.
    int AwardEaten(int colour, int multiplier);
    /// AwardEaten for a creature swallowed at `where`: the points rise from the nearest mouth.
    int AwardEaten(int colour, int multiplier, const sf::Vector2f& where);

    /// The score of the game plus the time bonus: floor(elapsed / 60 x K), K 10, 100 or 500.
    int FinalScore() const;

    // ---- Play state ----------------------------------------------------------------------------

    /// Enter action of Play: seeds play's generator (once per game), physics categories, big
    /// eaters, timers, background; starts recording the game's replay.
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
    static constexpr float PlayStep = 1.f / wire::replay::kStepsPerSecond;
    /// A frame runs at most this many steps (a stall of the machine does not spiral): 0.1 s.
    static constexpr int MaxStepsPerFrame = 12;
    /// The steering of the creatures is worked out every this many steps: 60 times a second of
    /// play, the rate the walking was tuned at.
    static constexpr std::uint32_t SteeringEverySteps = 2;

    /// One step of play with this input. Does nothing unless a game is being played.
    void RunPlayStep(const PlayInput& input);
    /// Steps played in the current game (or the last one).
    std::uint32_t GetStepCount() const { return m_steps; }
    /// The pointer of the last step, in design space: where held creatures are.
    sf::Vector2f GetStepPointer() const { return m_stepPointer; }
    /// A hash of everything that play's future depends on: the clock and counters, the generator,
    /// every creature's place, speed, state and animation frame.
    std::uint64_t StateHash() const;
    /// The seed of the current (or last) game.
    std::uint64_t GetGameSeed() const { return m_gameSeed; }
    /// The result of the current game as it stands (a replay's result once the game is over).
    ReplayResult CurrentResult() const;

    // ---- Play without a window (the replay verifier) ------------------------------------------

    /// Starts a game at once, without loading screen, menus or sounds (see PrepareHeadless in
    /// game/ReplayVerifier.hpp for what must be loaded first). Recorded only when `record` (the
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

    /// Test seam: moves the play clock that the anger reads by `seconds` without playing.
    void AdvancePlayClock(float seconds) { m_playClockOffset += seconds; }

    /// Creates a big eater and appends it to the big eaters (owned).
    CBig* AddBigEater(int colour, float x, float y);
    /// Creates a warrior walking towards the middle and appends it to the warriors (owned).
    CLittle* SpawnLittle(int colour, float x, float y);
    /// Creates an Aga travelling along (dirX, dirY) and appends it to the Agas (owned).
    CAga* SpawnAga(int colour, float x, float y, float dirX, float dirY);

    /// An element of `list` at index rand() % size, removed when `remove`; -1 for an empty list.
    static int PickColour(std::vector<int>& list, bool remove);

    /// Drop rules, run when the left button is released while a creature is held.
    void DropHeld();
    /// The warrior that `held`, dropped now, would stand on: the one whose picture is drawn under
    /// the pointer, in front first (none when an Aga's picture is in front there); where the
    /// pointer is on no creature's picture, the warrior whose body touches the held one
    /// (CLittle::GetContact). Whether it may stand there (stack sizes) is the drop's to say.
    CLittle* StandingPlace(const CLittle& held) const;
    /// Lets go of every creature: warriors are released, a held Aga is pushed away.
    void ReleaseAll();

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
    /// The clock that play reads (the warriors' anger): the steps played, in seconds. It stands
    /// still while the game is paused, since no step runs.
    float PlayClock() const;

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

    int GetScore() const { return m_score; }
    float GetElapsedTime() const { return m_elapsedTime; }
    int GetComboCount() const { return m_comboCount; }
    int GetLastEatenColour() const { return m_lastEatenColour; }
    int GetSpawnStrength() const { return m_spawnStrength; }
    bool IsCountdownDone() const { return m_countdownDone; }
    int GetLoadIndex() const { return m_loadIndex; }
    const std::vector<int>& GetActiveColours() const { return m_activeColours; }

    /// The creature the player holds (not owned), or none.
    CDynamic_Object* GetGrabbed() const { return m_grabbed; }
    void SetGrabbed(CDynamic_Object* creature) { m_grabbed = creature; }
    bool IsDragging() const { return m_dragging; }
    void SetDragging(bool dragging) { m_dragging = dragging; }

    /// The creatures of the current game, in list order (owned here).
    const std::vector<std::unique_ptr<CBig>>& GetBigEaters() const { return m_bigEaters; }
    const std::vector<std::unique_ptr<CLittle>>& GetLittles() const { return m_littles; }
    const std::vector<std::unique_ptr<CAga>>& GetAgas() const { return m_agas; }

    /// The "+N" and combo display of the current game.
    const PlayFeedback& GetFeedback() const { return m_feedback; }
    /// Why the last game ended ("A blue warrior was fed to the green eater"); empty when the game
    /// was ended otherwise.
    const GameOverCause& GetGameOverCause() const { return m_cause; }
    /// Records why the game ends; the first cause of a game is kept.
    void SetGameOverCause(const GameOverCause& cause);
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

    void LayOutBigEaters();
    void RunCountdown(float dt);
    void CentreCountdown(float scale);
    void SpawnCreatures();
    void SpawnSingle(int kind);
    void UpdateCreatures(float dt);
    void RemoveFinishedCreatures();
    /// The pointer and the button edges of this frame, queued for the steps that will read them.
    void SampleMouse();
    /// The input of the next step from the queued mouse edges.
    PlayInput NextMouseInput();
    /// The press, release and let-go of a step.
    void HandleStepButton(const PlayInput& input);
    /// Advances the field's animations and steering by one step.
    void StepSprites();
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
    /// The held creature and the warriors riding on it, drawn over the rest of the scene.
    std::vector<const vorn::Sprite*> HeldSprites() const;
    void DrawCause();
    /// A new game: hints on while the settings count fewer games than FirstGameHints::HintedGames.
    void StartHints();
    /// A game of the player's has ended (game over): the count goes up by one. A game left
    /// through pause, or watched, is not counted.
    void CountFinishedGame();
    /// "Hints on" for a moment after the H key, over the menus.
    void DrawHintsNotice();
    void DeleteCountdown();
    /// Clears grabbed (and dragging) when it is this creature, which is about to be deleted.
    void ForgetIfHeld(const CDynamic_Object* creature);
    /// The centre of the window's view, (400, 300) without a window.
    static sf::Vector2f ViewCentre();

    /// The time bonus of the final score for the current level and time.
    int TimeBonus() const;

    std::vector<std::unique_ptr<CBig>> m_bigEaters;
    std::vector<std::unique_ptr<CLittle>> m_littles;
    std::vector<std::unique_ptr<CAga>> m_agas;
    int m_score = 0;
    float m_elapsedTime = 0.f;
    int m_level = wire::kFirstLevel;
    int m_spawnStrength = 0;
    int m_lastEatenColour = 0;
    int m_comboCount = 0;
    float m_lastWaveTime = 0.f;
    float m_lastLittleTime = 0.f;
    float m_agaInterval = 0.f;
    float m_lastAgaTime = 0.f;
    bool m_countdownDone = false;
    std::unique_ptr<vorn::Sprite> m_countdownSprite;
    int m_countdownFrame = 0;
    bool m_dragging = false;
    float m_agaWaveInterval = 0.f;
    float m_lastAgaWaveTime = 0.f;
    std::vector<int> m_activeColours;
    std::unique_ptr<vorn::Text> m_scoreText;
    std::unique_ptr<vorn::Text> m_timeLine;
    std::unique_ptr<vorn::Text> m_scoreLine;
    std::unique_ptr<vorn::Text> m_totalLine;
    std::unique_ptr<vorn::Text> m_clockText;
    int m_state = Start;
    int m_previousState = 7;
    int m_loadIndex = 0;
    CDynamic_Object* m_grabbed = nullptr;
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
    std::uint32_t m_steps = 0;
    float m_playClockOffset = 0.f;
    /// The button as the last step saw it, and where the steps put the pointer.
    bool m_stepDown = false;
    sf::Vector2f m_stepPointer{400.f, 300.f};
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
