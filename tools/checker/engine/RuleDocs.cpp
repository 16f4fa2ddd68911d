/*
 * Builds the plain-text help of one rule from the rule's own fields and a table of examples kept
 * here. ExplainRule cuts the rule's help text into the client's behaviour and the fix, looks the
 * example up by code, and joins the parts under headings. A part that is empty is left out
 * together with its heading, so a rule without an example or a separate fix still gives a complete
 * text.
 */
#include "tools/checker/engine/RuleDocs.h"

#include <cstring>

namespace checker {

namespace {

// Ties an example to a rule by its code, not by position, so the order of the table does not
// matter to the lookup. A line feed inside an example starts a new line of the data file shown.
struct RuleExampleText {
    const char* pszCode;
    const char* pszExample;
};

// One example per rule, as lines of the file it is found in.
const RuleExampleText kExamples[] = {
    {"VL101", "ini/EffectChange.ini is a folder, or is missing"},
    {"VL102", "the file starts with the bytes FF FE"},
    {"VL103", "ini/AniSelection.ini holds a picture"},
    {"VL104", "[火球]        ; saved as UTF-8: the client reads three other characters"},
    {"VL105", "EF BB BF [Fire]   ; the mark makes the first header no header"},
    {"VL106", "Title=Fire\xE2\x99\xA5   ; typed in an editor: GBK has no heart sign"},
    {"VL201", "[Fire]<CR>Title=Fire01<CR>   ; the client reads \"itle=Fire01\""},
    {"VL202", "Title=Fire<NUL>01   ; the line ends at the zero byte"},
    {"VL203", "Title=xxxx...   ; 1,100 bytes on one line"},
    {"VL204", "[a section name of seventy bytes ...]"},
    {"VL205", "Title=Fire01     ; never read\n[Fire]"},
    {"VL206", "[Fire] ; new     ; not a header"},
    {"VL207", "[Fire]\nTitle=Fire01\n[]               ; the read stops here\n[Ice]"},
    {"VL301", "[Fire]\nTitle Fire01"},
    {"VL302", "[Fire]\noffsetx=3        ; the key is OffsetX\nTitle =Fire01     ; no blank before \"=\""},
    {"VL303", "[Fire]\nOffsetW=1         ; effect sections read Title, OffsetX, OffsetY, OffsetZ"},
    {"VL304", "[Fire]\nTitle=Fire01\nTitle=Fire02      ; never read"},
    {"VL305", "[Fire]\nTitle="},
    {"VL306", "Title=Fire<ESC>[31m01"},
    {"VL307", "Title=xxxx...   ; a value of 1,100 bytes"},
    {"VL308", "OffsetX= 3<end of file, no line end>"},
    {"VL309", "OffsetX=12px      ; reads as 12"},
    {"VL310", "OffsetX=4294967296"},
    {"VL401", "[Fire]\nTitle=Fire01\n[Fire]            ; replaces the one above\nTitle=Fire02"},
    {"VL402", "Title=Fire01<space>"},
    {"VL403", "[Fire]            ; in ini/EffectChange.ini: the name is \"[Fire]\""},
    {"VL404", "FireBal01         ; in ini/EffectChange.ini: the tables have FireBall01"},
    {"VL501", "Ani0=Face1 64 80 0 0   ; no section at all"},
    {"VL502", "[@PlayerFace.Ani]\nAni0=Face1 64 80 0 0   ; never read"},
    {"VL503", "[@PlayerFace.Ani]\n[Face1]\n[@NpcFace.Ani]"},
    {"VL504", "[@PlayerFace.Ani]\n[Face1]\nAni1=Face1s 48 60 0 -2"},
    {"VL505", "[@PlayerFace.Ani]\n[One]\nAni0=Face1 64 80 0 0\n[Again]\nAni0=Face1 48 60 0 0   ; never found"},
    {"VL506", "Ani0=Face1 64 80     ; x and y stay 0"},
    {"VL507", "Ani1=Face 1s 48 60 0 -2"},
    {"VL508", "Ani0=<a title of 300 bytes> 64 80 0 0"},
    {"VL509", "[Face1]\nAni0=Face1 64 80 0 0\nAni1=Face1s 48 60 0 -2\nAni2=Face1m 56 70 0 0   ; never shown"},
    {"VL901", "; vl-disable-next-line VL402\nTitle=Fire01      ; nothing to suppress here"},
    {"VL902", "; vl-disable-next-line VL999"},
};

// The help split into what the client does and the fix: the fix is the
// help's last sentence.
void SplitHelp(const std::string& strHelp, std::string& strClient, std::string& strFix)
{
    // The last full stop followed by a blank is the cut: "A. B. C." gives "A. B." for the client
    // and "C." for the fix. The help's final full stop has no blank after it and so does not
    // count. An abbreviation with a full stop and a blank in the last sentence would move the cut,
    // so the help has to be worded without one there.
    const std::size_t nCut = strHelp.rfind(". ", strHelp.size() >= 2 ? strHelp.size() - 2 : 0);
    // A help of a single sentence goes wholly to the client's part, and the empty fix makes
    // ExplainRule drop the "Fix:" line.
    if (nCut == std::string::npos) {
        strClient = strHelp;
        strFix.clear();
        return;
    }
    // The full stop stays with the client's part; the blank after it goes to neither.
    strClient = strHelp.substr(0, nCut + 1);
    strFix = strHelp.substr(nCut + 2);
}

// The lines of a text, each after an indent.
std::string Indented(const std::string& str)
{
    // The first line gets its indent here and later ones after each line feed, so "[Fire]\nTitle="
    // becomes two indented lines. The examples end without a line feed, as the closing one is
    // added at the end; one of their own would leave a line of blanks.
    std::string strOut = "    ";
    for (char ch : str) {
        strOut += ch;
        if (ch == '\n')
            strOut += "    ";
    }
    return strOut + "\n";
}

} // namespace

const char* RuleExample(const Rule& rule)
{
    for (const RuleExampleText& example : kExamples)
        if (std::strcmp(example.pszCode, rule.pszCode) == 0)
            return example.pszExample;
    // An empty text in place of null lets ExplainRule make a std::string of the result without a
    // check.
    return "";
}

std::string ExplainRule(const Rule& rule)
{
    std::string strClient;
    std::string strFix;
    // The help must not be null, as it is turned into a std::string here.
    SplitHelp(rule.pszHelp, strClient, strFix);
    std::string str = std::string(rule.pszCode) + " " + rule.pszName + " (" + SeverityWord(rule.severity) + ")\n\n";
    str += rule.pszSummary;
    str += "\n\nWhat the client does: " + strClient + "\n";
    const std::string strExample = RuleExample(rule);
    // Each optional block begins with its own line feed, so leaving one out does not leave a
    // double gap.
    if (!strExample.empty())
        str += "\nExample:\n" + Indented(strExample);
    if (!strFix.empty())
        str += "\nFix: " + strFix + "\n";
    str += "\nMore in docs/checks.md, section \"" + std::string(rule.pszCode) + " " + rule.pszName + "\".\n";
    return str;
}

} // namespace checker
