// vel_checker --lsp: the language server over a byte source and a writer.
#pragma once

#include <functional>
#include <string>

#include "tools/checker/lsp/Framing.h"

namespace checker::lsp {

// Serves messages from source until "exit", the end of input or a broken
// frame; each framed message goes to write (false: the editor is gone). The
// exit status: 0 after shutdown then exit, else 1. strDocsUri: docs/checks.md.
int RunServer(ByteSource& source, const std::function<bool(const std::string&)>& write,
              const std::string& strDocsUri);

// RunServer over the standard input and output, in binary mode.
int RunStdioServer(const std::string& strDocsUri);

} // namespace checker::lsp
