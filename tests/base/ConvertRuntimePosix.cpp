// Off Windows no C runtime gives the answers the library must match.
#include "tests/base/ConvertRuntime.h"

namespace convertruntime {

bool Find(Functions* pFns)
{
    (void)pFns;
    return false;
}

} // namespace convertruntime
