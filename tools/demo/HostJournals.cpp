#include "tools/demo/HostJournals.h"

#include "standin/data/StandinData.h"
#include "tools/common/GbkText.h"

namespace demo {

namespace {

// Appends a journal's lines under the library's name.
void TakeFrom(const char* pszLibrary, StandinJournal& journal, std::vector<JournalLine>& vecOut)
{
    for (std::string& strLine : journal.Take())
        vecOut.push_back(JournalLine{pszLibrary, std::move(strLine)});
}

} // namespace

std::vector<JournalLine> TakeHostJournals()
{
    std::vector<JournalLine> vecLines;
    TakeFrom("data", StandinDataJournal(), vecLines);
    return vecLines;
}

std::string Shown(const std::string& strGbk)
{
    return toolsupport::GbkToUtf8(strGbk);
}

} // namespace demo
