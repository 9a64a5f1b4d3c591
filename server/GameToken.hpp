#ifndef SCORESERVER_GAMETOKEN_HPP
#define SCORESERVER_GAMETOKEN_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol/WireProtocol.hpp"

namespace scoreserver
{

/// Bytes of a game token on the wire.
constexpr std::size_t kGameTokenSize = wire::kGameTokenSize;
/// How far the clocks of a group's servers may disagree: a token issued this much "later" than now
/// is still good, and a game's wall-clock time is checked with this much to spare.
constexpr std::int64_t kClockLeewayMs = 5000;
/// Bytes of the key that signs game tokens.
constexpr std::size_t kGameTokenKeySize = 32;

/// What a game token vouches for: the level the game was started at, when, and the seed the
/// server chose for it. The nonce tells two tokens apart, so that a used one can be recognised.
struct GameTicket
{
    std::int32_t level = 0;
    std::int64_t issuedAtMs = 0; ///< wall clock, milliseconds since 1970: every server of a group agrees
    std::uint64_t seed = 0;
    std::array<std::uint8_t, 16> nonce{};
    /// A token of the daily game of the UTC day it was issued on: its seed and level are the day's,
    /// and it is good until the day ends, plus a token's lifetime (the longest game's grace).
    bool daily = false;
};

/// Issues and checks the one-time tokens that a verified game starts with. A token is the
/// ticket's fields followed by an HMAC-SHA-256 of them, so any server holding the same key
/// accepts it and nobody without the key can make or alter one. Whether a token was already
/// used is not known here: the store keeps the nonces of the games it took.
///
/// Thread-safe once built (checking and issuing only read the key).
class GameTokenSigner
{
public:
    enum class Check
    {
        Valid,
        Malformed,    ///< not a token of this format
        BadSignature, ///< altered, or signed with another key
        Expired,      ///< older than the lifetime of a token
        FromFuture,   ///< issued later than now (clocks of the group disagree by more than the leeway)
    };

    /// A signer with a fresh random key: its tokens are good on this process only, until it stops.
    static GameTokenSigner WithRandomKey();

    /// Reads the key from `path`: 32 raw bytes, or 64 hexadecimal digits and an optional line end.
    /// Refuses a file that anyone but its owner may read or write. `error` says why in one line,
    /// never quoting the file's content.
    static bool LoadKeyFile(const std::string& path, GameTokenSigner& signer, std::string& error);

    /// A new token for a game at `level`, issued at `nowMs`; `ticket` receives what it vouches for.
    std::vector<std::uint8_t> Issue(std::int32_t level, std::int64_t nowMs, GameTicket& ticket) const;

    /// A token for the daily game of the UTC day `nowMs` falls in: the day's seed and level.
    std::vector<std::uint8_t> IssueDaily(std::int64_t nowMs, GameTicket& ticket) const;

    /// The seed of the daily game of `day`: derived from the key and the day (libsodium's key
    /// derivation), so every server of a group makes the same and nobody without the key can
    /// know it before a server hands it out.
    std::uint64_t DailySeed(std::int32_t day) const;

    /// The token of `ticket` as it stands: what Issue hands out once it has drawn the seed and the
    /// nonce. For the operator's tools and tests that need a chosen seed or issue time; whoever
    /// holds the key can make any token anyway.
    std::vector<std::uint8_t> Sign(const GameTicket& ticket) const;

    /// Checks a token's form, signature and age; on Valid `ticket` holds its fields. A daily token
    /// is good until its day ends and `lifetimeMs` more, another for `lifetimeMs` after its issue.
    Check Verify(const std::uint8_t* bytes, std::size_t size, std::int64_t nowMs, std::int64_t lifetimeMs,
                 GameTicket& ticket) const;

    /// A short reason fit for a log line or a refusal message.
    static const char* Describe(Check check);

private:
    std::array<std::uint8_t, kGameTokenKeySize> m_key{};
};

} // namespace scoreserver

#endif // SCORESERVER_GAMETOKEN_HPP
