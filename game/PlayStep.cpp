// A step of play: the button, the clock, the countdown, spawning, the creatures, the animations;
// and the state hash that checkpoints compare.

#include "game/PlayState.hpp"

#include "engine/AnimationTiming.hpp"
#include "engine/Entity.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayLog.hpp"
#include "game/PressTarget.hpp"
#include "net/protocol/Fnv1a64.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <algorithm>
#include "physics/CPhysics_Mgr.hpp"
#include "physics/PhysicsCodes.hpp"

namespace
{
/// Seconds between two waves of warriors.
constexpr float WavePeriod = 30.f;
/// Where the countdown is centred: the middle of the field.
const sf::Vector2f FieldCentre(400.f, 300.f);

/// The state fed to the shared little-endian FNV-1a value by value, in the order the game's
/// checkpoints have always hashed them.
class StateHasher
{
public:
    void Add(std::uint32_t value) { m_hash.U32(value); }
    void Add(int value) { m_hash.I32(value); }
    void Add(float value) { m_hash.F32(value); }
    void Add(bool value) { m_hash.Bool(value); }
    void Add(std::uint64_t value) { m_hash.U64(value); }
    void Add(const sf::Vector2f& v)
    {
        Add(v.x);
        Add(v.y);
    }
    /// A figure's place and AddAnimation's part (-1 for none).
    void AddFigure(const vorn::Figure* figure)
    {
        if (figure != nullptr)
            Add(figure->getPosition());
        AddAnimation(figure);
    }
    /// A figure's scale, rotation and animation course, not its place (-1 for none).
    void AddAnimation(const vorn::Figure* figure)
    {
        if (figure == nullptr)
        {
            Add(-1);
            return;
        }
        Add(figure->getScale());
        Add(figure->getRotation());
        const vorn::AnimationPlayer* player = figure->GetPlayer();
        Add(player != nullptr ? player->frameIndex : -1);
        Add(player != nullptr ? player->loopsLeft : 0);
        Add(player != nullptr ? player->elapsed : 0.f);
    }
    std::uint64_t Result() const { return m_hash.Value(); }

private:
    wire::Fnv1a64 m_hash;
};

/// Takes out the creatures `finished` says are done, keeping the order of the others.
template <typename Creature, typename Predicate>
std::vector<std::unique_ptr<Creature>> TakeOut(std::vector<std::unique_ptr<Creature>>& list, Predicate finished)
{
    // Most steps finish nobody: then nothing is moved or allocated.
    if (std::none_of(list.begin(), list.end(),
                     [&finished](const std::unique_ptr<Creature>& c) { return finished(*c); }))
        return {};
    std::vector<std::unique_ptr<Creature>> kept;
    std::vector<std::unique_ptr<Creature>> taken;
    for (std::unique_ptr<Creature>& creature : list)
        (finished(*creature) ? taken : kept).push_back(std::move(creature));
    list.swap(kept);
    return taken;
}
} // namespace

void PlayState::Step(const PlayInput& input, PlayEvents& events)
{
    if (m_over)
        return;
    m_events = &events;
    events.insert(events.end(), m_betweenSteps.begin(), m_betweenSteps.end());
    m_betweenSteps.clear();
    m_pointer = sf::Vector2f(static_cast<float>(input.x), static_cast<float>(input.y));

    CPhysics_Mgr::Instance().Step(StepSeconds);
    HandleButton(input);

    // A game over below ends play at once, but the rest of this step still runs.
    if (!m_over)
    {
        m_elapsedTime += StepSeconds;
        if (!m_countdownDone)
            RunCountdown(StepSeconds);
        SpawnCreatures();
        UpdateEaters();
        UpdateCreatures(StepSeconds);
        RemoveFinishedCreatures();
        PlayLog::Creatures(m_steps, m_littles, m_agas);
    }
    StepFigures();
    ++m_steps;
    if (m_over)
    {
        PlayEvent over;
        over.kind = PlayEvent::GameOver;
        over.cause = m_cause;
        Report(over);
    }
    m_events = nullptr;
}

void PlayState::HandleButton(const PlayInput& input)
{
    const bool down = input.button == PlayInput::Down;
    const bool pressed = down && !m_buttonDown;
    const bool released = !down && m_buttonDown;
    m_buttonDown = down;
    if (pressed)
    {
        CPhysic_Object* body = PressedSensor(m_pointer);
        PlayLog::Press(m_steps, m_pointer, body, m_littles, m_agas);
        if (body != nullptr)
            body->HandleEvent(nullptr, EVENT_GRAB);
    }
    else if (input.button == PlayInput::LetGo && m_grabbed != nullptr)
    {
        // Let go of while the game was paused: nothing is served.
        ReleaseAll();
    }
    else if (released && m_grabbed != nullptr)
    {
        DropHeld();
    }
}

