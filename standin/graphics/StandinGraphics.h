// The stand-in host graphics library, as tests see it: its journal and its
// own defaults. Only tests and tools include this; the library includes
// host/HostGraphics.h.
//
// Text is measured as a fixed-width font: every byte of the text is one
// half-width cell of (font size + 1) / 2 pixels (a double-byte character is
// two cells, one full-width character), and a line is font size pixels high.
// A null text measures (0, 0); a font size of 0 or less measures with the
// stand-in's own default size. Font names and styles do not change the size.
#pragma once

#include <string>
#include <vector>

#include "host/HostExport.h"

// Every call the stand-in received, one line each, e.g.
// ShowStringEx(10, 20, 0xFF112233, "text", "Font", 12, 7, 1, 0x00000009, pos@<addr>=(1, 1)) -> (24, 12)
HOST_GRAPHICS_API std::vector<std::string> StandinGraphicsJournal();
// The journal for a host built by any compiler (the SDK's sample host): its
// lines as text, each ended by a newline, in pszOut (at most uSize - 1 bytes
// and a zero), and the journal emptied. Returns the whole text's length.
extern "C" HOST_GRAPHICS_API unsigned StandinGraphicsTakeJournalText(char* pszOut, unsigned uSize);
// Empties the journal.
HOST_GRAPHICS_API void                     StandinGraphicsClear();
// Sets what CMyBitmap::GetFontSize and GetDefaultFontName answer.
HOST_GRAPHICS_API void                     StandinGraphicsSetDefaults(unsigned long dwFontSize,
                                                                      const char* pszFontName);
// How an address appears in the journal ("pos@" and "icon@" fields).
HOST_GRAPHICS_API std::string              StandinGraphicsAddress(const void* p);
// The size the stand-in gives a text at a font size (the metric above).
HOST_GRAPHICS_API void                     StandinGraphicsMeasure(const char* pszString,
                                                                  int nFontSize, int* pnWidth,
                                                                  int* pnHeight);

// The defaults the stand-in starts with.
constexpr unsigned long kStandinFontSize = 12;
constexpr const char*   kStandinFontName = "StandinMono";
