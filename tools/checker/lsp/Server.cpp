/*
 * Answers JSON-RPC messages for an editor and publishes the findings of its open data files.
 * Handle parses a body, checks its form and the lifecycle state, then passes it to Request, whose
 * result or exception becomes one response, or to Notification, which changes the workspace and
 * publishes diagnostics for the files the workspace returns. NoteCancels must see a batch before
 * Handle does, since it fills the set of cancelled ids that Handle consults. Findings carry GBK
 * byte offsets, which are mapped to UTF-8 offsets and then to positions in the encoding chosen at
 * initialize.
 */
#include "tools/checker/lsp/Server.h"

#include <algorithm>
#include <exception>

#include <vellogic/Version.h>

#include "tools/checker/engine/SourceLines.h"
#include "tools/checker/report/SarifReport.h"
#include "tools/checker/report/TextReport.h"
#include "tools/common/GbkText.h"

using nlohmann::json;

namespace checker::lsp {

namespace {

// The most other places of a cause a diagnostic lists.
const std::size_t kMaxRelated = 8;

// The protocol's text document sync kind: the changed ranges.
const int kSyncIncremental = 2;

// A JSON-RPC response of a request.
std::string ResultBody(const json& id, const json& result)
{
    // With the replace handler, bytes that are not valid UTF-8 are written as the replacement
    // character. The default handler would throw, and the response would be lost.
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}.dump(-1, ' ', false,
                                                                         json::error_handler_t::replace);
}

// A JSON-RPC error response.
std::string ErrorBody(const json& id, int nCode, const std::string& strMessage)
{
    // The id is null when the message was too broken to tell which request it was.
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", nCode}, {"message", strMessage}}}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

// A notification to the editor.
std::string NotificationBody(const std::string& strMethod, const json& params)
{
    return json{{"jsonrpc", "2.0"}, {"method", strMethod}, {"params", params}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

// Whether a byte is a blank of a line.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The end (in the line) of the token that starts at nStart: a section header
// to its "]", a blank run, else up to a blank or "=".
std::size_t TokenEnd(const std::string& strLine, std::size_t nStart)
{
    // nStart must lie inside the line. In "ab = 3" a start at 0 gives 2, the blank at 2 gives 3
    // and the "=" at 3 gives 4. A "[" without its "]" runs to the end of the line.
    if (strLine[nStart] == '[') {
        const std::size_t nClose = strLine.find(']', nStart);
        return nClose == std::string::npos ? strLine.size() : nClose + 1;
    }
    std::size_t nEnd = nStart;
    if (IsBlank(strLine[nStart])) {
        while (nEnd < strLine.size() && IsBlank(strLine[nEnd]))
            ++nEnd;
        return nEnd;
    }
    if (strLine[nStart] == '=')
        return nStart + 1;
    while (nEnd < strLine.size() && !IsBlank(strLine[nEnd]) && strLine[nEnd] != '=')
        ++nEnd;
    return nEnd;
}

// The 0-based line of a finding's 1-based line (the first for the file as a whole).
int LineIndex(const Finding& finding)
{
    return std::max(finding.nLine, 1);
}

} // namespace

json RangeJson(const BufferText& text, std::size_t nBegin, std::size_t nEnd, PositionEncoding encoding)
{
    const Position start = text.PositionOf(nBegin, encoding);
    // An end before the start is pulled up to it, so the range is empty rather than reversed.
    const Position end = text.PositionOf(std::max(nBegin, nEnd), encoding);
    return json{{"start", {{"line", start.nLine}, {"character", start.nCharacter}}},
                {"end", {{"line", end.nLine}, {"character", end.nCharacter}}}};
}

json FindingRange(const Finding& finding, const BufferText& text, PositionEncoding encoding)
{
    const int nLine = LineIndex(finding);
    const std::string strLine = text.GbkLine(nLine);
    const std::size_t nLineStart = text.GbkOfPlace(nLine, 0);
    std::size_t nBegin = 0;
    std::size_t nEnd = strLine.size();
    const std::size_t nColumn = finding.nColumn > 0 ? static_cast<std::size_t>(finding.nColumn - 1) : 0;
    // Columns count from 1, so column 5 starts at byte 4 of the GBK line. With no column, or one
    // past the end of the line, the range stays the whole line.
    if (finding.nLine > 0 && finding.nColumn > 0 && nColumn < strLine.size()) {
        nBegin = nColumn;
        // A character GBK lacks stands alone (its "?" in the GBK bytes).
        nEnd = std::string(finding.pRule->pszCode) == "VL106" ? nColumn + 1 : TokenEnd(strLine, nColumn);
    }
    // The places in the line become offsets in the whole GBK text before they are converted, since
    // Utf8OfGbk is given offsets of the text and not of a line.
    return RangeJson(text, text.Utf8OfGbk(nLineStart + nBegin), text.Utf8OfGbk(nLineStart + nEnd),
                     encoding);
}

json FixEdits(const Fix& fix, const BufferText& text, PositionEncoding encoding)
{
    // All ranges are computed against the same unchanged text, as the protocol expects of a list
    // of TextEdits: no edit's range allows for the edits before it.
    json edits = json::array();
    for (const Edit& edit : fix.vecEdits)
        edits.push_back({{"range", RangeJson(text, text.Utf8OfGbk(edit.nBegin),
                                             text.Utf8OfGbk(edit.nEnd), encoding)},
                         {"newText", toolsupport::GbkToUtf8(edit.strBytes)}});
    return edits;
}

Server::Server(std::string strDocsUri) : m_strDocsUri(std::move(strDocsUri)) {}

int Server::ExitStatus() const
{
    return m_bShutdown ? 0 : 1;
}

void Server::NoteCancels(const std::vector<std::string>& vecBodies)
{
    // Only a request read before its cancel and not yet answered is cancelled.
    std::set<std::string> setWaiting;
    // Ids are compared as JSON text, so the number 5 and the string "5" remain different. For a
    // batch of a hover with id 5 and then a cancel of 5, the id is marked and Handle answers the
    // hover with kRequestCancelled. A cancel that comes ahead of its request in the batch finds
    // nothing waiting and is ignored. Bodies that do not parse are skipped here; Handle reports
    // them.
    for (const std::string& strBody : vecBodies) {
        const json message = json::parse(strBody, nullptr, false);
        if (!message.is_object() || !message.contains("method") || !message["method"].is_string())
            continue;
        if (message.contains("id"))
            setWaiting.insert(message["id"].dump());
        else if (message["method"] == "$/cancelRequest" && message.contains("params") &&
                 message["params"].is_object() && message["params"].contains("id") &&
                 setWaiting.count(message["params"]["id"].dump()) > 0)
            m_setCancelled.insert(message["params"]["id"].dump());
    }
}

std::vector<std::string> Server::Handle(const std::string& strBody)
{
    std::vector<std::string> vecOut;
    const json message = json::parse(strBody, nullptr, false);
    if (message.is_discarded()) {
        vecOut.push_back(ErrorBody(nullptr, kParseError, "the message is not JSON"));
        return vecOut;
    }
    // An id counts only when it is an integer or a string. An id of another type, null included,
    // makes the message invalid below instead of turning it into a notification.
    const bool bHasId = message.is_object() && message.contains("id") &&
                        (message["id"].is_number_integer() || message["id"].is_string());
    const json id = bHasId ? message["id"] : json(nullptr);
    // The object test must come first, because value() throws on anything but an object. A missing
    // "jsonrpc" reads as null and so fails the comparison too.
    if (!message.is_object() || message.value("jsonrpc", json()) != "2.0" ||
        (message.contains("id") && !bHasId) ||
        (message.contains("method") && !message["method"].is_string())) {
        vecOut.push_back(ErrorBody(id, kInvalidRequest, "not a JSON-RPC 2.0 request or notification"));
        return vecOut;
    }
    if (!message.contains("method"))
        return vecOut;   // a response: the server sends no requests
    const std::string strMethod = message["method"].get<std::string>();
    const json params = message.contains("params") ? message["params"] : json(nullptr);
    // Without an id there is nothing to answer, so errors of a notification never become JSON-RPC
    // error responses.
    if (!bHasId) {
        Notification(strMethod, params, vecOut);
        return vecOut;
    }
    // Erasing tests and clears the mark in one step, so a later request that reuses the id is not
    // cancelled by mistake.
    if (m_setCancelled.erase(id.dump()) > 0) {
        vecOut.push_back(ErrorBody(id, kRequestCancelled, "the request was cancelled"));
        return vecOut;
    }
    if (!m_bInitialized && strMethod != "initialize") {
        vecOut.push_back(ErrorBody(id, kServerNotInitialized, "initialize comes first"));
        return vecOut;
    }
    // After shutdown every request that gets this far is refused, a second shutdown included. The
    // exit notification has no id and has already been handled above.
    if (m_bShutdown) {
        vecOut.push_back(ErrorBody(id, kInvalidRequest, "the server is shut down: only exit follows"));
        return vecOut;
    }
    // UnknownMethod and ParamsError do not derive from std::exception and need handlers of their
    // own. json::exception does derive from it, so its handler must stand before the general one;
    // otherwise wrongly typed params would be reported as an internal error.
    try {
        vecOut.push_back(ResultBody(id, Request(strMethod, params)));
    } catch (const UnknownMethod& e) {
        vecOut.push_back(ErrorBody(id, kMethodNotFound, "no such method: " + e.strMethod));
    } catch (const ParamsError& e) {
        vecOut.push_back(ErrorBody(id, kInvalidParams, e.strWhat));
    } catch (const json::exception& e) {
        vecOut.push_back(ErrorBody(id, kInvalidParams, std::string("params: ") + e.what()));
    } catch (const std::exception& e) {
        vecOut.push_back(ErrorBody(id, kInternalError, e.what()));
    }
    return vecOut;
}

json Server::Request(const std::string& strMethod, const json& params)
{
    if (strMethod == "initialize") {
        if (m_bInitialized)
            throw ParamsError{"initialize was received already"};
        return Initialize(params);
    }
    if (strMethod == "shutdown") {
        // From here on Handle refuses requests and Notification drops everything but exit. The
        // null returned is still sent as the result, since a request must be answered.
        m_bShutdown = true;
        return nullptr;
    }
    if (strMethod == "textDocument/hover")
        return Hover(params);
    if (strMethod == "textDocument/definition")
        return Definition(params);
    if (strMethod == "textDocument/codeAction")
        return CodeActions(params);
    if (strMethod == "textDocument/documentSymbol")
        return Symbols(params);
    if (strMethod == "textDocument/completion")
        return Completion(params);
    throw UnknownMethod{strMethod};
}

json Server::Initialize(const json& params)
{
    if (!params.is_object())
        throw ParamsError{"initialize takes an object"};
    // Points into params and stays null unless the whole path to an array of encodings is there.
    // Parts that are absent or of another type are not errors; they leave the default in force.
    const json* pEncodings = nullptr;
    if (params.contains("capabilities") && params["capabilities"].is_object()) {
        const json& caps = params["capabilities"];
        if (caps.contains("general") && caps["general"].is_object() &&
            caps["general"].contains("positionEncodings") && caps["general"]["positionEncodings"].is_array())
            pEncodings = &caps["general"]["positionEncodings"];
    }
    // UTF-16 is the protocol's default. UTF-8 is taken wherever it stands in the editor's list, so
    // ["utf-16", "utf-8"] also gives UTF-8. The choice is sent back below, and all later positions
    // depend on it.
    m_encoding = PositionEncoding::Utf16;
    if (pEncodings != nullptr)
        for (const json& encoding : *pEncodings)
            if (encoding == "utf-8")
                m_encoding = PositionEncoding::Utf8;
    // Set only after the params were accepted, so an initialize refused for its params can be sent
    // again.
    m_bInitialized = true;
    json codes = json::array();
    return json{
        {"capabilities",
         {{"positionEncoding", m_encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync",
           {{"openClose", true}, {"change", kSyncIncremental}, {"save", {{"includeText", false}}}}},
          {"hoverProvider", true},
          {"definitionProvider", true},
          {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
          {"documentSymbolProvider", true},
          {"completionProvider", {{"triggerCharacters", {"[", " ", ","}}}}}},
        {"serverInfo", {{"name", "vel_checker"}, {"version", VELLOGIC_VERSION_STRING}}}};
}

const FileState* Server::Document(const json& params, FileKey& key)
{
    // Malformed params throw, while a well-formed URI that names no data file, or one that is not
    // open, gives null. Callers may therefore treat null as "nothing to do". key can be used when
    // the result is not null.
    if (!params.is_object() || !params.contains("textDocument") || !params["textDocument"].is_object() ||
        !params["textDocument"].contains("uri") || !params["textDocument"]["uri"].is_string())
        throw ParamsError{"textDocument.uri is missing"};
    if (!FileOfUri(params["textDocument"]["uri"].get<std::string>(), key))
        return nullptr;
    const FileState* pFile = m_workspace.Find(key);
    return pFile != nullptr && pFile->bOpen ? pFile : nullptr;
}

// The new text of a buffer after the changes of a didChange (ranges in the buffer's encoding).
static std::string AppliedChanges(const BufferText& before, const json& changes, PositionEncoding encoding)
{
    // The changes are made on a copy. If one of them is malformed and throws, the workspace has
    // not been touched and keeps its text.
    std::string strText = before.Utf8();
    bool bFirst = true;
    for (const json& change : changes) {
        if (!change.is_object() || !change.contains("text") || !change["text"].is_string())
            throw ParamsError{"contentChanges: each needs a text"};
        if (!change.contains("range")) {
            strText = change["text"].get<std::string>();
            continue;
        }
        const json& range = change["range"];
        const Position start{range.at("start").at("line").get<int>(), range.at("start").at("character").get<int>()};
        const Position end{range.at("end").at("line").get<int>(), range.at("end").at("character").get<int>()};
        // The first change's places are the buffer's; a later one's those of the text before it.
        std::size_t nBegin = 0;
        std::size_t nEnd = 0;
        // Places shift with each edit: after "x" is inserted at the start of "abc", character 1 of
        // the next change is the "a". The text is therefore indexed again for a later change,
        // while the first can use the index the buffer already has.
        if (bFirst) {
            nBegin = before.Utf8Of(start, encoding);
            // The end is held at or after the start, since nEnd - nBegin is unsigned and would
            // wrap for a reversed range.
            nEnd = std::max(nBegin, before.Utf8Of(end, encoding));
        } else {
            const BufferText current(strText);
            nBegin = current.Utf8Of(start, encoding);
            nEnd = std::max(nBegin, current.Utf8Of(end, encoding));
        }
        bFirst = false;
        strText.replace(nBegin, nEnd - nBegin, change["text"].get<std::string>());
    }
    return strText;
}

void Server::Notification(const std::string& strMethod, const json& params, std::vector<std::string>& vecOut)
{
    // Checked before the lifecycle test, so exit works in any state, even when initialize never
    // came. ExitStatus then tells an orderly end from an abrupt one.
    if (strMethod == "exit") {
        m_bExited = true;
        return;
    }
    if (!m_bInitialized || m_bShutdown)
        return;   // notifications before initialize are dropped
    // Fields are read with at(), which throws a json::exception when one is missing or params is
    // no object. The handlers below then drop the notification.
    try {
        if (strMethod == "textDocument/didOpen") {
            const json& doc = params.at("textDocument");
            FileKey key;
            if (FileOfUri(doc.at("uri").get<std::string>(), key))
                Publish(m_workspace.Open(key, doc.at("uri").get<std::string>(),
                                         doc.value("version", 0), doc.at("text").get<std::string>()),
                        vecOut);
        } else if (strMethod == "textDocument/didChange") {
            FileKey key;
            const FileState* pFile = Document(params, key);
            if (pFile != nullptr) {
                // The new text is complete before Change is called, because it is built from the
                // text that pFile still holds.
                const std::string strText =
                    AppliedChanges(*pFile->pText, params.at("contentChanges"), m_encoding);
                Publish(m_workspace.Change(key, params["textDocument"].value("version", 0), strText), vecOut);
            }
        } else if (strMethod == "textDocument/didSave") {
            FileKey key;
            if (Document(params, key) != nullptr)
                Publish(m_workspace.Save(key), vecOut);
        } else if (strMethod == "textDocument/didClose") {
            FileKey key;
            const FileState* pFile = Document(params, key);
            if (pFile != nullptr) {
                // The URI is copied before Close, as pFile points at workspace state that Close
                // updates. Publish skips files that are not open, so the closed file needs its own
                // empty list.
                const std::string strUri = pFile->strUri;
                Publish(m_workspace.Close(key), vecOut);
                // A closed file's findings leave the editor's list with it.
                vecOut.push_back(NotificationBody("textDocument/publishDiagnostics",
                                                  {{"uri", strUri}, {"diagnostics", json::array()}}));
            }
        }
        // Any other notification ($/cancelRequest included, handled ahead) needs nothing.
    } catch (const ParamsError&) {
        // A notification has no answer: a malformed one changes nothing.
    } catch (const json::exception&) {
    } catch (const std::exception& e) {
        // A check that could not run (no scratch folder, say): the editor's log says why.
        vecOut.push_back(NotificationBody("window/logMessage",
                                          {{"type", 1}, {"message", std::string("vel_checker: ") + e.what()}}));
    }
}

void Server::Publish(const std::vector<FileKey>& vecFiles, std::vector<std::string>& vecOut)
{
    for (const FileKey& key : vecFiles) {
        const FileState* pFile = m_workspace.Find(key);
        if (pFile == nullptr || !pFile->bOpen)
            continue;   // an editor lists the findings of its open files
        // The version tells the editor which state of the text the findings belong to, so it can
        // discard those that an edit has overtaken.
        json params = {{"uri", pFile->strUri}, {"version", pFile->nVersion}, {"diagnostics", Diagnostics(key)}};
        vecOut.push_back(NotificationBody("textDocument/publishDiagnostics", params));
    }
}

json Server::Diagnostics(const FileKey& key)
{
    const FileState& file = m_workspace.Get(key);
    const BufferText& text = *file.pText;
    const std::string strUri = file.bOpen ? file.strUri : UriOfFile(key);
    json diagnostics = json::array();
    // Shared by all CountingPlace calls of this run, so the lines are split at most once. It is
    // local, so lines of an older text are not carried over to the next run.
    std::shared_ptr<const SourceText> pLines;
    // The places of each cause, so that listing them stays linear.
    std::map<std::size_t, std::vector<std::size_t>> mapCauses;
    for (std::size_t i = 0; i < file.vecFindings.size(); ++i) {
        std::vector<std::size_t>& vecPlaces = mapCauses[file.vecFindings[i].nCause];
        // Keeps up to kMaxRelated + 1 places, nine, because one of them may be the finding itself.
        // With 20 findings of one cause, places 0 to 8 are kept: finding 3 lists the other eight,
        // and finding 15 lists 0 to 7.
        if (vecPlaces.size() <= kMaxRelated)
            vecPlaces.push_back(i);
    }
    for (std::size_t i = 0; i < file.vecFindings.size(); ++i) {
        const Finding& finding = file.vecFindings[i];
        // The protocol numbers severities from 1 for an error and 2 for a warning, so anything
        // that is not an Error is shown as a warning.
        json diagnostic = {
            {"range", FindingRange(finding, text, m_encoding)},
            {"severity", finding.severity == Severity::Error ? 1 : 2},
            {"code", finding.pRule->pszCode},
            {"codeDescription", {{"href", m_strDocsUri + "#" + RuleAnchor(*finding.pRule)}}},
            {"source", "vel_checker"},
            {"message", FullText(finding)}};
        json related = json::array();
        // The place that counts goes in first and takes one of the kMaxRelated entries, so it is
        // not crowded out; at most seven places of the same cause then follow.
        const json counts = CountingPlace(key, finding, pLines);
        if (!counts.is_null())
            related.push_back(counts);
        for (std::size_t k : mapCauses[finding.nCause]) {
            const Finding& other = file.vecFindings[k];
            if (k != i && related.size() < kMaxRelated)
                related.push_back({{"location", {{"uri", strUri}, {"range", FindingRange(other, text, m_encoding)}}},
                                   {"message", "the same cause"}});
        }
        if (!related.empty())
            diagnostic["relatedInformation"] = related;
        diagnostics.push_back(std::move(diagnostic));
    }
    return diagnostics;
}

} // namespace checker::lsp
