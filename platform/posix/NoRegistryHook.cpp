// The shipped library keeps the build's registry root (see
// platform/common/TestSeams.h). Keep this file to the one definition.
#include "platform/common/TestSeams.h"

namespace platform::detail {

const char* RegistryRootOverride()
{
    return nullptr;
}

} // namespace platform::detail
