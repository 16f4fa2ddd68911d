// The checker's language server on arbitrary input: the framing and the
// message handling, through checker::lsp::RunServer only. Every message the
// server writes is framed right and parses as JSON-RPC; it ends with status
// 0 or 1; nothing is written into the client folder.
//
// Input: parts separated by "\n=====\n". A first part of "raw" gives the
// rest to the server as its input bytes, frames and all. Otherwise the
// harness frames the parts after an initialize: a part that parses as JSON
// goes as it is, any other opens it as the text of a data file (the part's
// first byte picks the file) and asks every request of the file at a place
// its next bytes pick.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "tools/checker/lsp/Framing.h"
#include "tools/checker/lsp/RunServer.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kFiles[] = {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini", "ini/EffectChange.ini",
                              "ini/AniSelection.ini"};

// The input as a byte source, in pieces of the sizes the input's length picks.
class InputSource : public checker::lsp::ByteSource {
public:
    explicit InputSource(std::string strBytes) : m_strBytes(std::move(strBytes)) {}
    std::size_t Read(char* p, std::size_t nMax) override
    {
        const std::size_t nPiece = 1 + (m_strBytes.size() + m_nPos) % 97;
        const std::size_t n = std::min({nMax, nPiece, m_strBytes.size() - m_nPos});
        std::copy_n(m_strBytes.data() + m_nPos, n, p);
        m_nPos += n;
        return n;
    }

private:
    std::string m_strBytes;
    std::size_t m_nPos = 0;
};

// A request or notification, framed.
std::string Framed(const json& id, const char* pszMethod, const json& params)
{
    json message = {{"jsonrpc", "2.0"}, {"method", pszMethod}, {"params", params}};
    if (!id.is_null())
        message["id"] = id;
    return checker::lsp::FrameMessage(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The framed messages the harness makes of the parts.
std::string Conversation(const std::vector<std::string>& vecParts, const std::string& strFolder)
{
    std::string strInput = Framed(1, "initialize", {{"capabilities", json::object()}});
    int nId = 2;
    for (const std::string& strPart : vecParts) {
        if (json::accept(strPart)) {
            strInput += checker::lsp::FrameMessage(strPart);
            continue;
        }
        const unsigned char chPick = strPart.empty() ? 0 : static_cast<unsigned char>(strPart[0]);
        const std::string strUri = "file://" + strFolder + "/" + kFiles[chPick % 4];
        const json doc = {{"uri", strUri}};
        const int nLine = strPart.size() > 1 ? static_cast<unsigned char>(strPart[1]) % 16 : 0;
        const int nCharacter = strPart.size() > 2 ? static_cast<unsigned char>(strPart[2]) % 32 : 0;
        const json position = {{"line", nLine}, {"character", nCharacter}};
        const json range = {{"start", position}, {"end", {{"line", nLine + 2}, {"character", 0}}}};
        strInput += Framed(nullptr, "textDocument/didOpen",
                           {{"textDocument", {{"uri", strUri}, {"version", 1}, {"text", strPart.substr(std::min<std::size_t>(strPart.size(), 3))}}}});
        for (const char* pszMethod : {"textDocument/hover", "textDocument/definition", "textDocument/completion"})
            strInput += Framed(nId++, pszMethod, {{"textDocument", doc}, {"position", position}});
        strInput += Framed(nId++, "textDocument/documentSymbol", {{"textDocument", doc}});
        strInput += Framed(nId++, "textDocument/codeAction",
                           {{"textDocument", doc}, {"range", range}, {"context", {{"diagnostics", json::array()}}}});
        strInput += Framed(nullptr, "textDocument/didChange",
                           {{"textDocument", {{"uri", strUri}, {"version", 2}}},
                            {"contentChanges", {{{"range", range}, {"text", strPart.substr(0, 3)}}}}});
    }
    return strInput + Framed(nId, "shutdown", nullptr) + Framed(nullptr, "exit", nullptr);
}

// Stops the run: a message the server wrote is no framed JSON-RPC message.
void CheckFramed(const std::string& strFramed)
{
    const std::size_t nEnd = strFramed.find("\r\n\r\n");
    if (strFramed.compare(0, 16, "Content-Length: ") != 0 || nEnd == std::string::npos ||
        std::stoul(strFramed.substr(16, nEnd - 16)) != strFramed.size() - nEnd - 4)
        std::abort();
    const json message = json::parse(strFramed.substr(nEnd + 4), nullptr, false);
    if (!message.is_object() || message["jsonrpc"] != "2.0" ||
        !(message.contains("result") || message.contains("error") || message.contains("method")))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    fuzzsupport::FreshFolder folder;
    fuzzsupport::UseMemoryFiles();
    std::error_code ec;
    fs::remove_all("client", ec);
    fs::create_directories("client/ini", ec);
    fuzzsupport::WriteBytes("client/ini/EffectChange.ini", reinterpret_cast<const std::uint8_t*>("Fire\n"), 5);
    const std::string strFolder = fs::absolute("client").generic_string();

    std::vector<std::string> vecParts = fuzzsupport::SplitInput(pData, nSize, "\n=====\n", 16);
    std::string strInput;
    if (!vecParts.empty() && vecParts[0] == "raw") {
        for (std::size_t i = 1; i < vecParts.size(); ++i)
            strInput += (i > 1 ? "\n=====\n" : "") + vecParts[i];
    } else {
        strInput = Conversation(vecParts, strFolder);
    }
    InputSource source(strInput);
    const int nStatus = checker::lsp::RunServer(
        source, [](const std::string& strFramed) { CheckFramed(strFramed); return true; }, "file:///checks.md");
    if (nStatus != 0 && nStatus != 1)
        std::abort();
    // The server reads the client folder and never writes into it.
    std::size_t nNames = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator("client", ec)) {
        (void)entry;
        ++nNames;
    }
    if (nNames != 2)
        std::abort();
    return 0;
}
