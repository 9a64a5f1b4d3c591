#include "gui/MenuScreens.hpp"

#include "engine/Background.hpp"
#include "engine/DataManager.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Sprite.hpp"
#include "engine/Text.hpp"
#include "game/GameManager.hpp"
#include "game/PlayFeedback.hpp"
#include "gui/HighscoreTable.hpp"
#include "physics/CBounding_Circle.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CSensor_Gui.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cmath>

namespace
{

/// A sensor with a circle of the given radius whose sensing point is (x, y), in the menu-button
/// category when the registry has it.
std::unique_ptr<CSensor_Gui> MakeMenuSensor(float radius, float x, float y)
{
    auto sensor = std::make_unique<CSensor_Gui>();
    // The circle has no offset of its own, so the sensor's position alone decides where the disc
    // lies.
    sensor->SetCircle(CBounding_Circle(radius, 0.0f, 0.0f));
    sensor->position = sf::Vector2f(x, y);
    sensor->SetActive(false);
    CPhysics_Datas_Mgr::Instance().JoinCategory(*sensor, CATEGORY_MENU_BUTTON);
    return sensor;
}

/// Places a sprite so that its picture is centred on (x, y) and draws it.
void DrawCentred(sf::RenderWindow& window, vorn::Sprite& sprite, float x, float y)
{
    // Half the size is taken off because the position is that of the picture's top left corner: a
    // picture of 100 by 40 centred on (275, 375) goes to (225, 355). DrawEditBox reads this
    // position back to find the box's area.
    const sf::FloatRect bounds = sprite.getLocalBounds();
    sprite.setPosition(x - bounds.width / 2.0f, y - bounds.height / 2.0f);
    window.draw(sprite);
}

/// The width of each level tab of the world table, and of the local table's four.
constexpr float TabWidth = 84.0f;
constexpr float LocalTabWidth = 72.0f;

bool IsLevelTab(int id)
{
    return MenuId::LevelOfWorldTab(id) != 0 || MenuId::IsLocalTab(id) || id == MenuId::DailyToday
           || id == MenuId::DailyYesterday;
}

// The name box: its text keeps this far from the image's sides; the caret is this wide.
constexpr float BoxPadding = 8.0f;
constexpr float CaretWidth = 2.0f;
constexpr unsigned BoxTextSize = 20;
/// A name too wide for the box at BoxTextSize is drawn smaller, down to this, so that all of a
/// name of the longest length fits whole; only past that does the box scroll.
constexpr unsigned SmallestBoxTextSize = 10;
const sf::Color BoxTextColour(0, 0, 0, 255);
const sf::Color PlaceholderColour(0, 0, 0, 110);
const sf::Color SelectionColour(51, 102, 204, 255);
const sf::Color SelectedTextColour(255, 255, 255, 255);
const sf::Color CaretColour(0, 0, 0, 200);
// Translucent, as the flash is drawn over the text, which stays readable through it.
const sf::Color FlashColour(230, 40, 30, 110);

/// The y at which a line of `font` at `size` is centred on `centreY`, the same for any text (so
/// the line does not jump as letters with and without descenders are typed).
float CentredLineTop(const sf::Font& font, unsigned size, float centreY)
{
    // The sample has both a tall letter and one with a descender, so its height covers a full
    // line. With a top of 5 and a height of 20, a centre at 100 gives 85, and the ink then runs
    // from 90 to 110.
    const sf::Text sample("Ag", font, size);
    const sf::FloatRect bounds = sample.getLocalBounds();
    return centreY - bounds.top - bounds.height / 2.0f;
}

} // namespace

// Constructor and destructor are defaulted here and not in the header, which only forward-declares
// sf::Text and vorn::Background: unique_ptr needs the complete types to delete them.
MenuScreens::MenuScreens() = default;

MenuScreens::~MenuScreens() = default;

void MenuScreens::SetBackground(const std::string& imageName)
{
    m_background.reset();
    const vorn::Image* image = vorn::DataManager::Instance()->GetImage(imageName);
    m_background = std::make_unique<vorn::Background>(image);
    // An image without content keeps its scale, and the divisions by its width and height are
    // never reached.
    if (image->IsEmpty())
        return;
    const vorn::SFMLManager* render = vorn::SFMLManager::Instance();
    // Each axis has its own factor, so the picture fills the window even when its proportions
    // differ: an image 400 wide in a window 800 wide is stretched by 2 across.
    m_background->setScale(static_cast<float>(render->GetWidth()) / image->GetWidth(),
                           static_cast<float>(render->GetHeight()) / image->GetHeight());
}

