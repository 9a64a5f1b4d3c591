/*
 * Runs one warrior frame by frame. UpdateCreature picks the attack, the swallowing or the normal
 * path; the normal path turns the picture, looks for a press, tries an attack, chooses the
 * steering and then places body and picture. Contacts arrive through HandleEvent between updates
 * and gather in m_contact, which an update forgets at its end except on the frame an attack
 * starts. Stacks are chains of plain pointers in m_above and m_below, so both ends of a link must
 * change together. Steering lives in the entity's behaviours, and the body's velocity is derived
 * from it.
 */
#include "game/CLittle.hpp"

#include "engine/AnimationTiming.hpp"
#include "engine/DepthSort.hpp"
#include "engine/Entity.hpp"
#include "engine/Random.hpp"
#include "engine/Seek.hpp"
#include "engine/VectorMath.hpp"
#include "engine/Wander.hpp"
#include "game/CBig.hpp"
#include "game/FieldBounds.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayState.hpp"
#include "game/Swallowing.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"

namespace
{
/// Each warrior standing on another flattens it by one sixteenth.
constexpr float FlattenPerRider = 0.0625f;
/// How far above the one below it a riding warrior stands, at full height.
constexpr float RideHeight = 35.f;
/// Within this distance of the middle a calm warrior keeps its steering weights.
constexpr float CentreRadius = 50.f;
/// Over this distance beyond CentreRadius the pull to the middle grows from 0 to 1.
constexpr float CentreBlend = 150.f;
// Goes with a null contact; NoteContact tests the pointer first, so this number is not compared
// with a real distance.
constexpr float NoContact = 999999.f;
/// The middle of the field, which calm warriors keep to.
const sf::Vector2f FieldCentre(400.f, 300.f);
} // namespace

CLittle::CLittle(PlayState& play, int colour, float x, float y)
    : CDynamic_Object(CBounding_Circle(Radius, 0.f, 0.f), MaxSpeed, 0.f, x, y, 0.f, 0.f)
    , m_play(play)
    , m_colour(colour)
    , m_action(AnimAction::Run)
    , m_facing(Facing::Right)
{
    // The sensor starts switched off here; SetHeld and BecomeAngry switch it on.
    JoinAsCreature(*this, m_sensor, colour, Radius);

    // Gives whole seconds from 10 to 15: a draw of 17 leaves 5 after the division by 6, so 15
    // seconds.
    m_wanderTime = static_cast<float>(m_play.GetRandom().Next() % 6 + 10);

    vorn::Figure figure(m_play.Timing(AnimationName(AnimKind::Little, colour, AnimAction::Run, Facing::Right)));
    PlaceCentred(figure, sf::Vector2f(x, y));
    const sf::Vector2f size = ImageSize(figure);
    // DecideMovement measures from the anchor point, so it has to be the middle of the picture,
    // not its corner.
    figure.anchor = sf::Vector2f(size.x * 0.5f, size.y * 0.5f);
    m_entity = std::make_unique<vorn::Entity>(figure, m_play.GetRandom());
    m_entity->AddBehavior(new vorn::Wander(2.5f, 10.f), 1.f);

    m_sensor.position = position;
    m_angerStart = m_play.Clock();
}

CLittle::~CLittle()
{
    // Neighbours in the stack hold plain pointers to this warrior, so they must be unlinked before
    // its memory goes.
    LeaveStack();
    DeleteAngerMark();
    // The sensor is destroyed before the body it follows; it must not point at it meanwhile.
    m_sensor.owner = nullptr;
}

void CLittle::HandleEvent(CPhysic_Object* other, int code)
{
    if (other != nullptr)
    {
        // The category alone does not prove that the other body is a warrior, so the cast is
        // checked before the contact is noted.
        if (other->category == CATEGORY_CREATURE && category == CATEGORY_CREATURE
            && dynamic_cast<CLittle*>(other) != nullptr)
            NoteContact(static_cast<CLittle*>(other));
        return;
    }
    if (code == EVENT_GRAB)
        SetHeld(true);
}

void CLittle::UpdateCreature(float dt)
{
    if (m_attacking)
        UpdateAttacking();
    else if (m_beingEaten)
        UpdateBeingEaten(dt);
    else
        UpdateNormal();
}

