#ifndef GREATGULP_PLAYFEEDBACK_HPP
#define GREATGULP_PLAYFEEDBACK_HPP

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>
#include <vector>

/// What the player sees of the scoring: a "+N" rising from the mouth that swallowed a creature and
/// fading within a second, and beside the score plate the run in progress (its colour's emblem and
/// "x3"), whose old count drops away in red when a creature of another colour breaks it.
class PlayFeedback
{
public:
    /// Seconds a "+N" stays on screen, and how far it rises meanwhile.
    static constexpr float PointsLife = 1.f;
    static constexpr float PointsRise = 45.f;
    /// Seconds the broken run's count takes to drop away.
    static constexpr float BrokenLife = 0.8f;

    struct Points
    {
        std::string text;
        sf::Vector2f from;
        int colour = 0;
        float age = 0.f;
    };

    /// A new game: nothing shown.
    void Reset();
    /// A creature of `colour` swallowed for `points` at the mouth centred on `mouth`; `combo` is the
    /// run's count after it and `cap` the level's combo cap.
    void Swallowed(int points, const sf::Vector2f& mouth, int colour, int combo, int cap);
    /// Ages the "+N" and the broken count by dt seconds (not called while paused).
    void Update(float dt);
    /// Draws the "+N" over the field and the run beside the score plate.
    void Draw() const;
    /// Where the run is drawn (its emblem and count, a broken run's count falling under them):
    /// right of the score plate, the longest count included.
    static sf::FloatRect RunArea();

    const std::vector<Points>& GetPoints() const { return m_points; }
    /// Where a "+N" stands now and how opaque it is (0 to 1).
    static sf::Vector2f PositionOf(const Points& points);
    static float OpacityOf(const Points& points);
    /// "x3" (with " max" at the level's cap) while a run shows; "" before the first swallow.
    const std::string& GetComboText() const { return m_comboText; }
    int GetComboColour() const { return m_comboColour; }
    /// The count of the run just broken while it drops away, else "".
    std::string GetBrokenText() const { return m_brokenAge < BrokenLife ? m_brokenText : std::string(); }

private:
    std::vector<Points> m_points;
    int m_comboColour = 0;
    int m_comboCount = 0;
    std::string m_comboText;
    std::string m_brokenText;
    float m_brokenAge = BrokenLife;
};

/// A text in the default font, white, not placed yet.
sf::Text PlainText(const std::string& string, unsigned int size);
/// The dark plate drawn under a line of words over the field: white on it keeps a contrast far
/// above 4.5:1 whatever the field shows through.
sf::RectangleShape TextPlate(const sf::FloatRect& area);
/// A text line's plate: `padding` wider on each side than its bounds, 1.5 times its character size
/// high, centred on it.
sf::FloatRect PlateAround(const sf::Text& text, float padding);
/// A light tint of a creature colour, for words on a dark ground.
sf::Color ColourTint(int colour);
/// The registry name of a colour's emblem badge ("embleme_orange"); "" for no colour.
std::string EmblemImageName(int colour);
/// Draws a colour's emblem badge with its top-left corner at `at`, `size` pixels wide.
void DrawEmblem(int colour, const sf::Vector2f& at, float size);

#endif