// Each button is allocated on its own, so the returned pointer stays good while further buttons
// make the vector grow.
Gui_Button* MenuScreens::AddButton(int id, float radius, const std::string& normalImage, const std::string& hoverImage,
                                   float x, float y, float dx, float dy, bool hoverIsAnimation)
{
    auto button = std::make_unique<Gui_Button>();
    button->id = id;
    button->sensor = MakeMenuSensor(radius, x + dx, y + dy);
    button->x = x;
    button->y = y;
    vorn::DataManager* data = vorn::DataManager::Instance();
    // An empty name leaves the pointer null and DrawButton then draws no picture. Watch buttons
    // and level tabs are made this way and show only their caption.
    if (!normalImage.empty())
        button->normalImage = std::make_unique<vorn::Sprite>(data->GetImage(normalImage));
    if (!hoverImage.empty())
    {
        if (hoverIsAnimation)
            button->hoverImage = std::make_unique<vorn::Sprite>(data->GetAnimation(hoverImage));
        else
            button->hoverImage = std::make_unique<vorn::Sprite>(data->GetImage(hoverImage));
        // A menu's pictures play as the screen is drawn; nothing here is play.
        button->hoverImage->advanceOnDraw = true;
    }
    m_buttons.push_back(std::move(button));
    // The local pointer was emptied by the move, so the address is taken from the vector.
    return m_buttons.back().get();
}

Gui_EditBox* MenuScreens::AddEditBox(float radius, const std::string& text, const std::string& imageName, float x,
                                     float y, float dx, float dy)
{
    auto box = std::make_unique<Gui_EditBox>();
    box->sensor = MakeMenuSensor(radius, x + dx, y + dy);
    // NameBoxText, HasNameBox and NameBoxHasFocus find the box by this id.
    box->id = Gui_EditBox::NameBoxId;
    box->x = x;
    box->y = y;
    box->text = text;
    // The cursor is an index into the bytes of the text, from 0 to its size; at its size it stands
    // behind the last byte.
    box->cursor = static_cast<int>(box->text.size());
    if (!imageName.empty())
        box->backgroundImage = std::make_unique<vorn::Sprite>(vorn::DataManager::Instance()->GetImage(imageName));
    m_editBoxes.push_back(std::move(box));
    return m_editBoxes.back().get();
}

void MenuScreens::AddLabel(const std::string& text, float x, float y, unsigned int characterSize)
{
    auto label = std::make_unique<sf::Text>();
    label->setFont(*vorn::DataManager::Instance()->GetFont("DefaultFont"));
    label->setCharacterSize(characterSize);
    label->setFillColor(sf::Color::White);
    label->setString(sf::String::fromUtf8(text.begin(), text.end()));
    // Font, size and string must be set before measuring, because the origin is half of the
    // measured size and makes the position below the label's centre.
    const sf::FloatRect bounds = label->getLocalBounds();
    label->setOrigin(bounds.width / 2.0f, bounds.height / 2.0f);
    label->setPosition(x, y);
    m_labels.push_back(std::move(label));
}

unsigned int MenuScreens::AddMessage(const std::string& text, const MessageArea& area)
{
    const sf::Font& font = *vorn::DataManager::Instance()->GetFont("DefaultFont");
    // Decoded before it is broken into lines, so that a break cannot fall inside a multi-byte
    // character.
    const sf::String words = sf::String::fromUtf8(text.begin(), text.end());
    // Lines a little further apart than the font's own spacing, so that their plates just meet.
    const auto lineHeight = [](unsigned int size) { return std::ceil(static_cast<float>(size) * 1.25f); };
    FittedLines fitted;
    // FitLines is given the limits on width and line count but not the one on height. So this loop
    // lowers the largest size allowed, one step at a time, until the resulting lines are also low
    // enough.
    for (unsigned int largest = area.largest;; --largest)
    {
        fitted = FitLines(words, area.maxWidth, area.maxLines, largest, area.smallest, MeasureSizesWith(font));
        // One line height for each step from a line to the next, plus the last line itself: three
        // lines at size 20 give 2 * 25 + 20 = 70.
        const float height = static_cast<float>(fitted.lines.size() - 1) * lineHeight(fitted.characterSize)
                             + static_cast<float>(fitted.characterSize);
        // The smallest size is taken even when the message is still too high; without that second
        // test the search would go on below it.
        if (height <= area.maxHeight || fitted.characterSize <= area.smallest)
            break;
    }
    float y = area.firstLineY;
    for (const sf::String& line : fitted.lines)
    {
        // AddLabel takes UTF-8, so each line is encoded again.
        const std::basic_string<sf::Uint8> bytes = line.toUtf8();
        AddLabel(std::string(bytes.begin(), bytes.end()), area.centreX, y, fitted.characterSize);
        y += lineHeight(fitted.characterSize);
    }
    return fitted.characterSize;
}

