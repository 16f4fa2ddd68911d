// What the demo draws: boxes from any 32-bit position and size (the data
// files give them), labels inside their boxes, a font that lacks glyphs
// named with what it cannot draw while its fallback draws them, and the
// command line's empty names refused. The scene is drawn in-process; the
// demo itself runs as a user starts it (tests/tools/posix/ToolProcess.h).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/common/TestSupport.h"
#include "tests/tools/posix/ToolProcess.h"
#include "tools/demo/Scene.h"

namespace fs = std::filesystem;

using testsupport::ProcessResult;
using testsupport::ProcessSetup;

namespace {

const uint32_t kBoxColour = 0x4FC3F7;

// The RGB value of one pixel of a picture w pixels wide.
uint32_t PixelAt(const std::vector<unsigned char>& vecPixels, int w, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return (uint32_t{vecPixels[i]} << 16) | (uint32_t{vecPixels[i + 1]} << 8) | vecPixels[i + 2];
}

// The scene's picture with the one box and its label.
std::vector<unsigned char> OneBox(int w, int h, const demo::SceneBox& box, const demo::LabelFont& font)
{
    demo::Scene scene(w, h, "");
    scene.AddBox(box);
    demo::DrawNotes notes;
    return scene.Draw(font, notes);
}

// A copy of the sample client whose face 1 of the players has the selection line.
void ClientWithFaceLine(const std::string& strFolder, const std::string& strLine)
{
    fs::copy(VEL_SAMPLE_CLIENT, strFolder, fs::copy_options::recursive);
    const std::string strPath = strFolder + "/ini/AniSelection.ini";
    std::string strText = testsupport::ReadFile(strPath);
    const size_t nAt = strText.find("Ani0=Face1 64 80 0 0");
    ASSERT_NE(nAt, std::string::npos);
    strText.replace(nAt, std::strlen("Ani0=Face1 64 80 0 0"), strLine);
    testsupport::WriteFile(strPath, strText);
}

// A big-endian number of n bytes at the offset.
uint32_t BigEndian(const std::string& str, size_t nAt, int n)
{
    uint32_t nValue = 0;
    for (int i = 0; i < n; ++i)
        nValue = (nValue << 8) | static_cast<unsigned char>(str.at(nAt + static_cast<size_t>(i)));
    return nValue;
}

// The font (a collection's first face) with every group of its 32-bit
// Unicode character map from U+2E80 on (the Chinese characters) pointing
// past the font's last glyph: FreeType takes the map and finds no glyph for them.
std::string WithChineseMappedPastTheEnd(std::string strFont)
{
    const size_t nFace = strFont.compare(0, 4, "ttcf") == 0 ? BigEndian(strFont, 12, 4) : 0;
    const uint32_t nTables = BigEndian(strFont, nFace + 4, 2);
    size_t nCmap = 0;
    for (uint32_t i = 0; i < nTables; ++i)
        if (strFont.compare(nFace + 12 + 16 * i, 4, "cmap") == 0)
            nCmap = BigEndian(strFont, nFace + 12 + 16 * i + 8, 4);
    const uint32_t nMaps = BigEndian(strFont, nCmap + 2, 2);
    int nChanged = 0;
    for (uint32_t i = 0; i < nMaps; ++i) {
        const size_t nRecord = nCmap + 4 + 8 * i;
        if (BigEndian(strFont, nRecord, 2) != 3 || BigEndian(strFont, nRecord + 2, 2) != 10)
            continue;
        const size_t nMap = nCmap + BigEndian(strFont, nRecord + 4, 4);
        const uint32_t nGroups = BigEndian(strFont, nMap + 12, 4);
        for (uint32_t g = 0; g < nGroups; ++g) {
            const size_t nGroup = nMap + 16 + 12 * g;
            if (BigEndian(strFont, nGroup, 4) < 0x2E80)
                continue;
            const char szPastTheEnd[4] = {0, '\xFF', '\xFF', 0};
            strFont.replace(nGroup + 8, 4, szPastTheEnd, 4);
            ++nChanged;
        }
    }
    EXPECT_GT(nChanged, 10) << "the font has no 32-bit Unicode map with Chinese groups";
    return strFont;
}

// What went wrong with a demo run that should have refused its command line; "" when nothing.
std::string NotAUsageError(const ProcessResult& result, const std::string& strWord)
{
    const std::string strWrong = testsupport::Misbehaviour(result);
    if (!strWrong.empty())
        return strWrong;
    if (result.nExit != 2)
        return "exit status " + std::to_string(result.nExit);
    if (result.strErr.find(strWord) == std::string::npos)
        return "the message lacks \"" + strWord + "\": " + result.strErr;
    if (!result.strOut.empty())
        return "a session ran: " + result.strOut.substr(0, 200);
    return "";
}

} // namespace

