#include "ScriptedPlayer.hpp"

#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/HeadlessRecording.hpp"
#include "game/PlayState.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

/// Frames the hand waits over the destination before letting go: the carried creature's sensor
/// reaches the new place one physics step later, and its contacts are seen in the step after.
constexpr int SettleFrames = 3;
/// Longest wait over a mouth that does not open before letting go all the same.
constexpr int LongestWaitOverMouth = 20;
/// Longest chase after a creature before the hand gives up on it.
constexpr int LongestReach = 240;
/// A calm warrior this far into its calm time is served before anything else that is calm.
constexpr float NearlyAngry = 0.75f;
/// Warriors of one colour this close are stacked rather than served one by one.
constexpr float StackReach = 160.f;
/// No stacking this close to a mouth: the carried warrior would be served there instead.
constexpr float MouthClearance = 200.f;

float Distance(sf::Vector2f a, sf::Vector2f b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

template <typename Creature>
bool Listed(const std::vector<std::unique_ptr<Creature>>& list, const Creature* creature)
{
    return std::any_of(list.begin(), list.end(),
                       [creature](const std::unique_ptr<Creature>& entry) { return entry.get() == creature; });
}

sf::Vector2f MouthOf(const CBig& eater)
{
    return eater.position + eater.offset;
}

const CBig* EaterOfColour(const PlayState& game, int colour)
{
    for (const std::unique_ptr<CBig>& eater : game.GetBigEaters())
        if (eater->GetColour() == colour && !eater->IsAttacked())
            return eater.get();
    return nullptr;
}

const CBig* EaterOfOtherColour(const PlayState& game, int colour)
{
    for (const std::unique_ptr<CBig>& eater : game.GetBigEaters())
        if (eater->GetColour() != colour && !eater->IsAttacked())
            return eater.get();
    return nullptr;
}

/// A warrior that the hand may take: on the field, at the bottom of its stack, not on its way
/// into a mouth, and with only its own colour standing on it.
bool Takeable(const CLittle& warrior, bool mixedStacks)
{
    return !warrior.IsDead() && !warrior.IsBeingEaten() && warrior.GetBelow() == nullptr && !warrior.IsHeld()
           && (mixedStacks || warrior.AllHaveColour(warrior.GetColour())) && warrior.position.y >= 0.f
           && warrior.position.y <= 600.f;
}

/// How close the stack standing on this warrior is to an attack: above 1 once one of them is angry.
float Urgency(const CLittle& bottom)
{
    float urgency = 0.f;
    for (const CLittle* warrior = &bottom; warrior != nullptr; warrior = warrior->GetAbove())
    {
        if (warrior->IsAttacking())
            urgency = std::max(urgency, 3.f);
        else if (warrior->IsAngry())
            urgency = std::max(urgency, 2.f);
        else
            urgency = std::max(urgency, warrior->GetCalmSeconds() / warrior->GetWanderTime());
    }
    return urgency;
}

sf::Event MouseButton(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    event.mouseButton.button = sf::Mouse::Left;
    return event;
}

} // namespace

ScriptedPlayer::ScriptedPlayer(Skill skill)
    : m_skill(skill)
{
}

void ScriptedPlayer::Reset()
{
    m_phase = Phase::Choosing;
    m_wait = m_skill.reactionFrames;
    m_framesInPhase = 0;
    m_buttonDown = false;
    m_releasePending = false;
    m_moves = 0;
    m_warrior = nullptr;
    m_aga = nullptr;
    m_stackOn = nullptr;
    m_eater = nullptr;
    m_headlessInput = PlayInput();
    m_headlessEdges.clear();
}

int ScriptedPlayer::PlayHeadlessFrame(HeadlessGame& game)
{
    for (const sf::Event& event : Act(game.Play()))
    {
        if (event.type == sf::Event::MouseMoved)
        {
            m_headlessInput.x = static_cast<std::int16_t>(event.mouseMove.x);
            m_headlessInput.y = static_cast<std::int16_t>(event.mouseMove.y);
        }
        else if (event.type == sf::Event::MouseButtonPressed)
            m_headlessEdges.push_back(PlayInput::Down);
        else if (event.type == sf::Event::MouseButtonReleased)
            m_headlessEdges.push_back(PlayInput::Up);
    }
    int steps = 0;
    for (; steps < 2 && !game.IsOver(); ++steps)
    {
        if (!m_headlessEdges.empty())
        {
            m_headlessInput.button = m_headlessEdges.front();
            m_headlessEdges.pop_front();
        }
        game.Step(m_headlessInput);
    }
    return steps;
}

