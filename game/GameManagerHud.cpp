// The score display of GameManager: the score on the counter plate, the clock, and on the
// game-over screen the final score with its two parts.

#include "game/GameManager.hpp"

#include "engine/DataManager.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Text.hpp"
#include "game/Map.hpp"
#include "game/PlayCodes.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/PlayHelpers.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
/// The clock and the game-over lines keep this far from the edges of their plate (and the window).
const sf::Vector2f HudPadding(10.f, 6.f);
/// The centre line of "10th place needs N": just under the score plate.
constexpr float PlaceLineY = 82.f;

std::unique_ptr<vorn::Text> MakeText(const std::string& text)
{
    return std::make_unique<vorn::Text>(text, vorn::DataManager::Instance()->GetFont("DefaultFont"), 20.f,
                                        sf::Color(255, 255, 255, 255));
}

std::string Format(const char* format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void Draw(const sf::Drawable& drawable)
{
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        window->draw(drawable);
}

void DrawLine(const sf::Text& text)
{
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        DrawnText::Draw(*window, text);
}

std::string Shown(const std::unique_ptr<vorn::Text>& text)
{
    return text ? text->getString().toAnsiString() : std::string();
}

/// The dark ground under the texts of the display.
void DrawBacking(const sf::FloatRect& area)
{
    Draw(TextPlate(area));
}

/// The smallest rectangle holding both.
sf::FloatRect Union(const sf::FloatRect& a, const sf::FloatRect& b)
{
    const float left = std::min(a.left, b.left);
    const float top = std::min(a.top, b.top);
    const float right = std::max(a.left + a.width, b.left + b.width);
    const float bottom = std::max(a.top + a.height, b.top + b.height);
    return sf::FloatRect(left, top, right - left, bottom - top);
}

/// The right edge of a placed text.
float RightOf(const sf::Text& text)
{
    const sf::FloatRect bounds = text.getGlobalBounds();
    return bounds.left + bounds.width;
}

/// One line of words, each part in its own colour, centred on (400, y) over a backing plate.
void DrawCentredLine(const std::vector<GameOverCause::Part>& parts, unsigned int size, float y)
{
    std::vector<sf::Text> texts;
    float width = 0.f;
    for (const GameOverCause::Part& part : parts)
    {
        sf::Text text = PlainText(part.text, size);
        if (part.colour != 0)
            text.setStyle(sf::Text::Bold);
        text.setFillColor(ColourTint(part.colour));
        width += text.findCharacterPos(part.text.size()).x;
        texts.push_back(text);
    }
    const float height = static_cast<float>(size) * 1.5f;
    DrawBacking(sf::FloatRect(400.f - width * 0.5f - 12.f, y - height * 0.5f, width + 24.f, height));
    float x = 400.f - width * 0.5f;
    std::string words;
    sf::FloatRect line;
    bool started = false;
    for (sf::Text& text : texts)
    {
        text.setPosition(x, y - static_cast<float>(size) * 0.62f);
        Draw(text);
        x += text.findCharacterPos(text.getString().getSize()).x - text.getPosition().x;
        words += text.getString().toAnsiString();
        const sf::FloatRect bounds = text.getGlobalBounds();
        if (bounds.width <= 0.f)
            continue;
        line = started ? Union(line, bounds) : bounds;
        started = true;
    }
    // The pieces are one line to the reader.
    DrawnText::Note(words, line);
}
} // namespace

void GameManager::UpdateHud()
{
    const int score = GetScore();
    const int bonus = m_play ? m_play->TimeBonus() : 0;
    if (m_state == GameOver)
    {
        // The game ended during this frame: the counter shows the final score.
        m_scoreText = MakeText(std::to_string(score + bonus));
        m_scoreLine = MakeText(Format("Score : %d", score));
        m_timeLine = MakeText(Format("Time : %d", bonus));
        // The plate shows the sum of the two: the box says so too.
        m_totalLine = MakeText(Format("Total : %d", score + bonus));
    }
    else
    {
        m_scoreText = MakeText(std::to_string(score));
    }
    m_clockText = MakeText(ClockText(GetElapsedTime()));
}

