/*
 * Picks at most one hint at a time from the state of the game, lays its plate out beside the
 * creature concerned and draws both plate and pointing mark. Update does the deciding: it ends the
 * current hint, may start another in the same call, then has Place store the two rectangles that
 * Draw later reads. A hint is noted as shown when it starts, so one that is interrupted does not
 * return until StartGame clears the record. The creature's picture is remembered by address and
 * looked up again among the living creatures before it is used.
 */
#include "game/FirstGameHints.hpp"

#include "engine/Entity.hpp"
#include "engine/SFMLManager.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "game/FieldBounds.hpp"
#include "game/GameManager.hpp"
#include "game/PlayFeedback.hpp"
#include "game/PlayHelpers.hpp"
#include "gui/DrawnText.hpp"

#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <cmath>

namespace
{
/// Seconds a hint stays at most: long enough to read twice.
constexpr float ShowFor = 7.f;
constexpr unsigned int TextSize = 18;
constexpr float PlatePadding = 10.f;
/// Room between the plate and the creature, where the pointing mark goes.
constexpr float Gap = 16.f;
/// The plates stay below the score plate and inside the window.
constexpr float TopLimit = 66.f;
constexpr float Border = 4.f;
/// The hints from the most urgent: one whose moment comes while a less urgent one shows takes over.
constexpr FirstGameHints::Hint Urgency[] = {FirstGameHints::Anger, FirstGameHints::Stack, FirstGameHints::Aga,
                                            FirstGameHints::Serve};

// Takes the sprite's position as the top-left corner and scales the image size, so the area
// follows the picture as it is drawn.
sf::FloatRect PictureArea(const vorn::Sprite& sprite)
{
    const sf::Vector2f size = ImageSize(sprite);
    const sf::Vector2f scale = sprite.getScale();
    return sf::FloatRect(sprite.getPosition(), sf::Vector2f(size.x * scale.x, size.y * scale.y));
}

// The null test on the entity matters to the callers: SubjectOf dereferences GetEntity() right
// after this returns true.
bool Walking(const CLittle& warrior)
{
    return !warrior.IsDead() && !warrior.IsBeingEaten() && warrior.GetEntity() != nullptr;
}

// Compares addresses only and never reads through `picture`, so it can be asked about a picture
// whose warrior has since been deleted; the answer is then nullptr.
const CLittle* WarriorShowing(const GameManager& game, const vorn::Sprite* picture)
{
    for (const auto& warrior : game.GetLittles())
        if (warrior->GetEntity() == picture)
            return warrior.get();
    return nullptr;
}

const CAga* AgaShowing(const GameManager& game, const vorn::Sprite* picture)
{
    for (const auto& aga : game.GetAgas())
        if (aga->GetEntity() == picture)
            return aga.get();
    return nullptr;
}

// The held creature may also be an Aga, so the type name is checked before the static_cast;
// anything but a warrior counts as nothing held.
const CLittle* HeldWarrior(const GameManager& game)
{
    const CDynamic_Object* held = game.GetGrabbed();
    return held != nullptr && held->GetTypeName() == "Little" ? static_cast<const CLittle*>(held) : nullptr;
}
} // namespace

const char* FirstGameHints::Text(Hint hint)
{
    switch (hint)
    {
    case Serve:
        return "Drag each creature to the eater of its colour";
    case Anger:
        return "This warrior is getting angry: pick it up!";
    case Stack:
        return "Stacks: drop a warrior on one of its colour";
    case Aga:
        return "An Aga! Feed it to its colour for 5 times the points";
    default:
        return "";
    }
}

void FirstGameHints::StartGame(bool on)
{
    *this = FirstGameHints();
    // Set after the reset, which puts m_on back to false along with emptying the list of shown
    // hints.
    m_on = on;
}

