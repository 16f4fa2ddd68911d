// veldat: reads a file from outside whole (a regular file within the size
// limit, opened without blocking), turns it in memory and writes the result
// through a unique temporary beside the output, renamed over the output only
// when it was written and synced completely.
#include "tools/dattool/DatTool.h"

#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include <vellogic/Version.h>

#include "base/VelDatFile.h"
#include "tools/common/GbkText.h"
#include "tools/common/SafeFile.h"
#include "tools/common/TerminalText.h"

namespace {

const int kExitDone     = 0;
const int kExitFindings = 1;
const int kExitUsage    = 2;   // also an unreadable input or an unwritable output

const char kFooter[] =
    "The output is written to a temporary file beside it and renamed into place\n"
    "only when complete, so a failed run leaves an existing output as it was.\n"
    "Input and output may be the same file.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  findings: recode met text that has no GBK form (nothing written)\n"
    "  2  usage error, an input that cannot be read or an output that cannot be written\n";

// The most characters a recode failure lists one by one.
const int kMaxListedPlaces = 20;

// Whether the bytes start with the UTF-8 byte-order mark.
bool HasUtf8Bom(const std::string& strBytes)
{
    return strBytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// The length of the UTF-8 sequence that starts at strText[i]; 0 when it is
// not a valid sequence.
size_t Utf8SequenceLength(const std::string& strText, size_t i)
{
    const unsigned char ch = static_cast<unsigned char>(strText[i]);
    size_t nLen = ch < 0x80 ? 1 : ch >= 0xC2 && ch <= 0xDF ? 2 : ch >= 0xE0 && ch <= 0xEF ? 3
                : ch >= 0xF0 && ch <= 0xF4 ? 4 : 0;
    if (nLen == 0 || i + nLen > strText.size())
        return 0;
    for (size_t k = 1; k < nLen; ++k)
        if ((static_cast<unsigned char>(strText[i + k]) & 0xC0) != 0x80)
            return 0;
    return nLen;
}

// "PATH:LINE:COL" of byte nOffset of a text (lines end at LF; columns count bytes).
std::string PlaceOf(const std::string& strIn, const std::string& strText, size_t nOffset)
{
    const size_t nLineStart = nOffset == 0 ? 0 : strText.rfind('\n', nOffset - 1);
    const size_t nStart = nLineStart == std::string::npos || nOffset == 0 ? 0 : nLineStart + 1;
    size_t nLine = 1;
    for (size_t i = 0; i < nStart; ++i)
        nLine += strText[i] == '\n';
    return strIn + ":" + std::to_string(nLine) + ":" + std::to_string(nOffset - nStart + 1);
}

// The offset of the first byte of a text that is no UTF-8; npos when it all is.
size_t FirstNonUtf8(const std::string& strText, size_t nFrom)
{
    for (size_t i = nFrom; i < strText.size();) {
        const size_t nLen = Utf8SequenceLength(strText, i);
        if (nLen == 0)
            return i;
        i += nLen;
    }
    return std::string::npos;
}

// A character of a UTF-8 text for a message: quoted, or U+00XX for a C1
// control character, which a terminal would act on.
std::string ShownCharacter(const std::string& strText, size_t i, size_t nLen)
{
    const unsigned char chLead = static_cast<unsigned char>(strText[i]);
    const unsigned char chTrail = static_cast<unsigned char>(strText[i + 1]);
    if (nLen == 2 && chLead == 0xC2 && chTrail < 0xA0) {
        char sz[8];
        std::snprintf(sz, sizeof(sz), "U+%04X", chTrail);
        return sz;
    }
    return "\"" + strText.substr(i, nLen) + "\"";
}

// Whether every byte outside ASCII of a text is part of a GBK character.
bool ReadsAsGbk(const std::string& strText)
{
    for (size_t i = 0; i < strText.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(strText[i]);
        if (ch < 0x80)
            continue;
        if (i + 1 >= strText.size() ||
            toolsupport::GbkPairToUtf8(ch, static_cast<unsigned char>(strText[i + 1])).empty())
            return false;
        ++i;
    }
    return true;
}

// The UTF-8 text (from nFrom of strBytes, after a byte-order mark) as GBK;
// false with messages in vecFindings ("PATH:LINE:COL: error: ..."): one when
// the text is no UTF-8 at all (GBK already, most often), else one per
// character that GBK lacks, at most kMaxListedPlaces.
bool RecodeToGbk(const std::string& strIn, const std::string& strBytes, size_t nFrom,
                 std::string& strGbk, std::vector<std::string>& vecFindings)
{
    const std::string strUtf8 = strBytes.substr(nFrom);
    if (toolsupport::Utf8ToGbkExact(strUtf8, strGbk))
        return true;
    const size_t nBad = FirstNonUtf8(strBytes, nFrom);
    if (nBad != std::string::npos) {
        char szByte[8];
        std::snprintf(szByte, sizeof(szByte), "0x%02X", static_cast<unsigned char>(strBytes[nBad]));
        vecFindings.push_back(PlaceOf(strIn, strBytes, nBad) + ": error: byte " + szByte +
                              " is not UTF-8, so the file is no UTF-8 text" +
                              (ReadsAsGbk(strUtf8) ? "; it reads as GBK already, and nothing is recoded"
                                                   : "; it is not GBK either"));
        return false;
    }
    // Valid UTF-8: the characters GBK lacks, each at its place.
    int nFailed = 0;
    for (size_t i = nFrom; i < strBytes.size();) {
        const size_t nLen = Utf8SequenceLength(strBytes, i);
        std::string strPart;
        if (nLen > 1 && !toolsupport::Utf8ToGbkExact(strBytes.substr(i, nLen), strPart) &&
            ++nFailed <= kMaxListedPlaces)
            vecFindings.push_back(PlaceOf(strIn, strBytes, i) + ": error: " + ShownCharacter(strBytes, i, nLen) +
                                  " has no GBK form");
        i += nLen;
    }
    if (nFailed > kMaxListedPlaces)
        vecFindings.push_back(strIn + ": error: and " + std::to_string(nFailed - kMaxListedPlaces) +
                              " more characters like this");
    if (vecFindings.empty())
        vecFindings.push_back(strIn + ": error: the text does not convert to GBK");
    return false;
}

enum class Command { Scramble, Unscramble, Recode };

// Runs one command on its input and output; the exit status.
int RunCommand(Command command, const std::string& strIn, const std::string& strOut,
               std::ostream& out, std::ostream& err)
{
    const toolsupport::InputFile input = toolsupport::ReadInputFile(strIn);
    if (input.state != toolsupport::InputState::Read) {
        err << "veldat: " << toolsupport::ShownName(strIn) << ": "
            << toolsupport::ShownName(toolsupport::DescribeInput(input)) << "\n";
        return kExitUsage;
    }
    std::string strBytes = input.strBytes;
    if (command != Command::Recode && strBytes.empty()) {
        err << "veldat: " << toolsupport::ShownName(strIn)
            << ": is empty (a .dat file of length 0 never opens)\n";
        return kExitUsage;
    }
    if (command == Command::Recode) {
        const std::string strText = strBytes;
        std::vector<std::string> vecFindings;
        if (!RecodeToGbk(strIn, strText, HasUtf8Bom(strText) ? 3 : 0, strBytes, vecFindings)) {
            for (const std::string& str : vecFindings)
                out << toolsupport::ShownName(str) << "\n";
            err << "veldat: " << toolsupport::ShownName(strIn) << ": not recoded; "
                << toolsupport::ShownName(strOut) << " is unchanged\n";
            return kExitFindings;
        }
    } else {
        CVelDatFile datFile;
        unsigned char* pBytes = reinterpret_cast<unsigned char*>(strBytes.data());
        const int nLen = static_cast<int>(strBytes.size());   // within the size limit
        if (command == Command::Scramble)
            datFile.Scramble(pBytes, nLen);
        else
            datFile.Unscramble(pBytes, nLen);
    }
    std::string strWhy;
    if (!toolsupport::WriteOutputFile(strOut, strBytes, strWhy)) {
        err << "veldat: " << toolsupport::ShownName(strOut) << ": cannot be written: "
            << toolsupport::ShownName(strWhy) << "\n";
        return kExitUsage;
    }
    return kExitDone;
}

} // namespace

int RunDatTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app{"Scrambles a plain text data file into the \".dat\" form that the client reads, "
                 "turns a \".dat\" file back into plain text, or recodes a UTF-8 file to GBK "
                 "(code page 936), the client's code page.", "veldat"};
    // The parser's messages quote the arguments: shown escaped.
    app.failure_message([](const CLI::App* pApp, const CLI::Error& e) {
        return toolsupport::ShownMessage(CLI::FailureMessage::simple(pApp, e));
    });
    app.allow_windows_style_options(false);
    app.footer(kFooter);
    app.set_version_flag("--version", "veldat " VELLOGIC_VERSION_STRING);
    app.require_subcommand(1);
    struct Files {
        std::string strIn;
        std::string strOut;
    };
    Files files[3];
    const char* const apszNames[3] = {"scramble", "unscramble", "recode"};
    static const char kRecodeHelp[] =
        "UTF-8 file -> GBK file; a byte-order mark is dropped, a character GBK lacks is refused "
        "with its line";
    const char* const apszHelp[3] = {"plain file -> .dat file", ".dat file -> plain file",
                                     kRecodeHelp};
    CLI::App* apCommands[3] = {};
    for (int i = 0; i < 3; ++i) {
        apCommands[i] = app.add_subcommand(apszNames[i], apszHelp[i]);
        apCommands[i]->add_option("input", files[i].strIn, "the file to read")->required();
        apCommands[i]->add_option("output", files[i].strOut, "the file to write")->required();
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int nStatus = app.exit(e, out, err);
        return nStatus == 0 ? kExitDone : kExitUsage;
    }
    for (int i = 0; i < 3; ++i)
        if (apCommands[i]->parsed())
            return RunCommand(static_cast<Command>(i), files[i].strIn, files[i].strOut, out, err);
    return kExitUsage;
}
