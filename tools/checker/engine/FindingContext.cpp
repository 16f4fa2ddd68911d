/*
 * Splits each file of a report into lines once, so that many findings can be looked up without
 * scanning the text again. The constructor builds two parallel vectors per file, indexed by line
 * number minus one: the scanned line and the number of its section's header line. Of picks the
 * file by name and reads both.
 */
#include "tools/checker/engine/FindingContext.h"

#include <algorithm>

#include "tools/checker/engine/Findings.h"

namespace checker {

FolderContext::FolderContext(const FolderReport& report)
{
    for (const SourceFile& source : report.vecFiles) {
        File file;
        file.strFile = source.strFile;
        if (source.bRead) {
            // Held by pointer, so the line addresses stored below stay valid when the File is
            // moved into m_vecFiles.
            file.pText = std::make_unique<SourceText>(source.strBytes);
            std::size_t nSection = 0;
            // By editor line: the first scanned line of each (a zero byte splits one in two).
            for (const SourceLine& line : file.pText->Lines()) {
                // Set before the line is stored, so a header belongs to its own section.
                if (line.kind == LineKind::Header)
                    nSection = static_cast<std::size_t>(line.nLine);
                if (line.nLine < 1 || static_cast<std::size_t>(line.nLine) <= file.vecLines.size())
                    continue;
                file.vecLines.resize(static_cast<std::size_t>(line.nLine), &line);
                file.vecSection.resize(static_cast<std::size_t>(line.nLine), nSection);
            }
        }
        // An unread file is kept with empty vectors, so its findings get the default context.
        m_vecFiles.push_back(std::move(file));
    }
}

LineContext FolderContext::Of(const Finding& finding) const
{
    LineContext context;
    if (finding.nLine <= 0)
        return context;
    for (const File& file : m_vecFiles) {
        const std::size_t nIndex = static_cast<std::size_t>(finding.nLine - 1);
        if (file.strFile != finding.strFile || nIndex >= file.vecLines.size())
            continue;
        const SourceLine& line = *file.vecLines[nIndex];
        if (file.vecSection[nIndex] > 0)
            context.strSection = std::string(file.vecLines[file.vecSection[nIndex] - 1]->strName);
        context.strText = line.bHasEquals ? std::string(line.strKeyBytes) : std::string(CountedText(line));
        // The region runs to the line's end (its end blanks too: a finding may be about them).
        const Place end = PlaceAt(line, line.strLine.data() + line.strLine.size());
        // The end never falls before the finding's own column: a finding at column 9 on a line
        // that ends at 6 gets 9.
        context.nEndColumn = std::max(end.nColumn, finding.nColumn);
        context.nEndColumnChars = std::max(end.nColumnChars, finding.nColumnChars);
        break;
    }
    return context;
}

} // namespace checker
