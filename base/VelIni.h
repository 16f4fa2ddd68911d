// CVelIni: reads one text data file (".ini", ".ani", or scrambled ".dat")
// whole and walks it by section, key, line or typed field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VelDatFile.h"
#include "VelIniScan.h"
#include "VelString.h"

// A typed destination of ReadFields / ParseText / ParseString. Codes: 0 end of
// the list; 1, 3 int (atoi); 2 64-bit int; 4, 5 16-bit int (low 16 bits of
// atoi); 6, 7 int (atol); 8 float; 9 double; 10 char array, which must hold
// 256 bytes (field texts are cut to 255); 11 std::string; 12 CVelString;
// any other code uses the field up and stores nothing.
struct CVelField {
    int   nType;
    void* pDest;

    CVelField(int* pn) : nType(1), pDest(pn) {}
    CVelField(std::string* pstr) : nType(11), pDest(pstr) {}
    CVelField(CVelString* pstr) : nType(12), pDest(pstr) {}
    CVelField(int nEndMarker) : nType(0), pDest(nullptr) { (void)nEndMarker; }
    CVelField(int nTypeCode, void* pDestination) : nType(nTypeCode), pDest(pDestination) {}
};

class CVelIni {
public:
                    CVelIni();
    virtual         ~CVelIni();
                    CVelIni(const CVelIni&) = delete;   // owns its buffers
    CVelIni&        operator=(const CVelIni&) = delete;

    // Loads the file whole: ".ini" and ".ani" plain, ".dat" unscrambled; with
    // bTryAltForms also the name with ".ini" or ".dat" appended.
    bool            Open(const char* pszFile, bool bTryAltForms = false);
    bool            IsEnd() const { return (m_pCur - m_pBuf) >= m_nSize; }   // the cursor reached the end
    size_t          GetTextBytes() const { return m_nSize > 0 ? static_cast<size_t>(m_nSize) : 0; }   // of the loaded text
    size_t          GetReadBytes() const { return m_pCur != nullptr ? static_cast<size_t>(m_pCur - m_pBuf) : 0; }   // behind the cursor
    bool            NextSection();                     // collects the next section
    int             GetLineCount() const;              // data lines of the section
    bool            GetTitle(std::string& str) const;  // the section name, if not empty
    bool            GetTitle(CVelString& str) const;
    // The value of the section's first "key=" line, at most nBufSize - 1 bytes.
    bool            GetValue(const std::string& strKey, char* pBuf, int nBufSize);
    // (GetString and GetStringView are inline below: a walk's key lookups
    // make no call but the string's, out of line only for the messages.)
    bool            GetString(const CVelString& strKey, CVelString* pValue);
    // GetString without the copy: *ppValue and *pnLen give the value's bytes
    // in the loaded text (no zero among them; not terminated), valid while
    // the reader lives. The same results and messages as GetString.
    bool            GetStringView(const CVelString& strKey, const char** ppValue, int* pnLen);
    bool            GetInt(const std::string& strKey, int* pValue);
    // GetInt of the nKey bytes at pKey, the number read where it stands in
    // the loaded text (a copy only for a value cut short or ending in a blank):
    // GetInt's results and messages.
    bool            GetIntInText(const char* pKey, size_t nKey, int* pValue);
    bool            ReadLine(std::string& str);        // next data line, any section
    // Splits the next data line (or the ParseText text) into typed fields.
    bool            ReadFields(CVelField f0, CVelField f1 = 0, CVelField f2 = 0,
                               CVelField f3 = 0, CVelField f4 = 0, CVelField f5 = 0,
                               CVelField f6 = 0, CVelField f7 = 0, CVelField f8 = 0,
                               CVelField f9 = 0);
    bool            ParseText(const char* pszText, CVelField f0, CVelField f1 = 0,
                              CVelField f2 = 0, CVelField f3 = 0, CVelField f4 = 0,
                              CVelField f5 = 0, CVelField f6 = 0, CVelField f7 = 0,
                              CVelField f8 = 0, CVelField f9 = 0);
    bool            ParseString(const CVelString& strText, CVelField f0, CVelField f1 = 0,
                                CVelField f2 = 0, CVelField f3 = 0, CVelField f4 = 0,
                                CVelField f5 = 0, CVelField f6 = 0, CVelField f7 = 0,
                                CVelField f8 = 0, CVelField f9 = 0);

