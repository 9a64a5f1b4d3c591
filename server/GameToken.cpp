/*
 * Makes and checks the signed tokens that verified games start with. A signer gets its key at
 * random or from a file; Issue and IssueDaily then fill a ticket and hand it to Sign, which lays
 * the fields out at fixed offsets and appends the HMAC. Verify reads those same offsets back, so
 * the two must change together. The key also yields the daily seeds: changing it voids the tokens
 * issued before and changes the daily games' seeds too.
 */
#include "server/GameToken.hpp"

#include "server/DailyGame.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sodium.h>
#include <sys/stat.h>

namespace scoreserver
{
namespace
{

// The format byte is itself signed, so without the key no token can be switched to the daily
// format and its later expiry.
constexpr std::uint8_t kTokenFormat = 1;
/// The same fields, for the daily game of the day the token was issued on.
constexpr std::uint8_t kDailyTokenFormat = 2;
/// What the daily seeds are derived for (libsodium's key derivation takes 8 bytes of context).
constexpr char kDailySeedContext[crypto_kdf_CONTEXTBYTES + 1] = "GGdaily1";
/// format, level, issued at, seed, nonce: what the signature covers.
constexpr std::size_t kSignedSize = 1 + 1 + 8 + 8 + 16;
// 34 signed bytes and a 32-byte HMAC make the 66 bytes of a token.
static_assert(kSignedSize + crypto_auth_hmacsha256_BYTES == kGameTokenSize, "token layout");

void EnsureSodium()
{
    // sodium_init is safe to call more than once and from several threads.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

void AppendUint64LE(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Starts at the last byte, so that the first ends up lowest whatever the host's byte order: 01 02
// followed by zeros reads as 0x0201, or 513.
std::uint64_t ReadUint64LE(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// The key from a key file's bytes: raw, or hexadecimal with an optional line end.
bool DecodeKey(std::string& content, std::array<std::uint8_t, kGameTokenKeySize>& key)
{
    // Tested before line ends are stripped: a raw key may happen to end in the byte of '\n', and
    // trimming would leave it too short.
    if (content.size() == kGameTokenKeySize)
    {
        std::memcpy(key.data(), content.data(), key.size());
        return true;
    }
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
        content.pop_back();
    if (content.size() != 2 * kGameTokenKeySize)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        const int high = HexDigit(content[2 * i]);
        const int low = HexDigit(content[2 * i + 1]);
        // Digits before a bad one are already in `key` by now, so after a false return its content
        // is not to be used.
        if (high < 0 || low < 0)
            return false;
        // "a7" gives 10 << 4 | 7, which is 167.
        key[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

} // namespace

GameTokenSigner GameTokenSigner::WithRandomKey()
{
    EnsureSodium();
    GameTokenSigner signer;
    crypto_auth_hmacsha256_keygen(signer.m_key.data());
    return signer;
}

bool GameTokenSigner::LoadKeyFile(const std::string& path, GameTokenSigner& signer, std::string& error)
{
    EnsureSodium();
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = "the token key file " + path + " is not a readable file";
        return false;
    }
    // Any group or other bit refuses the file, execute included: 0640 leaves 0040 under the mask,
    // 0600 leaves nothing.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    {
        error = "the token key file " + path + " may be read or written by others than its owner (chmod 600 it)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has failbit set, so neither good() nor eof() holds.
    if (!in.good() && !in.eof())
    {
        error = "the token key file " + path + " could not be read";
        return false;
    }
    const bool decoded = DecodeKey(content, signer.m_key);
    // Wipes the key's text before the result is looked at, so that a refused file's content is
    // cleared as well.
    sodium_memzero(&content[0], content.size());
    if (!decoded)
    {
        error = "the token key file " + path + " holds neither 32 bytes nor 64 hexadecimal digits";
        return false;
    }
    return true;
}

// Leaves ticket.daily as it came, and Sign reads it: an ordinary token needs a ticket where it is
// false, as in a fresh one.
std::vector<std::uint8_t> GameTokenSigner::Issue(std::int32_t level, std::int64_t nowMs, GameTicket& ticket) const
{
    ticket.level = level;
    ticket.issuedAtMs = nowMs;
    randombytes_buf(&ticket.seed, sizeof ticket.seed);
    randombytes_buf(ticket.nonce.data(), ticket.nonce.size());
    return Sign(ticket);
}

std::vector<std::uint8_t> GameTokenSigner::IssueDaily(std::int64_t nowMs, GameTicket& ticket) const
{
    const std::int32_t day = DayOf(nowMs);
    ticket.daily = true;
    ticket.level = wire::DailyLevel(day);
    ticket.issuedAtMs = nowMs;
    ticket.seed = DailySeed(day);
    // Players of one day share seed and level; the random nonce is what keeps their tokens apart.
    randombytes_buf(ticket.nonce.data(), ticket.nonce.size());
    return Sign(ticket);
}

std::uint64_t GameTokenSigner::DailySeed(std::int32_t day) const
{
    EnsureSodium();
    // The key derivation has a minimum output of 16 bytes; the seed takes the first 8, and the
    // whole buffer is wiped afterwards.
    std::array<std::uint8_t, crypto_kdf_BYTES_MIN> derived{};
    // The day is the subkey's number: every day has its own, and none tells anything of another.
    crypto_kdf_derive_from_key(derived.data(), derived.size(),
                               static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)), kDailySeedContext,
                               m_key.data());
    const std::uint64_t seed = ReadUint64LE(derived.data());
    sodium_memzero(derived.data(), derived.size());
    return seed;
}

std::vector<std::uint8_t> GameTokenSigner::Sign(const GameTicket& ticket) const
{
    std::vector<std::uint8_t> token;
    token.reserve(kGameTokenSize);
    token.push_back(ticket.daily ? kDailyTokenFormat : kTokenFormat);
    // The level travels as one byte, so only 0 to 255 come back from Verify unchanged.
    token.push_back(static_cast<std::uint8_t>(ticket.level));
    AppendUint64LE(token, static_cast<std::uint64_t>(ticket.issuedAtMs));
    AppendUint64LE(token, ticket.seed);
    token.insert(token.end(), ticket.nonce.begin(), ticket.nonce.end());
    // Makes room for the HMAC, which is written straight into the bytes added here.
    token.resize(kGameTokenSize);
    crypto_auth_hmacsha256(token.data() + kSignedSize, token.data(), kSignedSize, m_key.data());
    return token;
}

GameTokenSigner::Check GameTokenSigner::Verify(const std::uint8_t* bytes, std::size_t size, std::int64_t nowMs,
                                               std::int64_t lifetimeMs, GameTicket& ticket) const
{
    // The size is compared first, so bytes[0] is read only when a whole token is there.
    if (size != kGameTokenSize || (bytes[0] != kTokenFormat && bytes[0] != kDailyTokenFormat))
        return Check::Malformed;
    // Nothing is taken from the bytes before the signature holds: on Malformed and BadSignature
    // `ticket` stays untouched, while Expired and FromFuture leave it filled in.
    if (crypto_auth_hmacsha256_verify(bytes + kSignedSize, bytes, kSignedSize, m_key.data()) != 0)
        return Check::BadSignature;
    ticket.level = bytes[1];
    ticket.issuedAtMs = static_cast<std::int64_t>(ReadUint64LE(bytes + 2));
    ticket.seed = ReadUint64LE(bytes + 10);
    std::memcpy(ticket.nonce.data(), bytes + 18, ticket.nonce.size());
    ticket.daily = bytes[0] == kDailyTokenFormat;
    // With now at 100000, a token issued at 105000 still passes and one issued at 105001 does not.
    if (ticket.issuedAtMs > nowMs + kClockLeewayMs)
        return Check::FromFuture;
    // A daily token's expiry depends on its day alone, so one issued early and one issued late
    // that day end together. The last millisecond of either kind still counts as valid.
    const std::int64_t goodUntil =
        ticket.daily ? DayEndMs(DayOf(ticket.issuedAtMs)) + lifetimeMs : ticket.issuedAtMs + lifetimeMs;
    if (nowMs > goodUntil)
        return Check::Expired;
    return Check::Valid;
}

const char* GameTokenSigner::Describe(Check check)
{
    switch (check)
    {
    case Check::Valid:
        return "valid";
    case Check::Malformed:
        return "not a game token";
    case Check::BadSignature:
        return "a game token this server group did not issue";
    case Check::Expired:
        return "the game token has expired";
    case Check::FromFuture:
        return "the game token was issued in the future";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

} // namespace scoreserver
