// The scrambled data file loader and its key table.
#include "base/VelDatFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/VelMemory.h"
#include "platform/PlatformFile.h"

#if !defined(VEL_DAT_SEED)
#  error "VEL_DAT_SEED (the seed of the scramble key table) must be defined by the build"
#endif

namespace {

const int kKeySize = 128;

// A private instance of the Windows C runtime's pseudo-random generator, so
// that every build makes the same key table and the process-wide generator
// is left alone.
class CKeyGenerator {
public:
    constexpr explicit CKeyGenerator(unsigned int uSeed) : m_uState(uSeed) {}

    // The next result, 0..32767.
    constexpr int Next()
    {
        m_uState = m_uState * 214013u + 2531011u;
        return static_cast<int>((m_uState >> 16) & 0x7FFFu);
    }

private:
    unsigned int m_uState;
};

// The byte rotated right by nBits (0..7).
unsigned char RotateRight(unsigned char by, int nBits)
{
    unsigned int u = by;
    return static_cast<unsigned char>(((u >> nBits) | (u << ((8 - nBits) & 7))) & 0xFFu);
}

// The byte rotated left by nBits (0..7).
unsigned char RotateLeft(unsigned char by, int nBits)
{
    unsigned int u = by;
    return static_cast<unsigned char>(((u << nBits) | (u >> ((8 - nBits) & 7))) & 0xFFu);
}

// The key table: the low bytes of the generator's first kKeySize results.
struct KeyTable {
    unsigned char aby[kKeySize];
};

// The key table as the generator draws it.
constexpr KeyTable DrawKeyTable()
{
    KeyTable table{};
    CKeyGenerator generator(static_cast<unsigned int>(VEL_DAT_SEED));
    for (int i = 0; i < kKeySize; ++i)
        table.aby[i] = static_cast<unsigned char>(generator.Next() & 0xFF);
    return table;
}

// Drawn once, by the compiler: every reader has the same table, and a reader
// is built for every data file read (and by the tools for every value).
constexpr KeyTable kKeyTable = DrawKeyTable();

} // namespace

CVelDatFile::CVelDatFile()
    : m_pData(nullptr), m_nSize(0), m_nPos(0)
{
    std::memcpy(m_byKey, kKeyTable.aby, sizeof(m_byKey));
}

CVelDatFile::~CVelDatFile()
{
    Close();
}

bool CVelDatFile::Open(const char* pszFile)
{
    if (pszFile == nullptr)
        return false;
    Close();

    // Only a regular file within the size limit opens, refused from its size.
    long nLength = -1;
    FILE* fp = platform::OpenDataFile(pszFile, &nLength);
    if (fp == nullptr)
        return false;

    // The content's size is a 32-bit signed count.
    if (nLength <= 0 || nLength > INT_MAX) {
        std::fclose(fp);
        return false;
    }

    m_pData = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(nLength)));
    if (m_pData == nullptr) {
        VelNoteAllocFailure();
        std::fclose(fp);
        return false;
    }
    m_nSize = static_cast<int>(nLength);

    size_t nRecords = std::fread(m_pData, static_cast<size_t>(m_nSize), 1, fp);
    std::fclose(fp);
    if (nRecords != 1) {
        // A part-read buffer is not content: Read must not hand it out.
        Close();
        return false;
    }

    Unscramble(m_pData, m_nSize);
    return true;
}

int CVelDatFile::Read(void* pBuf, int nLen)
{
    if (m_pData == nullptr || pBuf == nullptr)
        return 0;
    int n = nLen < 0 ? 0 : nLen;
    if (n > m_nSize - m_nPos)
        n = m_nSize - m_nPos;
    if (n <= 0)
        return 0;
    std::memcpy(pBuf, m_pData + m_nPos, static_cast<size_t>(n));
    m_nPos += n;
    return n;
}

void CVelDatFile::Close()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nPos  = 0;
}

void CVelDatFile::Unscramble(unsigned char* pBuf, int nLen) const
{
    if (pBuf == nullptr || nLen < 1)
        return;
    for (int i = 0; i < nLen; ++i)
        pBuf[i] = RotateRight(static_cast<unsigned char>(pBuf[i] ^ m_byKey[i % kKeySize]), i % 8);
}

void CVelDatFile::Scramble(unsigned char* pBuf, int nLen) const
{
    if (pBuf == nullptr || nLen < 1)
        return;
    for (int i = 0; i < nLen; ++i)
        pBuf[i] = static_cast<unsigned char>(RotateLeft(pBuf[i], i % 8) ^ m_byKey[i % kKeySize]);
}