void CLittle::UpdateAttacking()
{
    // The velocity was zeroed when the attack began and is not set here, so the warrior stands
    // still. A press ends the attack: SetHeld clears m_attacking, and the next update takes the
    // normal path.
    if (!m_held && m_sensor.pressed)
    {
        SetHeld(true);
        velocity = sf::Vector2f(0.f, 0.f);
    }
    ResetContact();
}

void CLittle::UpdateBeingEaten(float dt)
{
    // Points are given only on the step that reports the end of the swallowing; m_dead is set with
    // them, and a dead warrior is no longer updated, so they are given once.
    if (SwallowStep(m_play, *m_entity, m_eatPlaced, velocity, dt))
    {
        m_play.AwardEaten(m_colour, 1, m_entity->getPosition());
        m_dead = true;
        m_entity->visible = false;
    }
    ResetContact();
}

void CLittle::UpdateNormal()
{
    // Uses the velocity left by the previous update, and runs before UpdateAnimation so that a
    // turn shows in the same frame.
    UpdateFacing();
    UpdateAnimation();

    // Comes before StartAttack, which refuses held warriors: one pressed in this frame is picked
    // up instead of attacking.
    if (!m_held)
    {
        if (m_sensor.pressed)
        {
            SetHeld(true);
            velocity = sf::Vector2f(0.f, 0.f);
        }
    }

    if (StartAttack())
        return;

    const bool becameAngry = DecideMovement();
    // Must precede MoveWithBody, which reads the new vertical scale to work out how high a rider
    // stands.
    ApplyStackLook();
    MoveWithBody(becameAngry);
    m_sensor.ClearFlags();
    ResetContact();
}

void CLittle::UpdateAnimation()
{
    // Letting go leaves m_action at Held; the running picture comes back here, on the next normal
    // update. It is built with the current facing, so a pending turn is settled too.
    if (!m_held && m_action == AnimAction::Held)
    {
        SetRunningAnimation();
        m_action = AnimAction::Run;
        m_facingChanged = false;
    }
    else if (m_facingChanged && m_action == AnimAction::Run)
    {
        SetRunningAnimation();
        m_facingChanged = false;
    }
}

bool CLittle::StartAttack()
{
    // A rider cannot attack, because its place is dictated by the warrior below it.
    if (m_held || !m_angry || m_attacking || !m_sensor.touchedEaterBody || m_riding)
        return false;
    m_attacking = true;
    m_entity->SetAnimation(m_play.Timing(AnimationName(AnimKind::Little, m_colour, AnimAction::Attack, m_facing)));
    velocity = sf::Vector2f(0.f, 0.f);
    m_action = AnimAction::Attack;
    // The flags and the contact stay as they are for this frame.
    return true;
}

bool CLittle::DecideMovement()
{
    if (m_held)
    {
        // The pointer overwrites the position on every held update, wherever the velocity carried
        // the body in between.
        position = m_play.GetPointer();
        // Only the link downwards is cut, so a warrior pulled out of the middle of a stack brings
        // its riders along.
        if (m_riding)
            StepOff();
        if (m_angry)
            FollowAnger();
        return false;
    }
    // Returns before the calm steering below, which would replace the run to the eater with a pull
    // to the middle.
    if (m_angry)
    {
        if (!m_attacking)
            FollowAnger();
        return false;
    }
    // The clock keeps running while the warrior is held, but this test is not reached then. One
    // held past its time turns angry on its first normal update after being let go.
    if (GetCalmSeconds() > m_wanderTime)
    {
        BecomeAngry();
        return true;
    }
    // Out of view (arriving, or dropped by the edge or under the score plate) it walks straight in.
    const sf::Vector2f anchor = m_entity->GetAnchorPoint();
    if (!FieldBounds::IsInside(anchor))
    {
        const sf::Vector2f in = FieldBounds::WayIn(anchor);
        m_entity->SetBehaviorLike(vorn::Seek(in.x, in.y, 1.f, 5.f), 1.f);
        // The weight is set to 0 so that wandering cannot bend the way in; the blend below raises
        // it again once the warrior is inside.
        m_entity->SetBehaviorLike(vorn::Wander(15.f, 40.f), 0.f);
        return false;
    }
    // Far from the middle the pull towards it takes over from wandering.
    const sf::Vector2f centre = FieldCentre;
    const float distance = vorn::Length(centre - anchor);
    if (distance > CentreRadius)
    {
        // At a distance of 125 the pull is (125 - 50) / 150 = 0.5, so seeking and wandering weigh
        // the same; from 200 on the pull is 1 and wandering stops. The two weights add up to 1.
        float pull = (distance - CentreRadius) / CentreBlend;
        pull = pull < 0.f ? 0.f : (pull > 1.f ? 1.f : pull);
        m_entity->SetBehaviorLike(vorn::Seek(centre.x, centre.y, 1.f, 5.f), pull);
        m_entity->SetBehaviorLike(vorn::Wander(15.f, 40.f), 1.f - pull);
    }
    return false;
}

