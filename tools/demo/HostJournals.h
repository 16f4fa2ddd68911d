// The journals of the stand-in host libraries the demo brings along as the
// host's own: what each was asked to do, in the order asked.
#pragma once

#include <string>
#include <vector>

namespace demo {

struct JournalLine {
    const char* pszLibrary;   // "3d", "data", "graphics"
    std::string strText;
};

// Every journal line since the last call, library by library; the journals are emptied.
std::vector<JournalLine> TakeHostJournals();

// A text of the client (GBK) as UTF-8 for the transcript, its control bytes
// and stray bytes shown as \xHH (toolsupport::ShownGbk).
std::string Shown(const std::string& strGbk);

} // namespace demo
