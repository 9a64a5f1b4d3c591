#ifndef GREATGULP_ANSWERFRAME_HPP
#define GREATGULP_ANSWERFRAME_HPP

#include <SFML/Config.hpp>

#include <cstddef>
#include <vector>

/// Assembles one length-prefixed message from the bytes of a stream, however they are split.
/// The 4-byte big-endian length comes first, then that many body bytes. `Missing()` says how many
/// bytes to read next, so a reader never takes bytes of a following message.
class AnswerFrame
{
public:
    /// Bodies larger than this are refused: no answer of the score server comes near it.
    static constexpr sf::Uint32 MAX_BODY_SIZE = 64 * 1024;

    /// Bytes still needed to finish the length or, once it is known, the body. 0 when the frame is
    /// complete or refused.
    std::size_t Missing() const;

    /// Takes `size` bytes (at most `Missing()`; any beyond are ignored).
    void Append(const char* bytes, std::size_t size);

    bool IsComplete() const;

    /// True once the length announced a body larger than MAX_BODY_SIZE.
    bool IsOversized() const;

    /// The body once complete: the id and the payload.
    const std::vector<char>& Body() const { return m_body; }

private:
    char m_lengthBytes[4] = {};
    std::size_t m_lengthReceived = 0;
    sf::Uint32 m_bodySize = 0;
    bool m_oversized = false;
    std::vector<char> m_body;
};

#endif