void MenuScreens::ClearLabels()
{
    m_labels.clear();
}

void MenuScreens::ClearScreen()
{
    ++m_screenShown;
    m_pressedButton = nullptr;
    m_buttons.clear();
    m_editBoxes.clear();
    m_labels.clear();
    m_background.reset();
}

bool MenuScreens::IsEditBoxSensor(const CPhysic_Object* sensor) const
{
    return std::any_of(m_editBoxes.begin(), m_editBoxes.end(),
                       [sensor](const auto& box) { return box->sensor.get() == sensor; });
}

void MenuScreens::UpdateWidgets()
{
    Gui_Button* pressed = nullptr;
    for (auto& button : m_buttons)
    {
        button->state = Gui_Button::Normal;
        if (button->sensor)
        {
            const int pointer = button->sensor->pointerState;
            if (pointer == Gui_Button::Hovered || pointer == Gui_Button::Pressed)
                button->state = pointer;
            button->sensor->pointerState = POINTER_STATE_NONE;
        }
        if (button->state == Gui_Button::Pressed)
            pressed = button.get();
    }
    for (auto& box : m_editBoxes)
    {
        if (box->sensor)
        {
            if (box->sensor->pointerState == EVENT_POINTER_PRESS)
            {
                // A press puts the caret at the end, as in any text box.
                box->focused = true;
                box->allSelected = false;
                box->cursor = static_cast<int>(box->text.size());
                box->ShowCaret();
            }
            box->sensor->pointerState = POINTER_STATE_NONE;
        }
        if (box->focused && box->blinkClock.getElapsedTime().asSeconds() > Gui_EditBox::CaretBlinkSeconds)
        {
            box->cursorShown = !box->cursorShown;
            box->blinkClock.restart();
        }
    }
    m_pressedButton = pressed;
}

void MenuScreens::UnfocusEditBoxes()
{
    for (auto& box : m_editBoxes)
    {
        box->focused = false;
        // DrawEditBox looks at this flag and not at the focus, so the caret would stay on screen
        // if it were left set.
        box->cursorShown = false;
        box->allSelected = false;
    }
}

void MenuScreens::TypeCharacter(char c)
{
    for (auto& box : m_editBoxes)
    {
        if (!box->focused)
            continue;
        // Typing over a selection replaces the whole text. This comes before the length test, so a
        // full box can still be typed over.
        if (box->allSelected)
        {
            box->text.clear();
            box->cursor = 0;
            // The first shown byte goes back with the text: DrawEditBox cuts the text from there,
            // and a start beyond the end would make substr throw.
            box->firstShown = 0;
            box->allSelected = false;
        }
        // The limit counts bytes, as size() does.
        if (static_cast<int>(box->text.size()) >= box->maximumLength)
        {
            // Full: the text stays as it is, and the box says so.
            box->Flash();
            continue;
        }
        // Inserting at a position beyond the end would throw, so the cursor is brought into range
        // first.
        box->cursor = std::clamp(box->cursor, 0, static_cast<int>(box->text.size()));
        box->text.insert(static_cast<std::size_t>(box->cursor), 1, c);
        ++box->cursor;
        box->ShowCaret();
    }
}