TEST(DemoDrawing, BoxesAtThe32BitEdgesAreDrawnWhereTheyMeetTheCanvas)
{
    // Positions and sizes as the demo forms them from 32-bit values (a
    // position plus an offset can pass either end). Each case: the box, a
    // pixel that shows its outline and one inside that does not.
    const int64_t nMin = INT_MIN;
    const int64_t nMax = INT_MAX;
    struct Case {
        demo::SceneBox box;
        int            xOn, yOn;     // on its outline
        int            xOff, yOff;   // not on it
    };
    const Case cases[] = {
        {{nMin, 10, nMax - nMin + 1, 20, kBoxColour, ""}, 30, 10, 30, 20},   // across the canvas
        {{-5, nMin, 20, nMax + 40, kBoxColour, ""}, 14, 20, 5, 20},          // its bottom on the canvas
        {{nMax + nMax, 10, 10, 10, kBoxColour, ""}, -1, -1, 30, 10},         // far off to the right
        {{30, 5, nMin, nMin, kBoxColour, ""}, -1, -1, 30, 5},                // negative size
        {{10, 10, nMax, nMax, kBoxColour, ""}, 10, 30, 40, 30},              // sizes at the top end
    };
    demo::LabelFont noFont;
    const int w = 64;
    const int h = 48;
    for (const Case& c : cases) {
        const std::vector<unsigned char> vecPixels = OneBox(w, h, c.box, noFont);
        ASSERT_EQ(vecPixels.size(), static_cast<size_t>(w * h * 3));
        if (c.xOn >= 0) {
            EXPECT_EQ(PixelAt(vecPixels, w, c.xOn, c.yOn), kBoxColour) << c.box.x << ", " << c.box.y;
        }
        EXPECT_NE(PixelAt(vecPixels, w, c.xOff, c.yOff), kBoxColour) << c.box.x << ", " << c.box.y;
    }
}

TEST(DemoDrawing, RandomBoxesAndLabelsAtThe32BitEdgesDrawCleanly)
{
    // Sums and differences of 32-bit edge values, with labels long and
    // short, under the sanitizers of the native-asan build (an overflow ends the run).
    const int64_t anEdges[] = {INT_MIN, INT_MIN + 1, -65536, -1, 0, 1, 99, 65535, INT_MAX - 1,
                               INT_MAX, int64_t{INT_MAX} + INT_MAX, int64_t{INT_MIN} + INT_MIN};
    std::mt19937 rng(32);
    const auto edge = [&] { return anEdges[rng() % (sizeof(anEdges) / sizeof(anEdges[0]))]; };
    demo::LabelFont font;
    std::string strWhy;
    ASSERT_TRUE(font.Load(VEL_CJK_FONT, demo::kLabelPixels, strWhy)) << strWhy;
    for (int n = 0; n < 60; ++n) {
        demo::Scene scene(80, 60, "edges");
        for (int i = 0; i < 4; ++i)
            scene.AddBox(demo::SceneBox{edge(), edge(), edge(), edge(), kBoxColour,
                                        i % 2 == 0 ? "face\n48x60" : std::string(300, 'W')});
        scene.AddFailure(edge(), edge(), "no animation");
        scene.AddEffect(std::string(rng() % 2000, 'x'));
        demo::DrawNotes notes;
        EXPECT_EQ(scene.Draw(font, notes).size(), 80u * 60u * 3u);
    }
}

TEST(DemoDrawing, TheDemoDrawsAFaceWithAnOffsetAtThe32BitEdge)
{
    const char* const apszLines[] = {"Ani0=Face1 64 80 2147483647 0", "Ani0=Face1 64 80 0 -2147483648",
                                     "Ani0=Face1 2147483647 2147483647 2147483647 2147483647"};
    for (const char* pszLine : apszLines) {
        fs::remove_all("client");
        ClientWithFaceLine("client", pszLine);
        ProcessSetup run;
        run.args = {VEL_TOOL_DEMO, (fs::current_path() / "client").string(), "--out", "images"};
        const ProcessResult result = testsupport::RunProcess(run);
        EXPECT_EQ(testsupport::Misbehaviour(result), "") << pszLine;
        EXPECT_EQ(result.nExit, 0) << pszLine << "\n" << result.strErr;
    }
}

