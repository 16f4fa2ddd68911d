// Label fonts through FreeType: the file is read whole within the size limit
// and handed to FreeType from memory; glyph outlines are drawn unhinted (no
// font program runs) and a glyph whose outline is far larger than the text
// size is not drawn, so a hostile font costs neither memory nor time.
#include "tools/demo/Scene.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tools/common/SafeFile.h"

namespace demo {

namespace {

// A glyph wider or taller than this many text heights is no label glyph.
const long kMaxGlyphHeights = 8;

// "error N" for a FreeType error code.
std::string FreeTypeError(FT_Error nError)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), "error %d", static_cast<int>(nError));
    return szText;
}

} // namespace

struct LabelFont::Face {
    FT_Library  library = nullptr;
    FT_Face     face = nullptr;
    std::string strBytes;   // the file, which FreeType reads while the face lives
    int         nPixels = 0;

    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    // Loads the character's outline into the glyph slot; false when the font
    // has none or its size is out of all proportion.
    bool LoadOutline(unsigned int nCode) const
    {
        const FT_UInt nIndex = FT_Get_Char_Index(face, nCode);
        if (nIndex == 0 ||
            FT_Load_Glyph(face, nIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        const long nLimit = kMaxGlyphHeights * nPixels * 64;
        return box.xMax - box.xMin <= nLimit && box.yMax - box.yMin <= nLimit &&
               box.xMin >= -nLimit && box.xMax <= nLimit && box.yMin >= -nLimit &&
               box.yMax <= nLimit;
    }
};

LabelFont::LabelFont() = default;

LabelFont::~LabelFont()
{
    delete m_pFace;
}

bool LabelFont::Load(const std::string& strPath, int nPixels, std::string& strWhy)
{
    toolsupport::InputFile input = toolsupport::ReadInputFile(strPath);
    if (input.state != toolsupport::InputState::Read) {
        strWhy = toolsupport::DescribeInput(input);
        return false;
    }
    Face* pFace = new Face;
    pFace->strBytes = std::move(input.strBytes);
    pFace->nPixels = nPixels;
    FT_Error nError = FT_Init_FreeType(&pFace->library);
    if (nError == 0)
        nError = FT_New_Memory_Face(pFace->library,
                                    reinterpret_cast<const FT_Byte*>(pFace->strBytes.data()),
                                    static_cast<FT_Long>(pFace->strBytes.size()), 0, &pFace->face);
    if (nError != 0) {
        strWhy = "is no font FreeType can read (" + FreeTypeError(nError) + ")";
    } else if (!FT_IS_SCALABLE(pFace->face)) {
        strWhy = "has no outlines (a bitmap-only font)";
    } else if (FT_Select_Charmap(pFace->face, FT_ENCODING_UNICODE) != 0) {
        strWhy = "has no Unicode character map";
    } else if ((nError = FT_Set_Pixel_Sizes(pFace->face, 0, static_cast<FT_UInt>(nPixels))) != 0) {
        strWhy = "cannot be sized (" + FreeTypeError(nError) + ")";
    } else {
        delete m_pFace;
        m_pFace = pFace;
        return true;
    }
    delete pFace;
    return false;
}

bool LabelFont::IsLoaded() const
{
    return m_pFace != nullptr;
}

int LabelFont::Ascent() const
{
    if (m_pFace == nullptr)
        return 0;
    const long nAscent = m_pFace->face->size->metrics.ascender / 64;
    // A font that claims an ascent beyond all reason is drawn from the top.
    return nAscent >= 0 && nAscent <= kMaxGlyphHeights * m_pFace->nPixels
               ? static_cast<int>(nAscent)
               : m_pFace->nPixels;
}

long LabelFont::Advance(unsigned int nCode) const
{
    if (m_pFace == nullptr || !m_pFace->LoadOutline(nCode))
        return 0;
    const long nAdvance = m_pFace->face->glyph->advance.x;
    const long nLimit = kMaxGlyphHeights * m_pFace->nPixels * 64;
    return nAdvance >= 0 && nAdvance <= nLimit ? nAdvance : 0;
}

bool LabelFont::Render(unsigned int nCode, Glyph& glyph) const
{
    if (m_pFace == nullptr || !m_pFace->LoadOutline(nCode))
        return false;
    FT_GlyphSlot slot = m_pFace->face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 ||
        slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.nWidth = static_cast<int>(bitmap.width);
    glyph.nHeight = static_cast<int>(bitmap.rows);
    glyph.nLeft = slot->bitmap_left;
    glyph.nTop = slot->bitmap_top;
    glyph.vecCoverage.assign(static_cast<size_t>(glyph.nWidth) * static_cast<size_t>(glyph.nHeight),
                             0);
    // Rows may be padded (pitch) and run bottom-up (negative pitch).
    for (int y = 0; y < glyph.nHeight; ++y) {
        const int nRow = bitmap.pitch >= 0 ? y : glyph.nHeight - 1 - y;
        const unsigned char* pRow = bitmap.buffer + static_cast<long>(nRow) * std::labs(bitmap.pitch);
        for (int x = 0; x < glyph.nWidth; ++x)
            glyph.vecCoverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.nWidth) +
                              static_cast<size_t>(x)] = pRow[x];
    }
    return true;
}

} // namespace demo
