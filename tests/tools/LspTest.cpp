// The checker's language server in-process: the buffer's positions against
// its GBK bytes (CJK text before a place included), a fix turned into the
// protocol's edits, the framing's limits, the lifecycle and its errors, and
// the findings of a buffer as the client would read it saved as GBK.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/TestSupport.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/checker/lsp/BufferText.h"
#include "tools/checker/lsp/Framing.h"
#include "tools/checker/lsp/RunServer.h"
#include "tools/checker/lsp/Server.h"
#include "tools/checker/lsp/Workspace.h"
#include "tools/common/GbkText.h"

namespace {

using checker::lsp::BufferText;
using checker::lsp::Position;
using checker::lsp::PositionEncoding;
using nlohmann::json;

// A selection file as an author edits it, version by version: lines put in
// and taken out above sections (which move them), a repeated key whose
// message names its first line, entries repeated alike, fixes, CR LF and a
// lone CR, and a final line without a line end.
const char* const kSelectionVersions[] = {
    "[@a.ani]\n[One]\nAni0=A 1 1 0 0\nani1=B 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n"
    "[Three]\nAni0=A 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n[Four]\r\nAni0=E x 1 0 0 extra\r\n",
    "[@a.ani]\n[One]\nAni0=A 1 1 0 0\nAni2=F 1 1 0 0\nani1=B 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n"
    "[Three]\nAni0=A 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n[Four]\r\nAni0=E x 1 0 0 extra\r\n",
    "; top\n[@a.ani]\n[One]\nAni0=A 1 1 0 0\nAni2=F 1 1 0 0\nani1=B 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n"
    "[Three]\nAni0=Z 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n[Four]\r\nAni0=E x 1 0 0 extra\r\n",
    "; top\n[@a.ani]\n[One]\nAni0=A 1 1 0 0\nAni2=F 1 1 0 0\nani1=B 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n"
    "[Three]\nAni0=Z 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n[Four]\r\nAni0=E x 1 0 0 extra\r"
    "[Five]\rAni0=G 1 1 0 0\n[Six]\nAni0=H 1 1 0 0",
    "[@a.ani]\n[One]\nAni0=A 1 1 0 0\nAni2=F 1 1 0 0\nani1=B 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n"
    "[Three]\nAni0=Z 1 1 0 0\n[Two]\nAni0=C 1 1 0 0\nAni0=D 1 1 0 0\n[Four]\r\nAni0=E x 1 0 0 extra\r"
    "[Five]\rAni0=G 1 1 0 0\n[Six]\nAni0=H 1 1 0 0\n",
};

// Everything a finding holds, its fixes' edits included, as one text.
std::string Shown(const checker::Finding& f)
{
    std::string str = std::string(f.pRule->pszCode) + " " + std::to_string(f.nLine) + ":" +
                      std::to_string(f.nColumn) + "/" + std::to_string(f.nColumnChars) + " cause " +
                      std::to_string(f.nCause) + " " + f.strMessage + " | " + f.strConsequence + " | " + f.strFix;
    for (const checker::Fix& fix : f.vecFixes) {
        str += " [" + fix.strTitle + (fix.bSafe ? " safe" : "");
        for (const checker::Edit& edit : fix.vecEdits)
            str += " " + std::to_string(edit.nBegin) + "-" + std::to_string(edit.nEnd) + ":" + edit.strBytes;
        str += "]";
    }
    return str;
}

// The findings of a check of the selection file's bytes, pMemo its memo or none.
std::vector<std::string> SelectionFindings(const std::string& strBytes, checker::CheckMemo* pMemo)
{
    toolsupport::InputFile input;
    input.state = toolsupport::InputState::Read;
    input.strBytes = strBytes;
    input.nSize = strBytes.size();
    checker::GivenFile given{"ini/AniSelection.ini", input, {}};
    given.pMemo = pMemo;
    std::vector<std::string> vecShown;
    for (const checker::Finding& f : checker::CheckGivenFiles("client", {given}).vecFindings)
        vecShown.push_back(Shown(f));
    return vecShown;
}

TEST(LspMemo, ACheckThatReusesTheLastOneFindsWhatAFreshCheckFinds)
{
    checker::CheckMemo memo;
    std::size_t nVersion = 0;
    for (const char* pszBytes : kSelectionVersions) {
        const std::vector<std::string> vecFresh = SelectionFindings(pszBytes, nullptr);
        EXPECT_EQ(SelectionFindings(pszBytes, &memo), vecFresh) << "version " << nVersion;
        // The same bytes again: all from the memo.
        EXPECT_EQ(SelectionFindings(pszBytes, &memo), vecFresh) << "version " << nVersion;
        EXPECT_GT(vecFresh.size(), 3u);
        ++nVersion;
    }
    // Back to the first: the memo holds only the last version.
    EXPECT_EQ(SelectionFindings(kSelectionVersions[0], &memo), SelectionFindings(kSelectionVersions[0], nullptr));
}

// "[升级]" then a key line with CJK text before its value's last field.
const char kCjkText[] = "[\xE5\x8D\x87\xE7\xBA\xA7]\r\nTitle=\xE5\x8D\x87\xE7\xBA\xA7 x\n";

TEST(LspBufferText, GbkOffsetsMapToBothEncodings)
{
    const BufferText text(kCjkText);
    ASSERT_EQ(text.Gbk(), toolsupport::Utf8ToGbk(kCjkText));
    EXPECT_TRUE(text.Unmapped().empty());
    EXPECT_EQ(text.LineCount(), 3);
    // The "x" of line 2: GBK column 12 (5 + "=" + 4 bytes of CJK + blank, 1-based 12).
    struct Case {
        PositionEncoding encoding;
        int              nCharacter;
    };
    const std::size_t nGbkX = text.GbkOfPlace(2, 12);
    ASSERT_EQ(text.Gbk()[nGbkX], 'x');
    for (const Case& c : {Case{PositionEncoding::Utf16, 9}, Case{PositionEncoding::Utf8, 13}}) {
        const Position position = text.PositionOf(text.Utf8OfGbk(nGbkX), c.encoding);
        EXPECT_EQ(position.nLine, 1);
        EXPECT_EQ(position.nCharacter, c.nCharacter);
        EXPECT_EQ(text.GbkOfUtf8(text.Utf8Of(position, c.encoding)), nGbkX);
    }
    // A UTF-16 position inside no character of the line stays on the line.
    EXPECT_EQ(text.Utf8Of(Position{0, 99}, PositionEncoding::Utf16), std::string(kCjkText).find('\r'));
    EXPECT_EQ(text.GbkLine(1), toolsupport::Utf8ToGbk("[\xE5\x8D\x87\xE7\xBA\xA7]"));
}

TEST(LspBufferText, CharactersGbkLacksBecomeOneByteEach)
{
    // U+1F600 (two UTF-16 units) and a byte that is no UTF-8.
    const BufferText text("a\xF0\x9F\x98\x80" "b\xFF" "c");
    EXPECT_EQ(text.Gbk(), "a?b?c");
    ASSERT_EQ(text.Unmapped().size(), 2u);
    EXPECT_EQ(text.Unmapped()[0].nOffset, 1u);
    EXPECT_EQ(text.Unmapped()[0].nGbk, 1u);
    EXPECT_EQ(text.PositionOf(text.Utf8OfGbk(2), PositionEncoding::Utf16).nCharacter, 3);
    EXPECT_EQ(text.PositionOf(text.Utf8OfGbk(2), PositionEncoding::Utf8).nCharacter, 5);
}

TEST(LspFix, EditsAfterCjkTextLandOnTheBufferPositions)
{
    const BufferText text(kCjkText);
    const std::string strGbk = text.Gbk();
    // Built by hand: rename the key and replace the "x" after the CJK value.
    checker::Fix fix;
    fix.bSafe = true;
    fix.strTitle = "mend";
    const std::size_t nKey = strGbk.find("Title");
    const std::size_t nX = strGbk.find(" x") + 1;
    fix.vecEdits.push_back(checker::Edit{nKey, nKey + 5, "TITLE"});
    fix.vecEdits.push_back(checker::Edit{nX, nX + 1, toolsupport::Utf8ToGbk("\xE5\x8D\x87")});
    for (PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
        const json edits = checker::lsp::FixEdits(fix, text, encoding);
        ASSERT_EQ(edits.size(), 2u);
        EXPECT_EQ(edits[0]["range"]["start"], json({{"line", 1}, {"character", 0}}));
        EXPECT_EQ(edits[0]["range"]["end"], json({{"line", 1}, {"character", 5}}));
        EXPECT_EQ(edits[0]["newText"], "TITLE");
        const int nX8 = encoding == PositionEncoding::Utf8 ? 13 : 9;
        EXPECT_EQ(edits[1]["range"]["start"], json({{"line", 1}, {"character", nX8}}));
        EXPECT_EQ(edits[1]["range"]["end"], json({{"line", 1}, {"character", nX8 + 1}}));
        EXPECT_EQ(edits[1]["newText"], "\xE5\x8D\x87");
    }
}

TEST(LspUri, DataFilesOfFileUris)
{
    struct Case {
        const char* pszUri;
        bool        bDataFile;
        const char* pszFolder;
        const char* pszFile;
    };
    const Case aCases[] = {
        {"file:///c/my%20client/ini/AniSelection.ini", true, "/c/my client", "ini/AniSelection.ini"},
        {"file://localhost/c/%E5%8D%87/ini/EffectChange.ini", true, "/c/\xE5\x8D\x87", "ini/EffectChange.ini"},
        {"file:///c/ini/notes.ini", false, "", ""},
        {"file://server/c/ini/EffectChange.ini", false, "", ""},
        {"file:///c/ini/EffectChange.ini?x", false, "", ""},
        {"file:///c/%2/ini/EffectChange.ini", false, "", ""},
        {"file:///c/%00/ini/EffectChange.ini", false, "", ""},
        {"untitled:ini/EffectChange.ini", false, "", ""},
        {"file:///ini/EffectChange.ini", false, "", ""},
    };
    for (const Case& c : aCases) {
        checker::lsp::FileKey key;
        ASSERT_EQ(checker::lsp::FileOfUri(c.pszUri, key), c.bDataFile) << c.pszUri;
        if (c.bDataFile) {
            EXPECT_EQ(key.strFolder, c.pszFolder);
            EXPECT_EQ(key.strFile, c.pszFile);
            // And back: the URI the server names the file by reads as the same file.
            checker::lsp::FileKey again;
            ASSERT_TRUE(checker::lsp::FileOfUri(checker::lsp::UriOfFile(key), again));
            EXPECT_EQ(again.strFolder, key.strFolder);
        }
    }
}

// Gives its bytes a few at a time, as a pipe may.
class ChunkSource : public checker::lsp::ByteSource {
public:
    ChunkSource(std::string strBytes, std::size_t nChunk) : m_strBytes(std::move(strBytes)), m_nChunk(nChunk) {}
    std::size_t Read(char* p, std::size_t nMax) override
    {
        const std::size_t n = std::min({nMax, m_nChunk, m_strBytes.size() - m_nPos});
        std::copy_n(m_strBytes.data() + m_nPos, n, p);
        m_nPos += n;
        return n;
    }

private:
    std::string m_strBytes;
    std::size_t m_nChunk;
    std::size_t m_nPos = 0;
};

TEST(LspFraming, MessagesAndBrokenFrames)
{
    using checker::lsp::ReadOutcome;
    struct Case {
        const char*              pszName;
        std::string              strInput;
        std::vector<std::string> vecBodies;   // read in order before the outcome
        ReadOutcome              outcome;
    };
    const std::string strLong(checker::lsp::kMaxHeaderBytes + 10, 'x');
    const std::vector<Case> vecCases = {
        {"two messages, other fields", "Content-Length: 2\r\n\r\n{}content-length:3\r\nContent-Type: x\r\n\r\n[1]",
         {"{}", "[1]"}, ReadOutcome::End},
        {"no length", "Content-Type: x\r\n\r\n{}", {}, ReadOutcome::BadHeader},
        {"length no number", "Content-Length: 2x\r\n\r\n{}", {}, ReadOutcome::BadHeader},
        {"length past the limit", "Content-Length: 99999999999999999999\r\n\r\n", {}, ReadOutcome::TooLong},
        {"header without end", strLong, {}, ReadOutcome::BadHeader},
        {"cut in the body", "Content-Length: 10\r\n\r\n{}", {}, ReadOutcome::Cut},
        {"cut in the header", "Content-Length: 2\r\n", {}, ReadOutcome::Cut},
        {"nothing", "", {}, ReadOutcome::End},
    };
    for (const Case& c : vecCases) {
        for (std::size_t nChunk : {std::size_t(1), std::size_t(4096)}) {
            ChunkSource source(c.strInput, nChunk);
            checker::lsp::MessageReader reader(source);
            std::string strBody;
            for (const std::string& strExpected : c.vecBodies) {
                ASSERT_EQ(reader.Next(strBody), ReadOutcome::Message) << c.pszName;
                EXPECT_EQ(strBody, strExpected) << c.pszName;
            }
            EXPECT_EQ(reader.Next(strBody), c.outcome) << c.pszName << ", chunk " << nChunk;
        }
    }
}

// A request's or notification's body.
std::string Message(const json& id, const std::string& strMethod, const json& params = json::object())
{
    json message = {{"jsonrpc", "2.0"}, {"method", strMethod}, {"params", params}};
    if (!id.is_null())
        message["id"] = id;
    return message.dump();
}

// The error code of a response body, or 0 when it is none.
int ErrorOf(const std::string& strBody)
{
    const json response = json::parse(strBody);
    return response.contains("error") ? response["error"]["code"].get<int>() : 0;
}

TEST(LspServer, LifecycleAndErrors)
{
    checker::lsp::Server server("file:///checks.md");
    // Before initialize: an error for a request, a notification dropped.
    EXPECT_EQ(ErrorOf(server.Handle(Message(1, "textDocument/hover"))[0]), checker::lsp::kServerNotInitialized);
    EXPECT_TRUE(server.Handle(Message(nullptr, "textDocument/didOpen")).empty());
    EXPECT_EQ(ErrorOf(server.Handle("{not json")[0]), checker::lsp::kParseError);
    EXPECT_EQ(ErrorOf(server.Handle("[1,2]")[0]), checker::lsp::kInvalidRequest);
    EXPECT_EQ(ErrorOf(server.Handle(Message(2, "initialize", 5))[0]), checker::lsp::kInvalidParams);
    const json init = json::parse(server.Handle(Message(3, "initialize",
        {{"capabilities", {{"general", {{"positionEncodings", {"utf-16", "utf-8"}}}}}}}))[0]);
    EXPECT_EQ(init["result"]["capabilities"]["positionEncoding"], "utf-8");
    EXPECT_EQ(ErrorOf(server.Handle(Message(4, "initialize", json::object()))[0]), checker::lsp::kInvalidParams);
    EXPECT_EQ(ErrorOf(server.Handle(Message(5, "no/such/method"))[0]), checker::lsp::kMethodNotFound);
    EXPECT_TRUE(server.Handle(Message(nullptr, "no/such/notification")).empty());
    for (const json& params : {json::object(), json{{"textDocument", {{"uri", 7}}}},
                               json{{"textDocument", {{"uri", "file:///x/ini/EffectChange.ini"}}}}})
        EXPECT_EQ(ErrorOf(server.Handle(Message(6, "textDocument/hover", params))[0]),
                  checker::lsp::kInvalidParams) << params.dump();
    // Another file than the four gets nothing.
    const json hover = json::parse(server.Handle(Message(7, "textDocument/hover",
        {{"textDocument", {{"uri", "file:///x/notes.txt"}}}, {"position", {{"line", 0}, {"character", 0}}}}))[0]);
    EXPECT_TRUE(hover["result"].is_null());
    EXPECT_EQ(ErrorOf(server.Handle(Message(8, "shutdown"))[0]), 0);
    EXPECT_EQ(ErrorOf(server.Handle(Message(9, "textDocument/hover"))[0]), checker::lsp::kInvalidRequest);
    EXPECT_FALSE(server.Exited());
    server.Handle(Message(nullptr, "exit"));
    EXPECT_TRUE(server.Exited());
    EXPECT_EQ(server.ExitStatus(), 0);

    checker::lsp::Server abrupt("");
    abrupt.Handle(Message(nullptr, "exit"));
    EXPECT_EQ(abrupt.ExitStatus(), 1);
}

// The bodies the server wrote for the input, framed.
std::vector<json> Serve(const std::string& strInput, int& nStatus)
{
    ChunkSource source(strInput, 1 << 20);
    std::vector<json> vecOut;
    nStatus = checker::lsp::RunServer(
        source,
        [&vecOut](const std::string& strFramed) {
            vecOut.push_back(json::parse(strFramed.substr(strFramed.find("\r\n\r\n") + 4)));
            return true;
        },
        "");
    return vecOut;
}

TEST(LspServer, CancelledRequestAndEndOfInput)
{
    using checker::lsp::FrameMessage;
    const std::string strInit = FrameMessage(Message(1, "initialize", json::object()));
    const std::string strSymbols =
        FrameMessage(Message(2, "textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///x/y"}}}}));
    int nStatus = 0;
    // Read together, the cancel reaches the request before it is answered.
    std::vector<json> vecOut =
        Serve(strInit + strSymbols + FrameMessage(Message(nullptr, "$/cancelRequest", {{"id", 2}})) +
                  FrameMessage(Message(3, "shutdown")) + FrameMessage(Message(nullptr, "exit")),
              nStatus);
    ASSERT_EQ(vecOut.size(), 3u);
    EXPECT_EQ(vecOut[1]["id"], 2);
    EXPECT_EQ(vecOut[1]["error"]["code"], checker::lsp::kRequestCancelled);
    EXPECT_EQ(nStatus, 0);
    // The input ends: status 1, whatever was pending.
    vecOut = Serve(strInit + strSymbols, nStatus);
    EXPECT_EQ(vecOut.size(), 2u);
    EXPECT_EQ(nStatus, 1);
    vecOut = Serve(strInit + "Content-Length: 5\r\n\r\n{", nStatus);
    EXPECT_EQ(nStatus, 1);
}

