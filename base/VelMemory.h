// Allocation failures the library met and worked around (a text left empty, a
// buffer not made, part of a table not read), counted so that a load cut
// short by memory can say so in the debug log.
#pragma once

void    VelNoteAllocFailure();      // one more allocation failed
int     VelAllocFailureCount();     // failures so far; compare two counts for a change
// Logs "out of memory: <file> read in part" when allocations failed since the
// count nCountBefore was taken.
void    VelLogIfCutShort(const char* pszFile, int nCountBefore);
