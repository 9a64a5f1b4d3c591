// A game being played: its set-up, its field (eaters, spawning) and the drop rules.

#include "game/PlayState.hpp"

#include "engine/AnimationTiming.hpp"
#include "engine/Entity.hpp"
#include "engine/Seek.hpp"
#include "engine/VectorMath.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/ColourTable.hpp"
#include "game/FieldBounds.hpp"
#include "game/PlayCodes.hpp"
#include "game/PressTarget.hpp"
#include "game/RulesMedia.hpp"
#include "net/protocol/PlayLevels.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/PhysicsCodes.hpp"

#include <cmath>

namespace
{
/// The four corners of the hard and medium layouts, in creation order.
const sf::Vector2f Corners[4] = {{100.f, 125.f}, {700.f, 125.f}, {100.f, 475.f}, {700.f, 475.f}};
} // namespace

PlayState::PlayState(const RulesMedia& media, int level, std::uint64_t seed)
    : m_media(media)
    , m_seed(seed)
    , m_level(level)
{
    // One seed per game, and the game's generator is seeded with nothing else.
    m_random.Seed(seed);

    // The colour sensor is linked to an eater's mouth and body, which is what the drop rules read
    // as touching; creatures are linked to each other for the contact that StandingPlace falls
    // back on.
    CPhysics_Datas_Mgr& physics = CPhysics_Datas_Mgr::Instance();
    physics.AddCategory(CATEGORY_COLOR_SENSOR);
    physics.AddCategory(CATEGORY_EATER_MOUTH);
    physics.AddCategory(CATEGORY_EATER_BODY);
    physics.AddCategory(CATEGORY_CREATURE);
    physics.LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_MOUTH);
    physics.LinkCategories(CATEGORY_COLOR_SENSOR, CATEGORY_EATER_BODY);
    physics.LinkCategories(CATEGORY_CREATURE, CATEGORY_CREATURE);

    // Draws from the generator before the two intervals below. Swapping them would give the same
    // seed another game, and recorded games would no longer match.
    LayOutBigEaters();

    // A draw of 0 to 8 gives a first Aga after 8 to 16 seconds; the wave interval below, drawn
    // from 0 to 20, lies between 40 and 60.
    m_agaInterval = static_cast<float>(RandomBelow(9) + 8);
    m_agaWaveInterval = static_cast<float>(RandomBelow(21) + 40);
    m_spawnStrength = wire::LevelOf(m_level).spawnStart;
}

PlayState::~PlayState()
{
    // Nobody may hold or point at a creature once it is gone.
    m_grabbed = nullptr;
    m_dragging = false;
    // A warrior leaving a stack unlinks its neighbours, so the order of deletion does not matter.
    m_littles.clear();
    m_agas.clear();
    m_bigEaters.clear();
    m_countdown.reset();
    // End empties the categories too, so for a finished game this is the second clearing.
    CPhysics_Datas_Mgr::Instance().ClearCategories();
}

const vorn::AnimationTiming* PlayState::Timing(const std::string& name) const
{
    return m_media.Find(name);
}

// Each call uses up one number of the generator, so a call added, dropped or moved changes the
// rest of the game for a given seed. `n` must be above zero, since it is the divisor.
int PlayState::RandomBelow(int n)
{
    return m_random.Next() % n;
}

sf::Vector2f PlayState::EdgePoint()
{
    // x from 200 to 600, then the top or bottom edge; on the top edge x is moved out from under
    // the score plate.
    const float x = static_cast<float>(RandomBelow(401) + 200);
    // Drawn in a statement of its own, after x: as arguments of one call the two draws would have
    // no fixed order, and compilers could build different games from one seed.
    const float y = m_random.Next() % 2 == 1 ? 0.f : 600.f;
    return sf::Vector2f(FieldBounds::ArrivalX(x, y), y);
}