// A server with a client folder below the working directory, one file open.
class LspFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strFolder = std::filesystem::current_path().generic_string() + "/client";
        testsupport::WriteFile("client/ini/My3DEffect1024.ini", "[Fire]\nTitle=Fire01\n");
        testsupport::WriteFile("client/ini/My3DEffect800.ini", "[Fire]\nTitle=Fire01_s\nOffsetY=-3\n");
        testsupport::WriteFile("client/ini/EffectChange.ini", "Fire\n");
        testsupport::WriteFile("client/ini/AniSelection.ini", "[@a.ani]\n[One]\nAni0=A 1 1 0 0\n");
        Handle(Message(1, "initialize", json::object()));
    }

    // The server's answers, and the diagnostics of the last publication kept.
    std::vector<json> Handle(const std::string& strBody)
    {
        std::vector<json> vecOut;
        for (const std::string& str : m_server.Handle(strBody)) {
            vecOut.push_back(json::parse(str));
            if (vecOut.back().value("method", "") == "textDocument/publishDiagnostics")
                m_diagnostics = vecOut.back()["params"]["diagnostics"];
        }
        return vecOut;
    }

    std::string Uri(const std::string& strFile) const
    {
        return checker::lsp::UriOfFile(checker::lsp::FileKey{m_strFolder, strFile});
    }

    // Opens a file with a text of the editor's own.
    void Open(const std::string& strFile, const std::string& strUtf8)
    {
        Handle(Message(nullptr, "textDocument/didOpen",
                       {{"textDocument", {{"uri", Uri(strFile)}, {"version", 1}, {"languageId", "ini"},
                                          {"text", strUtf8}}}}));
    }

    // The codes of the last diagnostics, in order.
    std::vector<std::string> Codes() const
    {
        std::vector<std::string> vec;
        for (const json& d : m_diagnostics)
            vec.push_back(d["code"]);
        return vec;
    }

    std::string                m_strFolder;
    checker::lsp::Server       m_server{"file:///docs/checks.md"};
    json                       m_diagnostics;
};

