#include "game/FirstGameHints.hpp"

#include "engine/Entity.hpp"
#include "engine/SFMLManager.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/FieldBounds.hpp"
#include "game/GameManager.hpp"
#include "game/PlayFeedback.hpp"
#include "game/CreatureHelpers.hpp"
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
/// The plates stay this far inside the window, and this far from what they keep clear of.
constexpr float Border = 4.f;
constexpr float Clearance = 4.f;
/// How far a plate may slide along the creature's side, in steps, to find a clear place.
constexpr float SlideStep = 12.f;
constexpr int SlideSteps = 16;
/// The hints from the most urgent: one whose moment comes while a less urgent one shows takes over.
constexpr FirstGameHints::Hint Urgency[] = {FirstGameHints::Anger, FirstGameHints::Stack, FirstGameHints::Aga,
                                            FirstGameHints::Serve};

/// The game the hints are about: they are only asked about while one is on the field.
const PlayState& Play(const GameManager& game)
{
    return *game.GetPlay();
}

sf::FloatRect PictureArea(const vorn::Figure& sprite)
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

const CLittle* WarriorShowing(const GameManager& game, const vorn::Figure* picture)
{
    for (const auto& warrior : Play(game).GetLittles())
        if (warrior->GetEntity() == picture)
            return warrior.get();
    return nullptr;
}

const CAga* AgaShowing(const GameManager& game, const vorn::Figure* picture)
{
    for (const auto& aga : Play(game).GetAgas())
        if (aga->GetEntity() == picture)
            return aga.get();
    return nullptr;
}

float OverlapArea(const sf::FloatRect& a, const sf::FloatRect& b)
{
    sf::FloatRect overlap;
    return a.intersects(b, overlap) ? overlap.width * overlap.height : 0.f;
}

sf::FloatRect Grown(const sf::FloatRect& area, float by)
{
    return sf::FloatRect(area.left - by, area.top - by, area.width + 2.f * by, area.height + 2.f * by);
}

