// veldat: reads a file whole, scrambles or unscrambles it in memory and writes
// the result through a temporary file next to the output, which is renamed
// over the output only when it was written completely.
#include "tools/dattool/DatTool.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/VelDatFile.h"
#include "platform/PlatformFile.h"

namespace {

const int kExitDone  = 0;
const int kExitFail  = 1;
const int kExitUsage = 2;

const char kUsage[] =
    "usage: veldat scramble <plain-file> <dat-file>\n"
    "       veldat unscramble <dat-file> <plain-file>\n"
    "       veldat --help\n"
    "\n"
    "Scrambles a plain text data file into the \".dat\" form that the client\n"
    "reads, or turns a \".dat\" file back into plain text. The output is written\n"
    "to a temporary file next to it and renamed into place only when complete,\n"
    "so a failed run leaves an existing output file as it was. Input and output\n"
    "may be the same file. An empty input is refused: a \".dat\" file of\n"
    "length 0 never opens.\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad usage.\n";

const char kTryHelp[] = "Try 'veldat --help'.\n";

// Reads a whole file into bytes; false with a reason on failure.
bool ReadWholeFile(const char* pszName, std::vector<unsigned char>& bytes, std::string& strWhy)
{
    FILE* fp = platform::OpenFile(pszName, "rb");
    if (fp == nullptr) {
        strWhy = "cannot open it for reading";
        return false;
    }
    long nLength = platform::FileLength(fp);
    bool bOk = false;
    if (nLength < 0) {
        strWhy = "cannot take its length";
    } else if (nLength == 0) {
        strWhy = "it is empty (a .dat file of length 0 never opens)";
    } else if (nLength > INT_MAX) {
        strWhy = "it is too large (at most 2147483647 bytes)";
    } else {
        bytes.resize(static_cast<size_t>(nLength));
        bOk = std::fread(bytes.data(), 1, bytes.size(), fp) == bytes.size();
        if (!bOk)
            strWhy = "cannot read it whole";
    }
    std::fclose(fp);
    return bOk;
}

// Writes bytes to a temporary file next to pszName and renames it over
// pszName; on failure removes the temporary and gives a reason.
bool WriteWholeFile(const char* pszName, const std::vector<unsigned char>& bytes,
                    std::string& strWhy)
{
    std::string strTemp = std::string(pszName) + ".veldat-tmp";
    FILE* fp = platform::OpenFile(strTemp.c_str(), "wb");
    if (fp == nullptr) {
        strWhy = "cannot create the temporary file '" + strTemp + "'";
        return false;
    }
    bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    bWritten = std::fflush(fp) == 0 && bWritten;
    bWritten = std::fclose(fp) == 0 && bWritten;
    if (!bWritten) {
        std::remove(strTemp.c_str());
        strWhy = "cannot write the temporary file '" + strTemp + "'";
        return false;
    }
    if (!platform::RenameReplacing(strTemp.c_str(), pszName)) {
        std::remove(strTemp.c_str());
        strWhy = "cannot replace it with the temporary file '" + strTemp + "'";
        return false;
    }
    return true;
}

} // namespace

int RunDatTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        out << kUsage;
        return kExitDone;
    }
    if (argc < 2) {
        err << "veldat: no command given\n" << kTryHelp;
        return kExitUsage;
    }
    bool bScramble = std::strcmp(argv[1], "scramble") == 0;
    if (!bScramble && std::strcmp(argv[1], "unscramble") != 0) {
        err << "veldat: unknown command '" << argv[1] << "'\n" << kTryHelp;
        return kExitUsage;
    }
    if (argc != 4) {
        err << "veldat: " << argv[1] << " takes an input and an output file\n" << kTryHelp;
        return kExitUsage;
    }
    const char* pszIn  = argv[2];
    const char* pszOut = argv[3];

    std::vector<unsigned char> bytes;
    std::string strWhy;
    if (!ReadWholeFile(pszIn, bytes, strWhy)) {
        err << "veldat: input '" << pszIn << "': " << strWhy << "\n";
        return kExitFail;
    }

    CVelDatFile datFile;
    int nLen = static_cast<int>(bytes.size());
    if (bScramble)
        datFile.Scramble(bytes.data(), nLen);
    else
        datFile.Unscramble(bytes.data(), nLen);

    if (!WriteWholeFile(pszOut, bytes, strWhy)) {
        err << "veldat: output '" << pszOut << "': " << strWhy << "\n";
        return kExitFail;
    }
    return kExitDone;
}