TEST_F(LspFolder, BufferFindingsAtTheirUtf16Places)
{
    // A character GBK lacks after CJK text, an unknown key, and a header
    // with text after it whose range ends after its CJK name.
    Open("ini/My3DEffect1024.ini",
         "[Fire]\nTitle=\xE5\x8D\x87\xE7\xBA\xA7 \xF0\x9F\x98\x80x\nTitel=1\n[\xE5\x8D\x87] x\n");
    ASSERT_EQ(Codes(), (std::vector<std::string>{"VL106", "VL303", "VL206"}));
    const json& emoji = m_diagnostics[0];
    EXPECT_EQ(emoji["range"]["start"], json({{"line", 1}, {"character", 9}}));
    EXPECT_EQ(emoji["range"]["end"], json({{"line", 1}, {"character", 11}}));
    EXPECT_EQ(emoji["codeDescription"]["href"], "file:///docs/checks.md#vl106-not-in-gbk");
    EXPECT_EQ(m_diagnostics[1]["range"]["start"], json({{"line", 2}, {"character", 0}}));
    EXPECT_EQ(m_diagnostics[1]["range"]["end"], json({{"line", 2}, {"character", 5}}));
    EXPECT_EQ(m_diagnostics[1]["source"], "vel_checker");
    EXPECT_EQ(m_diagnostics[2]["range"]["end"], json({{"line", 3}, {"character", 3}}));
}