const vorn::Sprite* FirstGameHints::SubjectOf(Hint hint, const GameManager& game) const
{
    switch (hint)
    {
    case Serve:
        // The first calm warrior that has walked into view.
        for (const auto& warrior : game.GetLittles())
            if (Walking(*warrior) && !warrior->IsHeld() && !warrior->IsAngry()
                && FieldBounds::IsInside(warrior->GetEntity()->GetAnchorPoint()))
                return warrior->GetEntity();
        return nullptr;
    case Anger:
        for (const auto& warrior : game.GetLittles())
            if (Walking(*warrior) && !warrior->IsHeld() && warrior->IsAngry())
                return warrior->GetEntity();
        return nullptr;
    // Needs a carried warrior. Members of its own stack are passed over, since it is already
    // joined to them.
    case Stack:
    {
        // While a warrior is carried: the nearest other warrior of its colour it could stand on.
        const CLittle* held = HeldWarrior(game);
        if (held == nullptr)
            return nullptr;
        const CLittle* nearest = nullptr;
        float best = 0.f;
        for (const auto& warrior : game.GetLittles())
        {
            if (warrior.get() == held || !Walking(*warrior) || warrior->GetColour() != held->GetColour()
                || CLittle::InSameStack(warrior.get(), held))
                continue;
            // The squared distance is enough to find the nearest, and saves a square root per
            // warrior. On a tie the earlier one in the list stays.
            const sf::Vector2f d = warrior->position - held->position;
            const float distance = d.x * d.x + d.y * d.y;
            if (nearest == nullptr || distance < best)
            {
                nearest = warrior.get();
                best = distance;
            }
        }
        return nearest != nullptr ? nearest->GetEntity() : nullptr;
    }
    // Dead, held and about-to-be-eaten Agas are left out by the same tests that end the hint in
    // WorkDone, so it does not start on an Aga that would end it at the next update.
    case Aga:
        // The first Aga wholly on the field.
        for (const auto& aga : game.GetAgas())
            if (!aga->IsDead() && !aga->IsToBeEaten() && !aga->IsHeld() && aga->GetEntity() != nullptr
                && aga->position.x > CAga::Radius && aga->position.x < 800.f - CAga::Radius
                && aga->position.y > FieldBounds::TopMargin - CAga::Radius && aga->position.y < 600.f - CAga::Radius)
                return aga->GetEntity();
        return nullptr;
    default:
        return nullptr;
    }
}

bool FirstGameHints::WorkDone(Hint hint, const GameManager& game) const
{
    switch (hint)
    {
    // Any grabbed creature ends it, not just the one pointed at. The warrior turning angry is not
    // tested here: the Anger hint takes over through Urgency if it has not been shown yet.
    case Serve:
    {
        // Done once the player takes a creature; gone with its warrior.
        const CLittle* warrior = WarriorShowing(game, m_subject);
        return game.GetGrabbed() != nullptr || warrior == nullptr || !Walking(*warrior);
    }
    // Picking the warrior up is what ends this one; IsAngry is not asked again.
    case Anger:
    {
        const CLittle* warrior = WarriorShowing(game, m_subject);
        return warrior == nullptr || !Walking(*warrior) || warrior->IsHeld();
    }
    // Only the carried warrior counts here. The loss of the target is noticed in Update, where the
    // refreshed subject becomes null.
    case Stack:
        return HeldWarrior(game) == nullptr;
    case Aga:
    {
        const CAga* aga = AgaShowing(game, m_subject);
        return aga == nullptr || aga->IsDead() || aga->IsToBeEaten() || aga->IsHeld();
    }
    default:
        return true;
    }
}

void FirstGameHints::Update(const GameManager& game, float now)
{
    if (m_showing != HintCount)
    {
        // Refreshed before the tests below because the nearest target changes as the carried
        // warrior moves. It also replaces last frame's pointer, which WorkDone does not check for
        // this hint.
        if (m_showing == Stack)
            m_subject = SubjectOf(Stack, game); // the nearest warrior of the carried one's colour
        // A more urgent hint does not wait for the end of this one: an angry warrior attacks, an
        // Aga crosses the field in a few seconds.
        bool urgent = false;
        for (const Hint hint : Urgency)
        {
            // Only hints ahead of the showing one can interrupt it: nothing interrupts Anger,
            // while Serve gives way to the other three.
            if (hint == m_showing)
                break;
            // Hints already shown must not count: they could not start below, so they would end
            // the current hint with nothing to replace it.
            urgent = urgent
                     || (std::find(m_shown.begin(), m_shown.end(), hint) == m_shown.end()
                         && SubjectOf(hint, game) != nullptr);
        }
        // With ShowFor at 7, a hint started at play time 12 still shows at 19 and ends at the
        // first update after that.
        if (m_subject == nullptr || WorkDone(m_showing, game) || now - m_since > ShowFor || urgent)
        {
            m_showing = HintCount;
            m_subject = nullptr;
        }
    }
    // A separate test rather than an else, so that a hint ended just above is replaced in the same
    // frame.
    if (m_showing == HintCount && m_on)
    {
        for (const Hint hint : Urgency)
        {
            if (std::find(m_shown.begin(), m_shown.end(), hint) != m_shown.end())
                continue;
            if (const vorn::Sprite* subject = SubjectOf(hint, game))
            {
                m_showing = hint;
                m_subject = subject;
                m_since = now;
                m_shown.push_back(hint);
                break;
            }
        }
    }
    // Runs at every update, so the plate follows a moving creature and is already laid out in the
    // frame its hint starts.
    if (m_subject != nullptr)
        Place(*m_subject);
}

