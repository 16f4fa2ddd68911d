// The protocol's framing: each message is a header ("Content-Length: N",
// other fields ignored, each line ended by CR LF) and an empty line, then N
// bytes of JSON. A header without the length, a length past the limit or an
// input that ends inside a message ends the reading; nothing larger than the
// limit is ever held.
#pragma once

#include <cstddef>
#include <string>

namespace checker::lsp {

// The largest message body read, and the largest header.
const std::size_t kMaxMessageBytes = 64u << 20;
const std::size_t kMaxHeaderBytes  = 8192;

// Where the messages come from.
class ByteSource {
public:
    virtual             ~ByteSource() = default;
    // Reads up to nMax bytes into p, waiting for at least one; 0 at the end of input.
    virtual std::size_t Read(char* p, std::size_t nMax) = 0;
};

enum class ReadOutcome {
    Message,     // a body was read
    None,        // no whole message is held yet (only when not waiting)
    End,         // the input ended between messages
    Cut,         // the input ended inside a message
    BadHeader,   // a header without a usable Content-Length, or too long
    TooLong      // a Content-Length past kMaxMessageBytes
};

class MessageReader {
public:
    explicit    MessageReader(ByteSource& source) : m_source(source) {}
    // The next message's body; with bWait false only from the bytes held
    // already (None when they hold no whole message).
    ReadOutcome Next(std::string& strBody, bool bWait = true);

private:
    // Reads more bytes into the buffer; false at the end of input.
    bool        Fill();
    // The header's body length from the bytes held: Message with nLength and
    // nHeader (the header's size), None when the header is not whole yet.
    ReadOutcome ParseHeader(std::size_t& nLength, std::size_t& nHeader) const;

    ByteSource& m_source;
    std::string m_strHeld;     // bytes read and not yet taken
    bool        m_bEnded = false;
};

// A body framed for sending.
std::string FrameMessage(const std::string& strBody);

} // namespace checker::lsp