void MenuScreens::EraseCharacter(int kind)
{
    for (auto& box : m_editBoxes)
    {
        if (!box->focused)
            continue;
        // With everything selected both keys do the same, wherever the cursor stands.
        if (box->allSelected && (kind == Backspace || kind == Delete))
        {
            box->text.clear();
            box->cursor = 0;
            box->firstShown = 0;
            box->allSelected = false;
            box->ShowCaret();
            continue;
        }
        box->cursor = std::clamp(box->cursor, 0, static_cast<int>(box->text.size()));
        // With "abc" and the cursor at 2, Backspace leaves "ac" and the cursor at 1, while Delete
        // leaves "ab" and the cursor at 2. At the start Backspace changes nothing, and at the end
        // Delete changes nothing.
        if (kind == Backspace && box->cursor > 0)
        {
            box->text.erase(static_cast<std::size_t>(box->cursor - 1), 1);
            --box->cursor;
        }
        else if (kind == Delete && box->cursor < static_cast<int>(box->text.size()))
        {
            box->text.erase(static_cast<std::size_t>(box->cursor), 1);
        }
        box->ShowCaret();
    }
}

std::string MenuScreens::NameBoxText() const
{
    // Without a name box the result is the same as for an empty one; HasNameBox tells the two
    // apart.
    for (const auto& box : m_editBoxes)
        if (box->id == Gui_EditBox::NameBoxId)
            return box->text;
    return "";
}

bool MenuScreens::HasNameBox() const
{
    return std::any_of(m_editBoxes.begin(), m_editBoxes.end(),
                       [](const auto& box) { return box->id == Gui_EditBox::NameBoxId; });
}

bool MenuScreens::NameBoxHasFocus() const
{
    return std::any_of(m_editBoxes.begin(), m_editBoxes.end(),
                       [](const auto& box) { return box->id == Gui_EditBox::NameBoxId && box->focused; });
}

float MenuScreens::StillFor() const
{
    if (m_background && m_background->scrollSpeed != sf::Vector2f())
        return 0.0f;
    for (const auto& button : m_buttons)
    {
        const vorn::Sprite* shown =
            button->state == Gui_Button::Hovered ? button->hoverImage.get() : button->normalImage.get();
        if (button->visible && shown != nullptr && shown->IsAnimating())
            return 0.0f;
    }
    float still = NeverChanges;
    for (const auto& box : m_editBoxes)
    {
        if (!box->visible)
            continue;
        if (box->backgroundImage && box->backgroundImage->IsAnimating())
            return 0.0f;
        if (box->IsFlashing())
            still = std::min(still, Gui_EditBox::FlashSeconds - box->flashClock.getElapsedTime().asSeconds());
        // The caret is not drawn over a selected text: its blink changes nothing then.
        if (box->focused && !box->allSelected)
            still = std::min(still, Gui_EditBox::CaretBlinkSeconds - box->blinkClock.getElapsedTime().asSeconds());
    }
    return std::max(still, 0.0f);
}

void MenuScreens::DrawScreen()
{
    DrawBackground();
    DrawWidgets();
}

void MenuScreens::DrawBackground()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window != nullptr && m_background)
        window->draw(*m_background);
}

void MenuScreens::DrawWidgets()
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr)
        return;
    // What is drawn later covers what came before: boxes lie over buttons, and labels over both.
    for (auto& button : m_buttons)
        DrawButton(*button);
    for (auto& box : m_editBoxes)
        DrawEditBox(*box);
    // Messages (a world rank, a server that cannot be reached) stand on the plate of the
    // game-over cause line, over whatever the field shows beneath.
    // All plates first: the lines of a message broken in two keep their words whole.
    for (auto& label : m_labels)
        window->draw(TextPlate(PlateAround(*label, 12.f)));
    for (auto& label : m_labels)
        DrawnText::Draw(*window, *label);
}

void MenuScreens::DrawButton(Gui_Button& button)
{
    if (!button.visible)
        return;
    // A pressed button shows nothing for the one frame of its press.
    vorn::Sprite* image = nullptr;
    if (button.state == Gui_Button::Normal)
        image = button.normalImage.get();
    else if (button.state == Gui_Button::Hovered)
        image = button.hoverImage.get();
    // The image is still null for a pressed button, or for one made without a picture for its
    // state.
    if (image != nullptr)
        DrawCentred(*vorn::SFMLManager::Instance()->GetWindow(), *image, button.x, button.y);
    // Unlike the picture, the caption is drawn in every state, the pressed one included.
    if (!button.caption.empty())
        DrawCaption(button);
}