TEST_F(LspFolder, SavedBytesFindingsComeFromDisk)
{
    // On disk: a byte-order mark and a zero byte; the buffer holds neither.
    testsupport::WriteFile("client/ini/EffectChange.ini", std::string("\xEF\xBB\xBF" "Fire\nIce\0x\n", 13));
    // ("Ice" is near the tables' "Fire", as the command line says too.)
    Open("ini/EffectChange.ini", "Fire\nIce \n");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"VL105", "VL404", "VL402", "VL202"}));
    testsupport::WriteFile("client/ini/EffectChange.ini", "Fire\nIce \n");
    Handle(Message(nullptr, "textDocument/didSave", {{"textDocument", {{"uri", Uri("ini/EffectChange.ini")}}}}));
    EXPECT_EQ(Codes(), (std::vector<std::string>{"VL404", "VL402"}));
}

TEST_F(LspFolder, SuppressActionsSilenceTheFinding)
{
    const std::string strUri = Uri("ini/My3DEffect800.ini");
    std::string strText = "[Fire]\r\n; vl-disable-next-line VL305\r\nTitel=1\r\nOffsetY=\r\n";
    Open("ini/My3DEffect800.ini", strText);
    // The suppression names VL305 but the next line has none: unused, and the unknown key.
    ASSERT_EQ(Codes(), (std::vector<std::string>{"VL901", "VL303", "VL305"}));
    const json actions = Handle(Message(5, "textDocument/codeAction",
        {{"textDocument", {{"uri", strUri}}},
         {"range", {{"start", {{"line", 2}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}},
         {"context", {{"diagnostics", json::array()}}}}))[0]["result"];
    // The checker's own fix first (the near key, a guess: not preferred), then the suppressions.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_NE(actions[0]["title"].get<std::string>().find("\"Title\""), std::string::npos);
    EXPECT_FALSE(actions[0].contains("isPreferred"));
    EXPECT_EQ(actions[0]["edit"]["changes"][strUri][0]["newText"], "Title");
    EXPECT_EQ(actions[1]["title"], "suppress VL303 on this line");
    EXPECT_EQ(actions[2]["title"], "suppress VL303 for this file");
    // The line action extends the comment above; the file action adds one on top.
    const json lineEdit = actions[1]["edit"]["changes"][strUri][0];
    EXPECT_EQ(lineEdit["range"]["start"], json({{"line", 1}, {"character", 28}}));
    EXPECT_EQ(lineEdit["newText"], " VL303");
    EXPECT_EQ(actions[2]["edit"]["changes"][strUri][0]["newText"], "; vl-disable-file VL303\r\n");
    strText.insert(strText.find("\r\nTitel"), " VL303");
    Handle(Message(nullptr, "textDocument/didChange",
                   {{"textDocument", {{"uri", strUri}, {"version", 2}}},
                    {"contentChanges", {{{"text", strText}}}}}));
    EXPECT_EQ(Codes(), (std::vector<std::string>{"VL901", "VL305"}));
    // An incremental change: "OffsetY=" gets its value, VL305 goes.
    Handle(Message(nullptr, "textDocument/didChange",
                   {{"textDocument", {{"uri", strUri}, {"version", 3}}},
                    {"contentChanges", {{{"range", {{"start", {{"line", 3}, {"character", 8}}},
                                                     {"end", {{"line", 3}, {"character", 8}}}}},
                                         {"text", "4"}}}}}));
    EXPECT_EQ(Codes(), (std::vector<std::string>{"VL901"}));
}

TEST_F(LspFolder, TheChangeListsNamesAreLookedUpInTheTablesAsTheyAreNow)
{
    // A name near one of the tables' on disk: the command line's finding, in the editor too.
    Open("ini/EffectChange.ini", "Fira\n");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"VL404"}));
    // A table's buffer that holds the name: the change list is published again, clean.
    const std::string strList = Uri("ini/EffectChange.ini");
    // The change list's diagnostics that a message to the server brings.
    auto listed = [&](const std::string& strBody) {
        json diagnostics;
        for (const json& out : Handle(strBody))
            if (out.value("method", "") == "textDocument/publishDiagnostics" && out["params"]["uri"] == strList)
                diagnostics = out["params"]["diagnostics"];
        return diagnostics;
    };
    const std::string strTable = Uri("ini/My3DEffect1024.ini");
    EXPECT_EQ(listed(Message(nullptr, "textDocument/didOpen",
                             {{"textDocument", {{"uri", strTable}, {"version", 1}, {"languageId", "ini"},
                                                {"text", "[Fira]\nTitle=Fire01\n"}}}})),
              json::array());
    // And back: the near name found before holds again.
    const json back = listed(Message(nullptr, "textDocument/didChange",
                                     {{"textDocument", {{"uri", strTable}, {"version", 2}}},
                                      {"contentChanges", {{{"text", "[Fire]\nTitle=Fire01\n"}}}}}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]["code"], "VL404");
}

