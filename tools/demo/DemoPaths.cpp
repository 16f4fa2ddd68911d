// The demo's default library and client (see DemoPaths.h).
#include "tools/demo/DemoPaths.h"

#include "tools/demo/LibraryLoader.h"

namespace fs = std::filesystem;

namespace demo {

namespace {

// True when path names a regular file (or a link to one).
bool IsFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// True when path holds a client's ini/ folder.
bool IsClient(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path / "ini", ec);
}

} // namespace

fs::path DefaultLibrary(const fs::path& programFolder)
{
    const fs::path beside = programFolder / LibraryFileName();
    const fs::path installed = programFolder / VEL_DEMO_INSTALLED_LIBRARY_DIR / LibraryFileName();
    return !IsFile(beside) && IsFile(installed) ? installed : beside;
}

SampleClient DefaultClient(const fs::path& programFolder)
{
    const fs::path installed =
        programFolder.parent_path() / "share" / "vellogic" / "examples" / "client";
    if (IsClient(installed))
        return {installed, "share/vellogic/examples/client (the installed sample client)"};
    return {fs::path(VEL_DEMO_SOURCE_CLIENT), "examples/client (the sample client)"};
}

} // namespace demo