    // ParseString of a text given by its nLen bytes (cut to 1023 bytes, and
    // at a zero byte as ParseString's copy is). The byte after them must be
    // readable (GetStringView's values are followed by their line end); no
    // destination may lie in the text.
    bool            ParseMeasured(const char* pText, int nLen, CVelField f0, CVelField f1 = 0,
                                  CVelField f2 = 0, CVelField f3 = 0, CVelField f4 = 0,
                                  CVelField f5 = 0, CVelField f6 = 0, CVelField f7 = 0,
                                  CVelField f8 = 0, CVelField f9 = 0);
    // ParseMeasured with the destinations in an array: up to an end marker
    // (type 0) or ten of them. For the library's own loops, which need not
    // copy ten arguments for each value.
    // pnFirstText (may be null): the bytes stored into the first destination
    // when it is a char array (type 10) and a field reached it; else untouched.
    bool            ParseMeasuredFields(const char* pText, int nLen, const CVelField* aFields,
                                        size_t* pnFirstText = nullptr);
    // ParseMeasuredFields of a char array of 256 bytes (pszTitle; *pnTitle
    // the bytes it took) then nInts (at most 9) int fields, none null: the
    // same results and the same rules for the text, faster for the
    // selection file's title and numbers.
    bool            ParseTitleAndInts(const char* pText, int nLen, char* pszTitle, size_t* pnTitle,
                                      int* const* apnInt, int nInts);

    const char*     GetFileName() const { return m_szFileName; } // name of the messages

private:
    // A data line of the section: its first byte that is not a blank and the
    // byte that ends it (LF, CR or zero).
    struct SectionLine {
        const char* pFirst;
        const char* pEnd;
    };

    bool            TryLoad(const char* pszFile, const char* pszExt, bool bScrambled);
    bool            LoadPlain(const char* pszFile);
    bool            LoadDat(const char* pszFile);
    bool            AllocateText(int nSize);   // m_pBuf of nSize + 1 bytes and m_pLineBuf
    void            AcceptText(int nSize);     // terminates m_pBuf and sets the cursors
    void            FreeText();                // back to the state of a new reader
    bool            GetValue(const char* pKey, size_t nKey, char* pBuf, int nBufSize);
    // The value of the section's first "key=" line and its length up to the
    // line's end (the final unterminated line: up to the text's end, *pbFinal
    // set); null when no line has the key.
    const char*     FindValue(const char* pKey, size_t nKey, size_t* pnLen, bool* pbFinal) const;
    const char*     GetLine(int* pnLen, bool bRaw);   // !bRaw: the copy in m_pLineBuf
    // The value of GetString's key (not empty; nKeyLength its GetLength), cut
    // as GetString cuts it; null (after GetString's messages) when GetString
    // would give false.
    const char*     FindString(const CVelString& strKey, int nKeyLength, size_t* pnLen);
    bool            IsNoData() const { return m_pCur == nullptr || m_pBuf == nullptr || m_nSize == 0; }
    bool            GrowLines();   // more room in m_vecLine; false when out of memory
    // The common case of GetString's key, inline: a key without a zero byte
    // found with a value GetString gives. Its value as GetString cuts it; null
    // with *pbDecided true when no line has the key (GetString's false,
    // without a message), null with *pbDecided false for every other case.
    const char*     FindCommonValue(const CVelString& strKey, size_t* pnLen, bool* pbDecided) const;
    bool            GetStringChecked(const CVelString& strKey, CVelString* pValue);   // every other path
    bool            GetStringViewChecked(const CVelString& strKey, const char** ppValue, int* pnLen);
    // Whether the nLen bytes at p (at least 1) hold no zero byte: four at a
    // time from four bytes on, the last four overlapping.
    static bool     HoldsNoZero(const char* p, size_t nLen);
    // Whether the word holds a zero byte (exact: no other byte is taken for one).
    static bool     HasZeroByte(std::uint32_t w) { return ((w - 0x01010101u) & ~w & 0x80808080u) != 0; }

    FILE*                    m_fp;
    CVelDatFile              m_datFile;
    char*                    m_pBuf;
    const char*              m_pCur;
    const char*              m_pLastLine;
    const char*              m_pszText;
    char*                    m_pLineBuf;
    int                      m_nSize;
    char                     m_szFileName[260];
    char                     m_szTitle[64];
    size_t                   m_nTitle;         // bytes of m_szTitle before its terminator
    int                      m_nMode;
    std::vector<SectionLine> m_vecLine;        // room for the section's lines: the first m_nLines are its lines
    size_t                   m_nLines;
    // The header line that ended the last section (where the cursor stands
    // when the next NextSection starts), so it is not scanned twice.
    const char*              m_pNextHeader;
    iniscan::RawLine         m_nextHeaderLine;
};

