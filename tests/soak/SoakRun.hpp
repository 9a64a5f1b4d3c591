#ifndef GREATGULP_TESTS_SOAKRUN_HPP
#define GREATGULP_TESTS_SOAKRUN_HPP

#include "ScriptedPlayer.hpp"

#include <string>
#include <vector>

/// What ended a game of the soak.
enum class GameEnd
{
    EaterKilled, ///< an angry warrior's attack killed a big eater
    WrongEater,  ///< a creature was served to a big eater of another colour
    TimeCap      ///< the game reached the soak's longest game and was ended from outside
};

const char* GameEndName(GameEnd end);

struct GameRecord
{
    int level = 0;
    int finalScore = 0;
    float survivalSeconds = 0.f;
    int moves = 0;
    GameEnd end = GameEnd::TimeCap;
    /// The longest frame of the game outside loading: the CPU time the game loop's thread spent on
    /// it, drawing included, in milliseconds (what a frame costs, whatever else the machine is
    /// busy with) ...
    double longestFrameMs = 0.0;
    /// ... and where it came: the play time when it ran, and whether the game was over by then.
    float longestFrameAtSeconds = 0.f;
    bool longestFrameAfterGameOver = false;
    /// The longest wall time that a frame took.
    double longestWallFrameMs = 0.0;
    /// Resident size after the game, back in the main menu, in KiB.
    long residentKiB = 0;
};

/// When the game's longest frame came, in words ("at 3:12 of play").
std::string LongestFrameWhen(const GameRecord& game);

struct SoakSettings
{
    /// Levels played in turn (2 easy, 3 medium, 4 hard).
    std::vector<int> levels{2, 3, 4};
    /// Games of each level; 0 plays until the wall-clock budget is spent.
    int gamesPerLevel = 2;
    /// No new game starts once this much wall time has passed.
    double budgetSeconds = 110.0;
    /// A game still running after this much play time is ended from outside.
    float longestGameSeconds = 1200.f;
    ScriptedPlayer::Skill skill;
};

/// Plays whole games of the real game, frame by frame on a clock that moves 1/60 s a frame, as
/// fast as the machine allows: the engine, the game flow and the scene as the game builds them,
/// the media tree of the build, a window on the display, the scripted player's mouse events fed
/// to the event hub. Runs in a temporary folder of its own (the highscore file lands there).
class SoakRun
{
public:
    explicit SoakRun(SoakSettings settings);
    ~SoakRun();

    /// Plays the games; returns them in the order played.
    std::vector<GameRecord> Play();

private:
    GameRecord PlayOne(int level);
    /// Runs a frame of the game whose record this is, and keeps its longest frames.
    void TimedFrame(GameRecord& record, const std::vector<sf::Event>& events);
    struct FrameCost
    {
        double cpuMs = 0.0;
        double wallMs = 0.0;
    };
    /// One frame of the loop, with these input events.
    FrameCost Frame(const std::vector<sf::Event>& events);

    SoakSettings m_settings;
    std::string m_runFolder;
    std::string m_previousFolder;
    float m_clock = 100.f;
};

/// The per-level table: median and best score and survival time, and what ended the games.
std::string SummaryTable(const std::vector<GameRecord>& games);

#endif