void CLittle::ApplyStackLook()
{
    // Worked out afresh on each normal update, so a warrior regains its height when riders leave.
    // The bottom one of three carries 2 and is drawn at 1 - 2 * 0.0625 = 0.875 of its height; the
    // top one stays at 1.
    const int carried = m_above != nullptr ? m_above->StackSize() : 0;
    m_entity->setScale(1.f, 1.f - static_cast<float>(carried) * FlattenPerRider);
}

void CLittle::MoveWithBody(bool becameAngry)
{
    if (m_riding && m_below != nullptr)
    {
        // Uses this rider's own scale: with one warrior on top of it, it stands 35 * 0.9375 = 32.8
        // above the one below.
        const float lift = RideHeight * m_entity->getScale().y;
        velocity = sf::Vector2f(0.f, 0.f);
        position = m_below->position - sf::Vector2f(0.f, lift);
        m_entity->setPosition(m_below->GetEntity()->getPosition() - sf::Vector2f(0.f, lift));
        return;
    }
    // The body's position is its centre, while the picture is placed by its top left corner.
    const sf::Vector2f size = ImageSize(*m_entity);
    m_entity->setPosition(position - size * 0.5f);
    // Two or more riders slow the warrior down.
    const int load = (m_above != nullptr && m_above->m_above != nullptr) ? m_above->m_above->StackSize() + 1 : 1;
    // BecomeAngry has just replaced the behaviours, so the warrior stands still for this one
    // update. Otherwise the load divides the speed: one rider leaves it at 35, two make it 17.5.
    if (becameAngry)
        velocity = sf::Vector2f(0.f, 0.f);
    else
        velocity = ClampSpeed(m_entity->steering * (MaxSpeed / static_cast<float>(load)), maxSpeed);
}

void CLittle::UpdateFacing()
{
    // Attack and held pictures keep the facing they began with; only a run follows the motion.
    if (m_action != AnimAction::Run)
        return;
    if (TurnTowardMotion(velocity.x, m_facing))
        m_facingChanged = true;
}

void CLittle::SetRunningAnimation()
{
    m_entity->SetAnimation(m_play.Timing(AnimationName(AnimKind::Little, m_colour, AnimAction::Run, m_facing)));
}

void CLittle::SetHeld(bool take)
{
    if (take)
    {
        m_attacking = false;
        m_sensor.SetActive(true);
        // Unlike SetAnimation this keeps the picture until the held animation's first frame change.
        const vorn::AnimationTiming* held =
            m_play.Timing(AnimationName(AnimKind::Little, m_colour, AnimAction::Held, Facing::None));
        if (vorn::AnimationPlayer* player = m_entity->GetPlayer())
        {
            player->animation = held;
            // An animation that is not loaded leaves the player's counters as they were.
            if (held->IsLoaded())
            {
                player->frameIndex = 0;
                player->loopsLeft = held->GetLoopCount();
                // An animation with no loops or a single frame is shown as a still.
                player->playing = player->loopsLeft != 0 && held->GetFrameCount() > 1;
                player->reverse = false;
                player->elapsed = 0.f;
            }
        }
        m_action = AnimAction::Held;
        m_play.SetGrabbed(this);
        m_play.SetDragging(true);
        // SetHeld(true) can come again for a warrior already in hand; m_held still has its old
        // value here, so the event is reported once per taking.
        if (!m_held)
            m_play.Report(PlayEvent::Of(PlayEvent::Taken, AnimKind::Little, m_colour, position));
    }
    else if (!m_angry)
    {
        // An angry warrior keeps its sensor on when let go, since StartAttack depends on the
        // sensor touching an eater's body.
        m_sensor.SetActive(false);
    }

    // Released angry: it goes for the big eater nearest to where it was dropped.
    if (m_angry && m_angerFigure && !take && m_held)
    {
        m_target = m_play.NearestBigEater(position.x, position.y);
        SeekBodyOf(m_target);
        m_play.SetGrabbed(nullptr);
        m_play.SetDragging(false);
    }
    // Set last, because the tests above need to know whether the warrior was in hand before this
    // call.
    m_held = take;
    m_sensor.pressed = take;
}

