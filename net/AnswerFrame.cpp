/*
 * Collects a message in two phases, length then body: Missing tells what the current phase still
 * needs, Append takes no more than that per pass, and an oversized length stops both.
 */
#include "net/AnswerFrame.hpp"

#include <algorithm>

std::size_t AnswerFrame::Missing() const
{
    if (m_oversized)
        return 0;
    if (m_lengthReceived < sizeof(m_lengthBytes))
        return sizeof(m_lengthBytes) - m_lengthReceived;
    return m_bodySize - m_body.size();
}

void AnswerFrame::Append(const char* bytes, std::size_t size)
{
    // Missing is asked again on each pass, so a chunk that ends the length and begins the body is
    // split between them.
    while (size > 0 && Missing() > 0)
    {
        const std::size_t taken = std::min(size, Missing());
        if (m_lengthReceived < sizeof(m_lengthBytes))
        {
            std::copy(bytes, bytes + taken, m_lengthBytes + m_lengthReceived);
            m_lengthReceived += taken;
            if (m_lengthReceived == sizeof(m_lengthBytes))
            {
                m_bodySize = 0;
                // Bytes 0, 0, 1, 2 give (1 << 8) | 2 = 258. The cast keeps a byte above 127 from
                // sign-extending over the higher bits.
                for (char byte : m_lengthBytes)
                    m_bodySize = (m_bodySize << 8) | static_cast<unsigned char>(byte);
                m_oversized = m_bodySize > MAX_BODY_SIZE;
                if (!m_oversized)
                    m_body.reserve(m_bodySize);
            }
        }
        else
        {
            m_body.insert(m_body.end(), bytes, bytes + taken);
        }
        bytes += taken;
        size -= taken;
    }
}

bool AnswerFrame::IsComplete() const
{
    return !m_oversized && m_lengthReceived == sizeof(m_lengthBytes) && m_body.size() == m_bodySize;
}

bool AnswerFrame::IsOversized() const
{
    return m_oversized;
}
