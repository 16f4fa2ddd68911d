// The demo's label fonts: a font file is untrusted input. A real CJK font
// draws Chinese labels; truncated and mutated copies of it are each either
// refused with a reason or drawn, with no read outside the file (the
// sanitizer builds run this).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/common/TestSupport.h"
#include "tools/demo/Scene.h"

namespace {

// Draws a scene with Latin and Chinese labels into a PNG file; whether it was written.
bool DrawWith(const demo::LabelFont& font, const std::string& strPng)
{
    demo::Scene scene(160, 60, "Level 12 \xE7\xAD\x89\xE7\xBA\xA7");
    scene.AddBox(demo::SceneBox{4, 24, 60, 30, 0x4FC3F7, "\xE7\x81\xAB\xE7\x90\x83 Fire\nx2"});
    scene.AddEffect("LevelUp -> LevelUp_s");
    demo::DrawNotes notes;
    return scene.WritePng(strPng, font, notes);
}

// A copy of the font cut or with bytes changed: variant n of the corpus.
std::string Variant(const std::string& strFont, int n)
{
    std::mt19937 rng(static_cast<unsigned int>(n));
    if (n < 24) {
        // Cut inside the header, the table directory, the tables, near the end.
        const size_t anCuts[] = {0, 4, 12, 16, 40, 100, 300, 1000, 4000, 16000, 64000, 250000};
        const size_t nCut = n < 12 ? anCuts[n] : strFont.size() * static_cast<size_t>(n - 11) / 13;
        return strFont.substr(0, nCut);
    }
    std::string strMutated = strFont;
    // Most structure sits in the first few kilobytes (directory, head, cmap
    // headers); the rest lands anywhere, glyph data included.
    const int nChanges = 1 + static_cast<int>(rng() % 16);
    for (int i = 0; i < nChanges; ++i) {
        const size_t nSpan = rng() % 2 == 0 ? std::min<size_t>(4096, strFont.size()) : strFont.size();
        const size_t nAt = rng() % nSpan;
        const auto nKind = rng() % 3;
        strMutated[nAt] = nKind == 0 ? static_cast<char>(rng())
                        : nKind == 1 ? '\xFF'
                                     : '\0';
    }
    return strMutated;
}

} // namespace

TEST(LabelFont, ARealFontDrawsChineseLabels)
{
    demo::LabelFont font;
    std::string strWhy;
    ASSERT_TRUE(font.Load(VEL_CJK_FONT, demo::kLabelPixels, strWhy)) << strWhy;
    EXPECT_GT(font.Ascent(), 0);
    EXPECT_LE(font.Ascent(), demo::kLabelPixels);
    EXPECT_EQ(font.LineHeight(), demo::kLabelPixels);
    EXPECT_TRUE(font.CanDraw(0x706B));   // 火
    EXPECT_TRUE(font.CanDraw(' '));
    EXPECT_FALSE(font.CanDraw(0x10FFFF));
    demo::TextImage image;
    ASSERT_TRUE(font.Draw({0x706B}, image));
    EXPECT_EQ(image.nWidth, font.Width({0x706B}));
    EXPECT_EQ(image.nHeight, font.LineHeight());
    EXPECT_EQ(image.vecCoverage.size(), static_cast<size_t>(image.nWidth * image.nHeight));
    EXPECT_GT(std::count_if(image.vecCoverage.begin(), image.vecCoverage.end(),
                            [](unsigned char ch) { return ch > 128; }), 12);
    EXPECT_GT(font.Width({0x706B}), font.Width({'i'}));
    EXPECT_TRUE(DrawWith(font, "real.png"));
}

TEST(LabelFont, TruncatedAndMutatedFontsAreRefusedOrDrawnSafely)
{
    const std::string strFont = testsupport::ReadFile(VEL_CJK_FONT);
    ASSERT_GT(strFont.size(), 100000u);
    int nRefused = 0;
    int nDrawn = 0;
    for (int n = 0; n < 120; ++n) {
        testsupport::WriteFile("variant.ttc", Variant(strFont, n));
        demo::LabelFont font;
        std::string strWhy;
        if (!font.Load("variant.ttc", demo::kLabelPixels, strWhy)) {
            EXPECT_FALSE(strWhy.empty()) << "variant " << n;
            ++nRefused;
            continue;
        }
        EXPECT_TRUE(DrawWith(font, "variant.png")) << "variant " << n;
        ++nDrawn;
    }
    // The corpus reaches both ways.
    EXPECT_GT(nRefused, 10);
    EXPECT_GT(nDrawn, 10);
}
