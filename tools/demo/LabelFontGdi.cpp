// Label fonts through GDI, the Windows build's own text drawing: a run of
// text is drawn with ExtTextOutW into a 32-bit DIB section and its grey
// levels become the run's coverage. A font file is untrusted input: it is
// checked to be a regular file within the size limit and then handed to the
// system as a private font resource (AddFontResourceExW, FR_PRIVATE); no code
// of ours parses it (its face is the family whose data the system hands
// back as the file's bytes). Without a file the labels take the system's face of the
// name the session gives, else a system face that draws Chinese.
#include "tools/demo/Scene.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>

#include "tools/common/SafeFile.h"

namespace demo {

namespace {

// A line taller or deeper than this many text heights is no label line.
const int kMaxLineHeights = 8;

// Faces that draw Chinese on Windows systems and on Wine's, in the order
// taken when the named face is not there (after that, any face of the
// GB2312 character set).
const wchar_t* const kChineseFaces[] = {
    L"\x5B8B\x4F53", L"SimSun", L"NSimSun", L"Microsoft YaHei", L"SimHei",
    L"WenQuanYi Micro Hei", L"Noto Sans CJK SC", L"Droid Sans Fallback",
};

// UTF-16 for UTF-8 text (empty when it is no UTF-8).
std::wstring WideOfUtf8(const std::string& strUtf8)
{
    const int nIn = static_cast<int>(strUtf8.size());
    const int nWide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strUtf8.data(), nIn,
                                          nullptr, 0);
    if (nWide <= 0)
        return std::wstring();
    std::wstring wstr(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strUtf8.data(), nIn, wstr.data(), nWide);
    return wstr;
}

// UTF-16 for a path in the system's code page, as the tools take paths.
std::wstring WideOfPath(const std::string& strPath)
{
    const int nIn = static_cast<int>(strPath.size());
    const int nWide = MultiByteToWideChar(CP_ACP, 0, strPath.data(), nIn, nullptr, 0);
    if (nWide <= 0)
        return std::wstring();
    std::wstring wstr(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, strPath.data(), nIn, wstr.data(), nWide);
    return wstr;
}

// A face name as UTF-8 for a message, control characters shown as \xHH.
std::string ShownName(const std::wstring& wstrName)
{
    std::string strShown;
    for (wchar_t wc : wstrName) {
        if (wc < 0x20 || wc == 0x7F) {
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\x%02X", static_cast<unsigned int>(wc));
            strShown += szEscape;
            continue;
        }
        char szUtf8[8] = {};
        const int n = WideCharToMultiByte(CP_UTF8, 0, &wc, 1, szUtf8, sizeof(szUtf8), nullptr,
                                          nullptr);
        strShown.append(szUtf8, static_cast<size_t>(std::max(n, 0)));
    }
    return strShown;
}

// The run as UTF-16; characters beyond the basic plane become surrogate pairs.
std::wstring WideOfRun(const std::vector<unsigned int>& vecRun)
{
    std::wstring wstr;
    for (unsigned int nCode : vecRun) {
        if (nCode < 0x10000) {
            wstr += static_cast<wchar_t>(nCode);
        } else if (nCode <= 0x10FFFF) {
            wstr += static_cast<wchar_t>(0xD800 + ((nCode - 0x10000) >> 10));
            wstr += static_cast<wchar_t>(0xDC00 + ((nCode - 0x10000) & 0x3FF));
        }
    }
    return wstr;
}

// Adds the family to the list at lParam once; "@Name" (the same face turned
// for vertical text) is left out. Goes on enumerating (1).
int CALLBACK AddFamily(const LOGFONTW* pLogFont, const TEXTMETRICW* /*pMetrics*/, DWORD /*nType*/,
                       LPARAM lParam)
{
    auto* pNames = reinterpret_cast<std::vector<std::wstring>*>(lParam);
    const std::wstring wstrName(pLogFont->lfFaceName);
    if (!wstrName.empty() && wstrName[0] != L'@' &&
        std::find(pNames->begin(), pNames->end(), wstrName) == pNames->end())
        pNames->push_back(wstrName);
    return 1;
}

// The font families the system offers for the character set.
std::vector<std::wstring> FontFamilies(HDC hdc, BYTE nCharSet)
{
    std::vector<std::wstring> vecNames;
    LOGFONTW lf = {};
    lf.lfCharSet = nCharSet;
    EnumFontFamiliesExW(hdc, &lf, AddFamily, reinterpret_cast<LPARAM>(&vecNames), 0);
    return vecNames;
}

// The family names to try for a font file just added: those that appeared
// with it first (vecBefore is the list from before), then every other.
std::vector<std::wstring> FamiliesToTry(HDC hdc, const std::vector<std::wstring>& vecBefore)
{
    std::vector<std::wstring> vecNew;
    std::vector<std::wstring> vecOld;
    for (const std::wstring& wstrName : FontFamilies(hdc, DEFAULT_CHARSET))
        (std::find(vecBefore.begin(), vecBefore.end(), wstrName) == vecBefore.end() ? vecNew : vecOld)
            .push_back(wstrName);
    vecNew.insert(vecNew.end(), vecOld.begin(), vecOld.end());
    return vecNew;
}

// Whether the font selected into hdc is the file's: the system hands back the
// whole file (a collection through its "ttcf" tag) and it is the same bytes.
bool SelectedFontIs(HDC hdc, const std::string& strFile)
{
    const DWORD kCollection = 0x66637474;   // "ttcf" as GetFontData takes a tag
    DWORD nTable = kCollection;
    DWORD nSize = GetFontData(hdc, nTable, 0, nullptr, 0);
    if (nSize == GDI_ERROR) {
        nTable = 0;   // the whole file
        nSize = GetFontData(hdc, nTable, 0, nullptr, 0);
    }
    if (nSize == GDI_ERROR || nSize != strFile.size())
        return false;
    std::string strData(nSize, '\0');
    return GetFontData(hdc, nTable, 0, strData.data(), nSize) == nSize && strData == strFile;
}

// Whether the two face names are the same (GDI compares them without case).
bool SameFace(const std::wstring& wstrA, const std::wstring& wstrB)
{
    return CompareStringOrdinal(wstrA.c_str(), -1, wstrB.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The face the system gives for the name ("" when it gives none).
std::wstring FaceGivenFor(HDC hdc, const std::wstring& wstrName)
{
    if (wstrName.empty() || wstrName.size() >= LF_FACESIZE)
        return std::wstring();
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(lf.lfFaceName, wstrName.c_str(), LF_FACESIZE - 1);
    const HFONT hFont = CreateFontIndirectW(&lf);
    if (hFont == nullptr)
        return std::wstring();
    const HGDIOBJ hPrevious = SelectObject(hdc, hFont);
    wchar_t wszGot[LF_FACESIZE] = {};
    GetTextFaceW(hdc, LF_FACESIZE, wszGot);
    SelectObject(hdc, hPrevious);
    DeleteObject(hFont);
    return wszGot;
}

} // namespace

struct LabelFont::Face {
    HDC          hdc = nullptr;      // a memory device context with the font selected
    HFONT        hFont = nullptr;
    HGDIOBJ      hOldFont = nullptr;
    HDC          hdcDesign = nullptr;   // the same face one design unit a pixel
    HFONT        hDesignFont = nullptr;
    HGDIOBJ      hOldDesignFont = nullptr;
    UINT         nCellUnits = 0;        // its ascender to descender, in design units
    int          nPixels = 0;           // the text height asked for
    std::wstring wstrFile;           // the private font resource, given back at the end
    std::wstring wstrFace;
    int          nAscent = 0;
    int          nDescent = 0;

    ~Face()
    {
        CloseDesign();
        if (hOldFont != nullptr)
            SelectObject(hdc, hOldFont);
        if (hFont != nullptr)
            DeleteObject(hFont);
        if (hdc != nullptr)
            DeleteDC(hdc);
        if (!wstrFile.empty())
            RemoveFontResourceExW(wstrFile.c_str(), FR_PRIVATE, nullptr);
    }

    // Makes the face's font for text nHeight pixels high (its cell: ascender
    // to descender) and selects it; false when the system gives another face.
    bool Open(const std::wstring& wstrName, int nHeight)
    {
        if (wstrName.empty() || wstrName.size() >= LF_FACESIZE)
            return false;
        LOGFONTW lf = {};
        lf.lfHeight = nHeight;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = ANTIALIASED_QUALITY;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        std::wcsncpy(lf.lfFaceName, wstrName.c_str(), LF_FACESIZE - 1);
        HFONT hNew = CreateFontIndirectW(&lf);
        if (hNew == nullptr)
            return false;
        const HGDIOBJ hPrevious = SelectObject(hdc, hNew);
        wchar_t wszGot[LF_FACESIZE] = {};
        TEXTMETRICW metrics = {};
        const bool bSame = GetTextFaceW(hdc, LF_FACESIZE, wszGot) > 0 &&
                           SameFace(wszGot, wstrName) && GetTextMetricsW(hdc, &metrics);
        const int nLimit = kMaxLineHeights * nHeight;
        if (!bSame || metrics.tmAscent <= 0 || metrics.tmAscent > nLimit ||
            metrics.tmDescent < 0 || metrics.tmDescent > nLimit) {
            SelectObject(hdc, hPrevious);
            DeleteObject(hNew);
            return false;
        }
        if (hOldFont == nullptr)
            hOldFont = hPrevious;
        if (hFont != nullptr)
            DeleteObject(hFont);
        hFont = hNew;
        wstrFace = wszGot;
        nAscent = static_cast<int>(metrics.tmAscent);
        nDescent = static_cast<int>(metrics.tmDescent);
        nPixels = nHeight;
        OpenDesign(lf);
        return true;
    }

    // Opens the face at its design size (lf as Open made it), whose advances
    // scaled to the text height are the labels' advances: the same in every
    // rasteriser, so that the layout does not hang on how one rounds its
    // hinted glyphs. Without outline metrics (no scalable face) the drawn
    // font's own advances serve.
    void OpenDesign(LOGFONTW lf)
    {
        CloseDesign();
        OUTLINETEXTMETRICW outline = {};
        outline.otmSize = sizeof(outline);
        if (GetOutlineTextMetricsW(hdc, sizeof(outline), &outline) == 0 || outline.otmEMSquare == 0 ||
            outline.otmEMSquare > 16384)
            return;
        lf.lfHeight = -static_cast<LONG>(outline.otmEMSquare);
        hdcDesign = CreateCompatibleDC(nullptr);
        hDesignFont = hdcDesign != nullptr ? CreateFontIndirectW(&lf) : nullptr;
        TEXTMETRICW metrics = {};
        if (hDesignFont != nullptr) {
            hOldDesignFont = SelectObject(hdcDesign, hDesignFont);
            if (GetTextMetricsW(hdcDesign, &metrics) && metrics.tmAscent > 0 && metrics.tmDescent >= 0)
                nCellUnits = static_cast<UINT>(metrics.tmAscent + metrics.tmDescent);
        }
        if (nCellUnits == 0)
            CloseDesign();
    }

    void CloseDesign()
    {
        if (hOldDesignFont != nullptr)
            SelectObject(hdcDesign, hOldDesignFont);
        if (hDesignFont != nullptr)
            DeleteObject(hDesignFont);
        if (hdcDesign != nullptr)
            DeleteDC(hdcDesign);
        hdcDesign = nullptr;
        hDesignFont = nullptr;
        hOldDesignFont = nullptr;
        nCellUnits = 0;
    }

    // The advances of the UTF-16 text in whole pixels, one for each unit;
    // empty when the face has no design metrics.
    std::vector<INT> Advances(const std::wstring& wstr) const
    {
        std::vector<INT> vecAdvances;
        if (nCellUnits == 0)
            return vecAdvances;
        const long long nLimit = static_cast<long long>(kMaxLineHeights) * nPixels;
        for (wchar_t wc : wstr) {
            INT nUnits = 0;
            if (!GetCharWidth32W(hdcDesign, wc, wc, &nUnits) || nUnits < 0)
                nUnits = 0;
            // Rounded to the nearest pixel, as the FreeType build rounds its advances.
            long long nAdvance = (2LL * nUnits * nPixels + nCellUnits) / (2LL * nCellUnits);
            vecAdvances.push_back(static_cast<INT>(std::min(nAdvance, nLimit)));
        }
        return vecAdvances;
    }
};

LabelFont::LabelFont() = default;

LabelFont::~LabelFont()
{
    delete m_pFace;
}

bool LabelFont::Load(const std::string& strPath, int nPixels, std::string& strWhy)
{
    // What the system is handed must be a regular file within the size
    // limit (no FIFO to wait on, no device); its bytes are not looked at.
    const toolsupport::InputFile input = toolsupport::ReadInputFile(strPath);
    if (input.state != toolsupport::InputState::Read) {
        strWhy = toolsupport::DescribeInput(input);
        return false;
    }
    Face* pFace = new Face;
    pFace->hdc = CreateCompatibleDC(nullptr);
    const std::wstring wstrFile = WideOfPath(strPath);
    const std::vector<std::wstring> vecBefore =
        pFace->hdc != nullptr ? FontFamilies(pFace->hdc, DEFAULT_CHARSET) : std::vector<std::wstring>();
    if (pFace->hdc == nullptr || wstrFile.empty() ||
        AddFontResourceExW(wstrFile.c_str(), FR_PRIVATE, nullptr) == 0) {
        strWhy = "is no font the system will take (AddFontResourceExW refused it)";
        delete pFace;
        return false;
    }
    pFace->wstrFile = wstrFile;
    // The face is found by asking the system for each family and comparing
    // what it draws from with the file's bytes: the file is named nowhere
    // else, and nothing of ours reads its tables.
    for (const std::wstring& wstrName : FamiliesToTry(pFace->hdc, vecBefore)) {
        if (pFace->Open(wstrName, nPixels) && SelectedFontIs(pFace->hdc, input.strBytes)) {
            delete m_pFace;
            m_pFace = pFace;
            return true;
        }
    }
    strWhy = "was added as a font, but the system draws no face from it (another font of the "
             "same name, or no face it can draw)";
    delete pFace;
    return false;
}

bool LabelFont::LoadSystemFace(const std::string& strFace, int nPixels, std::string& strWhy)
{
    Face* pFace = new Face;
    pFace->hdc = CreateCompatibleDC(nullptr);
    const std::wstring wstrNamed = WideOfUtf8(strFace);
    strWhy.clear();
    bool bOpen = pFace->hdc != nullptr && pFace->Open(wstrNamed, nPixels);
    if (!bOpen && pFace->hdc != nullptr) {
        std::vector<std::wstring> vecTry(std::begin(kChineseFaces), std::end(kChineseFaces));
        for (const std::wstring& wstrName : FontFamilies(pFace->hdc, GB2312_CHARSET))
            vecTry.push_back(wstrName);
        for (const std::wstring& wstrName : vecTry)
            if ((bOpen = pFace->Open(wstrName, nPixels)))
                break;
        // A system that gives the named face under another of its names
        // (SimSun for its own name on an English system) has the face.
        if (bOpen && !SameFace(pFace->wstrFace, FaceGivenFor(pFace->hdc, wstrNamed)))
            strWhy = "labels drawn in " + ShownName(pFace->wstrFace) + " (the system has no " +
                     ShownName(wstrNamed) + ")";
    }
    if (!bOpen) {
        strWhy = "the system has no face that draws Chinese";
        delete pFace;
        return false;
    }
    delete m_pFace;
    m_pFace = pFace;
    return true;
}

bool LabelFont::IsLoaded() const
{
    return m_pFace != nullptr;
}

std::string LabelFont::FaceName() const
{
    return m_pFace == nullptr ? std::string() : ShownName(m_pFace->wstrFace);
}

std::string LabelFont::CharMapName() const
{
    return std::string();
}

int LabelFont::Ascent() const
{
    return m_pFace == nullptr ? 0 : m_pFace->nAscent;
}

int LabelFont::LineHeight() const
{
    return m_pFace == nullptr ? 0 : m_pFace->nAscent + m_pFace->nDescent;
}

bool LabelFont::CanDraw(unsigned int nCode) const
{
    if (m_pFace == nullptr || nCode < 0x20 || (nCode >= 0x7F && nCode < 0xA0) || nCode > 0xFFFF)
        return false;
    const wchar_t wc = static_cast<wchar_t>(nCode);
    WORD nGlyph = 0;
    return GetGlyphIndicesW(m_pFace->hdc, &wc, 1, &nGlyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
           nGlyph != 0xFFFF;
}

int LabelFont::Width(const std::vector<unsigned int>& vecRun) const
{
    const std::wstring wstr = WideOfRun(vecRun);
    if (m_pFace == nullptr || wstr.empty())
        return 0;
    const std::vector<INT> vecAdvances = m_pFace->Advances(wstr);
    if (!vecAdvances.empty()) {
        long long nWidth = 0;
        for (INT nAdvance : vecAdvances)
            nWidth += nAdvance;
        return static_cast<int>(std::min<long long>(nWidth, INT_MAX));
    }
    SIZE size = {};
    if (
        !GetTextExtentPoint32W(m_pFace->hdc, wstr.c_str(), static_cast<int>(wstr.size()), &size))
        return 0;
    return static_cast<int>(std::max<LONG>(size.cx, 0));
}

bool LabelFont::Draw(const std::vector<unsigned int>& vecRun, TextImage& image) const
{
    if (m_pFace == nullptr)
        return false;
    image.nWidth = Width(vecRun);
    image.nHeight = LineHeight();
    image.vecCoverage.assign(static_cast<size_t>(image.nWidth) * static_cast<size_t>(image.nHeight),
                             0);
    if (image.nWidth == 0 || image.nHeight == 0)
        return true;
    // White text on black in a top-down 32-bit DIB: a pixel's grey level is
    // the text's coverage there.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image.nWidth;
    info.bmiHeader.biHeight = -image.nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(m_pFace->hdc, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr || pBits == nullptr)
        return false;
    const HGDIOBJ hOldBitmap = SelectObject(m_pFace->hdc, hBitmap);
    const size_t nPixels = static_cast<size_t>(image.nWidth) * static_cast<size_t>(image.nHeight);
    std::memset(pBits, 0, nPixels * 4);
    SetTextColor(m_pFace->hdc, RGB(255, 255, 255));
    SetBkMode(m_pFace->hdc, TRANSPARENT);
    SetTextAlign(m_pFace->hdc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const RECT clip = {0, 0, image.nWidth, image.nHeight};
    const std::wstring wstr = WideOfRun(vecRun);
    // Each glyph at the advance Width() counted.
    std::vector<INT> vecAdvances = m_pFace->Advances(wstr);
    const bool bDrawn = ExtTextOutW(m_pFace->hdc, 0, m_pFace->nAscent, ETO_CLIPPED, &clip,
                                    wstr.c_str(), static_cast<UINT>(wstr.size()),
                                    vecAdvances.empty() ? nullptr : vecAdvances.data()) != 0;
    GdiFlush();
    const unsigned char* pPixel = static_cast<const unsigned char*>(pBits);
    for (size_t i = 0; i < nPixels; ++i, pPixel += 4)
        image.vecCoverage[i] = std::max({pPixel[0], pPixel[1], pPixel[2]});
    SelectObject(m_pFace->hdc, hOldBitmap);
    DeleteObject(hBitmap);
    return bDrawn;
}

} // namespace demo
