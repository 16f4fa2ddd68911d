// The language server: JSON-RPC 2.0 messages of the Language Server Protocol
// 3.17 in, messages out. It holds the lifecycle (initialize, shutdown, exit),
// answers requests and publishes each data file's findings; the framing and
// the streams are the caller's (Framing.h, RunServer).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/checker/engine/SourceLines.h"
#include "tools/checker/lsp/BufferText.h"
#include "tools/checker/lsp/Workspace.h"

namespace checker::lsp {

// The protocol's error codes the server sends.
enum ErrorCode {
    kParseError           = -32700,
    kInvalidRequest       = -32600,
    kMethodNotFound       = -32601,
    kInvalidParams        = -32602,
    kInternalError        = -32603,
    kServerNotInitialized = -32002,
    kRequestCancelled     = -32800
};

// A request of a method the server does not serve.
struct UnknownMethod {
    std::string strMethod;
};

// Where a request's params are missing or of the wrong type.
struct ParamsError {
    std::string strWhat;
};

class Server {
public:
    // strDocsUri: where the rules' help lies (docs/checks.md), for the diagnostics' links.
    explicit                 Server(std::string strDocsUri);

    // Handles one message body; the bodies to send, in order.
    std::vector<std::string> Handle(const std::string& strBody);
    // Marks the requests of these $/cancelRequest bodies (read ahead, not yet
    // handled) as cancelled, so that they are answered with an error.
    void                     NoteCancels(const std::vector<std::string>& vecBodies);
    bool                     Exited() const { return m_bExited; }    // "exit" was received
    int                      ExitStatus() const;                     // 0 after shutdown, else 1

private:
    nlohmann::json           Request(const std::string& strMethod, const nlohmann::json& params);
    void                     Notification(const std::string& strMethod, const nlohmann::json& params,
                                          std::vector<std::string>& vecOut);
    nlohmann::json           Initialize(const nlohmann::json& params);
    // Publishes the findings of the files.
    void                     Publish(const std::vector<FileKey>& vecFiles, std::vector<std::string>& vecOut);
    // The diagnostics of one file as the protocol gives them.
    nlohmann::json           Diagnostics(const FileKey& key);
    // The open document a request names, or throws ParamsError; null for a file that is no data file.
    const FileState*         Document(const nlohmann::json& params, FileKey& key);

    nlohmann::json           Hover(const nlohmann::json& params);
    nlohmann::json           Definition(const nlohmann::json& params);
    nlohmann::json           CodeActions(const nlohmann::json& params);
    nlohmann::json           Symbols(const nlohmann::json& params);
    nlohmann::json           Completion(const nlohmann::json& params);
    // The related place that counts for a repeat (the first key, the section
    // replaced, the entry that wins), or null.
    // pLines: the file's lines, split at the first need and kept for the next call.
    nlohmann::json           CountingPlace(const FileKey& key, const Finding& finding,
                                           std::shared_ptr<const SourceText>& pLines);
    // A location of the protocol: a line of a folder's data file.
    nlohmann::json           LineLocation(const FileKey& key, int nLine);

    std::string              m_strDocsUri;
    PositionEncoding         m_encoding = PositionEncoding::Utf16;
    bool                     m_bInitialized = false;
    bool                     m_bShutdown = false;
    bool                     m_bExited = false;
    std::set<std::string>    m_setCancelled;   // ids (as JSON text) of requests cancelled ahead
    Workspace                m_workspace;
};

// A range of the protocol over the UTF-8 offsets [nBegin, nEnd) of a text.
nlohmann::json RangeJson(const BufferText& text, std::size_t nBegin, std::size_t nEnd,
                         PositionEncoding encoding);

// The protocol's TextEdits of a fix of a file, its GBK offsets placed in the buffer text.
nlohmann::json FixEdits(const Fix& fix, const BufferText& text, PositionEncoding encoding);

// The range a finding covers: from its place over the token there (the whole
// line for a finding of a line, the first line for one of the file).
nlohmann::json FindingRange(const Finding& finding, const BufferText& text, PositionEncoding encoding);

} // namespace checker::lsp
