#include "gui/OptionsScreen.hpp"

#include "engine/DataManager.hpp"
#include "engine/Mouse.hpp"
#include "engine/SFMLManager.hpp"
#include "game/GameManager.hpp"
#include "game/PlayFeedback.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// The rows stand one under the other on a panel in the middle of the picture: their names on the
// left, their bars and switches beside them; the keys below, the back button at the bottom.
constexpr float PanelLeft = 140.f;
constexpr float PanelRight = 660.f;
constexpr float NameLeft = 170.f;
constexpr float BarLeft = 320.f;
constexpr float StepWidth = 22.f;
constexpr float StepGap = 4.f;
constexpr float BarHeight = 26.f;
constexpr int Steps = SettingsFile::MaxVolume / SettingsFile::VolumeStep;
/// A press this far left of the first step sets 0.
constexpr float ZeroReach = 30.f;
constexpr float RowHeight = 44.f;
const sf::Vector2f SwitchSize(110.f, 32.f);
const sf::Vector2f HintsSize(390.f, 34.f);
const sf::Vector2f BackCentre(400.f, 532.f);
/// The generated back button is a pill of this size (its lit picture is larger, for its glow).
const sf::Vector2f BackSize(120.f, 50.f);
constexpr float KeysTop = 398.f;
constexpr float KeyLineGap = 24.f;
constexpr float KeyColumn = 290.f;

/// The panels that the menu's background paints under the rows and under the keys.
const sf::FloatRect RowsPanel(130.f, 118.f, 540.f, 222.f);
const sf::FloatRect KeysPanel(130.f, 352.f, 540.f, 150.f);

const sf::Color Ink(20, 14, 30);
const sf::Color Gold(240, 190, 60);
const sf::Color EmptyStep(60, 52, 80, 230);

sf::FloatRect Centred(sf::Vector2f centre, sf::Vector2f size)
{
    return sf::FloatRect(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

bool IsBar(OptionsScreen::Row row)
{
    return row == OptionsScreen::Row::Music || row == OptionsScreen::Row::Effects;
}

/// A line of words with its left end at x, centred on y (on the font's line, not on its ink).
sf::Text LineAt(const std::string& words, unsigned size, float x, float y, sf::Color colour)
{
    sf::Text text = PlainText(words, size);
    text.setFillColor(colour);
    text.setOutlineColor(Ink);
    text.setOutlineThickness(2.f);
    const sf::Text sample = PlainText("Ag", size);
    const sf::FloatRect line = sample.getLocalBounds();
    text.setPosition(std::round(x - text.getLocalBounds().left), std::round(y - line.top - line.height * 0.5f));
    return text;
}

sf::Text CentredLine(const std::string& words, unsigned size, sf::Vector2f centre, sf::Color colour)
{
    sf::Text text = LineAt(words, size, 0.f, centre.y, colour);
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setPosition(std::round(centre.x - bounds.left - bounds.width * 0.5f), text.getPosition().y);
    return text;
}

void DrawPlate(sf::RenderWindow& window, const sf::FloatRect& area, sf::Color fill)
{
    sf::RectangleShape plate(sf::Vector2f(area.width, area.height));
    plate.setPosition(area.left, area.top);
    plate.setFillColor(fill);
    plate.setOutlineColor(Gold);
    plate.setOutlineThickness(1.5f);
    window.draw(plate);
}

/// The back button: the menus' own picture, or its caption on a plate without it.
void DrawBack(sf::RenderWindow& window, bool lit)
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    const char* name = lit ? "backCreditsMenuHover" : "backCreditsMenu";
    const sf::Texture* texture = data->HasImage(name) ? data->GetImage(name)->GetTexture() : nullptr;
    if (texture == nullptr)
    {
        const sf::FloatRect area = Centred(BackCentre, BackSize);
        DrawPlate(window, area, lit ? Gold : Ink);
        DrawnText::Draw(window, CentredLine("Back", 20, BackCentre, lit ? Ink : sf::Color::White));
        return;
    }
    sf::Sprite picture(*texture);
    const sf::FloatRect bounds = picture.getLocalBounds();
    picture.setPosition(std::round(BackCentre.x - bounds.width * 0.5f),
                        std::round(BackCentre.y - bounds.height * 0.5f));
    window.draw(picture);
}
} // namespace

const std::vector<OptionsScreen::KeyLine>& OptionsScreen::Keys()
{
    static const std::vector<KeyLine> keys = {
        {"M", "All sound off or on"}, {"F11", "Full screen on or off (also Alt+Enter)"},
        {"P", "Pause, and play on"},  {"H", "The first-game hints again"},
        {"Esc", "Pause, or go back"},
    };
    return keys;
}

void OptionsScreen::Reset(int buttonState)
{
    m_selected = Row::Music;
    m_dragging = false;
    m_lastPointer = sf::Vector2f(-1.f, -1.f);
    m_waitForRelease = buttonState == vorn::Mouse::Pressed || buttonState == vorn::Mouse::Held;
}