std::vector<sf::Event> ScriptedPlayer::Act(const PlayState& game)
{
    std::vector<sf::Event> events;
    ++m_framesInPhase;
    switch (m_phase)
    {
    case Phase::Choosing:
        if (m_wait > 0)
        {
            --m_wait;
            break;
        }
        if (Choose(game))
        {
            m_phase = Phase::Reaching;
            m_framesInPhase = 0;
        }
        break;
    case Phase::Reaching:
    {
        sf::Vector2f at;
        if (!CreatureAt(game, at) || m_framesInPhase > LongestReach)
        {
            GiveUp(events);
            break;
        }
        if (MoveToward(at, events))
        {
            events.push_back(MouseButton(sf::Event::MouseButtonPressed));
            m_buttonDown = true;
            m_phase = Phase::Pressing;
            m_framesInPhase = 0;
        }
        break;
    }
    case Phase::Pressing:
        // The grab happens in the frame of the press: whatever the game gave the hand is what it
        // carries, even if it is not the creature it aimed at.
        if (CDynamic_Object* grabbed = game.GetGrabbed())
        {
            m_warrior = nullptr;
            m_aga = nullptr;
            if (grabbed->GetTypeName() == "Little")
                m_warrior = static_cast<CLittle*>(grabbed);
            else
                m_aga = static_cast<CAga*>(grabbed);
            const int colour = m_warrior ? m_warrior->GetColour() : m_aga->GetColour();
            if (m_aim == Aim::Stack
                && (m_warrior == nullptr || m_stackOn == nullptr
                    || (m_stackOn->GetColour() != colour && !m_skill.mixedStacks)
                    || !Listed(game.GetLittles(), m_stackOn)))
                m_aim = Aim::Serve;
            m_eater = EaterOfColour(game, colour);
            if (m_skill.mistakeFromMove >= 0 && m_moves >= m_skill.mistakeFromMove
                && (m_aga != nullptr) == m_skill.mistakeWithAga)
            {
                m_aim = Aim::Serve;
                m_eater = EaterOfOtherColour(game, colour);
            }
            if (m_eater == nullptr
                || (m_warrior != nullptr && !m_skill.mixedStacks && !m_warrior->AllHaveColour(colour)))
            {
                GiveUp(events);
                break;
            }
            m_phase = Phase::Carrying;
            m_framesInPhase = 0;
        }
        else if (m_framesInPhase > 2)
        {
            GiveUp(events);
        }
        break;
    case Phase::Carrying:
    {
        sf::Vector2f to;
        if (!HoldingIt() || !Destination(game, to))
        {
            // The stack target went away: serve instead.
            if (HoldingIt() && m_aim == Aim::Stack)
            {
                m_aim = Aim::Serve;
                break;
            }
            GiveUp(events);
            break;
        }
        if (!MoveToward(to, events))
        {
            m_framesInPhase = 0;
            break;
        }
        const bool settled = m_framesInPhase >= SettleFrames;
        const bool mouthReady = m_aim == Aim::Stack || m_eater->IsMouthOpen();
        if (settled && (mouthReady || m_framesInPhase >= LongestWaitOverMouth))
        {
            events.push_back(MouseButton(sf::Event::MouseButtonReleased));
            m_buttonDown = false;
            ++m_moves;
            m_phase = Phase::Releasing;
            m_framesInPhase = 0;
        }
        break;
    }
    case Phase::Releasing:
        if (m_releasePending)
        {
            if (m_framesInPhase >= SettleFrames)
            {
                events.push_back(MouseButton(sf::Event::MouseButtonReleased));
                m_releasePending = false;
            }
            break;
        }
        m_phase = Phase::Choosing;
        m_wait = m_skill.reactionFrames;
        m_warrior = nullptr;
        m_aga = nullptr;
        m_stackOn = nullptr;
        break;
    }
    return events;
}

bool ScriptedPlayer::Choose(const PlayState& game)
{
    m_warrior = nullptr;
    m_aga = nullptr;
    m_stackOn = nullptr;
    m_aim = Aim::Serve;
    // Anything close to an attack comes first; then an Aga within reach; then the calm warriors.
    if (ChooseWarrior(game) && Urgency(*m_warrior) >= NearlyAngry)
        return true;
    const CLittle* calm = m_warrior;
    if (ChooseAga(game))
    {
        m_warrior = nullptr;
        m_stackOn = nullptr;
        m_aim = Aim::Serve;
        return true;
    }
    return calm != nullptr;
}

bool ScriptedPlayer::ChooseWarrior(const PlayState& game)
{
    const int comboColour = game.GetLastEatenColour();
    CLittle* best = nullptr;
    float bestScore = -1.f;
    for (const std::unique_ptr<CLittle>& warrior : game.GetLittles())
    {
        if (!Takeable(*warrior, m_skill.mixedStacks) || EaterOfColour(game, warrior->GetColour()) == nullptr)
            continue;
        float score = Urgency(*warrior);
        if (score < NearlyAngry && warrior->GetColour() == comboColour)
            score += 0.5f; // keeps the combo going while nobody is in a hurry
        if (warrior->IsAngry() && warrior->GetTarget() != nullptr)
        {
            // The nearer to the eater it goes for, the sooner it bites.
            const CColor_Sensor& body = warrior->GetTarget()->GetBodySensor();
            score += 1.f - std::min(1.f, Distance(warrior->position, body.position + body.offset) / 800.f);
        }
        if (score > bestScore)
        {
            bestScore = score;
            best = warrior.get();
        }
    }
    m_warrior = best;
    if (best == nullptr)
        return false;
    m_eater = EaterOfColour(game, best->GetColour());

    if (Urgency(*best) >= NearlyAngry)
        return true;
    // A neighbour of the same colour: carry this one onto it, and serve both in one trip later.
    const int limit = 2 * game.GetLevel();
    for (const std::unique_ptr<CLittle>& other : game.GetLittles())
    {
        if (other.get() == best || !Takeable(*other, m_skill.mixedStacks)
            || (other->GetColour() != best->GetColour() && !m_skill.mixedStacks) || other->IsAngry()
            || Distance(other->position, best->position) > StackReach || other->StackSize() + best->StackSize() > limit)
            continue;
        bool nearMouth = false;
        for (const std::unique_ptr<CBig>& eater : game.GetBigEaters())
            nearMouth = nearMouth || Distance(other->position, MouthOf(*eater)) < MouthClearance;
        if (nearMouth)
            continue;
        m_stackOn = other.get();
        m_aim = Aim::Stack;
        break;
    }
    return true;
}

