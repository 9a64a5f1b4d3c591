/*
 * Decides whether a hand's measured statistics lie within the limits set for people. People()
 * supplies the limits, and Outside() tests them one after another, wording the first one exceeded
 * through Describe. A value equal to its limit is inside.
 */
#include "server/HandEnvelope.hpp"

#include <cmath>
#include <cstdio>

namespace scoreserver
{
namespace
{

std::string Describe(const char* what, float value, const char* unit, const char* side, float limit)
{
    char line[160];
    // Three significant digits turn larger speeds into exponent form: 15000 reads "1.5e+04". A
    // line longer than the buffer is cut, not overrun.
    std::snprintf(line, sizeof line, "%s %.3g%s, %s %.3g%s", what, static_cast<double>(value), unit, side,
                  static_cast<double>(limit), unit);
    return line;
}

} // namespace

HandEnvelope HandEnvelope::People()
{
    HandEnvelope envelope;
    // The games these were chosen from, and what each limit can and cannot tell: server/README.md.
    envelope.maxPeakSpeed = 15000.f;
    envelope.maxP99Speed = 10000.f;
    // From 200 moves on, the nearest-rank 99th percentile leaves out at least the two fastest.
    envelope.minMovesForP99 = 200;
    // Shares are fractions of one; Outside multiplies them by 100 only for its message.
    envelope.maxQuickShare = 0.3f;
    envelope.maxFirstStepShare = 0.1f;
    envelope.minTakes = 10;
    return envelope;
}

std::string HandEnvelope::Outside(const HandStatistics& hand) const
{
    // Must come first: every comparison with NaN is false, so such a value would pass all the
    // limits below.
    const bool numbers = std::isfinite(hand.peakSpeed) && std::isfinite(hand.p99Speed)
                         && std::isfinite(hand.fastestReaction) && std::isfinite(hand.firstStepShare)
                         && std::isfinite(hand.quickShare);
    if (!numbers)
        return "the hand's statistics are not numbers";
    if (hand.peakSpeed > maxPeakSpeed)
        return Describe("peak pointer speed", hand.peakSpeed, " px/s", "above", maxPeakSpeed);
    if (hand.moves >= minMovesForP99 && hand.p99Speed > maxP99Speed)
        return Describe("99th-percentile pointer speed", hand.p99Speed, " px/s", "above", maxP99Speed);
    // Too few presses skip the two share limits only; the speed limits above have already been
    // applied.
    if (hand.presses < minTakes)
        return "";
    if (hand.quickShare > maxQuickShare)
        return Describe("takes within 0.1 s of takeable", hand.quickShare * 100.f, "%", "above", maxQuickShare * 100.f);
    if (hand.firstStepShare > maxFirstStepShare)
        return Describe("takes on a creature's first takeable step", hand.firstStepShare * 100.f, "%", "above",
                        maxFirstStepShare * 100.f);
    return "";
}

} // namespace scoreserver
