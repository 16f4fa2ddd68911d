// The copy of a client folder that a tool runs the library on: what the
// client reads and nothing else. The data files are read as the checker
// reads them (regular files only, opened without blocking, within the size
// limit); ani/ is walked without following a link out of the client folder
// or into a folder, so a link such as "ani/usr -> /usr" copies nothing. What
// is left out is listed, with the reason, in the order met.
#pragma once

#include <string>
#include <vector>

#include "tools/common/ScratchFolder.h"

namespace toolsupport {

// One path below the client folder that was not copied.
struct CopyNote {
    std::string strPath;     // relative to the client folder, "/" separated
    std::string strWhy;      // e.g. "is not a regular file (a FIFO, device or socket)"
    bool        bDataFile;   // one of the data files named to the copy
};

// Copies the named data files (e.g. "ini/AniSelection.ini") and the regular
// files below ani/ from strFolder into the scratch folder at the same places;
// the paths left out. A data file that is missing is listed too.
std::vector<CopyNote> CopyClientFolder(const std::string& strFolder,
                                       const std::vector<std::string>& vecDataFiles,
                                       ScratchFolder& scratch);

} // namespace toolsupport
