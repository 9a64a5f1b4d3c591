// The first-game hints of GameManager: when they are on, and the H key that brings them back.

#include "game/GameManager.hpp"

#include "engine/SFMLManager.hpp"
#include "game/PlayFeedback.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

namespace
{
/// Seconds the menus say that the hints are on again.
constexpr float NoticeFor = 2.5f;
} // namespace

void GameManager::StartHints()
{
    // Watching (a replay, "Watch again", the demo) is not playing: it neither shows the hints, whose
    // advice no hand follows, nor uses up one of the player's hinted games.
    m_countsAsHintGame = false;
    if (IsWatching())
    {
        m_hints.StartGame(false);
        return;
    }
    m_hints.StartGame(m_settings.games < FirstGameHints::HintedGames);
    m_countsAsHintGame = true;
}

void GameManager::CountFinishedGame()
{
    // Only a game played to its end uses up a hinted game: one left through pause was not played.
    if (!m_countsAsHintGame || IsWatching())
        return;
    m_countsAsHintGame = false;
    ++m_settings.games;
    m_settings.Save();
}

void GameManager::ShowHintsAgain()
{
    m_settings.games = 0;
    m_settings.Save();
    // The game under way shows them from now on, and the count starts with the next game.
    m_countsAsHintGame = false;
    if (m_state == Play && !IsWatching())
        m_hints.TurnOn();
    m_hintsNoticeUntil = vorn::SFMLManager::Instance()->GetElapsedTime() + NoticeFor;
}

void GameManager::DrawHintsNotice()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr || !window->isOpen() || vorn::SFMLManager::Instance()->GetElapsedTime() > m_hintsNoticeUntil)
        return;
    sf::Text text = PlainText("Hints on for the next " + std::to_string(FirstGameHints::HintedGames) + " games", 20);
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setPosition(400.f - bounds.width * 0.5f - bounds.left, 578.f - bounds.height * 0.5f - bounds.top);
    window->draw(TextPlate(PlateAround(text, 12.f)));
    DrawnText::Draw(*window, text);
}
