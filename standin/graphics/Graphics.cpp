// The stand-in host graphics library: CMyBitmap's static text functions,
// which measure text as a fixed-width font and journal every call.
#include "host/HostGraphics.h"
#include "standin/graphics/StandinGraphics.h"

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "standin/common/Journal.h"

namespace {

// What the static text functions share, since they have no object to keep it in.
// StandinGraphicsSetDefaults changes the font values, and StandinGraphicsClear leaves them alone.
struct GraphicsState {
    StandinJournal journal;
    unsigned long  dwFontSize = kStandinFontSize;
    std::string    strFontName = kStandinFontName;
};

// The stand-in's state, made on first use.
GraphicsState& State()
{
    static GraphicsState state;
    return state;
}

// A size record.
CMySize SizeOf(const char* pszString, int nFontSize)
{
    CMySize size = {0, 0};
    // Uses the same measurement that is open to tests, so a size computed there matches what the
    // drawing functions return.
    StandinGraphicsMeasure(pszString, nFontSize, &size.iWidth, &size.iHeight);
    return size;
}

// The journal text of a caller's position record: its address and contents.
std::string PosText(const CMyPos& pos)
{
    // Shows the address as well as the contents, so that a journal reader can tell whether the
    // caller's own record arrived or a copy of it.
    return "pos@" + StandinGraphicsAddress(&pos) + "=(" + std::to_string(pos.x) + ", " +
           std::to_string(pos.y) + ")";
}

// The journal text of the arguments the three drawing functions share after
// the text: font, size, option.
std::string FontText(const char* pszFont, int nFontSize, int nOption)
{
    // Three arguments in one piece, with the font already quoted, so a single %s in the callers'
    // formats takes them all: font "F", size 12 and option 1 give "F", 12, 1.
    return JournalQuote(pszFont) + ", " + std::to_string(nFontSize) + ", " +
           std::to_string(nOption);
}

} // namespace

std::vector<std::string> StandinGraphicsJournal()
{
    // Returns a copy and leaves the journal filled, unlike StandinGraphicsTakeJournalText; a list
    // already fetched is not changed by later calls.
    return State().journal.Lines();
}

void StandinGraphicsClear()
{
    State().journal.Clear();
}

unsigned StandinGraphicsTakeJournalText(char* pszOut, unsigned uSize)
{
    // The journal is emptied even when the buffer is too small, so the cut part cannot be fetched
    // again.
    return JournalCopyText(State().journal.Take(), pszOut, uSize);
}

void StandinGraphicsSetDefaults(unsigned long dwFontSize, const char* pszFontName)
{
    State().dwFontSize = dwFontSize;
    // A std::string cannot be assigned from null, so null is stored as an empty name.
    State().strFontName = pszFontName != nullptr ? pszFontName : "";
}

std::string StandinGraphicsAddress(const void* p)
{
    // Room for "0x", two hex digits per byte of an address and the terminating zero: 19 characters
    // where addresses have 8 bytes.
    char szText[2 + sizeof(uintptr_t) * 2 + 1];
    // The star takes the digit count as the field width, so addresses are padded with zeros to one
    // length and null prints as all zeros.
    std::snprintf(szText, sizeof(szText), "0x%0*" PRIXPTR, static_cast<int>(sizeof(uintptr_t) * 2),
                  reinterpret_cast<uintptr_t>(p));
    return szText;
}

// Each byte is half the font size wide, rounded up, and the height is the font size: "abc" at size
// 13 measures 3 * 7 = 21 by 13. Bytes are counted, not characters, so a two-byte character is
// twice as wide.
void StandinGraphicsMeasure(const char* pszString, int nFontSize, int* pnWidth, int* pnHeight)
{
    // A font size of 0 or less selects the default size set in the state.
    int nSize = nFontSize > 0 ? nFontSize : static_cast<int>(State().dwFontSize);
    int nWidth = 0;
    int nHeight = 0;
    // Null text measures 0 by 0, whereas an empty text has no width but keeps the full height.
    if (pszString != nullptr) {
        // Wide, in 64 bits, then held at INT_MAX: the host may pass any font size.
        const long long llWidth = static_cast<long long>(std::strlen(pszString)) *
                                  ((static_cast<long long>(nSize) + 1) / 2);
        nWidth = llWidth > INT_MAX ? INT_MAX : static_cast<int>(llWidth);
        nHeight = nSize;
    }
    // Either result pointer may be null when the caller wants only one extent.
    if (pnWidth != nullptr)
        *pnWidth = nWidth;
    if (pnHeight != nullptr)
        *pnHeight = nHeight;
}

