/*
 * Runs a motionless eater built from two colour sensors, the object itself as the mouth and
 * m_bodySensor as the body, around one animated figure. Each Update plays either the death or the
 * mouth, depending on m_attacked, and then clears the sensor flags, so sameColour has to be set
 * before the call. The mouth logic compares that flag and the play's drag state with m_mouthOpen
 * to steer the animation player. Death is reported in two steps, first as dying and then as dead.
 */
#include "game/CBig.hpp"

#include "engine/Figure.hpp"
#include "game/CreatureHelpers.hpp"
#include "game/PlayCodes.hpp"
#include "game/PlayState.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"

CBig::CBig(PlayState& play, int eaterColour, float x, float y)
    : m_play(play)
    , m_colour(eaterColour)
    , m_facing(x < 320.f ? Facing::Right : Facing::Left)
{
    SetCircle(CBounding_Circle(MouthRadius, 0.f, 0.f));
    colour = eaterColour;
    owner = nullptr;
    SetActive(true);
    CPhysics_Datas_Mgr::Instance().JoinCategory(*this, CATEGORY_EATER_MOUTH);

    m_bodySensor.SetCircle(CBounding_Circle(BodyRadius, 0.f, 0.f));
    m_bodySensor.colour = eaterColour;
    m_bodySensor.owner = nullptr;
    m_bodySensor.SetActive(true);
    CPhysics_Datas_Mgr::Instance().JoinCategory(m_bodySensor, CATEGORY_EATER_BODY);

    // The mouth sits above the eater's head and the body sensor behind it, on the side it faces.
    const float side = m_facing == Facing::Right ? 1.f : -1.f;
    // Offsets mirror with the facing: mouth (-20, -20) and body (60, 30) when facing right, (20,
    // -20) and (-60, 30) when facing left.
    offset = sf::Vector2f(-20.f * side, -20.f);
    m_bodySensor.offset = sf::Vector2f(60.f * side, 30.f);

    m_figure = std::make_unique<vorn::Figure>(
        m_play.Timing(AnimationName(AnimKind::Big, eaterColour, AnimAction::Eat, m_facing)));
    // At rest the eater shows frame 0 of its eating animation: the mouth closed.
    if (vorn::AnimationPlayer* player = m_figure->GetPlayer())
        player->playing = false;
    PlaceCentred(*m_figure, sf::Vector2f(x, y));
    const sf::Vector2f size = ImageSize(*m_figure);
    m_figure->anchor = sf::Vector2f(size.x * 0.5f, size.y * 0.5f);

    position = sf::Vector2f(x, y);
    m_bodySensor.position = sf::Vector2f(x, y);
}

CBig::~CBig() = default;

void CBig::Update()
{
    if (m_attacked)
        UpdateDeath();
    else
        UpdateMouth();
    // Clearing comes last because UpdateMouth still reads sameColour.
    ClearFlags();
}

void CBig::UpdateDeath()
{
    vorn::AnimationPlayer* player = m_figure->GetPlayer();
    PlayEvent event = PlayEvent::Of(PlayEvent::EaterDying, AnimKind::Big, m_colour, GetPosition());
    if (!m_dying)
    {
        m_play.Report(event);
        m_figure->SetAnimation(m_play.Timing(AnimationName(AnimKind::Big, m_colour, AnimAction::Die, m_facing)));
        // Fetched again so that the loop count is set on the player of the death animation, not on
        // the one from before the change.
        player = m_figure->GetPlayer();
        if (player != nullptr)
            player->loopsLeft = 1;
        // Makes the start of the death happen once; later updates only wait for the end. A figure
        // without a player counts as finished, or the eater would never be dead.
        m_dying = true;
    }
    else if (player == nullptr || player->IsAtEnd())
    {
        event.kind = PlayEvent::EaterDead;
        m_play.Report(event);
        m_dead = true;
    }
}

void CBig::UpdateMouth()
{
    vorn::AnimationPlayer* player = m_figure->GetPlayer();
    if (player == nullptr)
        return;
    const bool dragging = m_play.IsDragging();
    const bool sameColourOver = sameColour;

    // The drag ended over the open mouth: bite, running the eating animation forward once.
    if (m_mouthOpen && !dragging)
    {
        // Opening left stopFrame at 3 and closing may have left reverse on, so both are reset
        // before the bite.
        player->reverse = false;
        player->loopsLeft = 1;
        player->stopFrame = -1;
        player->playing = true;
    }
    // Acting only on a change keeps the opening from restarting every frame. With no drag going
    // on, m_mouthOpen follows the flag but the animation is left alone, so a bite can play out.
    if (sameColourOver != m_mouthOpen)
    {
        m_mouthOpen = sameColourOver;
        if (dragging && sameColourOver)
        {
            // Open: frames 0, 1 and 2, then hold on 2.
            player->reverse = false;
            player->loopsLeft = 1;
            player->stopFrame = 3;
            // Only opening restarts; closing goes on from the frame reached, so a half-open mouth
            // shuts without a jump.
            player->Restart();
            player->playing = true;
        }
        else if (dragging)
        {
            // Close: backwards from the current frame down to frame 0.
            player->reverse = true;
            player->loopsLeft = 1;
            player->stopFrame = 0;
            player->playing = true;
        }
    }
}