void MenuScreens::DrawCaption(const Gui_Button& button)
{
    sf::RenderWindow& window = *vorn::SFMLManager::Instance()->GetWindow();
    sf::Text text(sf::String::fromUtf8(button.caption.begin(), button.caption.end()),
                  *vorn::DataManager::Instance()->GetFont("DefaultFont"), CaptionSize(button));
    const sf::FloatRect bounds = text.getLocalBounds();
    // The level tabs are all as wide; every caption sits on the line of the font, not on the
    // ink of its letters, so that "Easy" stands as high as "Hard".
    const float width = MenuId::LevelOfWorldTab(button.id) != 0 ? TabWidth
                        : MenuId::IsLocalTab(button.id)         ? LocalTabWidth
                                                                : bounds.width + 12.0f;
    sf::RectangleShape plate(sf::Vector2f(width, static_cast<float>(text.getCharacterSize()) + 8.0f));
    plate.setOrigin(plate.getSize() * 0.5f);
    plate.setPosition(button.x, button.y);
    const bool lit = button.state == Gui_Button::Hovered || button.selected;
    plate.setFillColor(lit ? sf::Color(240, 190, 60) : sf::Color(20, 14, 30, 220));
    plate.setOutlineColor(sf::Color(240, 190, 60));
    plate.setOutlineThickness(1.0f);
    window.draw(plate);
    text.setFillColor(lit ? sf::Color(20, 14, 30) : sf::Color::White);
    text.setPosition(std::round(button.x - bounds.left - bounds.width * 0.5f),
                     std::round(CentredLineTop(*text.getFont(), text.getCharacterSize(), button.y)));
    DrawnText::Draw(window, text);
}

unsigned int MenuScreens::CaptionSize(const Gui_Button& button)
{
    if (MenuId::IsLocalTab(button.id))
        return 16u;
    if (button.id == MenuId::DailyYesterday)
        return 14u; // the longest word of the tabs, in a tab as wide as the others
    return button.id == MenuId::WatchAgain || IsLevelTab(button.id) ? 18u : 16u;
}

void MenuScreens::AddWatchButtons(const std::vector<bool>& hasReplay)
{
    // Just right of each row's panel: the table lays out places 1 to 5 on the left, 6 to 10 on the
    // right, 45 pixels apart, and its panels end 250 pixels right of the names.
    for (std::size_t row = 0; row < hasReplay.size() && row < 10; ++row)
    {
        // Rows without a replay are skipped but still counted, so the id always gives the row in
        // the table.
        if (!hasReplay[row])
            continue;
        // This comes to 356 for the left column and 772 for the right. Row 7 is the third on the
        // right, so it gets x 772, y 262 and id 87.
        const float x = (row < 5 ? 0.0f : 416.0f) + 90.0f + 266.0f;
        const float y = static_cast<float>(row % 5) * 45.0f + 172.0f;
        // At most ten rows keep these ids within 80 to 89, just below those of the level tabs.
        Gui_Button* button = AddButton(MenuId::WatchEntry + static_cast<int>(row), 14, "", "", x, y, 0, 0, false);
        button->caption = "\xE2\x96\xB6"; // a play triangle
    }
}

void MenuScreens::AddLevelTabs(int shownLevel, int dailyDaysBack)
{
    // On the caption's line, over the left panel (the caption of a world page stands over the
    // right one): the column headings below stay clear.
    for (const wire::LevelInfo& level : wire::kLevels)
    {
        const int index = wire::LevelIndex(level.number);
        const float x = 104.0f + static_cast<float>(index) * (TabWidth + 8.0f);
        Gui_Button* tab = AddButton(MenuId::WorldLevelTab(level.number), 24, "", "", x, 100, 0, 0, false);
        tab->caption = level.title;
        tab->selected = dailyDaysBack < 0 && level.number == shownLevel;
    }
    // The daily game's tables on a row above the levels', left of the title.
    const char* const days[] = {"Daily", "Yesterday"};
    for (int back = 0; back <= 1; ++back)
    {
        const float x = 58.0f + static_cast<float>(back) * (TabWidth + 8.0f);
        Gui_Button* tab =
            AddButton(back == 0 ? MenuId::DailyToday : MenuId::DailyYesterday, 24, "", "", x, 60, 0, 0, false);
        tab->caption = days[back];
        tab->selected = back == dailyDaysBack;
    }
}