void PlayState::LayOutBigEaters()
{
    // A working copy that shrinks with each pick, so a colour given to one eater is not offered to
    // the next.
    std::vector<int> colours(std::begin(EaterColourOrder), std::end(EaterColourOrder));
    const int eaters = wire::LevelOf(m_level).bigEaters;
    if (eaters == 4)
    {
        for (const sf::Vector2f& corner : Corners)
            AddBigEater(PickColour(colours, true), corner.x, corner.y);
        // The whole table in its own order, not in the order picked. PickColour draws by index, so
        // the order of this list decides which colour a draw gives.
        m_activeColours.assign(std::begin(EaterColourOrder), std::end(EaterColourOrder));
    }
    else if (eaters == 3)
    {
        // Drawn before the colours. With 1, for example, the eaters stand at corners 0, 2 and 3
        // and only their three colours are spawned later.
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
        // A level that is neither of the above lands here, so the number of the level really
        // played replaces the one asked for; the hash and the later lookups then use it.
        m_level = wire::LevelOf(m_level).number;
    }
}

float PlayState::Clock() const
{
    // Multiplied out from the step count in double, so rounding errors do not pile up as in a
    // running sum. The count goes up at the end of Step, so during a step this is the time of the
    // steps before it.
    return static_cast<float>(static_cast<double>(m_steps) * static_cast<double>(StepSeconds)) + m_clockOffset;
}

CBig* PlayState::NearestBigEater(float x, float y) const
{
    CBig* nearest = nullptr;
    // Larger than any squared distance within the field: corner to corner is 800 x 800 + 600 x 600
    // = 1,000,000.
    float best = 1e9f;
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
    {
        const sf::Vector2f mouth = eater->GetPosition();
        const float distance = (mouth.x - x) * (mouth.x - x) + (mouth.y - y) * (mouth.y - y);
        // Squared distances order the same way as distances, so no root is taken. On a tie the
        // eater created first stays.
        if (distance < best)
        {
            best = distance;
            nearest = eater.get();
        }
    }
    return nearest;
}

CBig* PlayState::RandomBigEater()
{
    // Returns before drawing, so an empty field leaves the generator where it was.
    if (m_bigEaters.empty())
        return nullptr;
    return m_bigEaters[static_cast<std::size_t>(m_random.Next()) % m_bigEaters.size()].get();
}

int PlayState::AwardEaten(int colour, int multiplier, const sf::Vector2f& where)
{
    // Three creatures of one colour in a row with multiplier 1 bring 1, 2 and 3 points, 6 in all;
    // another colour starts again at 1. At the cap the combo stays there and goes on paying the
    // capped amount.
    if (colour == m_lastEatenColour)
    {
        m_comboCount += 1;
        const int cap = wire::LevelOf(m_level).comboCap;
        if (m_comboCount > cap)
            m_comboCount = cap;
    }
    else
    {
        m_lastEatenColour = colour;
        m_comboCount = 1;
    }
    const int points = m_comboCount * multiplier;
    m_score += points;

    // The multiplier also tells the kind: 1 is reported as a warrior, anything else as an Aga.
    PlayEvent swallowed =
        PlayEvent::Of(PlayEvent::Swallowed, multiplier == 1 ? AnimKind::Little : AnimKind::Aga, colour, where);
    swallowed.points = points;
    swallowed.combo = m_comboCount;
    swallowed.comboCap = wire::LevelOf(m_level).comboCap;
    // Without an eater the event keeps the place passed in.
    if (const CBig* eater = NearestBigEater(where.x, where.y))
        swallowed.where = eater->GetPosition();
    Report(swallowed);
    return points;
}

void PlayState::End(const GameOverCause& cause)
{
    if (!m_over)
    {
        // The field stands still from here on, though the rest of this step still runs.
        m_over = true;
        StopAnimations();
        CPhysics_Datas_Mgr::Instance().ClearCategories();
    }
    // Stands outside the check above on purpose: UpdateEaters first ends the game with an empty
    // cause, then calls again with the colours of the killed eaters, and that second call must
    // still fill the cause in.
    if (m_cause.IsEmpty())
        m_cause = cause;
}