const CLittle* HeldWarrior(const GameManager& game)
{
    const CDynamic_Object* held = Play(game).GetGrabbed();
    return dynamic_cast<const CLittle*>(held);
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

const vorn::Figure* FirstGameHints::SubjectOf(Hint hint, const GameManager& game) const
{
    switch (hint)
    {
    case Serve:
        // The first calm warrior that has walked into view.
        for (const auto& warrior : Play(game).GetLittles())
            if (Walking(*warrior) && !warrior->IsHeld() && !warrior->IsAngry()
                && FieldBounds::IsInside(warrior->GetEntity()->GetAnchorPoint()))
                return warrior->GetEntity();
        return nullptr;
    case Anger:
        for (const auto& warrior : Play(game).GetLittles())
            if (Walking(*warrior) && !warrior->IsHeld() && warrior->IsAngry())
                return warrior->GetEntity();
        return nullptr;
    case Stack:
    {
        // While a warrior is carried: the nearest other warrior of its colour it could stand on.
        const CLittle* held = HeldWarrior(game);
        if (held == nullptr)
            return nullptr;
        const CLittle* nearest = nullptr;
        float best = 0.f;
        for (const auto& warrior : Play(game).GetLittles())
        {
            if (warrior.get() == held || !Walking(*warrior) || warrior->GetColour() != held->GetColour()
                || CLittle::InSameStack(warrior.get(), held))
                continue;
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
    case Aga:
        // The first Aga wholly on the field.
        for (const auto& aga : Play(game).GetAgas())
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
    case Serve:
    {
        // Done once the player takes a creature; gone with its warrior.
        const CLittle* warrior = WarriorShowing(game, m_subject);
        return Play(game).GetGrabbed() != nullptr || warrior == nullptr || !Walking(*warrior);
    }
    case Anger:
    {
        const CLittle* warrior = WarriorShowing(game, m_subject);
        return warrior == nullptr || !Walking(*warrior) || warrior->IsHeld();
    }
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
        if (m_showing == Stack)
            m_subject = SubjectOf(Stack, game); // the nearest warrior of the carried one's colour
        // A more urgent hint does not wait for the end of this one: an angry warrior attacks, an
        // Aga crosses the field in a few seconds.
        bool urgent = false;
        for (const Hint hint : Urgency)
        {
            if (hint == m_showing)
                break;
            urgent = urgent
                     || (std::find(m_shown.begin(), m_shown.end(), hint) == m_shown.end()
                         && SubjectOf(hint, game) != nullptr);
        }
        if (m_subject == nullptr || WorkDone(m_showing, game) || now - m_since > ShowFor || urgent)
        {
            m_showing = HintCount;
            m_subject = nullptr;
        }
    }
    if (m_showing == HintCount && m_on)
    {
        for (const Hint hint : Urgency)
        {
            if (std::find(m_shown.begin(), m_shown.end(), hint) != m_shown.end())
                continue;
            if (const vorn::Figure* subject = SubjectOf(hint, game))
            {
                m_showing = hint;
                m_subject = subject;
                m_since = now;
                m_shown.push_back(hint);
                break;
            }
        }
    }
    if (m_subject != nullptr)
        Place(*m_subject, game);
}

sf::FloatRect FirstGameHints::PlacePlate(const sf::FloatRect& subject, sf::Vector2f size,
                                         const std::vector<sf::FloatRect>& keepClear)
{
    const float w = size.x;
    const float h = size.y;
    const sf::Vector2f centre(subject.left + subject.width * 0.5f, subject.top + subject.height * 0.5f);
    // The four sides at their middle; each place then slides along its side, nearest first.
    const sf::Vector2f sides[] = {
        {subject.left + subject.width + Gap, centre.y - h * 0.5f},
        {subject.left - Gap - w, centre.y - h * 0.5f},
        {centre.x - w * 0.5f, subject.top + subject.height + Gap},
        {centre.x - w * 0.5f, subject.top - Gap - h},
    };
    const sf::FloatRect subjectClear = Grown(subject, Clearance);
    sf::FloatRect best;
    float bestCovered = -1.f;
    for (int step = 0; step <= 2 * SlideSteps; ++step)
    {
        // 0, +1, -1, +2, -2, ... steps along the side.
        const int along = (step + 1) / 2;
        const float slide = SlideStep * static_cast<float>(along) * (step % 2 == 1 ? 1.f : -1.f);
        for (std::size_t side = 0; side < 4; ++side)
        {
            sf::Vector2f at = sides[side];
            (side < 2 ? at.y : at.x) += slide;
            // Kept in the window; a place the window pushes onto the creature is none.
            at.x = std::clamp(at.x, Border, 800.f - Border - w);
            at.y = std::clamp(at.y, Border, 600.f - Border - h);
            const sf::FloatRect place(at, size);
            if (place.intersects(subjectClear))
                continue;
            float covered = 0.f;
            for (const sf::FloatRect& area : keepClear)
                covered += OverlapArea(place, Grown(area, Clearance));
            if (covered == 0.f)
                return place;
            if (bestCovered < 0.f || covered < bestCovered)
            {
                best = place;
                bestCovered = covered;
            }
        }
    }
    if (bestCovered >= 0.f)
        return best;
    // A creature too large for any place beside it (never in play): below it, in the window.
    return sf::FloatRect(std::clamp(centre.x - w * 0.5f, Border, 800.f - Border - w),
                         std::clamp(subject.top + subject.height + Gap, Border, 600.f - Border - h), w, h);
}

void FirstGameHints::Place(const vorn::Figure& subject, const GameManager& game)
{
    m_subjectArea = PictureArea(subject);
    const sf::FloatRect lines = PlateAround(PlainText(Text(m_showing), TextSize), PlatePadding);
    std::vector<sf::FloatRect> keepClear = game.HudAreas();
    for (const auto& eater : Play(game).GetBigEaters())
        keepClear.push_back(PictureArea(eater->GetFigure()));
    m_plate = PlacePlate(m_subjectArea, sf::Vector2f(lines.width, lines.height), keepClear);
}

void FirstGameHints::Draw() const
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr || m_showing == HintCount || m_subject == nullptr)
        return;
    window->draw(TextPlate(m_plate));
    sf::Text text = PlainText(Text(m_showing), TextSize);
    text.setFillColor(sf::Color(255, 236, 150));
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setPosition(std::round(m_plate.left + (m_plate.width - bounds.width) * 0.5f - bounds.left),
                     std::round(m_plate.top + (m_plate.height - bounds.height) * 0.5f - bounds.top));
    DrawnText::Draw(*window, text);

    // A mark from the plate's side to the creature's nearest edge, in the gap between them (the
    // plate may have slid along the creature's side to keep clear of the score or an eater).
    const sf::FloatRect& subject = m_subjectArea;
    const sf::FloatRect& plate = m_plate;
    sf::ConvexShape mark(3);
    if (plate.left >= subject.left + subject.width || plate.left + plate.width <= subject.left)
    {
        const bool onRight = plate.left >= subject.left + subject.width;
        const float baseX = onRight ? plate.left : plate.left + plate.width;
        const float tipX = onRight ? subject.left + subject.width + 3.f : subject.left - 3.f;
        const float tipY = std::clamp(plate.top + plate.height * 0.5f, subject.top, subject.top + subject.height);
        const float baseY = std::clamp(tipY, plate.top + 7.f, plate.top + plate.height - 7.f);
        mark.setPoint(0, sf::Vector2f(baseX, baseY - 7.f));
        mark.setPoint(1, sf::Vector2f(baseX, baseY + 7.f));
        mark.setPoint(2, sf::Vector2f(tipX, tipY));
    }
    else
    {
        const bool above = plate.top + plate.height <= subject.top;
        const float baseY = above ? plate.top + plate.height : plate.top;
        const float tipY = above ? subject.top - 3.f : subject.top + subject.height + 3.f;
        const float tipX = std::clamp(plate.left + plate.width * 0.5f, subject.left, subject.left + subject.width);
        const float baseX = std::clamp(tipX, plate.left + 7.f, plate.left + plate.width - 7.f);
        mark.setPoint(0, sf::Vector2f(baseX - 7.f, baseY));
        mark.setPoint(1, sf::Vector2f(baseX + 7.f, baseY));
        mark.setPoint(2, sf::Vector2f(tipX, tipY));
    }
    mark.setFillColor(sf::Color(255, 236, 150));
    window->draw(mark);
}