void MenuScreens::AddLocalTabs(int shownLevel)
{
    // Where the world table's tabs stand, four narrower ones across the left panel (42 to 342).
    for (int tabIndex = 0; tabIndex <= wire::kLevelCount; ++tabIndex)
    {
        const float x = 78.0f + static_cast<float>(tabIndex) * (LocalTabWidth + 4.0f);
        Gui_Button* tab = AddButton(MenuId::LocalLevel + tabIndex, 22, "", "", x, 100, 0, 0, false);
        const int level = MenuId::LevelOfLocalTab(tab->id);
        tab->caption = level == 0 ? "All" : wire::LevelOf(level).title;
        tab->selected = level == 0 ? !wire::IsPlayLevel(shownLevel) : shownLevel == level;
    }
}

void MenuScreens::DrawEditBox(Gui_EditBox& box)
{
    if (!box.visible)
        return;
    sf::RenderWindow& window = *vorn::SFMLManager::Instance()->GetWindow();
    sf::FloatRect area(box.x, box.y, 0.0f, 0.0f);
    if (box.backgroundImage)
    {
        DrawCentred(window, *box.backgroundImage, box.x, box.y);
        const sf::FloatRect image = box.backgroundImage->getLocalBounds();
        area = sf::FloatRect(box.backgroundImage->getPosition(), sf::Vector2f(image.width, image.height));
    }
    const sf::Font& font = *vorn::DataManager::Instance()->GetFont("DefaultFont");
    const float textLeft = area.left + BoxPadding;
    const float textWidth = std::max(0.0f, area.width - 2.0f * BoxPadding - CaretWidth);
    const float centreY = area.top + area.height / 2.0f;

    const bool placeholder = box.text.empty() && !box.placeholder.empty();
    unsigned size = BoxTextSize;
    const std::string& whole = placeholder ? box.placeholder : box.text;
    while (size > SmallestBoxTextSize && MeasureWith(font, size)(whole) > textWidth)
        --size;
    const TextWidthFunction widthOf = MeasureWith(font, size);
    const std::string shown = placeholder ? box.placeholder : box.VisibleText(textWidth, widthOf);
    sf::Color colour = placeholder ? PlaceholderColour : BoxTextColour;
    if (box.allSelected && !placeholder)
    {
        const float height = static_cast<float>(size) + 4.0f;
        sf::RectangleShape selection(sf::Vector2f(widthOf(shown) + 2.0f, height));
        selection.setFillColor(SelectionColour);
        selection.setPosition(textLeft - 1.0f, centreY - height / 2.0f);
        window.draw(selection);
        colour = SelectedTextColour;
    }
    box.textDrawable = std::make_unique<vorn::Text>(shown, &font, static_cast<float>(size), colour);
    box.textDrawable->setPosition(textLeft, CentredLineTop(font, size, centreY));
    DrawnText::Draw(window, *box.textDrawable);

    if (box.IsFlashing())
    {
        sf::RectangleShape flash(sf::Vector2f(area.width, area.height));
        flash.setPosition(area.left, area.top);
        flash.setFillColor(FlashColour);
        flash.setOutlineColor(sf::Color(200, 20, 20));
        flash.setOutlineThickness(-2.0f);
        window.draw(flash);
    }

    if (!box.cursorShown || box.allSelected)
        return;
    const std::string beforeCaret = placeholder
                                        ? std::string()
                                        : box.text.substr(static_cast<std::size_t>(box.firstShown),
                                                          static_cast<std::size_t>(box.cursor - box.firstShown));
    const float caretHeight = static_cast<float>(size) + 2.0f;
    sf::RectangleShape caret(sf::Vector2f(CaretWidth, caretHeight));
    caret.setFillColor(CaretColour);
    caret.setPosition(textLeft + widthOf(beforeCaret), centreY - caretHeight / 2.0f);
    window.draw(caret);
}

const MenuScreens::MessageArea MenuScreens::DailyLineArea{420.0f, 422.0f, 230.0f, 40.0f, 2, 16, 12};

