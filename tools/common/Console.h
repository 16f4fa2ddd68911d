// The standard output and error of a tool. Text is UTF-8 inside the tools;
// on a Windows console it goes out through the console's wide-character
// interface (right whatever the console's code page), and everywhere else,
// redirected to a file or a pipe, as UTF-8 bytes.
#pragma once

#include <string>

namespace toolsupport {

enum class StdStream { Out, Err };

// Whether the stream is a terminal (a console on Windows) that shows ANSI colours.
bool IsColourTerminal(StdStream stream);

// Writes UTF-8 text to the stream; false when it could not be written whole.
bool WriteStd(StdStream stream, const std::string& strUtf8);

} // namespace toolsupport
