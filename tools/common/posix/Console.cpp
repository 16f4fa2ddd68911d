// The standard streams on POSIX systems: bytes as they are.
#include "tools/common/Console.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/posix/DescriptorIo.h"

namespace toolsupport {

namespace {

// The descriptor of a standard stream.
int DescriptorOf(StdStream stream)
{
    return stream == StdStream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

bool IsColourTerminal(StdStream stream)
{
    const char* pszTerm = std::getenv("TERM");
    return isatty(DescriptorOf(stream)) != 0 && (pszTerm == nullptr || std::strcmp(pszTerm, "dumb") != 0);
}

bool WriteStd(StdStream stream, const std::string& strUtf8)
{
    return platform::posixio::WriteAll(DescriptorOf(stream), strUtf8.data(), strUtf8.size());
}

} // namespace toolsupport
