// The play state of GameManager: set-up, per-frame update, spawning and the drop rules.

#include "game/GameManager.hpp"

#include "engine/DataManager.hpp"
#include "engine/Entity.hpp"
#include "engine/InputManager.hpp"
#include "engine/Random.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Seek.hpp"
#include "engine/VectorMath.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/FieldBounds.hpp"
#include "game/PlayHelpers.hpp"
#include "game/Map.hpp"
#include "game/MixedStackMark.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayLog.hpp"
#include "game/PressTarget.hpp"
#include "net/protocol/PlayLevels.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CPhysics_Mgr.hpp"

#include <iterator>
#include <utility>

namespace
{
const char* const BackgroundTable[8] = {
    "../media/background/canyon_1.png",  "../media/background/canyon_2.png",  "../media/background/canyon_3.png",
    "../media/background/canyon_4.png",  "../media/background/prairie_1.png", "../media/background/prairie_2.png",
    "../media/background/prairie_3.png", "../media/background/prairie_4.png",
};

/// The stream of the generator that picks cosmetic things (the background), apart from play's.
constexpr std::uint64_t SceneryStream = 0x5ce9e7ull;

/// The four corners of the hard and medium layouts, in creation order.
const sf::Vector2f Corners[4] = {{100.f, 125.f}, {700.f, 125.f}, {100.f, 475.f}, {700.f, 475.f}};

/// Seconds between two waves of warriors.
constexpr float WavePeriod = 30.f;

int RandomBelow(int n)
{
    return vorn::Random::Next() % n;
}

/// A spawn point on the top or bottom edge: x from 200 to 600, then the edge; on the top edge
/// x is moved out from under the score plate.
sf::Vector2f EdgePoint()
{
    const float x = static_cast<float>(RandomBelow(401) + 200);
    const float y = vorn::Random::Next() % 2 == 1 ? 0.f : 600.f;
    return sf::Vector2f(FieldBounds::ArrivalX(x, y), y);
}

/// Takes out the creatures `finished` says are done, keeping the order of the others.
template <typename Creature, typename Predicate>
std::vector<std::unique_ptr<Creature>> TakeOut(std::vector<std::unique_ptr<Creature>>& list, Predicate finished)
{
    std::vector<std::unique_ptr<Creature>> kept;
    std::vector<std::unique_ptr<Creature>> taken;
    for (std::unique_ptr<Creature>& creature : list)
        (finished(*creature) ? taken : kept).push_back(std::move(creature));
    list.swap(kept);
    return taken;
}
} // namespace

void GameManager::PlaySetup()
{
    StartMusic("bgmusic");

    // One seed per game, and play's generator is seeded with nothing else.
    m_gameSeed = m_haveNextSeed ? m_nextSeed : vorn::Random::NewGameSeed();
    m_haveNextSeed = false;
    vorn::Random::Seed(m_gameSeed);
    m_steps = 0;
    m_playClockOffset = 0.f;
    m_stepAccumulator = 0.0;
    m_stepDown = false;
    m_stepPointer = sf::Vector2f(400.f, 300.f);
    // A button still held from the menu is not a press of this game: only its edges count.
    m_mouseInput.button = PlayInput::Up;
    m_buttonEdges.clear();

    CPhysics_Datas_Mgr& physics = CPhysics_Datas_Mgr::Instance();
    physics.AddCategory(CATEGORY_COLOR_SENSOR);
    physics.AddCategory(CATEGORY_EATER_MOUTH);
    physics.AddCategory(CATEGORY_EATER_BODY);
    physics.AddCategory(CATEGORY_CREATURE);
    physics.LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH);
    physics.LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_BODY);
    physics.LinkCategories(CATEGORY_CREATURE, CATEGORY_CREATURE);

    m_activeColours.clear();
    LayOutBigEaters();

    m_elapsedTime = 0.f;
    m_lastLittleTime = 0.f;
    m_lastWaveTime = 0.f;
    m_lastAgaTime = 0.f;
    m_lastAgaWaveTime = 0.f;
    m_countdownDone = false;
    m_agaInterval = static_cast<float>(RandomBelow(9) + 8);
    m_lastEatenColour = 0;
    m_comboCount = 1;
    m_grabbed = nullptr;
    m_feedback.Reset();
    m_cause = GameOverCause();
    m_agaWaveInterval = static_cast<float>(RandomBelow(21) + 40);
    m_spawnStrength = wire::LevelOf(m_level).spawnStart;

    // The picture is chosen by a generator of its own (seeded from the game's seed, so a replay
    // shows the same field): a picture more or less must not change a single draw of play.
    vorn::Pcg32 scenery(m_gameSeed, SceneryStream);
    Map::Instance()->Load(BackgroundTable[scenery.NextU32() % std::size(BackgroundTable)]);

    if (m_watched)
        m_watchInputs = std::make_unique<ReplayInputs>(*m_watched);
    else
        m_recorder.Start(m_level, m_gameSeed);
}