CMySize CMyBitmap::ShowStringEx(int nPosX, int nPosY, unsigned long dwColor,
                                const char* pszString, const char* pszFont, int nFontSize,
                                int nOption, RENDER_TEXT_STYLE eStyle,
                                unsigned long dwStyleParam, CMyPos& posStyle)
{
    // Measured before recording because the journal line ends with the result. Only the text and
    // font size matter to it; font name, option and style are just journaled.
    CMySize size = SizeOf(pszString, nFontSize);
    State().journal.Record("ShowStringEx(%d, %d, 0x%08lX, %s, %s, %d, 0x%08lX, %s) -> (%d, %d)",
                           nPosX, nPosY, dwColor, JournalQuote(pszString).c_str(),
                           FontText(pszFont, nFontSize, nOption).c_str(),
                           static_cast<int>(eStyle), dwStyleParam, PosText(posStyle).c_str(),
                           size.iWidth, size.iHeight);
    return size;
}

void CMyBitmap::ShowTString(int nPosX, int nPosY, unsigned long dwColor, const char* pszString,
                            const char* pszFont, int nFontSize, int nOption,
                            RENDER_TEXT_STYLE eStyle, unsigned long dwStyleParam,
                            CMyPos& posStyle)
{
    // Returns nothing, so no text is measured and the line has no arrow.
    State().journal.Record("ShowTString(%d, %d, 0x%08lX, %s, %s, %d, 0x%08lX, %s)", nPosX, nPosY,
                           dwColor, JournalQuote(pszString).c_str(),
                           FontText(pszFont, nFontSize, nOption).c_str(),
                           static_cast<int>(eStyle), dwStyleParam, PosText(posStyle).c_str());
}

CMySize CMyBitmap::ShowEmotionStringEx(int nPosX, int nPosY, unsigned long dwColor,
                                       const char* pszString, IDataIcon* pIcon,
                                       const char* pszFont, int nFontSize, int nOption,
                                       int nParam1, int nParam2, int nParam3,
                                       RENDER_TEXT_STYLE eStyle, unsigned long dwStyleParam,
                                       CMyPos& posStyle)
{
    // The icon does not affect the size; only its address is journaled, and it is never
    // dereferenced.
    CMySize size = SizeOf(pszString, nFontSize);
    State().journal.Record(
        "ShowEmotionStringEx(%d, %d, 0x%08lX, %s, icon@%s, %s, %d, %d, %d, %d, 0x%08lX, %s) -> "
        "(%d, %d)",
        nPosX, nPosY, dwColor, JournalQuote(pszString).c_str(),
        StandinGraphicsAddress(pIcon).c_str(), FontText(pszFont, nFontSize, nOption).c_str(),
        nParam1, nParam2, nParam3, static_cast<int>(eStyle), dwStyleParam,
        PosText(posStyle).c_str(), size.iWidth, size.iHeight);
    return size;
}

CMySize CMyBitmap::CalcuTextExtent(const char* pszString, const char* pszFont, int nFontSize,
                                   IDataIcon* pIcon, int nReserved)
{
    CMySize size = SizeOf(pszString, nFontSize);
    // The font size is journaled as passed: a 0 appears as 0 even though the default size was used
    // for measuring.
    State().journal.Record("CalcuTextExtent(%s, %s, %d, icon@%s, %d) -> (%d, %d)",
                           JournalQuote(pszString).c_str(), JournalQuote(pszFont).c_str(),
                           nFontSize, StandinGraphicsAddress(pIcon).c_str(), nReserved,
                           size.iWidth, size.iHeight);
    return size;
}

unsigned long CMyBitmap::GetFontSize()
{
    State().journal.Record("GetFontSize() -> %lu", State().dwFontSize);
    // The same value that measuring falls back on when it is given no positive font size.
    return State().dwFontSize;
}

const char* CMyBitmap::GetDefaultFontName()
{
    State().journal.Record("GetDefaultFontName() -> %s", JournalQuote(State().strFontName.c_str()).c_str());
    // Points into the state's own string, so the pointer is good only until
    // StandinGraphicsSetDefaults assigns another name.
    return State().strFontName.c_str();
}
