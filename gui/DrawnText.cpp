/*
 * Draws text and, while a flag is set, also appends its words and bounds to a list shared by the
 * whole program. Stopping only clears the flag; the list is emptied at the next start.
 */
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>

namespace
{
bool g_recording = false;
std::vector<DrawnText::Line> g_lines;
} // namespace

namespace DrawnText
{

void StartRecording()
{
    g_lines.clear();
    g_recording = true;
}

void StopRecording()
{
    g_recording = false;
}

bool IsRecording()
{
    return g_recording;
}

const std::vector<Line>& Recorded()
{
    // This is the live list, not a copy: a later StartRecording empties it under the caller.
    return g_lines;
}

void Draw(sf::RenderTarget& target, const sf::Text& text)
{
    target.draw(text);
    if (g_recording && !text.getString().isEmpty())
    {
        const std::basic_string<sf::Uint8> utf8 = text.getString().toUtf8();
        g_lines.push_back({std::string(utf8.begin(), utf8.end()), text.getGlobalBounds()});
    }
}

void Note(const std::string& text, const sf::FloatRect& bounds)
{
    if (g_recording && !text.empty())
        g_lines.push_back({text, bounds});
}

} // namespace DrawnText
