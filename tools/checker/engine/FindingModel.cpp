/*
 * Holds the checker's rule table and answers simple questions about a finished folder report.
 * FindRule turns a rule's code into a pointer into the table, and a finding carries that pointer
 * next to a severity of its own. The functions that take a FolderReport read its findings and
 * files without changing them: they count errors, find a file's position and build the path to
 * show. They share no state besides the constant table.
 */
#include "tools/checker/engine/FindingModel.h"

namespace checker {

namespace {

// The rules, in code order. A code once published keeps its meaning; a rule
// that goes away leaves its code unused. docs/checks.md has a section per code.
const std::vector<Rule> kRules = {
    {"VL101", "file-unreadable", Severity::Error,
     "A data file is missing, a folder, a special file, too large or unreadable.",
     "The client reads nothing from the file. Put a regular file of at most the size limit "
     "at that path."},
    {"VL102", "utf16-file", Severity::Error, "A data file is saved as UTF-16.",
     "The client reads GBK (code page 936) and finds no line it can use. Save the file as "
     "GBK."},
    {"VL103", "binary-file", Severity::Error, "A data file holds binary content, not text.",
     "The client reads it as text and takes nothing useful from it. Replace it with the text "
     "file that belongs there."},
    {"VL104", "utf8-file", Severity::Error, "A data file is saved as UTF-8.",
     "The client reads GBK (code page 936), so every non-ASCII name reads differently. Save "
     "the file as GBK (veldat recode converts it)."},
    {"VL105", "byte-order-mark", Severity::Error, "A data file starts with a UTF-8 byte-order mark.",
     "The client reads the mark as part of the first line. Save the file as GBK without the "
     "mark."},
    {"VL106", "not-in-gbk", Severity::Error,
     "An editor's text holds a character that GBK cannot hold.",
     "The file is saved as GBK (code page 936), which has no byte for the character: the "
     "editor refuses to save it or writes another, and the client never reads it. Write a "
     "character that GBK holds."},
    {"VL201", "cr-line-ends", Severity::Error, "Lines end with CR alone.",
     "After a CR the reader skips one byte (the LF it expects), so the first byte of each "
     "following line is lost. Save the file with CR LF or LF line ends."},
    {"VL202", "zero-byte", Severity::Error, "A zero byte inside a line.",
     "The reader ends the line at the zero byte and starts a new line after it. Remove the "
     "zero byte."},
    {"VL203", "line-too-long", Severity::Error, "A line is longer than the reader's line buffer.",
     "The reader holds at most 1023 bytes of a line. Shorten the line."},
    {"VL204", "section-name-too-long", Severity::Error, "A section name is longer than the reader keeps.",
     "The reader keeps at most 63 bytes of a section name and logs an assertion. Shorten the "
     "name."},
    {"VL205", "line-before-first-section", Severity::Error,
     "A data line comes before the first section header.",
     "No section sees the line, so it is never read. Move it below a section header or "
     "remove it."},
    {"VL206", "header-with-trailing-text", Severity::Error,
     "Text follows the \"]\" of what looks like a section header.",
     "The line is read as a plain line of the section before it, not as a header. Put the "
     "text on a comment line of its own."},
    {"VL207", "read-stops", Severity::Error, "A section makes the client's read stop.",
     "The client stops reading the file at this section: the sections after it are never "
     "read. Give the section the name or the lines its place needs."},
    {"VL301", "line-without-equals", Severity::Error, "A data line holds no \"=\".",
     "The line matches no key of its section and is never read. Write it as KEY=VALUE or "
     "make it a comment."},
    {"VL302", "key-never-matches", Severity::Error,
     "A known key written with a blank before \"=\" or in another letter case.",
     "Keys are compared byte for byte, so the key is never found. Write the key exactly, "
     "with \"=\" right after it."},
    {"VL303", "unknown-key", Severity::Error, "A key the client does not read.",
     "The line is never read. Use one of the section's keys or remove the line."},
    {"VL304", "repeated-key", Severity::Warning, "A key repeats in a section.",
     "The first one counts and the later ones are never read. Keep one."},
    {"VL305", "empty-value", Severity::Error, "A key has an empty value.",
     "The reader logs \"file format wrong\" and the value stays unset. Give it a value or "
     "remove the line."},
    {"VL306", "control-bytes", Severity::Warning, "A value or name holds control bytes.",
     "No editor shows them and they stay in the value. Remove them."},
    {"VL307", "value-too-long", Severity::Error, "A value is longer than the reader returns.",
     "The reader returns at most 1023 bytes of a value. Shorten the value."},
    {"VL308", "unterminated-last-line", Severity::Warning,
     "The last line has no line end and blanks follow its \"=\".",
     "The blanks stay in the value. End the file with a line end."},
    {"VL309", "not-a-number", Severity::Error, "A number field is not a whole number.",
     "The client reads the digits it finds first, or 0. Write a whole decimal number."},
    {"VL310", "number-out-of-range", Severity::Error, "A number is out of the 32-bit range.",
     "The client reads another number than the one written. Keep numbers between "
     "-2147483648 and 2147483647."},
    {"VL401", "repeated-section", Severity::Warning, "An effect section repeats.",
     "The later section replaces the earlier one. Keep one."},
    {"VL402", "blanks-in-name", Severity::Warning, "An effect name begins or ends with blanks.",
     "The blanks stay in the name, so lookups by the name without them fail. Remove them."},
    {"VL403", "section-in-change-list", Severity::Warning,
     "A section header in the change list, which has no sections.",
     "The line is taken as an effect name, brackets and all. Remove the brackets or the "
     "line."},
    {"VL404", "misspelt-change-name", Severity::Warning,
     "A change list name that names no effect of the tables but is close to one.",
     "The change value is applied to the effects of that name, and none is likely to have "
     "it. Write the effect's name as the tables have it."},
    {"VL501", "no-section", Severity::Error, "The selection file has text but no section.",
     "The selection read fails and no animation is adapted to the screen mode. Start the "
     "file with a group section [@file]."},
    {"VL502", "group-lines-unread", Severity::Error, "A group section has lines.",
     "The lines of a group section are never read. Put them in an entry section below it."},
    {"VL503", "empty-entry", Severity::Error, "An entry section has no lines.",
     "No entry is made for it. Give it Ani0 to Ani2 or remove it."},
    {"VL504", "missing-ani0", Severity::Error, "An entry has no Ani0.",
     "Its mode-0 title, the key of every lookup, stays empty. Add Ani0."},
    {"VL505", "repeated-entry", Severity::Warning, "An entry repeats in its group.",
     "The first one wins every lookup. Keep one."},
    {"VL506", "too-few-fields", Severity::Error, "An Ani value has fewer than five fields.",
     "The missing fields stay 0. Write title width height x y."},
    {"VL507", "too-many-fields", Severity::Error, "An Ani value has more than five fields.",
     "Only five are read and a title cannot hold a space. Write title width height x y."},
    {"VL508", "field-too-long", Severity::Error, "A field of an Ani value is longer than a field holds.",
     "The field keeps 255 bytes and the rest is lost. Shorten it."},
    {"VL509", "ani2-never-shown", Severity::Warning,
     "An Ani2 value other than the placeholder NULL 0 0 0 0.",
     "The manager stores screen mode 2 as 1, so mode 2 shows the Ani1 values and the Ani2 "
     "column is never shown. Write Ani2=NULL 0 0 0 0, or put the values in Ani1."},
    {"VL901", "unused-suppression", Severity::Warning,
     "A suppression comment that accepts no finding.",
     "Nothing is suppressed by it. Remove it, or correct its codes."},
    {"VL902", "unknown-rule-code", Severity::Warning, "A suppression comment names no known rule.",
     "The code is ignored. Write a code from the list of rules."},
};

} // namespace

// Hands out the table itself, not a copy, so references and Rule pointers taken from it stay good
// while the program runs. The vector is filled during static initialisation, and a static object
// of another source file may be set up before it, so call this from main onwards.
const std::vector<Rule>& Rules()
{
    return kRules;
}

// Compares the whole code, letter case included: "VL101" is found, while "vl101" and "VL1010" give
// null. A caller has to test for null; FindingSink::Add does so and falls back to Severity::Error.
const Rule* FindRule(const std::string& strCode)
{
    // strCode is a std::string, so == compares characters and not pointers. The walk is linear,
    // and while codes are unique the order of the table has no effect on the result.
    for (const Rule& rule : kRules)
        if (strCode == rule.pszCode)
            return &rule;
    return nullptr;
}

// Picks one separator, applies it to copies of both parts and joins them. On Windows the folder
// "C:\data/client" and the file "ini/AniSelection.ini" give "C:\data\client\ini\AniSelection.ini",
// while the folder "C:/data" keeps "/" throughout. The report's own strings stay "/" separated,
// which FileIndex relies on.
std::string ShownPath(const FolderReport& report, const std::string& strFile)
{
    std::string strFolder = report.strFolder;
#ifdef _WIN32
    // A folder typed with "\" is shown with "\" throughout; otherwise "/".
    const char chSeparator = strFolder.find('\\') != std::string::npos ? '\\' : '/';
    // One backslash anywhere in the folder has already decided the separator, so a mixed folder
    // such as "a/b\c" comes out as "a\b\c".
    for (char& ch : strFolder)
        if (ch == '/' || ch == '\\')
            ch = chSeparator;
#else
    // Here a backslash is an ordinary character of a file name, so the folder is left as it was
    // given.
    const char chSeparator = '/';
#endif
    std::string strShown = strFile;
    // strFile comes in with "/", so this loop changes something just when the separator is a
    // backslash.
    for (char& ch : strShown)
        if (ch == '/')
            ch = chSeparator;
    // The current folder adds nothing to the path, so "." gives "ini/AniSelection.ini" alone. The
    // comparison is exact: "./" is joined like another folder and gives "./ini/AniSelection.ini".
    // The empty folder has to leave here too, because back() below must not be called on an empty
    // string.
    if (strFolder.empty() || strFolder == ".")
        return strShown;
    // A folder that ends in its separator gets no second one: "data/" gives
    // "data/ini/AniSelection.ini", and the root "/" gives "/ini/AniSelection.ini".
    if (strFolder.back() == '/' || strFolder.back() == '\\')
        return strFolder + strShown;
    return strFolder + chSeparator + strShown;
}

// Both words are string literals, so the caller may keep the pointer and must not free it. A
// severity added to the enum would read as "warning" until it gets a case here.
const char* SeverityWord(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

// Goes by the finding's own severity and not by pRule->severity, so a finding whose code matched
// no rule (pRule null) is counted as well. With two severities, the number of warnings is
// vecFindings.size() minus this result.
std::size_t ErrorCount(const FolderReport& report)
{
    std::size_t nErrors = 0;
    // The comparison gives a bool, which adds 1 for an error and 0 for a warning.
    for (const Finding& f : report.vecFindings)
        nErrors += f.severity == Severity::Error;
    return nErrors;
}

// Compares the path byte for byte, so strFile must be spelt as the report has it, with "/" and the
// same letter case. Test for -1 before using the result as an index: converted to std::size_t it
// becomes the largest value, far outside vecFiles.
int FileIndex(const FolderReport& report, const std::string& strFile)
{
    for (std::size_t i = 0; i < report.vecFiles.size(); ++i)
        if (report.vecFiles[i].strFile == strFile)
            return static_cast<int>(i);
    return -1;
}

} // namespace checker