TEST_F(LspFolder, DiagnosticsAfterEditsAreThoseOfAFreshServer)
{
    const std::string strUri = Uri("ini/AniSelection.ini");
    Open("ini/AniSelection.ini", kSelectionVersions[0]);
    int nVersion = 1;
    for (const char* pszText : kSelectionVersions) {
        Handle(Message(nullptr, "textDocument/didChange",
                       {{"textDocument", {{"uri", strUri}, {"version", ++nVersion}}},
                        {"contentChanges", {{{"text", pszText}}}}}));
        // One line typed at the top, then taken out again: every section moves and comes back.
        for (const char* pszTyped : {"x\n", ""})
            Handle(Message(nullptr, "textDocument/didChange",
                           {{"textDocument", {{"uri", strUri}, {"version", ++nVersion}}},
                            {"contentChanges", {{{"range", {{"start", {{"line", 0}, {"character", 0}}},
                                                             {"end", {{"line", *pszTyped ? 0 : 1}, {"character", 0}}}}},
                                                  {"text", pszTyped}}}}}));
        const json edited = m_diagnostics;
        checker::lsp::Server fresh("file:///docs/checks.md");
        fresh.Handle(Message(1, "initialize", json::object()));
        const std::vector<std::string> vecOut = fresh.Handle(
            Message(nullptr, "textDocument/didOpen",
                    {{"textDocument", {{"uri", strUri}, {"version", 1}, {"languageId", "ini"}, {"text", pszText}}}}));
        ASSERT_FALSE(vecOut.empty());
        EXPECT_EQ(edited, json::parse(vecOut.back())["params"]["diagnostics"]) << pszText;
        EXPECT_GT(edited.size(), 3u);
    }
}

