// Arbitrary bytes as a scrambled ".dat" file: opened by the loader and read in
// chunks of the sizes the first input byte picks, then opened through the data
// file reader and walked by section, key and line.
#include <cstdint>
#include <memory>
#include <string>

#include "base/VelDatFile.h"
#include "base/VelIni.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Reads the whole content in chunks into heap buffers of exactly the chunk's
// size, then past the end; every read must stay inside its buffer.
void ReadInChunks(int nChunk)
{
    CVelDatFile file;
    if (!file.Open("f.dat"))
        return;
    int nTotal = 0;
    // One buffer of exactly the chunk's size for every read: a read past it
    // is caught all the same, without an allocation per byte of a large file.
    auto pBuf = std::make_unique<unsigned char[]>(static_cast<size_t>(nChunk));
    for (;;) {
        int nRead = file.Read(pBuf.get(), nChunk);
        if (nRead <= 0 || nRead > nChunk)
            break;
        nTotal += nRead;
    }
    if (nTotal != file.GetSize())
        __builtin_trap();   // every byte of the content is handed out once
    unsigned char by = 0;
    file.Read(&by, 0);
    file.Read(nullptr, 4);
    file.Close();
    file.Read(&by, 1);
}

// The reader's own use of the loader: sections, a key, lines.
void ReadThroughIni()
{
    CVelIni ini;
    if (!ini.Open("f.dat", false))
        return;
    int nSections = 0;
    while (!ini.IsEnd() && ini.NextSection() && nSections++ < 64) {
        CVelString strValue;
        ini.GetString(CVelString("Title"), &strValue);
    }
    CVelIni lines;
    if (!lines.Open("f", true))
        return;
    std::string strLine;
    while (lines.ReadLine(strLine)) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    fuzzsupport::UseMemoryFiles();
    if (nSize == 0)
        return 0;
    const int anChunks[] = { 1, 3, 64, 4096 };
    int nChunk = anChunks[pData[0] % 4];
    fuzzsupport::PutFile("f.dat", pData + 1, nSize - 1);
    ReadInChunks(nChunk);
    ReadThroughIni();
    fuzzsupport::DropFile("f.dat");
    return 0;
}