void FirstGameHints::Place(const vorn::Sprite& subject)
{
    m_subjectArea = PictureArea(subject);
    const sf::FloatRect& area = m_subjectArea;
    // The plate is measured from the text itself, so a longer line makes a wider plate. It must
    // stay within 792 x 530, or the clamps below would get a lower limit above the upper one.
    const sf::FloatRect lines = PlateAround(PlainText(Text(m_showing), TextSize), PlatePadding);
    const float w = lines.width;
    const float h = lines.height;
    const float besideTop = std::clamp(area.top + area.height * 0.5f - h * 0.5f, TopLimit, 600.f - Border - h);
    const float overLeft = std::clamp(area.left + area.width * 0.5f - w * 0.5f, Border, 800.f - Border - w);
    // Beside the creature where there is room, else above or below it: never over it.
    const sf::FloatRect places[] = {
        {area.left + area.width + Gap, besideTop, w, h},
        {area.left - Gap - w, besideTop, w, h},
        {overLeft, area.top - Gap - h, w, h},
        {overLeft, area.top + area.height + Gap, w, h},
    };
    // The place below the creature is the fallback when none of the four fits.
    m_plate = places[3];
    // The first place that fits wins: right, left, above, below. For a creature 66 wide at x 600
    // and a plate 400 wide, the right side would run from 682 to 1082, past 796, so the plate goes
    // left, from 184 to 584.
    for (const sf::FloatRect& place : places)
        if (place.left >= Border && place.left + w <= 800.f - Border && place.top >= TopLimit
            && place.top + h <= 600.f - Border)
        {
            m_plate = place;
            break;
        }
}

void FirstGameHints::Draw() const
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    // Past this point only the stored rectangles are used; the subject is tested for null but not
    // read.
    if (window == nullptr || m_showing == HintCount || m_subject == nullptr)
        return;
    window->draw(TextPlate(m_plate));
    sf::Text text = PlainText(Text(m_showing), TextSize);
    text.setFillColor(sf::Color(255, 236, 150));
    // Local bounds of a text do not start at zero, so their left and top are subtracted to centre
    // the visible glyphs. Rounding to whole pixels keeps them sharp.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setPosition(std::round(m_plate.left + (m_plate.width - bounds.width) * 0.5f - bounds.left),
                     std::round(m_plate.top + (m_plate.height - bounds.height) * 0.5f - bounds.top));
    DrawnText::Draw(*window, text);

    // A mark from the plate's side to the creature, in the gap between them.
    const sf::Vector2f centre(m_subjectArea.left + m_subjectArea.width * 0.5f,
                              m_subjectArea.top + m_subjectArea.height * 0.5f);
    sf::ConvexShape mark(3);
    // Tells from the rectangles alone which place was chosen: clear of the creature to the right
    // or left means beside it, otherwise the plate is above or below.
    if (m_plate.left >= m_subjectArea.left + m_subjectArea.width || m_plate.left + m_plate.width <= m_subjectArea.left)
    {
        const bool onRight = m_plate.left >= m_subjectArea.left + m_subjectArea.width;
        const float baseX = onRight ? m_plate.left : m_plate.left + m_plate.width;
        // The tip stops 3 short of the picture, which leaves a mark 13 long in the gap of 16.
        const float tipX = onRight ? m_subjectArea.left + m_subjectArea.width + 3.f : m_subjectArea.left - 3.f;
        const float middle = m_plate.top + m_plate.height * 0.5f;
        mark.setPoint(0, sf::Vector2f(baseX, middle - 7.f));
        mark.setPoint(1, sf::Vector2f(baseX, middle + 7.f));
        // The tip aims at the creature's middle but stays within the plate's height, which limits
        // the slant when the plate was pushed up or down by the window's limits.
        mark.setPoint(2, sf::Vector2f(tipX, std::clamp(centre.y, m_plate.top, m_plate.top + m_plate.height)));
    }
    else
    {
        const bool above = m_plate.top + m_plate.height <= m_subjectArea.top;
        const float baseY = above ? m_plate.top + m_plate.height : m_plate.top;
        const float tipY = above ? m_subjectArea.top - 3.f : m_subjectArea.top + m_subjectArea.height + 3.f;
        // The base is centred on the creature, not on the plate, because the plate may have been
        // shifted sideways to stay in the window; the mark still points straight.
        mark.setPoint(0, sf::Vector2f(centre.x - 7.f, baseY));
        mark.setPoint(1, sf::Vector2f(centre.x + 7.f, baseY));
        mark.setPoint(2, sf::Vector2f(centre.x, tipY));
    }
    mark.setFillColor(sf::Color(255, 236, 150));
    window->draw(mark);
}
