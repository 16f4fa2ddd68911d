/*
 * Turns a byte stream into protocol message bodies and puts the matching header on outgoing ones.
 * Next parses the header at the front of the held bytes, and reads more through Fill only while
 * the header or body is incomplete and the caller is willing to wait. The held buffer always
 * starts at a message boundary, because a body is taken out together with its header. A failed
 * header stays in the buffer, so calling Next again reports the same error.
 */
#include "tools/checker/lsp/Framing.h"

#include <algorithm>
#include <cctype>

namespace checker::lsp {

namespace {

const char kLengthField[] = "content-length";

// Whether a header line names the field (letter case aside) and gives its value after the ":".
bool FieldValue(const std::string& strLine, const char* pszField, std::string& strValue)
{
    const std::size_t nColon = strLine.find(':');
    if (nColon == std::string::npos)
        return false;
    std::string strName = strLine.substr(0, nColon);
    for (char& ch : strName)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (strName != pszField)
        return false;
    strValue = strLine.substr(nColon + 1);
    const std::size_t nFirst = strValue.find_first_not_of(" \t");
    const std::size_t nLast = strValue.find_last_not_of(" \t");
    strValue = nFirst == std::string::npos ? std::string() : strValue.substr(nFirst, nLast - nFirst + 1);
    return true;
}

// The decimal length of a Content-Length value; false when it is no number or past the limit
// (bTooLong then tells which).
bool ParseLength(const std::string& strValue, std::size_t& nLength, bool& bTooLong)
{
    bTooLong = false;
    if (strValue.empty())
        return false;
    std::size_t n = 0;
    for (char ch : strValue) {
        if (ch < '0' || ch > '9')
            return false;
        // The limit is checked after each digit, so n stays small enough not to overflow however
        // many digits follow. "67108864" (64 MiB) passes, and "67108865" stops with bTooLong set.
        n = n * 10 + static_cast<std::size_t>(ch - '0');
        if (n > kMaxMessageBytes) {
            bTooLong = true;
            return false;
        }
    }
    nLength = n;
    return true;
}

} // namespace

bool MessageReader::Fill()
{
    // Once the source has reported its end it is not read again; later calls return false straight
    // away.
    if (m_bEnded)
        return false;
    char buffer[65536];
    const std::size_t n = m_source.Read(buffer, sizeof(buffer));
    if (n == 0) {
        m_bEnded = true;
        return false;
    }
    m_strHeld.append(buffer, std::min(n, sizeof(buffer)));
    return true;
}

ReadOutcome MessageReader::ParseHeader(std::size_t& nLength, std::size_t& nHeader) const
{
    bool bHaveLength = false;
    std::size_t nPos = 0;
    while (true) {
        const std::size_t nEnd = m_strHeld.find('\n', nPos);
        // Without a line end the header may still be arriving, so this is None until more than
        // kMaxHeaderBytes are held. That bounds the buffer for input that never sends a newline.
        if (nEnd == std::string::npos)
            return m_strHeld.size() > kMaxHeaderBytes ? ReadOutcome::BadHeader : ReadOutcome::None;
        if (nEnd > kMaxHeaderBytes)
            return ReadOutcome::BadHeader;
        std::string strLine = m_strHeld.substr(nPos, nEnd - nPos);
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        nPos = nEnd + 1;
        if (strLine.empty()) {
            // A header ends at its first blank line, and holds the length.
            if (!bHaveLength)
                return ReadOutcome::BadHeader;
            nHeader = nPos;
            return ReadOutcome::Message;
        }
        std::string strValue;
        if (FieldValue(strLine, kLengthField, strValue)) {
            bool bTooLong = false;
            if (!ParseLength(strValue, nLength, bTooLong))
                return bTooLong ? ReadOutcome::TooLong : ReadOutcome::BadHeader;
            bHaveLength = true;
        } else if (strLine.find(':') == std::string::npos) {
            return ReadOutcome::BadHeader;
        }
    }
}

ReadOutcome MessageReader::Next(std::string& strBody, bool bWait)
{
    std::size_t nLength = 0;
    std::size_t nHeader = 0;
    while (true) {
        const ReadOutcome header = ParseHeader(nLength, nHeader);
        // nHeader never exceeds the held size when the header is whole, so the subtraction cannot
        // wrap. A length of 0 is met at once and gives an empty body.
        if (header == ReadOutcome::Message && m_strHeld.size() - nHeader >= nLength) {
            strBody = m_strHeld.substr(nHeader, nLength);
            m_strHeld.erase(0, nHeader + nLength);
            return ReadOutcome::Message;
        }
        if (header != ReadOutcome::Message && header != ReadOutcome::None)
            return header;
        if (!bWait)
            return ReadOutcome::None;
        // Bytes left over at the end of input belong to an unfinished message, hence Cut; an empty
        // buffer means the input stopped between messages.
        if (!Fill())
            return m_strHeld.empty() ? ReadOutcome::End : ReadOutcome::Cut;
    }
}

std::string FrameMessage(const std::string& strBody)
{
    return "Content-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

} // namespace checker::lsp