// The list passed to Step is known only while Step runs. Outside it the event waits in the second
// list, which the next step puts in front of its own events.
void PlayState::Report(const PlayEvent& event)
{
    (m_events != nullptr ? *m_events : m_betweenSteps).push_back(event);
}

int PlayState::TimeBonus() const
{
    const double k = wire::LevelOf(m_level).timeBonusFactor;
    // Rounded down once, at the end, so part minutes count: 90 seconds at factor 100 give 150, and
    // 100 seconds at factor 10 give 16.
    return static_cast<int>(std::floor(static_cast<double>(m_elapsedTime) / 60.0 * k));
}

int PlayState::FinalScore() const
{
    return m_score + TimeBonus();
}

CBig* PlayState::AddBigEater(int colour, float x, float y)
{
    m_bigEaters.push_back(std::make_unique<CBig>(*this, colour, x, y));
    // The list owns the eater through a pointer, so this address stays good when the list grows.
    return m_bigEaters.back().get();
}

CLittle* PlayState::SpawnLittle(int colour, float x, float y)
{
    auto warrior = std::make_unique<CLittle>(*this, colour, x, y);
    warrior->GetEntity()->AddBehavior(new vorn::Seek(400.f, 300.f, 1.f, 5.f), 1.f);
    m_littles.push_back(std::move(warrior));
    // Read back from the list because `warrior` is empty after the move.
    return m_littles.back().get();
}

CAga* PlayState::SpawnAga(int colour, float x, float y, float dirX, float dirY)
{
    m_agas.push_back(std::make_unique<CAga>(*this, colour, x, y, dirX, dirY));
    return m_agas.back().get();
}

int PlayState::PickColour(std::vector<int>& list, bool remove)
{
    if (list.empty())
    {
        // The result is thrown away, but the draw keeps the generator moving by one number per
        // call, with or without colours to pick from.
        RandomBelow(2);
        return -1;
    }
    const std::size_t index = static_cast<std::size_t>(RandomBelow(static_cast<int>(list.size())));
    const int colour = list[index];
    if (remove)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return colour;
}

void PlayState::SpawnSingle(int kind)
{
    // The order of draws is colour, x, edge and, for an Aga, the target's x.
    const int colour = PickColour(m_activeColours, false);
    const sf::Vector2f at = EdgePoint();
    if (kind != AnimKind::Aga)
    {
        SpawnLittle(colour, at.x, at.y);
        return;
    }
    // An Aga crosses to a random point of the opposite edge.
    const float targetX = static_cast<float>(RandomBelow(401) + 200);
    // Comparing floats for equality works here because EdgePoint returns exactly 0 or 600.
    const float targetY = at.y == 0.f ? 600.f : 0.f;
    sf::Vector2f direction(targetX - at.x, targetY - at.y);
    // The length is at least 600, so there is no division by zero. From (250, 600) to (500, 0) the
    // offset (250, -600) has length 650 and becomes about (0.385, -0.923).
    vorn::Normalize(direction);
    SpawnAga(colour, at.x, at.y, direction.x, direction.y);
}

void PlayState::DropHeld()
{
    CDynamic_Object* held = m_grabbed;
    if (auto* warrior = dynamic_cast<CLittle*>(held))
    {
        CLittle* base = StandingPlace(*warrior);
        // An eater comes before stacking: a warrior touching one is served even with another
        // warrior under the pointer. Otherwise both stacks are counted whole, from their bottoms:
        // 2 dropped on 3 needs a limit of 5 or more. With no base, or too many, it is just let go.
        if (warrior->GetSensor().touching)
        {
            warrior->ServeStack();
        }
        else if (base != nullptr && !CLittle::InSameStack(base, warrior)
                 && base->BottomOfStack()->StackSize() + warrior->BottomOfStack()->StackSize()
                        <= wire::LevelOf(m_level).stackLimit)
        {
            base->PutOnTop(warrior);
            Report(PlayEvent::Of(PlayEvent::Stacked, AnimKind::Little, warrior->GetColour(), warrior->position));
        }
    }
    else if (auto* aga = dynamic_cast<CAga*>(held))
    {
        if (aga->GetSensor().touching)
        {
            if (aga->GetSensor().sameColour)
            {
                // Only marked here; this drop scores nothing itself.
                aga->SetToBeEaten();
            }
            else
            {
                const CBig* eater = NearestBigEater(aga->position.x, aga->position.y);
                End(GameOverCause::FedToWrongEater(true, aga->GetColour(), eater != nullptr ? eater->GetColour() : 0));
            }
        }
    }
    m_dragging = false;
    // Cleared before ReleaseAll, which reports a drop of its own when something is still held;
    // otherwise one release would give two Dropped events.
    m_grabbed = nullptr;
    PlayEvent dropped;
    dropped.kind = PlayEvent::Dropped;
    Report(dropped);
    ReleaseAll();
}

