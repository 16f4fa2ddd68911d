// The folder that holds the running program, so that an installed tool finds
// the files installed beside it (its library, its sample client, its docs)
// wherever the prefix lies.
#pragma once

#include <filesystem>

namespace toolsupport {

// The folder that holds this program (found from the system, argv[0] as a fallback).
std::filesystem::path ProgramFolder(const char* pszArgv0);

} // namespace toolsupport
