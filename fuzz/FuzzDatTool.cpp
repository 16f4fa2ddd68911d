// veldat through RunDatTool only: arbitrary bytes scrambled and unscrambled
// back (and the other way round) come back unchanged, a recode either writes
// its output or leaves none, every run ends with a status the tool documents,
// and no file but the named ones is left behind.
//
// Input: the first byte's lowest bit picks the order (scramble first or
// unscramble first), its next bit adds a recode of the file; the rest is the
// file.
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tools/dattool/DatTool.h"

namespace fs = std::filesystem;

namespace {

// Runs the tool with one command; its exit status.
int Run(const char* pszCommand, const char* pszFrom, const char* pszTo)
{
    const char* const argv[] = {"veldat", pszCommand, pszFrom, pszTo};
    std::ostringstream out;
    std::ostringstream err;
    int nStatus = RunDatTool(4, argv, out, err);
    if (nStatus < 0 || nStatus > 2)
        __builtin_trap();
    return nStatus;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    fuzzsupport::UseMemoryFiles();
    if (nSize == 0)
        return 0;
    const bool bScrambleFirst = (pData[0] & 1) == 0;
    const std::string strInput(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    if (!fuzzsupport::WriteBytes("in", pData + 1, nSize - 1))
        return 0;
    const char* pszFirst  = bScrambleFirst ? "scramble" : "unscramble";
    const char* pszSecond = bScrambleFirst ? "unscramble" : "scramble";
    if (Run(pszFirst, "in", "mid") == 0) {
        // A file that was turned one way turns back to the same bytes.
        std::string strBack;
        if (Run(pszSecond, "mid", "back") != 0 || !fuzzsupport::ReadBytes("back", &strBack) ||
            strBack != strInput)
            __builtin_trap();
    }
    std::error_code ec;
    if ((pData[0] & 2) != 0) {
        // Recoded or refused: a refusal (findings or an unreadable input) writes nothing.
        const int nStatus = Run("recode", "in", "gbk");
        if ((nStatus == 0) != fs::exists("gbk", ec))
            __builtin_trap();
    }
    // Only the files named on the command lines are there.
    for (const fs::directory_entry& entry : fs::directory_iterator(".", ec)) {
        static const std::set<std::string> kNamed = {"in", "mid", "back", "gbk"};
        if (kNamed.count(entry.path().filename().string()) == 0)
            __builtin_trap();
    }
    for (const char* pszFile : {"in", "mid", "back", "gbk"})
        fs::remove(pszFile, ec);
    return 0;
}
