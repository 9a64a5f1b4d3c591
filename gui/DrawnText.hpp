#ifndef GREATGULP_DRAWNTEXT_HPP
#define GREATGULP_DRAWNTEXT_HPP

#include <SFML/Graphics/Rect.hpp>

#include <string>
#include <vector>

namespace sf
{
class RenderTarget;
class Text;
} // namespace sf

/// Every line of words the screens draw goes through here, so that the layout tests can see what a
/// frame showed where: while recording, each line's words and bounds (design space) are kept.
namespace DrawnText
{

struct Line
{
    std::string text;
    sf::FloatRect bounds;
};

/// Forgets what was kept and keeps the lines drawn from now on.
void StartRecording();
/// Keeps nothing more (what was kept stays readable).
void StopRecording();
/// True between StartRecording and StopRecording.
bool IsRecording();
/// The lines drawn since StartRecording, in drawing order.
const std::vector<Line>& Recorded();

/// Draws the text onto the target (and keeps it while recording).
void Draw(sf::RenderTarget& target, const sf::Text& text);
/// Keeps a line drawn in pieces (words of several colours) as one.
void Note(const std::string& text, const sf::FloatRect& bounds);

} // namespace DrawnText

#endif
