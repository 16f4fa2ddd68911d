// Text from outside as the tools print it: a data text, a file name or an
// argument may hold ESC, BEL, CSI or OSC bytes, which a terminal would obey
// (an OSC sets its title, a CSI moves the cursor or clears the screen). Every
// such byte is shown as \xHH instead, and a byte that is no character of the
// text's encoding too, so nothing from outside reaches a terminal raw. The
// checker's findings quote data texts by the same rules (QuotedGbk).
#pragma once

#include <string>
#include <string_view>

namespace toolsupport {

// A data text (GBK bytes): each GBK character as UTF-8, a tab as \t, each
// control byte (below 0x20, 0x7F) and each byte that starts no GBK
// character as \xHH.
std::string     ShownGbk(std::string_view strGbk);
// The same in double quotes, with '"' and '\' inside given a backslash (the
// findings' form: "Lev\x1B]0;PWN\x07el").
std::string     QuotedGbk(std::string_view strGbk);
// A file name, path or argument (UTF-8 where it is valid): each character
// kept but the controls (below 0x20, 0x7F, U+0080..U+009F), which are shown
// as \xHH for each of their bytes, as is each byte of no valid UTF-8.
std::string     ShownName(std::string_view strName);
// A message made of our words and such names, line by line (its line ends
// kept, every other byte by ShownName's rules): the command-line parser's
// messages and a tool's failures.
std::string     ShownMessage(std::string_view strMessage);

} // namespace toolsupport