void MenuScreens::ShowMainMenu(const std::string& dailyLine)
{
    ClearScreen();
    SetBackground("bgMainMenu");
    AddButton(MenuId::Solo, 55, "soloMainMenuNormal", "soloMainMenuHover", 275, 375, 0, 0, false);
    AddButton(MenuId::Daily, 40, "dailyMainMenuNormal", "dailyMainMenuHover", 420, 375, 0, 0, false);
    if (!dailyLine.empty())
        AddMessage(dailyLine, DailyLineArea);
    AddButton(MenuId::Highscores, 40, "highscoresMainMenuNormal", "highscoresMainMenuHover", 375, 45, 0, 0, true);
    AddButton(MenuId::Credits, 40, "creditsMainMenuNormal", "creditsMainMenuHover", 535, 65, 0, 0, true);
    AddButton(MenuId::Quit, 40, "quitMainMenuNormal", "quitMainMenuHover", 740, 25, 0, 0, true);
    // Left of the scores, as low as the credits on their right: the three badges swing about the
    // scores in the middle.
    AddButton(MenuId::Options, 40, "optionsMainMenuNormal", "optionsMainMenuHover", 215, 65, 0, 0, true);
}

void MenuScreens::ShowSoloMenu()
{
    ClearScreen();
    SetBackground("bgSoloMenu");
    // The discs of the three levels lie 100 pixels below the centres of their pictures. Medium is
    // drawn around (400, 375) but reacts around (412, 475).
    AddButton(MenuId::Easy, 75, "easySoloNormal", "easySoloHover", 235, 375, 0, 100, false);
    AddButton(MenuId::Medium, 75, "mediumSoloNormal", "mediumSoloHover", 400, 375, 12, 100, false);
    AddButton(MenuId::Hard, 75, "hardSoloNormal", "hardSoloHover", 575, 375, 17, 100, false);
    AddButton(MenuId::Back, 40, "quitMainMenuNormal", "quitMainMenuHover", 740, 150, 0, 0, true);
}

void MenuScreens::ShowScoresMenu(bool withoutPaging, bool withPrevious, bool withNext)
{
    ClearScreen();
    SetBackground("bgScoresMenu");
    AddButton(MenuId::Back, 40, "backScoresMenu", "backScoresMenuHover", 250, 550, 0, 0, false);
    if (!withoutPaging && withNext)
        AddButton(MenuId::NextPage, 60, "nextScoresMenu", "nextScoresMenuHover", 550, 425, 0, 0, false);
    if (!withoutPaging && withPrevious)
        AddButton(MenuId::PreviousPage, 60, "prevScoresMenu", "prevScoresMenuHover", 200, 425, 0, 0, false);
    AddButton(MenuId::LocalScores, 40, "localScoresMenu", "localScoresMenuHover", 475, 515, 0, 0, false);
    AddButton(MenuId::InternetScores, 40, "internetScoresMenu", "internetScoresMenuHover", 550, 555, 0, 0, false);
}

void MenuScreens::ShowCredits()
{
    ClearScreen();
    SetBackground("bgCreditsMenu");
    AddButton(MenuId::Back, 40, "backCreditsMenu", "backCreditsMenuHover", 150, 575, 0, 0, false);
}

void MenuScreens::ShowOptions()
{
    ClearScreen();
    SetBackground("bgOptionsMenu");
}

void MenuScreens::ShowGameOver(bool startedOnline)
{
    ClearScreen();
    SetBackground("bgGameoverMenu");
    GameManager& game = GameManager::Instance();
    // Play again at the level just played: 68, 69 or 70.
    AddButton(MenuId::PlayLevelButton(game.GetLevel()), 40, "soloMainMenuNormal", "soloMainMenuHover", 740, 25, 0, 0,
              false);
    AddButton(MenuId::Back, 40, "backCreditsMenu", "backCreditsMenuHover", 740, 75, 0, 0, false);
    // Under play again and back, the wider pill ending where they end.
    if (game.GetLastReplay())
        AddButton(MenuId::WatchAgain, 25, "watchGameover", "watchGameoverHover", 720, 125, 0, 0, false);
    // A game started online may enter its level's world table whatever the local table holds.
    if (!game.GetHighscores().QualifiesAt(game.FinalScore(), game.GetLevel()) && !startedOnline)
        return;
    // The name last typed, ready to be kept or typed over; none yet shows what an empty box records.
    Gui_EditBox* box = AddEditBox(60, game.GetSettings().playerName, "playernameGameoverEditBoxBack", 300, 550, 0, 0);
    box->placeholder = HighscoreTable::DefaultPlayerName;
    box->FocusAndSelectAll();
    AddButton(MenuId::Submit, 50, "submitGameover", "submitGameoverHover", 500, 550, 0, 0, false);
}
