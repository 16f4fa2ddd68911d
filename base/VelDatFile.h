// CVelDatFile: reads a scrambled ".dat" file whole and unscrambles it in memory.
//
// A scrambled file is the plain text, byte for byte the same length, with each
// byte rotated left by (position mod 8) bits and then XORed with key byte
// (position mod 128). The key table is the same for every object.
#pragma once

class CVelDatFile {
public:
                    CVelDatFile();            // builds the key table
    virtual         ~CVelDatFile();           // Close
                    CVelDatFile(const CVelDatFile&) = delete;   // owns its content
    CVelDatFile&    operator=(const CVelDatFile&) = delete;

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
