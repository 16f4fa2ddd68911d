// GBK bytes (the client's code page) shown as UTF-8 text.
#pragma once

#include <string>

namespace toolsupport {

// UTF-8 for the text: ASCII stays, every GBK character that converts becomes
// its UTF-8 form, and every other byte becomes the code point U+00XX of its
// value (so "\u00XX" in JSON), which keeps the bytes recoverable.
std::string GbkToUtf8(const std::string& strGbk);

// One GBK double-byte character (lead, trail) as UTF-8; empty when it does not convert.
std::string GbkPairToUtf8(unsigned char chLead, unsigned char chTrail);

// A name typed as UTF-8 (a command-line argument) in GBK bytes, so it can be
// looked up in the client's files; the text unchanged when it is plain ASCII,
// no valid UTF-8, or holds a character GBK lacks.
std::string Utf8ToGbk(const std::string& strUtf8);

// UTF-8 text in GBK bytes (code page 936); false when the text is no valid
// UTF-8 or holds a character that GBK lacks (nothing is replaced).
bool        Utf8ToGbkExact(const std::string& strUtf8, std::string& strGbk);

} // namespace toolsupport