float OptionsScreen::RowY(Row row)
{
    switch (row)
    {
    case Row::Music:
        return 145.f;
    case Row::Effects:
        return 192.f;
    case Row::Fullscreen:
        return 239.f;
    case Row::Hints:
        return 286.f;
    case Row::Back:
        return BackCentre.y;
    }
    return 0.f;
}

sf::FloatRect OptionsScreen::BarArea(Row row)
{
    if (!IsBar(row))
        return {};
    const float width = Steps * StepWidth + (Steps - 1) * StepGap;
    return sf::FloatRect(BarLeft, RowY(row) - BarHeight * 0.5f, width, BarHeight);
}

sf::FloatRect OptionsScreen::HitArea(Row row)
{
    switch (row)
    {
    case Row::Music:
    case Row::Effects:
    {
        const sf::FloatRect bar = BarArea(row);
        return sf::FloatRect(bar.left - ZeroReach, bar.top - 8.f, bar.width + ZeroReach + 10.f, bar.height + 16.f);
    }
    case Row::Fullscreen:
        return sf::FloatRect(BarLeft, RowY(row) - SwitchSize.y * 0.5f, SwitchSize.x, SwitchSize.y);
    case Row::Hints:
        return Centred(sf::Vector2f(400.f, RowY(row)), HintsSize);
    case Row::Back:
        return Centred(BackCentre, BackSize);
    }
    return {};
}

int OptionsScreen::VolumeAt(float x)
{
    // The steps up to the one under the point are lit: a point in a gap counts with the step after.
    const float into = x - BarLeft + StepGap;
    if (into <= 0.f)
        return 0;
    const int steps = static_cast<int>(std::ceil(into / (StepWidth + StepGap)));
    return std::clamp(steps, 0, Steps) * SettingsFile::VolumeStep;
}

int OptionsScreen::Volume(Row row)
{
    const SettingsFile& settings = GameManager::Instance().GetSettings();
    return row == Row::Music ? settings.musicVolume : settings.effectsVolume;
}

void OptionsScreen::SetVolume(Row row, int percent)
{
    GameManager& game = GameManager::Instance();
    if (row == Row::Music)
        game.SetMusicVolume(percent);
    else if (row == Row::Effects)
        game.SetEffectsVolume(percent);
}

OptionsScreen::Outcome OptionsScreen::Step(const sf::Vector2f& pointer, int buttonState)
{
    const bool moved = pointer != m_lastPointer;
    m_lastPointer = pointer;
    if (m_waitForRelease && buttonState != 1 && buttonState != 2)
        m_waitForRelease = false;
    if (m_waitForRelease)
        buttonState = 2;
    if (m_dragging)
    {
        // The held bar follows the pointer wherever it goes, until the button is let go.
        if (buttonState == 1 || buttonState == 2)
        {
            SetVolume(m_draggedRow, VolumeAt(pointer.x));
            return Outcome::Handled;
        }
        m_dragging = false;
    }
    for (int i = 0; i < RowCount; ++i)
    {
        const auto row = static_cast<Row>(i);
        if (!HitArea(row).contains(pointer))
            continue;
        // A pointer at rest does not take the choice from the keys.
        if (moved || buttonState == 1)
            m_selected = row;
        if (buttonState != 1)
            return Outcome::Handled;
        if (IsBar(row))
        {
            SetVolume(row, VolumeAt(pointer.x));
            // A tap is pressed and let go within one frame: it sets the volume and holds nothing.
            m_dragging = true;
            m_draggedRow = row;
            return Outcome::Handled;
        }
        return Activate(row);
    }
    return Outcome::Ignored;
}

OptionsScreen::Outcome OptionsScreen::Key(const sf::Event::KeyEvent& key)
{
    // Alt+Enter is the window's full-screen key, not a press of the chosen row.
    if (key.alt)
        return Outcome::Ignored;
    const int selected = static_cast<int>(m_selected);
    switch (key.code)
    {
    case sf::Keyboard::Up:
        m_selected = static_cast<Row>((selected + RowCount - 1) % RowCount);
        return Outcome::Handled;
    case sf::Keyboard::Down:
    case sf::Keyboard::Tab:
        m_selected = static_cast<Row>((selected + 1) % RowCount);
        return Outcome::Handled;
    case sf::Keyboard::Left:
        Adjust(m_selected, -1);
        return Outcome::Handled;
    case sf::Keyboard::Right:
        Adjust(m_selected, 1);
        return Outcome::Handled;
    case sf::Keyboard::Return:
    case sf::Keyboard::Space:
        return Activate(m_selected);
    case sf::Keyboard::Escape:
        m_dragging = false;
        return Outcome::Leave;
    default:
        return Outcome::Ignored;
    }
}

void OptionsScreen::Adjust(Row row, int direction)
{
    if (IsBar(row))
        SetVolume(row, Volume(row) + direction * SettingsFile::VolumeStep);
    else if (row == Row::Fullscreen)
        GameManager::Instance().SetFullscreen(direction > 0);
}