void GameManager::LayOutBigEaters()
{
    std::vector<int> colours(std::begin(EaterColourOrder), std::end(EaterColourOrder));
    const int eaters = wire::LevelOf(m_level).bigEaters;
    if (eaters == 4)
    {
        for (const sf::Vector2f& corner : Corners)
            AddBigEater(PickColour(colours, true), corner.x, corner.y);
        m_activeColours.assign(std::begin(EaterColourOrder), std::end(EaterColourOrder));
    }
    else if (eaters == 3)
    {
        const int emptyCorner = RandomBelow(4);
        for (int i = 0; i < 4; ++i)
        {
            if (i == emptyCorner)
                continue;
            const int colour = PickColour(colours, true);
            AddBigEater(colour, Corners[i].x, Corners[i].y);
            m_activeColours.push_back(colour);
        }
    }
    else
    {
        for (const float x : {100.f, 700.f})
        {
            const int colour = PickColour(colours, true);
            AddBigEater(colour, x, 300.f);
            m_activeColours.push_back(colour);
        }
        m_level = wire::LevelOf(m_level).number;
    }
}

void GameManager::PlayUpdate(float dt)
{
    if (m_paused)
    {
        // Nothing is stepped, updated or advanced: the field is only shown as it stands.
        PauseOptionsStep();
        UpdateHud();
        DrawPausedField();
        return;
    }
    SampleMouse();
    // As many steps as the time since the last frame holds; a long stall loses its excess.
    m_stepAccumulator += static_cast<double>(dt);
    const double step = static_cast<double>(PlayStep);
    for (int run = 0; m_stepAccumulator >= step && m_state == Play; ++run)
    {
        if (run == MaxStepsPerFrame || (m_watchInputs && !m_watchInputs->HasNext()))
        {
            m_stepAccumulator = 0.0;
            break;
        }
        m_stepAccumulator -= step;
        RunPlayStep(m_watchInputs ? m_watchInputs->Next() : NextMouseInput());
    }

    UpdateHud();
    Map* map = Map::Instance();
    map->SetOnTop(HeldSprites());
    map->Draw();
    DrawMixedStackMarks(m_littles);
    DrawHud();
}

void GameManager::RunPlayStep(const PlayInput& input)
{
    if (m_state != Play || m_paused)
        return;
    const bool pointerMatters = input.button != PlayInput::Up || m_stepDown || m_grabbed != nullptr || m_dragging;
    m_recorder.Record(m_steps, input, pointerMatters);
    m_stepPointer = sf::Vector2f(static_cast<float>(input.x), static_cast<float>(input.y));

    CPhysics_Mgr::Instance().Step(PlayStep);
    HandleStepButton(input);

    // A game over requested below leaves Play at once, but the rest of this step still runs.
    if (m_state == Play)
    {
        m_elapsedTime += PlayStep;
        if (!m_countdownDone)
            RunCountdown(PlayStep);
        SpawnCreatures();
        std::vector<int> killed;
        for (std::size_t i = 0; i < m_bigEaters.size(); ++i)
        {
            if (m_bigEaters[i]->IsDead())
            {
                killed.push_back(m_bigEaters[i]->GetColour());
                SetState(GameOver);
            }
            else
                m_bigEaters[i]->Update();
        }
        // Eaters killed in the same step are named together.
        if (!killed.empty())
            SetGameOverCause(GameOverCause::EaterAttacked(killed[0], killed.size() > 1 ? killed[1] : 0));
        UpdateCreatures(PlayStep);
        RemoveFinishedCreatures();
        PlayLog::Creatures(m_steps, m_littles, m_agas);
        m_feedback.Update(PlayStep);
    }
    StepSprites();
    ++m_steps;
    // The hash is worked out only where a checkpoint falls due.
    if (m_recorder.IsRecording() && m_steps % Replay::CheckpointSteps == 0)
        m_recorder.AfterStep(m_steps, StateHash());
    if (m_state != Play)
        FinishRecording();
}

