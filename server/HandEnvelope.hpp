#ifndef SCORESERVER_HANDENVELOPE_HPP
#define SCORESERVER_HANDENVELOPE_HPP

#include <string>

#include "server/VerifierWire.hpp"

namespace scoreserver
{

/// The limits of people's hands, as a verifier measures them (HandStatistics). A valid game played
/// by a hand outside them is stored but held: it shows on no page until an operator approves it.
/// The numbers, and the games they were chosen from, are in server/README.md ("Games no hand could
/// play"); they are wide on purpose: a person must never be held, and a program that plays like
/// a person cannot be told from one by its replay at all.
struct HandEnvelope
{
    float maxPeakSpeed = 0; ///< pixels a second over a tenth of a second
    float maxP99Speed = 0;  ///< pixels a second, over at least minMovesForP99 moves
    /// Below this many moves the 99th percentile is the peak, or next to it, and one fast flick
    /// would hold a sparse hand: there the peak limit alone applies.
    unsigned minMovesForP99 = 0;
    float maxQuickShare = 0;     ///< of the first takes, within HandStatistics::kQuickTake of takeable
    float maxFirstStepShare = 0; ///< of the first takes
    /// Fewer takes than this tell too little to hold a game for its reactions. The fastest single
    /// take holds nothing: one press that happens to meet a creature as it walks in is no sign.
    unsigned minTakes = 0;

    /// The envelope the server holds games by.
    static HandEnvelope People();

    /// Why a hand is outside the envelope ("peak pointer speed 41000 px/s, above 9000"), or "" when
    /// it is inside. Statistics that are not numbers are outside.
    std::string Outside(const HandStatistics& hand) const;
};

} // namespace scoreserver

#endif // SCORESERVER_HANDENVELOPE_HPP
