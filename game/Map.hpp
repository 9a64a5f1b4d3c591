#ifndef GREATGULP_MAP_HPP
#define GREATGULP_MAP_HPP

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn
{
class Background;
class Figure;
class Sprite;
} // namespace vorn

/// The in-game scene: the level's background, the field's figures drawn in depth order with their
/// animations' pictures, the score counter plate and the darkening filter of the game-over screen.
class Map
{
public:
    /// The one scene, created on first use and kept until the program ends.
    static Map* Instance();

    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    virtual ~Map();

    /// Registers this game's background (replacing the last game's), the filter, the counter and
    /// the countdown animation, and builds the three drawables. Without textures (see
    /// vorn::Image::SetTexturesAllowed) only the countdown is read: the pictures only show play.
    void Load(const std::string& backgroundFile);

    /// Registers the countdown animation "3 2 1 gulp" once; its frames time the start of play.
    /// False when it cannot be read (the countdown is then over at once).
    static bool LoadCountdown();

    /// Draws the background and the field's figures (the rules' state of what play shows) with the
    /// pictures of their animations: in the order of the last frame's depths, so that each frame
    /// draws in the order of the previous frame's positions (new figures last, in the order
    /// given), and `onTop` (what the player holds) after all the others. Then sorts by the y of
    /// the anchor points for the next frame.
    void Draw(const std::vector<const vorn::Figure*>& figures, const std::vector<const vorn::Figure*>& onTop);
    /// Draws the field as it stands, in the order of the last Draw, nothing re-sorted (a paused
    /// game).
    void DrawStill(const std::vector<const vorn::Figure*>& figures, const std::vector<const vorn::Figure*>& onTop);
    /// Draws the counter plate centred on (400, 30).
    void DrawCounter();
    /// Where the counter plate (and the emblems on its ends) is drawn.
    sf::FloatRect CounterArea() const;
    /// Draws the emblems of the colours in play on the ends of the counter plate, the first half
    /// of them on its left end.
    void DrawEmblems(const std::vector<int>& colours);
    /// Draws the game-over filter over the whole field, if there is one.
    void DrawBlackFilter();

    /// Forgets the figures of the last Draw (their game is gone).
    void ClearScene();
    /// Draws the figure's pictures tinted with `colour` from now on (tests tell figures apart by it).
    void Tint(const vorn::Figure* figure, sf::Color colour) { m_tints[figure] = colour; }

    /// Deletes the background, filter and counter (the game-over exit).
    void ReleaseDrawables();

    /// The figures in the order the last Draw drew them (before its sort).
    const std::vector<const vorn::Figure*>& GetScene() const { return m_scene; }
    vorn::Background* GetBackground() const { return m_background.get(); }
    vorn::Sprite* GetBlackFilter() const { return m_blackFilter.get(); }
    vorn::Sprite* GetCounter() const { return m_counter.get(); }

private:
    /// The background, the filter, the counter and the emblems (pictures for drawing only).
    static void LoadPictures(const std::string& backgroundFile);

    Map();

    std::unique_ptr<vorn::Background> m_background;
    std::unique_ptr<vorn::Sprite> m_blackFilter;
    std::unique_ptr<vorn::Sprite> m_counter;
    /// Draws the figures of the scene as arranged, `onTop` last.
    void DrawFigures(const std::vector<const vorn::Figure*>& onTop) const;
    /// Puts the figures in the order of the last frame, new ones last.
    void Arrange(const std::vector<const vorn::Figure*>& figures);

    std::vector<const vorn::Figure*> m_scene;
    std::unordered_map<const vorn::Figure*, sf::Color> m_tints;
};

#endif
