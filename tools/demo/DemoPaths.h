// Where the demo finds what it uses by default: the logic library and the
// sample client, looked up from the program's own folder, so that an
// installed demo uses the installed files wherever the prefix lies.
#pragma once

#include <filesystem>
#include <string>

namespace demo {

// The sample client the demo runs on when given no folder.
struct SampleClient {
    std::filesystem::path folder;    // where it lies
    std::string           strShown;  // how the transcript names it
};

// The library to load: beside the program, else in the installed library
// folder (../lib, or ../lib/<multiarch> for /usr); the one beside the program
// when neither exists.
std::filesystem::path DefaultLibrary(const std::filesystem::path& programFolder);
// The installed sample client (../share/vellogic/examples/client) when there,
// else the source tree's (a program run from its build tree).
SampleClient          DefaultClient(const std::filesystem::path& programFolder);

} // namespace demo
