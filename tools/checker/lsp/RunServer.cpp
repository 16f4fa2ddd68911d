#include "tools/checker/lsp/RunServer.h"

#include <vector>

#include "tools/checker/lsp/Server.h"
#include "tools/checker/lsp/Stdio.h"

namespace checker::lsp {

int RunServer(ByteSource& source, const std::function<bool(const std::string&)>& write,
              const std::string& strDocsUri)
{
    Server server(strDocsUri);
    MessageReader reader(source);
    std::string strBody;
    while (!server.Exited()) {
        if (reader.Next(strBody) != ReadOutcome::Message)
            return 1;   // the end of input, or a frame that cannot be read: the editor is gone
        // The messages that arrived with it are read ahead, so that a
        // $/cancelRequest among them reaches the request it cancels.
        std::vector<std::string> vecBodies = {strBody};
        while (reader.Next(strBody, false) == ReadOutcome::Message)
            vecBodies.push_back(strBody);
        server.NoteCancels(vecBodies);
        for (const std::string& strMessage : vecBodies) {
            for (const std::string& strOut : server.Handle(strMessage))
                if (!write(FrameMessage(strOut)))
                    return 1;
            if (server.Exited())
                break;
        }
    }
    return server.ExitStatus();
}

int RunStdioServer(const std::string& strDocsUri)
{
    UseBinaryStdio();
    StdinSource source;
    return RunServer(source, WriteStdout, strDocsUri);
}

} // namespace checker::lsp