void PlayState::UpdateEaters()
{
    std::vector<int> killed;
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
    {
        if (eater->IsDead())
        {
            killed.push_back(eater->GetColour());
            End(GameOverCause());
        }
        else
            eater->Update();
    }
    // Eaters killed in the same step are named together.
    if (!killed.empty())
        End(GameOverCause::EaterAttacked(killed[0], killed.size() > 1 ? killed[1] : 0));
}

void PlayState::UpdateCreatures(float dt)
{
    for (std::size_t i = 0; i < m_littles.size(); ++i)
    {
        CLittle& warrior = *m_littles[i];
        if (!warrior.IsDead())
            warrior.UpdateCreature(dt);
        const vorn::AnimationPlayer* player = warrior.GetEntity() ? warrior.GetEntity()->GetPlayer() : nullptr;
        if (warrior.IsAttacking() && player != nullptr && player->IsAtEnd())
        {
            // The attack is over: the eater dies, and no other warrior moves this step.
            if (warrior.GetTarget() != nullptr)
                warrior.GetTarget()->SetAttacked();
            warrior.StopAttacking();
            break;
        }
    }
    for (std::size_t i = 0; i < m_agas.size(); ++i)
        if (!m_agas[i]->IsDead())
            m_agas[i]->UpdateCreature(dt);
}

void PlayState::RemoveFinishedCreatures()
{
    // A held Aga may be dragged out of the field; it is only let go of when the button is released.
    auto agas =
        TakeOut(m_agas, [](const CAga& aga) { return aga.IsDead() || (aga.IsOutsideField() && !aga.IsHeld()); });
    for (const std::unique_ptr<CAga>& aga : agas)
        ForgetIfHeld(aga.get());
    agas.clear();

    auto littles = TakeOut(m_littles, [](const CLittle& warrior) { return warrior.IsDead(); });
    for (const std::unique_ptr<CLittle>& gone : littles)
    {
        ForgetIfHeld(gone.get());
        // A warrior skipped by this step's update may still remember the one going as its contact.
        for (const std::unique_ptr<CLittle>& warrior : m_littles)
            if (warrior->GetContact() == gone.get())
                warrior->ResetContact();
    }
}

void PlayState::ForgetIfHeld(const CDynamic_Object* creature)
{
    if (m_grabbed != creature)
        return;
    m_grabbed = nullptr;
    m_dragging = false;
}

void PlayState::RunCountdown(float dt)
{
    if (!m_countdown)
    {
        m_countdown = std::make_unique<vorn::Figure>(Timing("AnimDebutPartie"));
        m_countdown->setScale(0.5f, 0.5f);
        CentreCountdown(0.5f);
        m_countdownFrame = 0;
        return;
    }
    const vorn::AnimationPlayer* player = m_countdown->GetPlayer();
    // Without its animation the countdown has nothing to show: it is over at once.
    if (player == nullptr || player->animation == nullptr || !player->animation->IsLoaded() || player->IsAtEnd())
    {
        m_countdownDone = true;
        m_countdown.reset();
        return;
    }
    if (player->frameIndex != m_countdownFrame)
    {
        m_countdown->setScale(0.5f, 0.5f);
        m_countdownFrame = player->frameIndex;
        CentreCountdown(0.5f);
        return;
    }
    // Each picture grows by half its size per second, starting again at half size.
    float scale = m_countdown->getScale().x + dt * 0.5f;
    if (scale >= 1.f)
        scale = 0.5f;
    m_countdown->setScale(scale, scale);
    const sf::Vector2f size = ImageSize(*m_countdown);
    m_countdown->setPosition(FieldCentre - sf::Vector2f(size.x * 0.5f * scale, size.y * 0.5f * scale));
}

void PlayState::CentreCountdown(float scale)
{
    const sf::Vector2f size = ImageSize(*m_countdown);
    const float halfWidth = static_cast<float>(WholeHalf(size.x));
    const float halfHeight = static_cast<float>(WholeHalf(size.y));
    m_countdown->setPosition(FieldCentre - sf::Vector2f(halfWidth * scale, halfHeight * scale));
}