TEST_F(LspFolder, HoverDefinitionSymbolsCompletion)
{
    const std::string strUri = Uri("ini/EffectChange.ini");
    Open("ini/EffectChange.ini", "Fire\n");
    auto at = [&](const char* pszMethod, const std::string& strFileUri, int nLine, int nCharacter) {
        return Handle(Message(9, pszMethod, {{"textDocument", {{"uri", strFileUri}}},
                                              {"position", {{"line", nLine}, {"character", nCharacter}}}}))[0]["result"];
    };
    // The change list's name: what each mode's table holds for it.
    const std::string strHover = at("textDocument/hover", strUri, 0, 1)["contents"]["value"];
    EXPECT_NE(strHover.find("`Fire01` (line 1)"), std::string::npos) << strHover;
    EXPECT_NE(strHover.find("| 2 (800) | My3DEffect800.ini | `Fire01_s` (line 1) | 0, -3, 0 |"), std::string::npos)
        << strHover;
    // Its sections in both effect tables.
    const json definition = at("textDocument/definition", strUri, 0, 1);
    ASSERT_EQ(definition.size(), 2u);
    EXPECT_EQ(definition[0]["uri"], Uri("ini/My3DEffect1024.ini"));
    EXPECT_EQ(definition[1]["uri"], Uri("ini/My3DEffect800.ini"));
    EXPECT_EQ(definition[1]["range"]["start"]["line"], 0);

    const std::string strSelection = Uri("ini/AniSelection.ini");
    Open("ini/AniSelection.ini", "[@a.ani]\n[One]\nAni0=A 1 1 0 0\nAni0=B 1 1 0 0\n\n; vl-disable-next-line VL\n");
    // A repeated key: the first one counts.
    EXPECT_EQ(at("textDocument/definition", strSelection, 3, 1)[0]["range"]["start"]["line"], 2);
    EXPECT_NE(std::string(at("textDocument/hover", strSelection, 2, 1)["contents"]["value"]).find("| Ani0 | `A` | 1 x 1"),
              std::string::npos);
    const json symbols = Handle(Message(9, "textDocument/documentSymbol", {{"textDocument", {{"uri", strSelection}}}}))[0]["result"];
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[1]["name"], "One");
    EXPECT_EQ(symbols[1]["children"].size(), 2u);
    // Keys in an entry, rule codes in a suppression comment.
    const json keys = at("textDocument/completion", strSelection, 4, 0);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2]["label"], "Ani2");
    const json codes = at("textDocument/completion", strSelection, 5, 25);
    EXPECT_GT(codes.size(), 30u);
    EXPECT_EQ(codes[0]["label"], "VL101");
}

} // namespace
