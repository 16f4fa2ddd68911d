// A registry of the test's own, on both builds: on Windows keys unique to the
// test below the real machine-wide hive; elsewhere, in addition, the registry
// stand-in's root moved to a folder of the test.
#pragma once

#include <string>

namespace sandbox {

// Prepares the test's registry; gives a key path unique to the test.
std::string BeginRegistry();
// What a second process needs to see the same registry (one command-line word).
std::string RegistryArgument();
// In the second process: uses the registry that RegistryArgument named.
void        AdoptRegistry(const char* pszArgument);
// Runs the registry reader program with the arguments; true when it ended with 0.
bool        RunRegistryReader(const std::string& strArguments);

} // namespace sandbox