CLittle* PlayState::StandingPlace(const CLittle& held) const
{
    // What is drawn under the pointer, the carried stack passed over: a warrior is stood on, an
    // Aga in front of everything else there takes the drop (nobody stands on an Aga).
    CDynamic_Object* drawn = CreatureDrawnAt(m_pointer,
                                             [&held](const CDynamic_Object& creature)
                                             {
                                                 // For an Aga the cast gives null, so InSameStack has
                                                 // to accept a null warrior.
                                                 const auto* warrior = dynamic_cast<const CLittle*>(&creature);
                                                 return warrior == &held || CLittle::InSameStack(warrior, &held);
                                             });
    // An Aga in front makes this cast null, and the answer is then nobody: the contact below is
    // not tried.
    if (drawn != nullptr)
        return dynamic_cast<CLittle*>(drawn);
    // On no picture, the warrior whose body the held one touches.
    return held.GetContact();
}

void PlayState::ReleaseAll()
{
    // Noted now because the pointer is cleared before the report is made.
    const bool held = m_grabbed != nullptr;
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
        warrior->SetHeld(false);
    // A held Aga gets a push in a random direction; every Aga's sensor goes off.
    for (const std::unique_ptr<CAga>& aga : m_agas)
        aga->SetHeld(false);
    m_grabbed = nullptr;
    m_dragging = false;
    if (held)
    {
        PlayEvent dropped;
        dropped.kind = PlayEvent::Dropped;
        Report(dropped);
    }
}

std::vector<const vorn::Figure*> PlayState::HeldFigures() const
{
    std::vector<const vorn::Figure*> held;
    // Nobody rides on an Aga, so it is the whole list. With nothing held both casts give null and
    // the list comes back empty.
    if (const auto* aga = dynamic_cast<const CAga*>(m_grabbed))
    {
        held.push_back(aga->GetEntity());
        return held;
    }
    // The held warrior carries those standing on it, anger marks included.
    for (const auto* warrior = dynamic_cast<const CLittle*>(m_grabbed); warrior != nullptr;
         warrior = warrior->GetAbove())
    {
        held.push_back(warrior->GetEntity());
        if (warrior->GetAngerFigure() != nullptr)
            held.push_back(warrior->GetAngerFigure());
    }
    return held;
}

std::vector<const vorn::Figure*> PlayState::Figures() const
{
    std::vector<const vorn::Figure*> figures;
    // An upper limit: two for each warrior, in case it has an anger mark, and one for the
    // countdown. 3 eaters, 5 warriors and 2 Agas reserve 16. The pointers are borrowed, so they
    // must not be kept past a step, which may delete creatures.
    figures.reserve(m_bigEaters.size() + 2 * m_littles.size() + m_agas.size() + 1);
    for (const std::unique_ptr<CBig>& eater : m_bigEaters)
        figures.push_back(&eater->GetFigure());
    for (const std::unique_ptr<CLittle>& warrior : m_littles)
    {
        figures.push_back(warrior->GetEntity());
        if (warrior->GetAngerFigure() != nullptr)
            figures.push_back(warrior->GetAngerFigure());
    }
    for (const std::unique_ptr<CAga>& aga : m_agas)
        figures.push_back(aga->GetEntity());
    if (m_countdown)
        figures.push_back(m_countdown.get());
    return figures;
}
