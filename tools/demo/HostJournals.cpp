#include "tools/demo/HostJournals.h"

#include "standin/3d/Standin3D.h"
#include "standin/data/StandinData.h"
#include "standin/graphics/StandinGraphics.h"
#include "tools/common/TerminalText.h"

namespace demo {

namespace {

// Appends a journal's lines under the library's name.
void TakeFrom(const char* pszLibrary, std::vector<std::string> vecLines,
              std::vector<JournalLine>& vecOut)
{
    // The vector is this function's own by-value parameter, so its strings can be moved out.
    for (std::string& strLine : vecLines)
        vecOut.push_back(JournalLine{pszLibrary, std::move(strLine)});
}

} // namespace

std::vector<JournalLine> TakeHostJournals()
{
    std::vector<JournalLine> vecLines;
    TakeFrom("3d", Standin3DJournal().Take(), vecLines);
    TakeFrom("data", StandinDataJournal().Take(), vecLines);
    TakeFrom("graphics", StandinGraphicsJournal(), vecLines);
    // The graphics journal is read without a Take(), so it is cleared separately, after the read;
    // otherwise the next call would return these lines again.
    StandinGraphicsClear();
    return vecLines;
}

std::string Shown(const std::string& strGbk)
{
    return toolsupport::ShownGbk(strGbk);
}

} // namespace demo