void PlayState::SpawnCreatures()
{
    const float now = m_elapsedTime;
    if (now - m_lastWaveTime > WavePeriod)
    {
        for (int n = m_spawnStrength / 2; n > 0; --n)
        {
            const int colour = PickColour(m_activeColours, false);
            const sf::Vector2f at = EdgePoint();
            SpawnLittle(colour, at.x, at.y);
        }
        m_spawnStrength += wire::LevelOf(m_level).spawnGrowth;
        m_lastWaveTime = now;
        m_lastLittleTime = now;
    }
    if (WavePeriod / static_cast<float>(m_spawnStrength) < now - m_lastLittleTime)
    {
        SpawnSingle(AnimKind::Little);
        m_lastLittleTime = now;
    }
    if (m_agaInterval < now - m_lastAgaTime)
    {
        SpawnSingle(AnimKind::Aga);
        m_lastAgaTime = now;
        m_agaInterval = static_cast<float>(RandomBelow(9) + 8);
    }
    if (m_agaWaveInterval < now - m_lastAgaWaveTime)
    {
        for (int n = m_spawnStrength / 2; n > 0; --n)
            SpawnSingle(AnimKind::Aga);
        m_lastAgaWaveTime = now;
        m_agaWaveInterval = static_cast<float>(RandomBelow(21) + 40);
    }
}

void PlayState::StepFigures()
{
    const bool steer = m_steps % SteeringEverySteps == 0;
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
        eater->GetFigure().Step(StepSeconds);
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
    {
        warrior->GetEntity()->StepSteering(StepSeconds, steer);
        if (vorn::Figure* anger = warrior->GetAngerFigure())
            anger->Step(StepSeconds);
    }
    for (const std::unique_ptr<CAga>& aga : m_agas)
        aga->GetEntity()->StepSteering(StepSeconds, steer);
    if (m_countdown)
        m_countdown->Step(StepSeconds);
}

void PlayState::StopAnimations()
{
    const auto hold = [](vorn::Figure* figure)
    {
        if (vorn::AnimationPlayer* player = figure != nullptr ? figure->GetPlayer() : nullptr)
            player->playing = false;
    };
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
        hold(&eater->GetFigure());
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
    {
        hold(warrior->GetEntity());
        hold(warrior->GetAngerFigure());
    }
    for (const std::unique_ptr<CAga>& aga : m_agas)
        hold(aga->GetEntity());
    hold(m_countdown.get());
}

std::uint64_t PlayState::StateHash() const
{
    StateHasher hash;
    hash.Add(m_steps);
    hash.Add(m_over ? OverCode : RunningCode);
    hash.Add(m_level);
    hash.Add(m_score);
    hash.Add(m_elapsedTime);
    hash.Add(m_spawnStrength);
    hash.Add(m_lastEatenColour);
    hash.Add(m_comboCount);
    hash.Add(m_lastWaveTime);
    hash.Add(m_lastLittleTime);
    hash.Add(m_agaInterval);
    hash.Add(m_lastAgaTime);
    hash.Add(m_agaWaveInterval);
    hash.Add(m_lastAgaWaveTime);
    hash.Add(m_countdownDone);
    hash.Add(m_dragging);
    hash.Add(m_buttonDown);
    hash.Add(m_random.State());
    // Only the countdown's course is play; where it stands follows the middle of the field.
    hash.AddAnimation(m_countdown.get());
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
    {
        hash.Add(eater->GetColour());
        hash.Add(eater->IsAttacked());
        hash.Add(eater->IsDead());
        hash.Add(eater->IsMouthOpen());
        hash.AddFigure(&eater->GetFigure());
    }
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
    {
        hash.Add(warrior->GetColour());
        hash.Add(warrior->position);
        hash.Add(warrior->velocity);
        hash.Add(warrior->IsHeld());
        hash.Add(warrior->IsAngry());
        hash.Add(warrior->IsAttacking());
        hash.Add(warrior->IsBeingEaten());
        hash.Add(warrior->IsDead());
        hash.Add(warrior->IsRiding());
        hash.Add(warrior->GetWanderTime());
        hash.Add(warrior->GetEntity()->steering);
        hash.AddFigure(warrior->GetEntity());
        hash.AddFigure(warrior->GetAngerFigure());
    }
    for (const std::unique_ptr<CAga>& aga : m_agas)
    {
        hash.Add(aga->GetColour());
        hash.Add(aga->position);
        hash.Add(aga->velocity);
        hash.Add(aga->IsHeld());
        hash.Add(aga->IsToBeEaten());
        hash.Add(aga->IsDead());
        hash.AddFigure(aga->GetEntity());
    }
    return hash.Result();
}

ReplayResult PlayState::Result() const
{
    ReplayResult result;
    result.score = m_score;
    result.finalScore = FinalScore();
    result.cause = static_cast<std::uint8_t>(m_cause.kind);
    result.creatureColour = static_cast<std::uint8_t>(m_cause.creatureColour);
    result.eaterColour = static_cast<std::uint8_t>(m_cause.eaterColour);
    result.steps = m_steps;
    result.finalHash = StateHash();
    return result;
}
