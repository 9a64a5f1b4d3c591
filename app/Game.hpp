#ifndef GREATGULP_GAME_HPP
#define GREATGULP_GAME_HPP

#include "engine/EventObserver.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

namespace vorn
{
class DataManager;
}

/// The top-level object: brings the engine and physics singletons up in a fixed order, registers
/// the shared sounds and musics, opens the window, runs the frame loop until the window closes and
/// takes everything down again when destroyed.
class Game : public vorn::EventObserver
{
public:
    /// The shortest frame that the loop allows, in seconds.
    static constexpr float FrameBudget = 0.016f;
    /// Frames without any event after which a still screen (GameManager::StillFor) is drawn no
    /// more until an event comes or its picture changes.
    static constexpr int QuietFramesBeforeWaiting = 2;
    /// The longest that a still screen goes without being drawn again, in seconds.
    static constexpr float LongestWait = 0.5f;
    /// The picture the window shows as its icon (the one the desktop's menu shows too).
    static constexpr const char* IconName = "windowIcon";
    static constexpr const char* IconFile = "../media/icons/greatgulp_128.png";

    /// The game, constructed on the first call (see the constructor for the start-up order).
    static Game* Instance();
    /// True while the game exists (asking does not create it).
    static bool Exists() { return s_instance != nullptr; }
    /// Destroys the game (the shutdown sequence); nothing if it does not exist.
    static void Destroy();

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Shutdown: the game flow releases its creatures, the scene its drawables and the physics
    /// registry its bodies; then the input, event, resource and render managers (the window) are
    /// deleted in that order.
    ~Game() override;

    /// The frame loop; returns once the window is no longer open. A screen whose picture does not
    /// change (GameManager::StillFor) is not drawn again until an event comes or it changes.
    void Run();

    /// The frame-start step: frame times, input ageing, event dispatch, then the clear (skipped
    /// while the loading state is the one entered last). Always true.
    bool BeginFrame();

    /// The window-closed event asks the game flow for the quit state; a new window size fits the
    /// picture to it (letterboxed); F11 or Alt+Enter switches full screen on and off.
    void OnEvent(const sf::Event& event) override;

    /// F11, or Enter with Alt held.
    static bool IsFullscreenKey(const sf::Event::KeyEvent& key);

    /// Switches the window to full screen at the desktop's resolution or back, and keeps the choice
    /// in the settings file for the next start.
    void ToggleFullscreen();

private:
    Game();

    /// After a frame of a still screen: waits for an event or the screen's next change, and lets
    /// the game's idle clocks count the time waited (which counts for no frame delta).
    void WaitWhileStill();
    /// Gives the open window the game's icon; a missing picture leaves the desktop's default.
    void ShowIcon(vorn::DataManager& data);
    /// True when the settings file asks for a full screen window.
    static bool StartsFullscreen();

    static Game* s_instance;

    /// Owned by SFMLManager.
    sf::RenderWindow* m_window = nullptr;
};

#endif
