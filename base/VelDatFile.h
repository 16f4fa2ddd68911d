// CVelDatFile: reads a scrambled ".dat" file whole and unscrambles it in memory.
#pragma once

class CVelDatFile {
public:
                    CVelDatFile();            // builds the key table
    virtual         ~CVelDatFile();           // Close

    bool            Open(const char* pszFile); // whole file read and unscrambled
    int             Read(void* pBuf, int nLen);// bytes copied from the read position
    void            Close();                   // back to no content
    int             GetSize() const { return m_nSize; }

    void            Unscramble(unsigned char* pBuf, int nLen) const;
    void            Scramble(unsigned char* pBuf, int nLen) const;  // the inverse, for tools

private:
    unsigned char*  m_pData;
    int             m_nSize;
    int             m_nPos;
    unsigned char   m_byKey[128];
};
