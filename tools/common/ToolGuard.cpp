#include "tools/common/ToolGuard.h"

#include <cstdio>
#include <exception>
#include <new>

#include "tools/common/TerminalText.h"

namespace toolsupport {

namespace {

const int kExitFailed = 2;

// Prints "TOOL: text" on the standard error stream; plain stdio, which needs
// no memory of its own when the failure was for want of memory.
void Say(const char* pszTool, const char* pszText)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", pszTool, pszText);
    std::fflush(stderr);
}

// Says a failure's text, which may name folders and files from outside,
// escaped (TerminalText.h); without the memory for that, a plain note.
void SayShown(const char* pszTool, const char* pszText)
{
    try {
        Say(pszTool, ShownMessage(pszText).c_str());
    } catch (...) {
        Say(pszTool, "stopped by a failure whose text cannot be shown");
    }
}

} // namespace

int RunGuarded(const char* pszTool, int argc, const std::function<int()>& work)
{
    if (argc < 1) {
        Say(pszTool, "started without a program name (an empty command line)");
        return kExitFailed;
    }
    try {
        return work();
    } catch (const std::bad_alloc&) {
        Say(pszTool, "out of memory");
    } catch (const std::exception& e) {
        SayShown(pszTool, e.what());
    } catch (...) {
        Say(pszTool, "stopped by an unexpected failure");
    }
    return kExitFailed;
}

} // namespace toolsupport
