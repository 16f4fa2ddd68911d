// CVelString: a reference-counted, copy-on-write byte string in the process's
// multibyte code page, with one shared empty representation.
#pragma once

#include <cstdarg>
#include <string>

// Lies in front of the characters, in the same heap block.
struct CVelStringHeader {
    int nRefs;          // strings sharing the block; -1: shared empty header; negative: never shared
    int nLength;        // bytes in use, terminator not counted
    int nAllocLength;   // room for characters, terminator not counted
};

class CVelString {
public:
                        CVelString();
                        CVelString(const CVelString& stringSrc);
                        CVelString(const char* lpsz);
                        CVelString(const std::string& str);  // up to its first zero byte
                        ~CVelString();

    CVelString&         operator=(const CVelString& stringSrc);
    CVelString&         operator=(const char* lpsz);         // null empties the string
    // operator= for a text known to be readable and measured: nLen bytes
    // without a zero, then the terminator. Neither tested nor measured again.
    CVelString&         AssignMeasured(const char* lpsz, int nLen);

                        operator const char*() const { return m_pchData; }
    const char*         GetBuffer() const { return m_pchData; } // the text, never null

    int                 GetLength() const;
    bool                IsEmpty() const;
    int                 GetCapacity() const;

    int                 Compare(const char* lpsz) const;     // multibyte order; 1 for null
    bool                operator<(const CVelString& other) const { return Compare(other.m_pchData) < 0; }

    void                Format(const char* lpszFormat, ...);
    void                FormatArgs(const char* lpszFormat, va_list argList);

    char*               GetWriteBuffer(int nMinBufLength);    // unshared, text preserved; null without memory
    void                CommitBuffer(int nNewLength = -1);    // -1: measure to the first zero

    static bool         IsValidString(const char* lpsz, int nLength = -1);
    static int          TextLength(const char* lpsz);         // 0 for null
    static CVelString&  EmptyString();

    // The length Format reserves for a format and its arguments, estimated in
    // one pass without formatting. Exposed for tests and benchmarks.
    static int          EstimateFormatLength(const char* lpszFormat, va_list argList);

    CVelStringHeader*   GetData() const;                      // header of this string

private:
    static bool         NoninitData(const CVelStringHeader* pData);
    void                InitEmpty();
    void                AllocData(int nLen);
    void                ReleaseData();
    static void         ReleaseData(CVelStringHeader* pData);
    static void         DeleteData(CVelStringHeader* pData);
    void                MakeUnique();
    void                PrepareWrite(int nLen);
    void                AssignText(int nLen, const char* lpszSrcData);
    // Formats into the room this string has; the result's length, or -1 when
    // it does not fit.
    int                 FormatIntoRoom(const char* lpszFormat, va_list argList);

    char*               m_pchData;
};