TEST(DemoDrawing, GlyphsLieInsideTheBoxTheirLabelIsDrawnIn)
{
    // The session's boxes with labels inside: its text boxes as the stand-in
    // measures them (14 high) and frames with three lines. The glyphs are
    // where the picture with the label differs from the one without.
    demo::LabelFont font;
    std::string strWhy;
    ASSERT_TRUE(font.Load(VEL_CJK_FONT, demo::kLabelPixels, strWhy)) << strWhy;
    const demo::SceneBox boxes[] = {
        {20, 30, 91, 14, 0xFFD54F, "Level 12 \xE7\xAD\x89\xE7\xBA\xA7"},
        {20, 30, 112, 14, 0xFFD54F, "Guild: Dawn \xE9\xBB\x8E\xE6\x98\x8E"},
        {20, 30, 217, 14, 0xFFD54F, "Quest: talk to the village head (Qjgy)"},
        {20, 30, 80, 96, kBoxColour, "npc face 10\n80x96\noffset 0,0"},
        {20, 30, 64, 80, kBoxColour, "player face 5\n64x80\noffset 0,0"},
    };
    const int w = 320;
    const int h = 160;
    for (demo::SceneBox box : boxes) {
        const std::vector<unsigned char> vecWith = OneBox(w, h, box, font);
        box.strLabel.clear();
        const std::vector<unsigned char> vecWithout = OneBox(w, h, box, font);
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (PixelAt(vecWith, w, x, y) != PixelAt(vecWithout, w, x, y)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        ASSERT_GE(x1, 0) << "no glyphs drawn in the " << box.nWidth << " x " << box.nHeight << " box";
        // Within the outline: the box's first and last rows and columns are its border.
        EXPECT_GT(x0, box.x) << box.nWidth << " x " << box.nHeight;
        EXPECT_GT(y0, box.y) << box.nWidth << " x " << box.nHeight;
        EXPECT_LT(x1, box.x + box.nWidth - 1) << box.nWidth << " x " << box.nHeight;
        EXPECT_LT(y1, box.y + box.nHeight - 1) << box.nWidth << " x " << box.nHeight;
    }
}

TEST(DemoDrawing, AFontThatLacksGlyphsIsNamedAndItsFallbackDrawsThem)
{
    testsupport::WriteFile("lacking.ttc", WithChineseMappedPastTheEnd(testsupport::ReadFile(VEL_CJK_FONT)));
    const std::string strFont = (fs::current_path() / "lacking.ttc").string();
    ProcessSetup run;
    run.args = {VEL_TOOL_DEMO, VEL_SAMPLE_CLIENT, "--out", "lacking", "--font", strFont};
    const ProcessResult result = testsupport::RunProcess(run);
    ASSERT_EQ(testsupport::Misbehaviour(result), "");
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    for (const std::string& strSaid :
         {"vel_demo: font " + strFont + " cannot draw 7 characters of the labels (its character "
          "map: platform 3, encoding 10, format 12): U+660E U+672F U+706B U+7403 U+7B49 U+7EA7 U+9ECE\n",
          "vel_demo: U+660E U+672F U+706B U+7403 U+7B49 U+7EA7 U+9ECE drawn with the default font " +
              std::string(VEL_CJK_FONT) + "\n"})
        EXPECT_NE(result.strErr.find(strSaid), std::string::npos) << result.strErr;
    // The glyphs it has are the default font's, and the default font draws
    // the rest: the pictures are the default font's own.
    run.args = {VEL_TOOL_DEMO, VEL_SAMPLE_CLIENT, "--out", "default"};
    const ProcessResult plain = testsupport::RunProcess(run);
    ASSERT_EQ(testsupport::Misbehaviour(plain), "");
    EXPECT_EQ(plain.strErr, "");
    for (const char* pszPicture : {"/demo-mode0.png", "/demo-mode1.png", "/demo-mode2.png"})
        EXPECT_TRUE(testsupport::ReadFile(std::string("lacking") + pszPicture) ==
                    testsupport::ReadFile(std::string("default") + pszPicture))
            << pszPicture;
}

TEST(DemoDrawing, AnEmptyFontOrOutputFolderIsAUsageError)
{
    struct Case {
        std::vector<std::string> args;
        const char*              pszSaid;
    };
    const Case cases[] = {
        {{"--font", ""}, "vel_demo: --font needs a name, not an empty one"},
        {{"--font="}, "--font"},
        {{"--out", ""}, "vel_demo: --out needs a name, not an empty one"},
        {{"--out="}, "--out"},
    };
    for (const Case& c : cases) {
        ProcessSetup run;
        run.args = {VEL_TOOL_DEMO, VEL_SAMPLE_CLIENT};
        run.args.insert(run.args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(NotAUsageError(testsupport::RunProcess(run), c.pszSaid), "") << c.args[0];
    }
}