bool ScriptedPlayer::ChooseAga(const PlayState& game)
{
    const int comboColour = game.GetLastEatenColour();
    CAga* best = nullptr;
    float bestScore = -1.f;
    for (const std::unique_ptr<CAga>& aga : game.GetAgas())
    {
        if (aga->IsDead() || aga->IsToBeEaten() || aga->IsHeld() || EaterOfColour(game, aga->GetColour()) == nullptr)
            continue;
        // Where it will be when the hand gets there: still well inside the field?
        const float reachSeconds = Distance(m_pointer, aga->position) / m_skill.pointerSpeed + 0.1f;
        const sf::Vector2f then = aga->position + aga->velocity * (reachSeconds * 1.5f);
        if (then.x < 40.f || then.x > 760.f || then.y < 40.f || then.y > 560.f)
            continue;
        float score = 1.f - Distance(m_pointer, aga->position) / 1000.f;
        if (aga->GetColour() == comboColour)
            score += 1.f;
        if (score > bestScore)
        {
            bestScore = score;
            best = aga.get();
        }
    }
    m_aga = best;
    if (best != nullptr)
        m_eater = EaterOfColour(game, best->GetColour());
    return best != nullptr;
}

bool ScriptedPlayer::CreatureAt(const PlayState& game, sf::Vector2f& at) const
{
    if (m_warrior != nullptr)
    {
        if (!Listed(game.GetLittles(), m_warrior) || !Takeable(*m_warrior, m_skill.mixedStacks))
            return false;
        at = m_warrior->position;
        return true;
    }
    if (m_aga != nullptr)
    {
        if (!Listed(game.GetAgas(), m_aga) || m_aga->IsDead() || m_aga->IsToBeEaten() || m_aga->IsOutsideField())
            return false;
        at = m_aga->position;
        return true;
    }
    return false;
}

bool ScriptedPlayer::Destination(const PlayState& game, sf::Vector2f& at) const
{
    if (m_aim == Aim::Stack)
    {
        if (m_stackOn == nullptr || !Listed(game.GetLittles(), m_stackOn) || m_stackOn->IsBeingEaten()
            || m_stackOn->IsDead() || m_stackOn->GetBelow() != nullptr)
            return false;
        at = m_stackOn->position;
        return true;
    }
    if (m_eater == nullptr || !Listed(game.GetBigEaters(), m_eater))
        return false;
    at = MouthOf(*m_eater);
    return true;
}

bool ScriptedPlayer::HoldingIt() const
{
    if (m_warrior != nullptr)
        return m_warrior->IsHeld();
    return m_aga != nullptr && m_aga->IsHeld();
}

bool ScriptedPlayer::MoveToward(sf::Vector2f to, std::vector<sf::Event>& events)
{
    const float step = m_skill.pointerSpeed / 60.f;
    const float left = Distance(m_pointer, to);
    if (left <= 2.f)
        return true;
    if (left <= step)
        m_pointer = to;
    else
        m_pointer += (to - m_pointer) * (step / left);
    sf::Event event{};
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = static_cast<int>(std::lround(m_pointer.x));
    event.mouseMove.y = static_cast<int>(std::lround(m_pointer.y));
    events.push_back(event);
    return false;
}

void ScriptedPlayer::GiveUp(std::vector<sf::Event>& events)
{
    if (m_buttonDown)
    {
        // Let go away from every mouth, so that nothing is served by mistake.
        m_pointer = sf::Vector2f(400.f, 300.f);
        sf::Event move{};
        move.type = sf::Event::MouseMoved;
        move.mouseMove.x = 400;
        move.mouseMove.y = 300;
        events.push_back(move);
        m_phase = Phase::Releasing;
        m_framesInPhase = 0;
        m_buttonDown = false;
        // The release comes with the next frame, once the held creature has followed the pointer.
        m_releasePending = true;
        return;
    }
    m_phase = Phase::Choosing;
    m_wait = m_skill.reactionFrames / 2;
    m_warrior = nullptr;
    m_aga = nullptr;
    m_stackOn = nullptr;
}
