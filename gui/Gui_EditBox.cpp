/*
 * Keeps the caret, scroll position and flash of a text box. VisibleText picks the slice to show
 * and also stores the corrected cursor and firstShown, so each call scrolls on from the last.
 */
#include "gui/Gui_EditBox.hpp"

#include "engine/Sprite.hpp"
#include "engine/Text.hpp"
#include "physics/CSensor_Gui.hpp"

#include <algorithm>

Gui_EditBox::Gui_EditBox() = default;

Gui_EditBox::~Gui_EditBox()
{
    // The sensor leaves the physics registry before the image and the text go.
    sensor.reset();
}

std::string Gui_EditBox::VisibleText(float width, const TextWidthFunction& widthOf)
{
    const int length = static_cast<int>(text.size());
    // Clamped first, so the substr calls below stay in range even if the text has become shorter.
    cursor = std::clamp(cursor, 0, length);
    firstShown = std::clamp(firstShown, 0, cursor);
    const auto widthBetween = [&](int from, int to)
    { return widthOf(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))); };
    // Scroll forwards until the text before the cursor fits, and back while the whole rest fits.
    while (firstShown < cursor && widthBetween(firstShown, cursor) > width)
        ++firstShown;
    while (firstShown > 0 && widthBetween(firstShown - 1, length) <= width)
        --firstShown;
    // With 10-pixel letters, a width of 50 and the cursor after the eighth of 8 letters,
    // firstShown stops at 3 and the last five show.
    int end = cursor;
    while (end < length && widthBetween(firstShown, end + 1) <= width)
        ++end;
    return text.substr(static_cast<std::size_t>(firstShown), static_cast<std::size_t>(end - firstShown));
}

void Gui_EditBox::ShowCaret()
{
    cursorShown = true;
    blinkClock.restart();
}

void Gui_EditBox::FocusAndSelectAll()
{
    focused = true;
    allSelected = !text.empty();
    cursor = static_cast<int>(text.size());
    ShowCaret();
}

void Gui_EditBox::Flash()
{
    flashed = true;
    flashClock.restart();
}

bool Gui_EditBox::IsFlashing() const
{
    // The clock runs from construction, so without the flag a new box would flash at once.
    return flashed && flashClock.getElapsedTime().asSeconds() < FlashSeconds;
}
