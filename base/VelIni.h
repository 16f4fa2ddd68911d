// CVelIni: reads one text data file (".ini", ".ani", or scrambled ".dat")
// whole and walks it by section, key, line or typed field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "VelDatFile.h"
#include "VelString.h"

// A typed destination of ReadFields / ParseText / ParseString.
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

    bool            Open(const char* pszFile, bool bTryAltForms = false);
    bool            IsEnd() const;
    bool            NextSection();
    int             GetLineCount() const;
    bool            GetTitle(std::string& str) const;
    bool            GetTitle(CVelString& str) const;
    bool            GetValue(const std::string& strKey, char* pBuf, int nBufSize);
    bool            GetString(const CVelString& strKey, CVelString* pValue);
    bool            GetInt(const std::string& strKey, int* pValue);
    bool            ReadLine(std::string& str);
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

    const char*     GetFileName() const { return m_szFileName; }

private:
    bool            LoadPlain(const char* pszFile);
    bool            LoadDat(const char* pszFile);
    const char*     ReadRawLine(int* pnLen);
    const char*     GetLine(int* pnLen, bool bRaw);
    bool            IsNoData() const;

    FILE*                    m_fp;
    CVelDatFile              m_datFile;
    char*                    m_pBuf;
    char*                    m_pCur;
    char*                    m_pLastLine;
    const char*              m_pszText;
    char*                    m_pLineBuf;
    int                      m_nSize;
    char                     m_szFileName[260];
    char                     m_szTitle[64];
    int                      m_nMode;
    std::vector<const char*> m_vecLine;
};
