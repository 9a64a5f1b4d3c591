/*
 * Moves a creature through three states: crossing the field, held at the pointer, and being
 * swallowed. UpdateCreature puts swallowing before everything else and otherwise leaves the frame
 * to UpdateCrossing. A grab comes in through HandleEvent or the sensor's pressed flag, and both go
 * through SetHeld, which keeps the sensor, the animation and the play's grabbed object in step.
 * Facing changes are only noted in m_facingChanged, and the next crossing update turns them into a
 * new animation.
 */
#include "game/CAga.hpp"

#include "engine/Entity.hpp"
#include "engine/Random.hpp"
#include "engine/VectorMath.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayState.hpp"
#include "game/Swallowing.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/MathsManager.hpp"

CAga::CAga(PlayState& play, int colour, float x, float y, float dirX, float dirY)
    : CDynamic_Object(CBounding_Circle(Radius, 0.f, 0.f), MaxSpeed, 0.f, x, y, 0.f, 0.f)
    , m_play(play)
    , m_colour(colour)
    , m_action(AnimAction::Run)
    , m_facing(Facing::Right)
{
    JoinAsCreature(*this, m_sensor, colour, Radius);

    // Only the direction of (dirX, dirY) counts, not its length: the starting speed is 250 / 10 =
    // 25.
    sf::Vector2f direction(dirX, dirY);
    vorn::Normalize(direction);
    velocity = ClampSpeed(direction * StartSpeed, maxSpeed);

    UpdateFacing();
    // The figure below is built with the facing just found, so no change is left for the first
    // update to show.
    m_facingChanged = false;

    vorn::Figure figure(m_play.Timing(AnimationName(AnimKind::Aga, colour, AnimAction::Run, m_facing)));
    PlaceCentred(figure, sf::Vector2f(x, y));
    const sf::Vector2f size = ImageSize(figure);
    // Its feet: what the depth sort orders by.
    figure.anchor = sf::Vector2f(static_cast<float>(WholeHalf(size.x)), size.y);
    m_entity = std::make_unique<vorn::Entity>(figure, m_play.GetRandom());

    m_sensor.position = position;
    m_held = false;
}

CAga::~CAga()
{
    // The sensor member is destroyed after this body, so until then it must not point back to an
    // Aga that is already being torn down.
    m_sensor.owner = nullptr;
}

void CAga::HandleEvent(CPhysic_Object* other, int code)
{
    if (other == nullptr && code == EVENT_GRAB)
        SetHeld(true);
}

void CAga::UpdateCreature(float dt)
{
    if (m_toBeEaten)
    {
        if (SwallowStep(m_play, *m_entity, m_eatPlaced, velocity, dt))
        {
            m_play.AwardEaten(m_colour, 5, m_entity->getPosition());
            m_dead = true;
            m_entity->visible = false;
        }
        // Nothing below runs during swallowing, so neither the pointer nor the crossing speed can
        // disturb it.
        return;
    }
    UpdateCrossing(dt);
}

void CAga::UpdateCrossing(float dt)
{
    UpdateFacing();
    // After a release m_action is still Held, so the UpdateFacing call above did nothing. Run
    // therefore starts with the facing from before the grab, and the next update turns it to match
    // the push.
    if (!m_held && m_action == AnimAction::Held)
    {
        m_entity->SetAnimation(m_play.Timing(AnimationName(AnimKind::Aga, m_colour, AnimAction::Run, m_facing)));
        m_action = AnimAction::Run;
        m_facingChanged = false;
    }
    else if (m_facingChanged && m_action == AnimAction::Run)
    {
        m_entity->SetAnimation(m_play.Timing(AnimationName(AnimKind::Aga, m_colour, AnimAction::Run, m_facing)));
        m_facingChanged = false;
    }

    if (!m_held && m_sensor.pressed)
    {
        SetHeld(true);
        velocity = sf::Vector2f(0.f, 0.f);
    }
    // Growth is proportional, so 25 becomes 25.5 at a dt of 0.02, but a zero velocity would stay
    // zero. That is why a release has to give a push.
    if (!m_held)
    {
        // Speeds up by the factor 1 + dt each frame until it reaches its top speed.
        if (velocity.x * velocity.x + velocity.y * velocity.y < MaxSpeed * MaxSpeed)
            velocity = ClampSpeed(velocity + velocity * dt, maxSpeed);
    }
    else
    {
        position = m_play.GetPointer();
    }

    const sf::Vector2f size = ImageSize(*m_entity);
    m_entity->setPosition(position - size * 0.5f);
    m_sensor.ClearFlags();
}

void CAga::SetHeld(bool take)
{
    if (take)
    {
        m_sensor.SetActive(true);
        m_entity->SetAnimation(m_play.Timing(AnimationName(AnimKind::Aga, m_colour, AnimAction::Held, Facing::None)));
        m_action = AnimAction::Held;
        m_play.SetGrabbed(this);
        m_play.SetDragging(true);
        // m_held keeps its old value until the end of the method, so taking an Aga already in hand
        // reports nothing more, and letting go of one that is not held gives no push.
        if (!m_held)
            m_play.Report(PlayEvent::Of(PlayEvent::Taken, AnimKind::Aga, m_colour, position));
    }
    else
    {
        m_sensor.SetActive(false);
        if (m_held)
            PushAway(PushSpeed);
        m_play.SetGrabbed(nullptr);
        m_play.SetDragging(false);
    }
    // If pressed stayed set after a release, the next UpdateCrossing would take the Aga straight
    // back in hand.
    m_sensor.pressed = take;
    m_held = take;
}

void CAga::PushAway(float speed)
{
    // The remainder can reach 360, which is the same direction as 0.
    const float angle = static_cast<float>(m_play.GetRandom().Next() % 361);
    const MathsManager& maths = MathsManager::Instance();
    velocity = ClampSpeed(sf::Vector2f(maths.Cos(angle), maths.Sin(angle)) * speed, maxSpeed);
}

void CAga::UpdateFacing()
{
    if (m_action != AnimAction::Run)
        return;
    if (TurnTowardMotion(velocity.x, m_facing))
        m_facingChanged = true;
}

bool CAga::IsOutsideField() const
{
    if (!m_entity)
        return position.x < 0.f || position.x > 800.f || position.y < 0.f || position.y > 600.f;
    // Halves are cut to whole numbers: a picture 61 wide has a half of 30, so at x = -30 it still
    // counts as inside and at -30.5 as outside.
    const sf::Vector2f size = ImageSize(*m_entity);
    const float halfWidth = static_cast<float>(static_cast<int>(size.x / 2.f));
    const float halfHeight = static_cast<float>(static_cast<int>(size.y / 2.f));
    return position.x + halfWidth < 0.f || position.x - halfWidth > 800.f || position.y + halfHeight < 0.f
           || position.y - halfHeight > 600.f;
}