std::vector<const vorn::Sprite*> GameManager::HeldSprites() const
{
    std::vector<const vorn::Sprite*> held;
    if (m_grabbed == nullptr)
        return held;
    if (m_grabbed->GetTypeName() == "Aga")
    {
        held.push_back(static_cast<const CAga*>(m_grabbed)->GetEntity());
        return held;
    }
    if (m_grabbed->GetTypeName() != "Little")
        return held;
    // The held warrior carries those standing on it, anger marks included.
    for (const CLittle* warrior = static_cast<const CLittle*>(m_grabbed); warrior != nullptr;
         warrior = warrior->GetAbove())
    {
        held.push_back(warrior->GetEntity());
        if (warrior->GetAngerSprite() != nullptr)
            held.push_back(warrior->GetAngerSprite());
    }
    return held;
}

void GameManager::HandleStepButton(const PlayInput& input)
{
    const bool down = input.button == PlayInput::Down;
    const bool pressed = down && !m_stepDown;
    const bool released = !down && m_stepDown;
    m_stepDown = down;
    if (pressed)
    {
        CPhysic_Object* body = PressedSensor(m_stepPointer);
        PlayLog::Press(m_steps, m_stepPointer, body, m_littles, m_agas);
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

void GameManager::UpdateCreatures(float dt)
{
    for (std::size_t i = 0; i < m_littles.size(); ++i)
    {
        CLittle& warrior = *m_littles[i];
        if (!warrior.IsDead())
            warrior.UpdateCreature(dt);
        const vorn::AnimationPlayer* player = warrior.GetEntity() ? warrior.GetEntity()->GetPlayer() : nullptr;
        if (warrior.IsAttacking() && player != nullptr && player->IsAtEnd())
        {
            // The attack is over: the eater dies, and no other warrior moves this frame.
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

void GameManager::RemoveFinishedCreatures()
{
    // A held Aga may be dragged out of the window; it is only let go of when the button is released.
    auto agas =
        TakeOut(m_agas, [](const CAga& aga) { return aga.IsDead() || (aga.IsOutsideField() && !aga.IsHeld()); });
    for (const std::unique_ptr<CAga>& aga : agas)
        ForgetIfHeld(aga.get());
    agas.clear();

    auto littles = TakeOut(m_littles, [](const CLittle& warrior) { return warrior.IsDead(); });
    for (const std::unique_ptr<CLittle>& gone : littles)
    {
        ForgetIfHeld(gone.get());
        // A warrior skipped by this frame's update may still remember the one going as its contact.
        for (const std::unique_ptr<CLittle>& warrior : m_littles)
            if (warrior->GetContact() == gone.get())
                warrior->ResetContact();
    }
}

void GameManager::ForgetIfHeld(const CDynamic_Object* creature)
{
    if (m_grabbed != creature)
        return;
    m_grabbed = nullptr;
    m_dragging = false;
}

void GameManager::RunCountdown(float dt)
{
    if (!m_countdownSprite)
    {
        m_countdownSprite = std::make_unique<vorn::Sprite>(FindAnimation("AnimDebutPartie"));
        m_countdownSprite->setScale(0.5f, 0.5f);
        Map::Instance()->Add(m_countdownSprite.get());
        CentreCountdown(0.5f);
        m_countdownFrame = 0;
        return;
    }
    const vorn::AnimationPlayer* player = m_countdownSprite->GetPlayer();
    // Without its animation the countdown has nothing to show: it is over at once.
    if (player == nullptr || player->animation == nullptr || !player->animation->IsLoaded() || player->IsAtEnd())
    {
        m_countdownDone = true;
        DeleteCountdown();
        return;
    }
    if (player->frameIndex != m_countdownFrame)
    {
        m_countdownSprite->setScale(0.5f, 0.5f);
        m_countdownFrame = player->frameIndex;
        CentreCountdown(0.5f);
        return;
    }
    // Each picture grows by half its size per second, starting again at half size.
    float scale = m_countdownSprite->getScale().x + dt * 0.5f;
    if (scale >= 1.f)
        scale = 0.5f;
    m_countdownSprite->setScale(scale, scale);
    const sf::Vector2f size = ImageSize(*m_countdownSprite);
    m_countdownSprite->setPosition(ViewCentre() - sf::Vector2f(size.x * 0.5f * scale, size.y * 0.5f * scale));
}

void GameManager::CentreCountdown(float scale)
{
    const sf::Vector2f size = ImageSize(*m_countdownSprite);
    const float halfWidth = static_cast<float>(WholeHalf(size.x));
    const float halfHeight = static_cast<float>(WholeHalf(size.y));
    m_countdownSprite->setPosition(ViewCentre() - sf::Vector2f(halfWidth * scale, halfHeight * scale));
}

sf::Vector2f GameManager::ViewCentre()
{
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        return window->getView().getCenter();
    return sf::Vector2f(400.f, 300.f);
}

void GameManager::SpawnCreatures()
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

void GameManager::SpawnSingle(int kind)
{
    const int colour = PickColour(m_activeColours, false);
    const sf::Vector2f at = EdgePoint();
    if (kind != AnimKind::Aga)
    {
        SpawnLittle(colour, at.x, at.y);
        return;
    }
    // An Aga crosses to a random point of the opposite edge.
    const float targetX = static_cast<float>(RandomBelow(401) + 200);
    const float targetY = at.y == 0.f ? 600.f : 0.f;
    sf::Vector2f direction(targetX - at.x, targetY - at.y);
    vorn::Normalize(direction);
    SpawnAga(colour, at.x, at.y, direction.x, direction.y);
}

CBig* GameManager::AddBigEater(int colour, float x, float y)
{
    m_bigEaters.push_back(std::make_unique<CBig>(colour, x, y));
    return m_bigEaters.back().get();
}

CLittle* GameManager::SpawnLittle(int colour, float x, float y)
{
    auto warrior = std::make_unique<CLittle>(colour, x, y);
    warrior->GetEntity()->AddBehavior(new vorn::Seek(400.f, 300.f, 1.f, 5.f), 1.f);
    m_littles.push_back(std::move(warrior));
    return m_littles.back().get();
}

CAga* GameManager::SpawnAga(int colour, float x, float y, float dirX, float dirY)
{
    m_agas.push_back(std::make_unique<CAga>(colour, x, y, dirX, dirY));
    return m_agas.back().get();
}

int GameManager::PickColour(std::vector<int>& list, bool remove)
{
    if (list.empty())
    {
        RandomBelow(2);
        return -1;
    }
    const std::size_t index = static_cast<std::size_t>(RandomBelow(static_cast<int>(list.size())));
    const int colour = list[index];
    if (remove)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return colour;
}

void GameManager::DropHeld()
{
    CDynamic_Object* held = m_grabbed;
    const std::string type = held->GetTypeName();
    if (type == "Little")
    {
        CLittle* warrior = static_cast<CLittle*>(held);
        CLittle* base = StandingPlace(*warrior);
        if (warrior->GetSensor().touching)
        {
            warrior->ServeStack();
        }
        else if (base != nullptr && !CLittle::InSameStack(base, warrior)
                 && base->BottomOfStack()->StackSize() + warrior->BottomOfStack()->StackSize()
                        <= wire::LevelOf(m_level).stackLimit)
        {
            base->PutOnTop(warrior);
        }
    }
    else if (type == "Aga")
    {
        CAga* aga = static_cast<CAga*>(held);
        if (aga->GetSensor().touching)
        {
            if (aga->GetSensor().sameColour)
            {
                aga->SetToBeEaten();
            }
            else
            {
                const CBig* eater = NearestBigEater(aga->position.x, aga->position.y);
                SetGameOverCause(
                    GameOverCause::FedToWrongEater(true, aga->GetColour(), eater != nullptr ? eater->GetColour() : 0));
                SetState(GameOver);
            }
        }
    }
    m_dragging = false;
    m_grabbed = nullptr;
    ReleaseAll();
}

CLittle* GameManager::StandingPlace(const CLittle& held) const
{
    // What is drawn under the pointer, the carried stack passed over: a warrior is stood on, an
    // Aga in front of everything else there takes the drop (nobody stands on an Aga).
    CDynamic_Object* drawn = CreatureDrawnAt(m_stepPointer,
                                             [&held](const CDynamic_Object& creature)
                                             {
                                                 const auto* warrior = dynamic_cast<const CLittle*>(&creature);
                                                 return warrior == &held || CLittle::InSameStack(warrior, &held);
                                             });
    if (drawn != nullptr)
        return dynamic_cast<CLittle*>(drawn);
    // On no picture, the warrior whose body the held one touches.
    return held.GetContact();
}

void GameManager::ReleaseAll()
{
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
        warrior->SetHeld(false);
    // A held Aga gets a push in a random direction; every Aga's sensor goes off.
    for (const std::unique_ptr<CAga>& aga : m_agas)
        aga->SetHeld(false);
    m_grabbed = nullptr;
    m_dragging = false;
}
