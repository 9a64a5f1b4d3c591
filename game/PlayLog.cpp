/*
 * Writes the state of play as text lines for another program to read. Creatures gives a periodic
 * list and Press gives the creatures near a click followed by the click itself; both go through
 * WriteCreature, so their lines have one format. IDs are object addresses, which lets a reader
 * match a press to the creature lines before it. Without a log file both return before looking at
 * a creature.
 */
#include "game/PlayLog.hpp"

#include "engine/AnimationTiming.hpp"
#include "engine/Entity.hpp"
#include "engine/FilePath.hpp"
#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "game/GameOverCause.hpp"
#include "physics/CPhysics_Datas_Mgr.hpp"
#include "physics/CSensor_Object.hpp"
#include "physics/PhysicsCodes.hpp"

#include <cstdio>
#include <cstdlib>

namespace
{
/// The log file, opened at the first use when the variable names one.
std::FILE* LogFile()
{
    // Runs once, at the first call from any of the functions below: changing the variable later
    // has no effect, and a file that failed to open is not tried again.
    static std::FILE* const file = []() -> std::FILE*
    {
        const char* path = std::getenv("GREATGULP_PLAY_LOG");
        return path != nullptr && path[0] != '\0' ? vorn::FilePath::Open(path, "a") : nullptr;
    }();
    return file;
}

/// A creature's name in the log: its address, stable while it lives.
const void* IdOf(const CPhysic_Object* sensor)
{
    // A colour sensor is logged under its owner, so the creature and press lines carry the same
    // ID. A sensor of another type, or one without an owner, falls back to its own address.
    const auto* colourSensor = dynamic_cast<const CSensor_Object*>(sensor);
    return colourSensor != nullptr && colourSensor->owner != nullptr ? static_cast<const void*>(colourSensor->owner)
                                                                     : static_cast<const void*>(sensor);
}

/// The file of the frame a figure shows, or "-".
const char* FrameFile(const vorn::Figure& picture)
{
    // Each link may be missing, so each is checked before the next is followed. The returned text
    // belongs to the frame and must be used at once, not kept.
    const vorn::AnimationPlayer* player = picture.GetPlayer();
    const vorn::AnimationTiming* animation = player != nullptr ? player->animation : nullptr;
    const vorn::FrameTiming* frame = animation != nullptr ? animation->GetFrame(player->frameIndex) : nullptr;
    return frame != nullptr && !frame->picture.empty() ? frame->picture.c_str() : "-";
}

void WriteCreature(std::FILE* file, std::uint32_t step, const char* what, const char* kind, int colour,
                   const CPhysic_Object& sensor, const vorn::Figure* picture, const CLittle* standsOn)
{
    // Leaves before anything is written: the line is put together from several prints, and
    // stopping between them would leave half a line.
    if (picture == nullptr)
        return;
    const sf::Vector2f at = sensor.GetPosition();
    std::fprintf(file, "step %u %s %p %s %s %.3f %.3f %.1f %.4f ", step, what, IdOf(&sensor), kind,
                 ColourWord(colour).c_str(), at.x, at.y, sensor.GetRadius(),
                 picture->getPosition().y + picture->anchor.y);
    // Cast to the base first because, with several base classes, that part's address can differ
    // from the warrior's own.
    if (standsOn != nullptr)
        std::fprintf(file, "%p ", static_cast<const void*>(static_cast<const CPhysic_Object*>(standsOn)));
    else
        std::fprintf(file, "- ");
    // Where the frame's pixel (0, 0) lands and the scale: a point p is on pixel (p - corner) / scale.
    const sf::Vector2f scale = picture->getScale();
    // The origin is in unscaled pixels, so it is scaled before it is subtracted. Position (400,
    // 300), origin (32, 48) and scale 0.5 give the corner (384, 276); point (400, 300) then maps
    // back to pixel (32, 48). Rotation is left out of this, hence the "turned" mark.
    const sf::Vector2f corner =
        picture->getPosition() - sf::Vector2f(picture->getOrigin().x * scale.x, picture->getOrigin().y * scale.y);
    std::fprintf(file, "%s %.4f %.4f %.6f %.6f%s\n", FrameFile(*picture), corner.x, corner.y, scale.x, scale.y,
                 picture->getRotation() != 0.f ? " turned" : "");
}

/// Whether a creature's sensing point is near enough a point for its picture or circle to hold it.
bool Near(const CPhysic_Object& sensor, sf::Vector2f at)
{
    const sf::Vector2f d = sensor.GetPosition() - at;
    // Compares squares, which spares a root. The limit is included: an offset of (48, 64) is
    // exactly 80 pixels and counts as near.
    return d.x * d.x + d.y * d.y <= 80.f * 80.f;
}
} // namespace

