/*
 * Exercises GameTokenSigner: issuing, signing and verifying tokens, and loading its key from a
 * file. Verify takes the current time and the lifetime as arguments, so the tests move the clock
 * by adding to kNow and never wait. The tests of tokens alone use signers with random keys, while
 * the key file tests write real files with chosen permissions through KeyFile.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "server/GameToken.hpp"

using scoreserver::GameTicket;
using scoreserver::GameTokenSigner;
using Check = GameTokenSigner::Check;

namespace
{

// Times are in milliseconds, so an hour is 60 * 60 * 1000 = 3'600'000.
constexpr std::int64_t kNow = 1'800'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

/// A key file in a temporary folder, removed afterwards.
class KeyFile
{
public:
    KeyFile(const std::string& content, mode_t mode)
    {
        // mkdtemp writes the generated name over the X characters, so it needs a writable array
        // and not a string literal.
        char folder[] = "/tmp/greatgulp-key.XXXXXX";
        m_folder = mkdtemp(folder);
        m_path = m_folder + "/token.key";
        // The unnamed stream is closed at the end of this statement, so the content is written out
        // before the mode changes.
        std::ofstream(m_path, std::ios::binary) << content;
        // The mode is set afterwards because the umask would strip bits from a file at creation,
        // such as the write bit for others in 0602.
        chmod(m_path.c_str(), mode);
    }
    ~KeyFile()
    {
        // The file goes first: rmdir removes only an empty folder.
        std::remove(m_path.c_str());
        rmdir(m_folder.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

// 64 hexadecimal digits give 32 bytes. The final newline is there because a key file written by an
// editor or a shell has one, and the loader must accept it.
const std::string kHexKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n";

} // namespace

TEST(GameToken, AValidTokenCarriesItsTicketAndEachSeedIsNew)
{
    const GameTokenSigner signer = GameTokenSigner::WithRandomKey();
    GameTicket issued;
    const std::vector<std::uint8_t> token = signer.Issue(3, kNow, issued);
    ASSERT_EQ(token.size(), scoreserver::kGameTokenSize);

    GameTicket read;
    // The token is one hour old with a lifetime of two, so it is well inside its limit. Verify
    // hands the ticket back through its last argument.
    ASSERT_EQ(signer.Verify(token.data(), token.size(), kNow + kHour, 2 * kHour, read), Check::Valid);
    EXPECT_EQ(read.level, 3);
    EXPECT_EQ(read.issuedAtMs, kNow);
    EXPECT_EQ(read.seed, issued.seed);
    EXPECT_EQ(read.nonce, issued.nonce);

    GameTicket other;
    // Level and time are the same as before, so a difference can come only from the seed and the
    // nonce drawn for each ticket.
    signer.Issue(3, kNow, other);
    EXPECT_NE(other.seed, issued.seed);
    EXPECT_NE(other.nonce, issued.nonce);
}

TEST(GameToken, AChosenTicketSignsToTheTokenIssueWouldGiveAndNoOtherKeyTakesIt)
{
    const GameTokenSigner signer = GameTokenSigner::WithRandomKey();
    GameTicket issued;
    const std::vector<std::uint8_t> token = signer.Issue(4, kNow, issued);
    // Signing the same ticket with the same key gives the same bytes, so the ticket holds
    // everything that went into the token.
    EXPECT_EQ(signer.Sign(issued), token);

    // The operator's own ticket: a chosen seed, dated an hour back.
    GameTicket chosen;
    chosen.level = 2;
    chosen.issuedAtMs = kNow - kHour;
    chosen.seed = 0x0123456789ABCDEFULL;
    chosen.nonce.fill(0xA5);
    const std::vector<std::uint8_t> chosenToken = signer.Sign(chosen);
    GameTicket read;
    ASSERT_EQ(signer.Verify(chosenToken.data(), chosenToken.size(), kNow, 2 * kHour, read), Check::Valid);
    EXPECT_EQ(read.level, 2);
    EXPECT_EQ(read.issuedAtMs, kNow - kHour);
    EXPECT_EQ(read.seed, chosen.seed);
    EXPECT_EQ(read.nonce, chosen.nonce);
    // The token is well formed and in date, so a signer with another random key can object only to
    // the signature.
    EXPECT_EQ(GameTokenSigner::WithRandomKey().Verify(chosenToken.data(), chosenToken.size(), kNow, 2 * kHour, read),
              Check::BadSignature);
}

TEST(GameToken, ForgedAlteredOldAndForeignTokensAreRefused)
{
    const GameTokenSigner signer = GameTokenSigner::WithRandomKey();
    GameTicket ticket;
    const std::vector<std::uint8_t> token = signer.Issue(2, kNow, ticket);

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int64_t now;
        Check expected;
    };
    std::vector<std::uint8_t> otherLevel = token;
    // Byte 1 holds the level; the token was issued for level 2.
    otherLevel[1] = 4;
    std::vector<std::uint8_t> luckySeed = token;
    // One flipped bit in the seed is enough to break the signature.
    luckySeed[10] ^= 1;
    std::vector<std::uint8_t> badMac = token;
    // The signature ends the token, so its last byte belongs to it.
    badMac.back() ^= 0x80;
    std::vector<std::uint8_t> otherFormat = token;
    otherFormat[0] = 9;
    // Issue overwrites the ticket passed to it; that does no harm here, as the cases use only the
    // token bytes.
    const std::vector<std::uint8_t> foreign = GameTokenSigner::WithRandomKey().Issue(2, kNow, ticket);
    const std::vector<std::uint8_t> truncated(token.begin(), token.end() - 1);

    // A changed format byte must give Malformed although the signature no longer matches either,
    // so the format is judged first. The expired case is one millisecond past two hours. A token
    // dated 60 seconds ahead is refused, one dated a single second ahead is within the leeway.
    const Case cases[] = {
        {"level changed", otherLevel, kNow, Check::BadSignature},
        {"seed changed", luckySeed, kNow, Check::BadSignature},
        {"signature changed", badMac, kNow, Check::BadSignature},
        {"another server group's key", foreign, kNow, Check::BadSignature},
        {"another format", otherFormat, kNow, Check::Malformed},
        {"one byte short", truncated, kNow, Check::Malformed},
        {"older than its lifetime", token, kNow + 2 * kHour + 1, Check::Expired},
        {"issued a minute in the future", token, kNow - 60'000, Check::FromFuture},
        {"issued a second in the future (clock leeway)", token, kNow - 1000, Check::Valid},
    };
    for (const Case& c : cases)
    {
        GameTicket read;
        EXPECT_EQ(signer.Verify(c.bytes.data(), c.bytes.size(), c.now, 2 * kHour, read), c.expected) << c.what;
    }
}

TEST(GameToken, ServersSharingAKeyFileAcceptEachOthersTokens)
{
    const KeyFile file(kHexKey, 0600);
    GameTokenSigner first;
    GameTokenSigner second;
    std::string error;
    ASSERT_TRUE(GameTokenSigner::LoadKeyFile(file.Path(), first, error)) << error;
    ASSERT_TRUE(GameTokenSigner::LoadKeyFile(file.Path(), second, error)) << error;
    GameTicket ticket;
    // One signer issues and the other verifies, so the key read from the file is all they have in
    // common.
    const std::vector<std::uint8_t> token = first.Issue(4, kNow, ticket);
    EXPECT_EQ(second.Verify(token.data(), token.size(), kNow, kHour, ticket), Check::Valid);
}

TEST(GameToken, KeyFilesOthersCanReadOrThatHoldNoKeyAreRefusedWithoutQuotingThem)
{
    struct Case
    {
        const char* what;
        std::string content;
        mode_t mode;
        const char* expectedWords;
    };
    // Each case has one thing wrong: the first two hold a good key under a bad mode, the last two
    // have mode 0600 but bad content. 0640 lets the group read, 0602 lets others write.
    const Case cases[] = {
        {"readable by the group", kHexKey, 0640, "chmod 600"},
        {"writable by anyone", kHexKey, 0602, "chmod 600"},
        {"too short", "0011223344", 0600, "neither 32 bytes"},
        {"not hexadecimal", std::string(64, 'z'), 0600, "neither 32 bytes"},
    };
    for (const Case& c : cases)
    {
        const KeyFile file(c.content, c.mode);
        GameTokenSigner signer;
        std::string error;
        EXPECT_FALSE(GameTokenSigner::LoadKeyFile(file.Path(), signer, error)) << c.what;
        EXPECT_NE(error.find(c.expectedWords), std::string::npos) << c.what << ": " << error;
        // Error texts end up in logs, so they must not contain the file's content. The two
        // searches look for the beginnings of the contents used above.
        EXPECT_EQ(error.find("zzzz"), std::string::npos) << c.what;
        EXPECT_EQ(error.find("001122"), std::string::npos) << c.what;
    }
    GameTokenSigner signer;
    std::string error;
    EXPECT_FALSE(GameTokenSigner::LoadKeyFile("/nonexistent/token.key", signer, error));
    EXPECT_NE(error.find("not a readable file"), std::string::npos);
}
