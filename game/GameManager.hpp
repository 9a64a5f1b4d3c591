#ifndef GREATGULP_GAMEMANAGER_HPP
#define GREATGULP_GAMEMANAGER_HPP

/// The game flow: a small state machine run once per frame by the frame loop.
/// (Placeholder until the real game flow lands: it only knows how to quit.)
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

    static GameManager& Instance();

    /// Runs the current state's enter action on the first frame in it, its per-frame action after.
    void Update(float dt);

    /// Runs the current state's exit action now; the next state is entered on the next Update.
    void SetState(int next);

    /// The state whose enter action ran last.
    int GetPreviousState() const { return m_previousState; }
    int GetState() const { return m_state; }

private:
    GameManager() = default;

    int m_state = Start;
    int m_previousState = 7;
};

#endif
