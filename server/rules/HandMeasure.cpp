#include "server/rules/HandMeasure.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/CAga.hpp"
#include "game/CLittle.hpp"
#include "game/PlayState.hpp"
#include "game/Replay.hpp"

namespace scoreserver
{
namespace
{

constexpr float kStepsPerSecond = 120.f;

/// Whether a creature's centre is on the field, where a player sees it.
bool OnField(const sf::Vector2f& at)
{
    return at.x >= 0.f && at.x <= 800.f && at.y >= 0.f && at.y <= 600.f;
}

bool Takeable(const CLittle& warrior)
{
    return !warrior.IsDead() && !warrior.IsBeingEaten() && !warrior.IsHeld() && OnField(warrior.position);
}

bool Takeable(const CAga& aga)
{
    return !aga.IsDead() && !aga.IsToBeEaten() && !aga.IsHeld() && OnField(aga.position);
}

} // namespace

void HandMeasure::Begin()
{
    *this = HandMeasure();
    const PlayInput first = Replay::FirstInput();
    m_samples.push_back(Sample{0, static_cast<float>(first.x), static_cast<float>(first.y)});
}

void HandMeasure::AfterStep(std::uint32_t step, const PlayInput& input, const PlayState& play)
{
    NotePointer(step, input);
    // The creatures that could be taken in this step are those the last step left takeable.
    NoteTake(step, input, play);
    NoteTakeable(step + 1, play);
}

void HandMeasure::NotePointer(std::uint32_t step, const PlayInput& input)
{
    const Sample now{step, static_cast<float>(input.x), static_cast<float>(input.y)};
    const Sample& last = m_samples.back();
    if (now.x == last.x && now.y == last.y)
        return;
    // Where the pointer was a tenth of a second ago, when the replay knows it: the last position
    // it holds from then on stood still since (or the replay would have kept a newer one) once a
    // tenth of a second had passed after it was kept. Otherwise that position is older, and the
    // move is spread over the longer time.
    const std::uint32_t then = step >= kSpeedSteps ? step - kSpeedSteps : 0;
    auto before = std::upper_bound(m_samples.begin(), m_samples.end(), then,
                                   [](std::uint32_t at, const Sample& sample) { return at < sample.step; });
    const Sample& from = before == m_samples.begin() ? m_samples.front() : *(before - 1);
    const std::uint32_t steps = from.step + kSpeedSteps <= then ? kSpeedSteps : std::max(kSpeedSteps, step - from.step);
    m_speeds.push_back(std::hypot(now.x - from.x, now.y - from.y) * kStepsPerSecond / static_cast<float>(steps));
    m_samples.push_back(now);
}

void HandMeasure::NoteTake(std::uint32_t step, const PlayInput& input, const PlayState& play)
{
    const bool down = input.button == PlayInput::Down;
    const bool pressed = down && !m_buttonWasDown;
    m_buttonWasDown = down;
    const void* grabbed = play.GetGrabbed();
    const bool took = pressed && grabbed != nullptr && grabbed != m_held;
    m_held = grabbed;
    if (!took)
        return;
    ++m_takes;
    if (!m_takenOnce.insert(grabbed).second)
        return;
    const auto since = m_takeableSince.find(grabbed);
    if (since != m_takeableSince.end() && since->second <= step)
        m_reactions.push_back(step - since->second);
}

void HandMeasure::NoteTakeable(std::uint32_t step, const PlayState& play)
{
    std::unordered_map<const void*, std::uint32_t> listed;
    const auto keep = [&](const void* creature, bool takeable)
    {
        const auto known = m_takeableSince.find(creature);
        if (known != m_takeableSince.end())
            listed.emplace(creature, known->second);
        else if (takeable)
            listed.emplace(creature, step);
    };
    for (const std::unique_ptr<CLittle>& warrior : play.GetLittles())
        keep(static_cast<const CDynamic_Object*>(warrior.get()), Takeable(*warrior));
    for (const std::unique_ptr<CAga>& aga : play.GetAgas())
        keep(static_cast<const CDynamic_Object*>(aga.get()), Takeable(*aga));
    // A creature gone from the field is forgotten: its address may come back as a new one.
    for (auto it = m_takenOnce.begin(); it != m_takenOnce.end();)
        it = listed.count(*it) != 0 || *it == m_held ? std::next(it) : m_takenOnce.erase(it);
    m_takeableSince.swap(listed);
}

HandStatistics HandMeasure::Result() const
{
    HandStatistics hand;
    if (!m_speeds.empty())
    {
        std::vector<float> sorted = m_speeds;
        std::sort(sorted.begin(), sorted.end());
        hand.peakSpeed = sorted.back();
        // The nearest rank: the speed that 99 of every 100 moves stay at or under.
        const std::size_t rank = (sorted.size() * 99 + 99) / 100;
        hand.p99Speed = sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
    }
    hand.moves = static_cast<std::uint32_t>(m_speeds.size());
    hand.presses = m_takes;
    if (!m_reactions.empty())
    {
        const std::uint32_t fastest = *std::min_element(m_reactions.begin(), m_reactions.end());
        hand.fastestReaction = static_cast<float>(fastest) / kStepsPerSecond;
        const auto onFirstStep = std::count(m_reactions.begin(), m_reactions.end(), 0u);
        hand.firstStepShare = static_cast<float>(onFirstStep) / static_cast<float>(m_reactions.size());
        const auto quickSteps = static_cast<std::uint32_t>(HandStatistics::kQuickTake * kStepsPerSecond);
        const auto quick = std::count_if(m_reactions.begin(), m_reactions.end(),
                                         [quickSteps](std::uint32_t steps) { return steps <= quickSteps; });
        hand.quickShare = static_cast<float>(quick) / static_cast<float>(m_reactions.size());
    }
    return hand;
}

} // namespace scoreserver
