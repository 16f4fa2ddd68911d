// What the line of a finding holds: the section it is in, its key or text,
// and where its text ends. The SARIF form builds fingerprints from it that
// survive lines added above a finding, and regions that end; the GitHub
// form takes its end column from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/SourceLines.h"

namespace checker {

struct LineContext {
    std::string strSection;        // the line's section name (GBK); empty before the first
    std::string strText;           // the key of a key line, else the line's text without end blanks
    int         nEndColumn = 1;    // 1-based byte column just past the line (its line end excluded)
    int         nEndColumnChars = 1; // the same in characters
};

// The lines of a folder's files, split once by the reader's line model.
class FolderContext {
public:
    explicit                FolderContext(const FolderReport& report);
    // The context of a finding's line; a whole-file finding's is empty, at column 1.
    LineContext             Of(const Finding& finding) const;

private:
    struct File {
        std::string                     strFile;
        std::unique_ptr<SourceText>     pText;
        std::vector<const SourceLine*>  vecLines;     // [n - 1]: line n
        std::vector<std::size_t>        vecSection;   // [n - 1]: its section's header line, 0 when none
    };
    std::vector<File>       m_vecFiles;
};

} // namespace checker
