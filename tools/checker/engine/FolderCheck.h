// One client folder read and checked: the FolderReport every renderer renders.
#pragma once

#include <functional>
#include <string>

#include "tools/checker/engine/FindingModel.h"

namespace checker {

// Reads the folder's four data files (each once, without blocking, only when
// it is a regular file), checks them and applies the authors' suppressions.
// The checks replay the client's read on scratch copies of what was read, in
// a scratch working directory; whileLoaded, when given, runs there before it
// is removed (the state dump and the lookups read the same copies). A folder
// that is missing or no folder gives exit 2 and strError.
FolderReport CheckFolder(const std::string& strFolder,
                         const std::function<void()>& whileLoaded = nullptr);

} // namespace checker