void CLittle::BecomeAngry()
{
    // Wandering and the pull to the middle must go first, so that the run to the eater is the only
    // steering left. Without an eater, SeekBodyOf adds nothing.
    m_entity->ClearBehaviors();
    ShowAnger();
    m_sensor.SetActive(true);
    m_target = m_play.RandomBigEater();
    SeekBodyOf(m_target);
    m_angry = true;
    m_play.Report(PlayEvent::Of(PlayEvent::WarriorAngry, AnimKind::Little, m_colour, position));
}

void CLittle::SeekBodyOf(const CBig* eater)
{
    if (eater == nullptr)
        return;
    // The goal is the body's position at this moment; it is not refreshed until the warrior is let
    // go of while angry.
    const sf::Vector2f body = eater->GetBodySensor().GetPosition();
    m_entity->SetBehaviorLike(vorn::Seek(body.x, body.y, 1.f, 5.f), 1.f);
}

void CLittle::ShowAnger()
{
    DeleteAngerMark();
    m_angerFigure = std::make_unique<vorn::Figure>(m_play.Timing("colere_debut"));
    m_angerFigure->setScale(0.1f, 0.1f);
    m_angerLooping = false;
    PlaceAngerMark();
}

void CLittle::PlaceAngerMark()
{
    if (!m_angerFigure)
        return;
    // Centred above the warrior's head, at a tenth of the mark's size.
    const sf::Vector2f mark = ImageSize(*m_angerFigure);
    const float warriorHeight = ImageSize(*m_entity).y;
    // The mark is drawn at a tenth, so a twentieth of its size is half of what shows. With a mark
    // 200 high and a warrior 72 high, its top lies 36 + 10 = 46 above the warrior's centre, which
    // puts its middle on the picture's upper edge.
    m_angerFigure->setPosition(position.x - mark.x / 20.f, position.y - (warriorHeight * 0.5f + mark.y / 20.f));
}

void CLittle::FollowAnger()
{
    if (!m_angerFigure)
        return;
    PlaceAngerMark();
    const vorn::AnimationPlayer* player = m_angerFigure->GetPlayer();
    // The opening animation plays once, then gives way to the loop; the flag stops the loop from
    // being set again when it reaches its own end.
    if (player != nullptr && player->IsAtEnd() && !m_angerLooping)
    {
        m_angerLooping = true;
        m_angerFigure->SetAnimation(m_play.Timing("colere_loop"));
    }
}

void CLittle::DeleteAngerMark()
{
    // Without the mark, SetHeld(false) also skips its angry branch, so a served warrior is not
    // sent off to an eater.
    m_angerFigure.reset();
}

float CLittle::GetCalmSeconds() const
{
    return m_play.Clock() - m_angerStart;
}

void CLittle::NoteContact(CLittle* other)
{
    // A warrior of its own stack is never one to be dropped on, and must not hide one that is.
    if (InSameStack(this, other))
        return;
    const float distance = vorn::Length(other->position - position);
    // Contacts come one event at a time; the first is taken as it is, and later ones must beat it.
    if (m_contact == nullptr || IsContactBefore(other, distance))
    {
        m_contact = other;
        m_contactDistance = distance;
    }
}

bool CLittle::IsContactBefore(const CLittle* other, float distance) const
{
    // The drop lands on what the player sees: the warrior drawn in front, as a press takes it; the
    // nearer one only between warriors at the same depth.
    if (vorn::IsDrawnBefore(m_contact->GetEntity(), other->GetEntity()))
        return true;
    if (vorn::IsDrawnBefore(other->GetEntity(), m_contact->GetEntity()))
        return false;
    // At equal depth and equal distance the contact noted first stays.
    return distance < m_contactDistance;
}

