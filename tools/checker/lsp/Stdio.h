// The server's standard input and output: binary (no line end or code page
// translation on Windows), unbuffered reads, writes whole.
#pragma once

#include <cstddef>
#include <string>

#include "tools/checker/lsp/Framing.h"

namespace checker::lsp {

// Puts the standard streams in binary mode; a closed output is an error to
// the writer, never a signal that ends the process.
void        UseBinaryStdio();

// The standard input as the framing's byte source.
class StdinSource : public ByteSource {
public:
    std::size_t Read(char* p, std::size_t nMax) override;
};

// Writes bytes whole to the standard output; false when it is closed.
bool        WriteStdout(const std::string& strBytes);

} // namespace checker::lsp
