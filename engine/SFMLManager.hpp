#ifndef VORN_SFMLMANAGER_HPP
#define VORN_SFMLMANAGER_HPP

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>

#include <memory>
#include <string>

namespace vorn
{

/// Owns the program's one render window and the clock that every frame time is read from.
/// The frame loop writes the frame times; everything else reads the frame delta.
///
/// There is no retained draw list: drawables are drawn straight into the window in the order the
/// caller draws them. The scene's depth rule (ascending anchor y, stable) is SortByDepth in
/// engine/DepthSort.hpp.
class SFMLManager
{
public:
    /// The manager, created on the first call (its clock starts then).
    static SFMLManager* Instance();

    /// Deletes the manager and its window; the next Instance() builds a fresh one.
    static void Destroy();
    /// True while the manager exists (asking does not create it).
    static bool Exists() { return s_instance != nullptr; }

    SFMLManager(const SFMLManager&) = delete;
    SFMLManager& operator=(const SFMLManager&) = delete;
    ~SFMLManager();

    /// Stores the window title, but only while no window exists: an open window is never retitled.
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_title; }

    /// Opens the 800x600 window (title bar, resize border, close button; depth 24, stencil 8,
    /// no antialiasing, OpenGL 2.0) with the frame-rate limit of 60, or, when `fullscreen`, a full
    /// screen window at the desktop's resolution. Called once, at start-up.
    void CreateWindow(bool fullscreen = false);

    /// Opens the window anew, full screen at the desktop's resolution or back at the size and place
    /// the window had before it went full screen (800x600 when it started full screen). The
    /// window object stays the same, and shows the icon given last.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_fullscreen; }

    /// Shows the picture as the window's icon, now and whenever the window is opened anew.
    void SetIcon(const sf::Image& icon);

    /// Shows the 800x600 design area as large as the window allows without changing its shape,
    /// centred between black bars (letterboxing). Called when the window opens and whenever its
    /// size changes.
    void FitView();

    /// Where the design area lies in a window of the given size, in window pixels.
    static sf::FloatRect LetterboxArea(float windowWidth, float windowHeight, float designWidth, float designHeight);

    /// The render window, not owned by the caller; nullptr until CreateWindow().
    sf::RenderWindow* GetWindow() { return m_window.get(); }

    /// The design size of the scene, 800 by 600; it never changes, whatever the window's size.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetFrameRateLimit() const { return m_frameRateLimit; }

    /// Maps a window x (y) in pixels into the 800x600 design space, whatever size and shape the
    /// window has: through the letterbox, so a point on a bar maps outside 0..800 (0..600).
    /// Without a window the position is returned unchanged.
    float ToDesignX(float x) const;
    float ToDesignY(float y) const;

    /// Seconds elapsed on the manager's clock since it was constructed.
    float GetElapsedTime() const;

    /// Loop start: start, previous and current frame time all become the clock's elapsed time.
    void StartFrameTimes();
    /// Frame start: previous = current, current = elapsed time, delta = current - previous.
    void AdvanceFrameTimes();
    /// Moves the current frame time on by `seconds` (a frame loop that waited with nothing to
    /// draw): they count for no frame delta, so nothing that moves with the frames jumps.
    void SkipTime(float seconds) { m_currentFrameTime += seconds; }

    /// Seconds between the starts of the last two frames: what animations and motions multiply by.
    float GetFrameDelta() const { return m_frameDelta; }
    float GetStartTime() const { return m_startTime; }
    float GetPreviousFrameTime() const { return m_previousFrameTime; }
    float GetCurrentFrameTime() const { return m_currentFrameTime; }

    // Test seams: tests drive time by hand instead of sleeping.
    /// Sets the frame delta directly.
    void SetFrameDelta(float seconds) { m_frameDelta = seconds; }
    /// Makes the clock read a fixed number of seconds until UnfreezeClock().
    void FreezeClock(float seconds);
    void UnfreezeClock();
    bool IsClockFrozen() const { return m_clockFrozen; }

private:
    SFMLManager();

    static SFMLManager* s_instance;

    std::string m_title = "Vorn";
    int m_width = 800;
    int m_height = 600;
    std::unique_ptr<sf::RenderWindow> m_window;
    sf::Clock m_clock;
    float m_startTime = 0.f;
    float m_previousFrameTime = 0.f;
    float m_currentFrameTime = 0.f;
    float m_frameDelta = 0.f;
    int m_frameRateLimit = 60;
    bool m_fullscreen = false;
    /// The window's size and place when it last went full screen (no size before that).
    sf::Vector2u m_windowedSize;
    /// The window's icon (none while empty).
    sf::Image m_icon;
    sf::Vector2i m_windowedPosition;
    bool m_clockFrozen = false;
    float m_frozenTime = 0.f;
};

} // namespace vorn

#endif