namespace PlayLog
{

bool Enabled()
{
    return LogFile() != nullptr;
}

void Creatures(std::uint32_t step, const std::vector<std::unique_ptr<CLittle>>& warriors,
               const std::vector<std::unique_ptr<CAga>>& agas)
{
    std::FILE* file = LogFile();
    // With CreatureSteps at 15, lists come at steps 0, 15, 30 and so on.
    if (file == nullptr || step % CreatureSteps != 0)
        return;
    // Held, dead and half-eaten warriors cannot be taken, so they are left out. The one below is
    // asked for only while riding; otherwise the line gets "-".
    for (const auto& warrior : warriors)
        if (!warrior->IsHeld() && !warrior->IsDead() && !warrior->IsBeingEaten())
            WriteCreature(file, step, "creature", "warrior", warrior->GetColour(), warrior->GetSensor(),
                          warrior->GetEntity(), warrior->IsRiding() ? warrior->GetBelow() : nullptr);
    for (const auto& aga : agas)
        if (!aga->IsHeld() && !aga->IsDead() && !aga->IsToBeEaten())
            WriteCreature(file, step, "creature", "aga", aga->GetColour(), aga->GetSensor(), aga->GetEntity(), nullptr);
    // Flushed so that a program following the file sees the list now, not when the buffer fills.
    std::fflush(file);
}

// Not tied to CreatureSteps: every press is logged. Held creatures are skipped, so the one just
// taken appears among the candidates only if this is called before it is marked as held.
void Press(std::uint32_t step, sf::Vector2f at, const CPhysic_Object* taken,
           const std::vector<std::unique_ptr<CLittle>>& warriors, const std::vector<std::unique_ptr<CAga>>& agas)
{
    std::FILE* file = LogFile();
    if (file == nullptr)
        return;
    for (const auto& warrior : warriors)
        if (!warrior->IsHeld() && !warrior->IsDead() && !warrior->IsBeingEaten() && Near(warrior->GetSensor(), at))
            WriteCreature(file, step, "candidate", "warrior", warrior->GetColour(), warrior->GetSensor(),
                          warrior->GetEntity(), warrior->IsRiding() ? warrior->GetBelow() : nullptr);
    for (const auto& aga : agas)
        if (!aga->IsHeld() && !aga->IsDead() && !aga->IsToBeEaten() && Near(aga->GetSensor(), at))
            WriteCreature(file, step, "candidate", "aga", aga->GetColour(), aga->GetSensor(), aga->GetEntity(),
                          nullptr);
    // Counts colour sensors at the exact point, whatever their creature's state, while candidates
    // lie within 80 pixels, so N need not equal the number of candidate lines.
    const std::size_t under = CPhysics_Datas_Mgr::Instance().FindBodiesAt(CATEGORY_COLOR_SENSOR, at.x, at.y).size();
    if (taken != nullptr)
        std::fprintf(file, "step %u press %.0f %.0f under %zu lifted %p\n", step, at.x, at.y, under, IdOf(taken));
    else
        std::fprintf(file, "step %u press %.0f %.0f under %zu lifted none\n", step, at.x, at.y, under);
    std::fflush(file);
}

} // namespace PlayLog
