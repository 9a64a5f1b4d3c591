#ifndef GREATGULP_RULESVERSION_HPP
#define GREATGULP_RULESVERSION_HPP

/// The version of the play rules. Replays record it and are played again only by the same rules:
/// bump it with every change that alters play (a spawn, a speed, a timing, the order of random
/// draws, the step length), and re-record the golden replays (`make golden-replays`).
constexpr int RulesVersion = 4;

#endif
