// A copy of a short text without a call: the field splitter's fields and the
// animation manager's titles are mostly under 32 bytes, where a memcpy call
// costs more than the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies nLen bytes between two ranges that do not overlap: eight at a time,
// the last eight overlapping, all reads and writes within both ranges.
inline void VelCopyShort(char* pDest, const char* pSrc, std::size_t nLen)
{
    if (nLen < 8) {
        for (std::size_t i = 0; i < nLen; ++i)
            pDest[i] = pSrc[i];
        return;
    }
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 < nLen; i += 8) {
        std::memcpy(&w, pSrc + i, sizeof(w));
        std::memcpy(pDest + i, &w, sizeof(w));
    }
    std::memcpy(&w, pSrc + nLen - 8, sizeof(w));
    std::memcpy(pDest + nLen - 8, &w, sizeof(w));
}