void GameManager::DrawHud()
{
    Map* map = Map::Instance();
    map->DrawCounter();
    map->DrawEmblems(m_play ? m_play->GetActiveColours() : std::vector<int>());

    const sf::FloatRect score = m_scoreText->getLocalBounds();
    m_scoreText->setPosition(static_cast<float>(400 - WholeHalf(score.width)), 30.f - score.height * 0.5f);
    if (m_state == GameOver)
    {
        m_scoreLine->setPosition(HudPadding.x, HudPadding.y + 50.f - m_scoreLine->getLocalBounds().height * 0.5f);
        m_timeLine->setPosition(HudPadding.x, HudPadding.y + 70.f - m_timeLine->getLocalBounds().height * 0.5f);
        m_totalLine->setPosition(HudPadding.x, HudPadding.y + 94.f - m_totalLine->getLocalBounds().height * 0.5f);
    }
    m_clockText->setPosition(HudPadding);

    // The clock, and at game over the two lines below it, keep a dark plate under them wherever
    // they fall on the field.
    float right = RightOf(*m_clockText);
    float bottom = m_clockText->getGlobalBounds().top + m_clockText->getGlobalBounds().height;
    if (m_state == GameOver)
    {
        right = std::max({right, RightOf(*m_scoreLine), RightOf(*m_timeLine), RightOf(*m_totalLine)});
        bottom = m_totalLine->getGlobalBounds().top + m_totalLine->getGlobalBounds().height;
    }
    DrawBacking(sf::FloatRect(0.f, 0.f, right + HudPadding.x, bottom + HudPadding.x));

    DrawLine(*m_scoreText);
    DrawLine(*m_clockText);
    if (m_state == GameOver)
    {
        DrawLine(*m_timeLine);
        DrawLine(*m_scoreLine);
        // Under the two parts, a rule, then their sum.
        const sf::FloatRect total = m_totalLine->getGlobalBounds();
        sf::RectangleShape rule(sf::Vector2f(right - HudPadding.x, 1.f));
        rule.setPosition(HudPadding.x, std::round(total.top - 5.f));
        rule.setFillColor(sf::Color(255, 255, 255, 150));
        Draw(rule);
        DrawLine(*m_totalLine);
    }
    else
    {
        m_feedback.Draw();
        if (m_play)
            m_hints.Update(*this, GetElapsedTime());
        m_hints.Draw();
    }
}

std::vector<sf::FloatRect> GameManager::HudAreas() const
{
    // The clock's box as DrawHud lays it out: "59:59" at most, 20 points high.
    sf::FloatRect clock(0.f, 0.f, HudPadding.x * 2.f + 60.f, HudPadding.y + 24.f + HudPadding.x);
    if (m_clockText)
    {
        const sf::FloatRect bounds = m_clockText->getGlobalBounds();
        clock.width = std::max(clock.width, bounds.left + bounds.width + HudPadding.x);
        clock.height = std::max(clock.height, bounds.top + bounds.height + HudPadding.x);
    }
    return {clock, Map::Instance()->CounterArea(), PlayFeedback::RunArea()};
}

void GameManager::DrawCause()
{
    // The colours of the game's eaters stand on the score plate; the cause names the ones it is about.
    if (!m_cause.IsEmpty())
        DrawCentredLine(m_cause.parts, 24, 432.f);
    // What the local table needs stands under the final score it speaks of; beneath the cause the
    // game-over screen keeps room for the score server's answer.
    const std::string place = PlaceNeededText();
    if (!place.empty())
        DrawCentredLine({{place, 0}}, 20, PlaceLineY);
}

std::string GameManager::GetScoreText() const
{
    return Shown(m_scoreText);
}

std::string GameManager::GetClockText() const
{
    return Shown(m_clockText);
}

std::string GameManager::GetScoreLineText() const
{
    return Shown(m_scoreLine);
}

std::string GameManager::GetTimeLineText() const
{
    return Shown(m_timeLine);
}

std::string GameManager::GetTotalLineText() const
{
    return Shown(m_totalLine);
}