void CLittle::ResetContact()
{
    m_contact = nullptr;
    m_contactDistance = NoContact;
}

void CLittle::StepOff()
{
    // The lower warrior may already carry another one, so its link is cleared only while it still
    // points here.
    if (m_below != nullptr && m_below->m_above == this)
        m_below->m_above = nullptr;
    m_below = nullptr;
    m_riding = false;
}

void CLittle::LeaveStack()
{
    StepOff();
    if (m_above != nullptr && m_above->m_below == this)
    {
        // Only a dying warrior leaves from under others: they lose their footing.
        m_above->m_below = nullptr;
        m_above->m_riding = false;
    }
    m_above = nullptr;
}

void CLittle::PutOnTop(CLittle* dropped)
{
    if (dropped == nullptr || dropped == this)
        return;
    // Frees the old place of the dropped warrior. The dropped one must not already carry this
    // warrior, or the chain would close into a loop and the walks along it would not end.
    if (dropped->m_below != nullptr && dropped->m_below != this && dropped->m_below->m_above == dropped)
        dropped->m_below->m_above = nullptr;
    dropped->m_riding = true;
    dropped->m_below = this;
    // What stood here moves to the top of the dropped stack. With B on A, dropping C that carries
    // D gives A, C, D, B from the bottom up.
    if (m_above != nullptr && m_above != dropped)
        dropped->TopOfStack()->PutOnTop(m_above);
    // Has to follow the call above, which clears this same link while moving the old rider.
    m_above = dropped;
}

int CLittle::StackSize() const
{
    int size = 1;
    for (const CLittle* p = m_above; p != nullptr; p = p->m_above)
        ++size;
    return size;
}

CLittle* CLittle::TopOfStack()
{
    CLittle* top = this;
    while (top->m_above != nullptr)
        top = top->m_above;
    return top;
}

CLittle* CLittle::BottomOfStack()
{
    CLittle* bottom = this;
    while (bottom->m_below != nullptr)
        bottom = bottom->m_below;
    return bottom;
}

bool CLittle::InSameStack(const CLittle* a, const CLittle* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // Both walks start at a neighbour of b, so a warrior does not count as sharing a stack with
    // itself.
    for (const CLittle* p = b->m_below; p != nullptr; p = p->m_below)
        if (p == a)
            return true;
    for (const CLittle* p = b->m_above; p != nullptr; p = p->m_above)
        if (p == a)
            return true;
    return false;
}

bool CLittle::AllHaveColour(int c) const
{
    for (const CLittle* p = this; p != nullptr; p = p->m_above)
        if (p->m_colour != c)
            return false;
    return true;
}

void CLittle::ServeStack()
{
    for (CLittle* p = this; p != nullptr; p = p->m_above)
    {
        p->DeleteAngerMark();
        // The sensor's answer covers this warrior only, so the riders' colours are compared with
        // its own.
        bool ok = p->m_sensor.sameColour;
        if (ok && p->m_above != nullptr)
            ok = p->m_above->AllHaveColour(p->m_colour);
        // Only the bottom warrior can fail, and its test covers all its riders. Served from the
        // bottom, a wrong stack thus ends the game before anyone is marked as eaten.
        if (!ok && p->m_below == nullptr)
        {
            // The flag does not tell which eater was touched, so the nearest one is named in the
            // cause.
            const CBig* eater = m_play.NearestBigEater(p->position.x, p->position.y);
            const int eaterColour = eater != nullptr ? eater->GetColour() : 0;
            int wrong = p->m_colour;
            // Climbs to the first colour that differs from the eater's: orange, orange, violet at
            // an orange eater blames the violet rider, while a blue bottom warrior is blamed at
            // once.
            for (const CLittle* rider = p; rider != nullptr && wrong == eaterColour; rider = rider->m_above)
                wrong = rider->m_colour;
            m_play.End(wrong == p->m_colour ? GameOverCause::FedToWrongEater(false, wrong, eaterColour)
                                            : GameOverCause::RiderOfWrongColour(wrong, eaterColour));
            return;
        }
        // Only marks the warrior; UpdateBeingEaten does the swallowing in later updates, and each
        // one scores for itself.
        p->m_beingEaten = true;
    }
}