inline bool CVelIni::HoldsNoZero(const char* p, size_t nLen)
{
    if (nLen < 4)
        return p[0] != '\0' && (nLen < 2 || p[1] != '\0') && (nLen < 3 || p[2] != '\0');
    bool bZero = false;
    std::uint32_t w;
    for (size_t i = 0; i + 4 < nLen; i += 4) {
        std::memcpy(&w, p + i, sizeof(w));
        bZero = bZero || HasZeroByte(w);
    }
    std::memcpy(&w, p + nLen - 4, sizeof(w));
    return !bZero && !HasZeroByte(w);
}

inline const char* CVelIni::FindValue(const char* pKey, size_t nKey, size_t* pnLen, bool* pbFinal) const
{
    const SectionLine* const pLines = m_vecLine.data();
    for (size_t i = 0; i < m_nLines; ++i) {
        const SectionLine& line = pLines[i];
        const char* p = iniscan::MatchKeyInLine(line.pFirst, static_cast<size_t>(line.pEnd - line.pFirst),
                                                pKey, nKey);
        if (p == nullptr)
            continue;
        *pbFinal = p >= m_pLastLine;
        return iniscan::ValueSpan(p, line.pEnd, *pbFinal, m_pBuf + m_nSize, pnLen);
    }
    return nullptr;
}

inline const char* CVelIni::FindCommonValue(const CVelString& strKey, size_t* pnLen, bool* pbDecided) const
{
    *pbDecided = false;
    const int nKeyLength = strKey.GetLength();
    if (nKeyLength <= 0)
        return nullptr;
    const char* pKey = strKey.GetBuffer();
    const size_t nKey = static_cast<size_t>(nKeyLength);
    size_t nValue = 0;
    bool bFinal = false;
    // A key that matches a line's bytes holds no zero byte (a line holds
    // none), and lines are collected only from a loaded text: a value found
    // needs neither test. Without one, no line has the key unless the key
    // holds a zero byte (then its bytes before that are the key) or no text
    // is loaded.
    const char* p = FindValue(pKey, nKey, &nValue, &bFinal);
    if (p == nullptr) {
        *pbDecided = !IsNoData() && HoldsNoZero(pKey, nKey);
        return nullptr;
    }
    if (nValue > static_cast<size_t>(iniscan::kMaxValueBytes))
        nValue = static_cast<size_t>(iniscan::kMaxValueBytes);
    if (nValue == 0 && !bFinal)
        return nullptr;   // the message of an empty value
    *pnLen = nValue;
    return p;
}

inline bool CVelIni::GetTitle(std::string& str) const
{
    if (m_szTitle[0] == '\0')
        return false;
    // A name as long as the string's text (names in a row often are) takes
    // only its bytes: no call into the string's assign.
    if (str.size() == m_nTitle)
        std::memcpy(str.data(), m_szTitle, m_nTitle);
    else
        str.assign(m_szTitle, m_nTitle);
    return true;
}

inline bool CVelIni::GetString(const CVelString& strKey, CVelString* pValue)
{
    if (pValue != nullptr) {
        size_t nValue = 0;
        bool bDecided = false;
        const char* p = FindCommonValue(strKey, &nValue, &bDecided);
        if (p != nullptr) {
            // A short value is copied straight from the text. Otherwise it
            // is assigned in place: the byte after it stands in for the
            // terminator of a copy while the string takes it, then is put
            // back. The text is the reader's own and holds no zero byte
            // before that one.
            if (pValue->TryAssignMeasured(p, static_cast<int>(nValue)))
                return true;
            char* pValueText = m_pBuf + (p - m_pBuf);
            const char chAfter = pValueText[nValue];
            pValueText[nValue] = '\0';
            pValue->AssignMeasured(pValueText, static_cast<int>(nValue));
            pValueText[nValue] = chAfter;
            return true;
        }
        if (bDecided)
            return false;
    }
    return GetStringChecked(strKey, pValue);
}

inline bool CVelIni::GetStringView(const CVelString& strKey, const char** ppValue, int* pnLen)
{
    if (ppValue != nullptr && pnLen != nullptr) {
        size_t nValue = 0;
        bool bDecided = false;
        const char* p = FindCommonValue(strKey, &nValue, &bDecided);
        if (p != nullptr) {
            *ppValue = p;
            *pnLen   = static_cast<int>(nValue);
            return true;
        }
        if (bDecided)
            return false;
    }
    return GetStringViewChecked(strKey, ppValue, pnLen);
}
