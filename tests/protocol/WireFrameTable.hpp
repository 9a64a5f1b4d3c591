#ifndef GREATGULP_TESTS_WIREFRAMETABLE_HPP
#define GREATGULP_TESTS_WIREFRAMETABLE_HPP

// Every message of the score protocol as it goes on the wire, written out byte by byte for fixed
// values: the big-endian length, the little-endian id, the payload. The score client's tests and
// the score server's tests both check their encoders and readers against these same bytes, so the
// two sides cannot drift apart while each still agrees with itself. Spaces are for reading only.
//
// The token of the verified-game messages is the 66 bytes 00, 01, ... 41 (hex).

#include <cstdint>
#include <string>
#include <vector>

namespace wireframes
{

// The bare score table.
constexpr const char* kPageRequest = "0000000c 01000000 0b000000 14000000";                   // ranks 11 to 20
constexpr const char* kPageAnswer = "00000020 02000000 0b000000"                              // from rank 11:
                                    " f4010000 416e6e00 00000000 00000000 00000000 00000000"; // 500, "Ann"
constexpr const char* kCountRequest = "00000008 03000000 01000000";
constexpr const char* kCountAnswer = "00000008 04000000 2a000000";          // 42 entries
constexpr const char* kSubmitScore = "0000000c 05000000 d2040000 426f6200"; // 1234, "Bob"
constexpr const char* kRankAnswer = "00000008 06000000 07000000";           // rank 7
constexpr const char* kServerBusy = "00000008 64000000 1e000000";           // wait 30 s

// Verified games.
constexpr const char* kStartRequest = "00000008 07000000 03000000"; // level 3
constexpr const char* kStartAnswer = "00000052 08000000 00000000"   // ok:
                                     " 08070605 04030201"           // seed 0x0102030405060708, then the token
                                     " 00010203 04050607 08090a0b 0c0d0e0f 10111213 14151617 18191a1b 1c1d1e1f"
                                     " 20212223 24252627 28292a2b 2c2d2e2f 30313233 34353637 38393a3b 3c3d3e3f 4041";
constexpr const char* kStartAnswerBusy = "00000008 08000000 01000000";
constexpr const char* kSubmitGame = "0000004a 09000000" // the token, then the replay bytes "GGR!"
                                    " 00010203 04050607 08090a0b 0c0d0e0f 10111213 14151617 18191a1b 1c1d1e1f"
                                    " 20212223 24252627 28292a2b 2c2d2e2f 30313233 34353637 38393a3b 3c3d3e3f 4041"
                                    " 47475221";
constexpr const char* kVerdictRanked = "00000017 0a000000 03000000 00000000 84030000"   // rank 3, ranked, 900
                                       " 72616e6b 656400";                              // "ranked"
constexpr const char* kVerdictMismatch = "00000040 0a000000 00000000 09000000 78000000" // refused (9), found 120
                                         " 69747320 7265706c 61792064 6f657320 6e6f7420 706c6179 20746f20 74686520"
                                         " 73636f72 65206974 20636c61 696d7300";          // "its replay ... claims"
constexpr const char* kLevelCountRequest = "00000008 0b000000 04000000";                  // level 4
constexpr const char* kLevelCountAnswer = "0000000c 0c000000 04000000 11000000";          // level 4: 17 entries
constexpr const char* kLevelPageRequest = "00000010 0d000000 02000000 01000000 0a000000"; // level 2, ranks 1 to 10
constexpr const char* kLevelPageAnswer = "00000028 0e000000 02000000 01000000"            // level 2 from rank 1:
                                         " 84030000 43790000 00000000 00000000 00000000 00000000"
                                         " 01000000";                         // 900, "Cy", replay kept
constexpr const char* kReplayRequest = "0000000c 0f000000 03000000 02000000"; // level 3, rank 2
constexpr const char* kReplayAnswer = "0000000b 10000000 00000000 616263";    // ok: the bytes "abc"

// The daily game: day 20821 (2027-01-03), medium, an hour left.
constexpr const char* kDailyStartRequest = "00000004 11000000";
constexpr const char* kDailyStartAnswer =
    "0000005e 12000000 00000000"  // ok:
    " 55510000 03000000 100e0000" // day 20821, level 3, 3600 s left
    " 08070605 04030201"          // seed 0x0102030405060708, then the token
    " 00010203 04050607 08090a0b 0c0d0e0f 10111213 14151617 18191a1b 1c1d1e1f"
    " 20212223 24252627 28292a2b 2c2d2e2f 30313233 34353637 38393a3b 3c3d3e3f 4041";
constexpr const char* kDailyPageRequest = "00000010 13000000 00000000 0b000000 14000000"; // today, ranks 11 to 20
constexpr const char* kDailyPageAnswer = "0000002c 14000000 55510000 2a000000 01000000"   // 42 entries, from rank 1:
                                         " 84030000 43790000 00000000 00000000 00000000 00000000"
                                         " 01000000";                              // 900, "Cy", replay kept
constexpr const char* kDailyReplayRequest = "0000000c 15000000 ffffffff 01000000"; // yesterday, rank 1

/// The reason the refusal of kVerdictMismatch carries.
constexpr const char* kMismatchReason = "its replay does not play to the score it claims";

/// The bytes a row of the table stands for.
inline std::vector<std::uint8_t> Bytes(const char* hex)
{
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (const char* at = hex; *at != '\0'; ++at)
        if (*at != ' ')
            digits.push_back(*at);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

/// The token of the table's verified-game messages.
inline std::vector<std::uint8_t> Token()
{
    std::vector<std::uint8_t> token;
    for (std::uint8_t i = 0; i < 66; ++i)
        token.push_back(i);
    return token;
}

} // namespace wireframes

#endif
