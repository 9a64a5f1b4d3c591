#ifndef GREATGULP_MAP_HPP
#define GREATGULP_MAP_HPP

#include <SFML/Graphics/Rect.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorn
{
class Background;
class Sprite;
} // namespace vorn

/// The in-game scene: the level's background, the field's sprites drawn in depth order, the
/// score counter plate and the darkening filter of the game-over screen.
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

    /// Draws the background and the scene's sprites, then sorts the sprites by the y of their
    /// anchor point, so that each frame draws in the order of the previous frame's positions.
    /// The sprites set on top (SetOnTop) are drawn after all the others, in the same order.
    void Draw();
    /// The sprites drawn over the rest of the scene: what the player holds. They must be listed in
    /// the scene; a sprite removed from the scene leaves this set too.
    void SetOnTop(std::vector<const vorn::Sprite*> sprites);
    const std::vector<const vorn::Sprite*>& GetOnTop() const { return m_onTop; }
    /// Draws the field as it stands, nothing advanced, moved or re-sorted (a paused game).
    void DrawStill();
    /// Draws the counter plate centred on (400, 30).
    void DrawCounter();
    /// Where the counter plate (and the emblems on its ends) is drawn.
    sf::FloatRect CounterArea() const;
    /// Draws the emblems of the colours in play on the ends of the counter plate, the first half
    /// of them on its left end.
    void DrawEmblems(const std::vector<int>& colours);
    /// Draws the game-over filter over the whole field, if there is one.
    void DrawBlackFilter();

    /// Lists a sprite for drawing; the scene does not own it and the caller must Remove it
    /// before deleting it.
    void Add(vorn::Sprite* sprite);
    /// Takes out the first entry that is this sprite; nothing if it is not listed.
    void Remove(vorn::Sprite* sprite);
    /// Holds every animated sprite of the scene on its current frame.
    void StopAnimations();

    /// Deletes the background, filter and counter (the game-over exit).
    void ReleaseDrawables();

    const std::vector<vorn::Sprite*>& GetScene() const { return m_scene; }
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
    std::vector<vorn::Sprite*> m_scene;
    std::vector<const vorn::Sprite*> m_onTop;
};

#endif