OptionsScreen::Outcome OptionsScreen::Activate(Row row)
{
    GameManager& game = GameManager::Instance();
    switch (row)
    {
    case Row::Music:
    case Row::Effects:
        // Enter on a bar goes on to the next row, as a form does.
        m_selected = static_cast<Row>(static_cast<int>(row) + 1);
        return Outcome::Handled;
    case Row::Fullscreen:
        game.SetFullscreen(!vorn::SFMLManager::Instance()->IsFullscreen());
        return Outcome::Handled;
    case Row::Hints:
        game.ShowHintsAgain();
        return Outcome::Handled;
    case Row::Back:
        m_dragging = false;
        return Outcome::Leave;
    }
    return Outcome::Ignored;
}

void OptionsScreen::Draw(sf::RenderWindow& window, bool overField) const
{
    if (overField)
    {
        // The panels and the title of the menu's background, over the dimmed field: clear of the
        // score plate at the top.
        for (const sf::FloatRect& panel : {RowsPanel, KeysPanel})
        {
            sf::RectangleShape plate(sf::Vector2f(panel.width, panel.height));
            plate.setPosition(panel.left, panel.top);
            plate.setFillColor(sf::Color(8, 10, 26, 225));
            plate.setOutlineColor(sf::Color(201, 160, 64));
            plate.setOutlineThickness(2.f);
            window.draw(plate);
        }
        sf::Text title = CentredLine(Title, 40, sf::Vector2f(400.f, 90.f), sf::Color(255, 220, 110));
        title.setOutlineThickness(3.f);
        DrawnText::Draw(window, title);
    }
    // The chosen row stands on a lit band; the back button lights up instead.
    if (m_selected != Row::Back)
    {
        const float y = RowY(m_selected);
        DrawPlate(window, sf::FloatRect(PanelLeft, y - RowHeight * 0.5f, PanelRight - PanelLeft, RowHeight),
                  sf::Color(240, 190, 60, 70));
    }
    const char* names[] = {"Music", "Effects", "Full screen"};
    for (int i = 0; i < 3; ++i)
        DrawnText::Draw(window, LineAt(names[i], 24, NameLeft, RowY(static_cast<Row>(i)), sf::Color::White));

    for (const Row row : {Row::Music, Row::Effects})
    {
        const sf::FloatRect bar = BarArea(row);
        const int lit = Volume(row) / SettingsFile::VolumeStep;
        for (int step = 0; step < Steps; ++step)
        {
            // Each step a little taller than the one before, as a volume grows.
            const float height = bar.height * (0.45f + 0.55f * static_cast<float>(step + 1) / Steps);
            sf::RectangleShape block(sf::Vector2f(StepWidth, height));
            block.setPosition(bar.left + static_cast<float>(step) * (StepWidth + StepGap),
                              bar.top + bar.height - height);
            block.setFillColor(step < lit ? Gold : EmptyStep);
            block.setOutlineColor(Ink);
            block.setOutlineThickness(1.f);
            window.draw(block);
        }
        DrawnText::Draw(window, LineAt(std::to_string(Volume(row)) + " %", 22, bar.left + bar.width + 18.f, RowY(row),
                                       sf::Color::White));
    }

    const bool fullscreen = vorn::SFMLManager::Instance()->IsFullscreen();
    const sf::FloatRect switchArea = HitArea(Row::Fullscreen);
    DrawPlate(window, switchArea, fullscreen ? Gold : Ink);
    DrawnText::Draw(window, CentredLine(fullscreen ? "On" : "Off", 20,
                                        sf::Vector2f(switchArea.left + switchArea.width * 0.5f, RowY(Row::Fullscreen)),
                                        fullscreen ? Ink : sf::Color::White));

    const sf::FloatRect hints = HitArea(Row::Hints);
    const bool hintsLit = m_selected == Row::Hints;
    DrawPlate(window, hints, hintsLit ? Gold : Ink);
    DrawnText::Draw(window, CentredLine(HintsCaption, 20, sf::Vector2f(400.f, RowY(Row::Hints)),
                                        hintsLit ? Ink : sf::Color::White));

    if (GameManager::Instance().IsMuted())
        DrawnText::Draw(window, CentredLine(MutedLine, 18, sf::Vector2f(400.f, 322.f), sf::Color(255, 150, 130)));

    DrawnText::Draw(window, CentredLine("Keys", 22, sf::Vector2f(400.f, KeysTop - 28.f), sf::Color(255, 220, 110)));
    float y = KeysTop;
    for (const KeyLine& line : Keys())
    {
        sf::Text key = LineAt(line.key, 18, 0.f, y, Gold);
        const sf::FloatRect bounds = key.getLocalBounds();
        key.setPosition(std::round(KeyColumn - 14.f - bounds.left - bounds.width), key.getPosition().y);
        DrawnText::Draw(window, key);
        DrawnText::Draw(window, LineAt(line.meaning, 18, KeyColumn, y, sf::Color::White));
        y += KeyLineGap;
    }
    DrawBack(window, m_selected == Row::Back);
}
