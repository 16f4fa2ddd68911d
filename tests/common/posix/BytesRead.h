// What this process has read so far, as the kernel counts it: a test can show
// that a refusal read (almost) nothing. Off Windows only.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// Bytes read by this process so far ("rchar" of /proc/self/io); 0 when unknown.
inline unsigned long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string strKey;
    unsigned long long nValue = 0;
    while (io >> strKey >> nValue) {
        if (strKey == "rchar:")
            return nValue;
    }
    return 0;
}

} // namespace testsupport
