// Label fonts through FreeType: the file is read whole within the size limit
// and handed to FreeType from memory; glyph outlines are drawn unhinted (no
// font program runs) and a glyph whose outline is far larger than the text
// size is not drawn, so a hostile font costs neither memory nor time.
#include "tools/demo/Scene.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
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

// Whether the character is white space, which draws nothing.
bool IsSpace(unsigned int nCode)
{
    return nCode == 0x20 || nCode == 0xA0 || nCode == 0x3000 || (nCode >= 0x2000 && nCode <= 0x200B);
}

// A 26.6 value in whole pixels, rounded.
long RoundPixels(FT_Pos nValue)
{
    return nValue >= 0 ? (nValue + 32) / 64 : -((-nValue + 32) / 64);
}

// Copies the glyph slot's bitmap into the image, its pen nLeft pixels in and
// the baseline nAscent rows down; the brighter of overlapping pixels wins.
void Blit(FT_GlyphSlot slot, long nLeft, int nAscent, TextImage& image)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    const long nRows = static_cast<long>(bitmap.rows);
    const long nColumns = static_cast<long>(bitmap.width);
    // Rows may be padded (pitch) and run bottom-up (negative pitch); what
    // falls outside the line's box is cut off.
    for (long y = 0; y < nRows; ++y) {
        const long nRow = bitmap.pitch >= 0 ? y : nRows - 1 - y;
        const unsigned char* pRow = bitmap.buffer + nRow * std::labs(bitmap.pitch);
        const long yImage = nAscent - slot->bitmap_top + y;
        if (yImage < 0 || yImage >= image.nHeight)
            continue;
        for (long x = 0; x < nColumns; ++x) {
            const long xImage = nLeft + slot->bitmap_left + x;
            if (xImage < 0 || xImage >= image.nWidth)
                continue;
            unsigned char& chCoverage =
                image.vecCoverage[static_cast<size_t>(yImage) * static_cast<size_t>(image.nWidth) +
                                  static_cast<size_t>(xImage)];
            chCoverage = std::max(chCoverage, pRow[x]);
        }
    }
}

} // namespace

struct LabelFont::Face {
    FT_Library  library = nullptr;
    FT_Face     face = nullptr;
    std::string strBytes;   // the file, which FreeType reads while the face lives
    int         nPixels = 0;
    int         nAscent = 0;
    int         nDescent = 0;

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

    // The advance of the glyph just loaded, in whole pixels as the system's
    // text drawing advances (so that a line drawn in runs of several fonts
    // is as wide as their sum); 0 when beyond reason.
    long LoadedAdvance() const
    {
        const long nAdvance = RoundPixels(face->glyph->advance.x);
        return nAdvance >= 0 && nAdvance <= kMaxGlyphHeights * nPixels ? nAdvance : 0;
    }

    // Sets the ascent and descent from the face's ascender and descender at
    // the size chosen; a face that claims values beyond reason gets a plain split.
    void TakeLineMetrics()
    {
        const long nUp = RoundPixels(FT_MulFix(face->ascender, face->size->metrics.y_scale));
        const long nDown = -RoundPixels(FT_MulFix(face->descender, face->size->metrics.y_scale));
        const long nLimit = kMaxGlyphHeights * nPixels;
        if (nUp > 0 && nUp <= nLimit && nDown >= 0 && nDown <= nLimit) {
            nAscent = static_cast<int>(nUp);
            nDescent = static_cast<int>(nDown);
        } else {
            nDescent = nPixels / 5;
            nAscent = nPixels - nDescent;
        }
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
    // The text height is the face's ascender to its descender, as the system's
    // text drawing sizes a font by its cell.
    FT_Size_RequestRec request = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0,
                                  static_cast<FT_Long>(nPixels) * 64, 0, 0};
    if (nError != 0) {
        strWhy = "is no font FreeType can read (" + FreeTypeError(nError) + ")";
    } else if (!FT_IS_SCALABLE(pFace->face)) {
        strWhy = "has no outlines (a bitmap-only font)";
    } else if (FT_Select_Charmap(pFace->face, FT_ENCODING_UNICODE) != 0) {
        strWhy = "has no Unicode character map";
    } else if ((nError = FT_Request_Size(pFace->face, &request)) != 0) {
        strWhy = "cannot be sized (" + FreeTypeError(nError) + ")";
    } else {
        pFace->TakeLineMetrics();
        delete m_pFace;
        m_pFace = pFace;
        return true;
    }
    delete pFace;
    return false;
}

bool LabelFont::LoadSystemFace(const std::string& /*strFace*/, int /*nPixels*/, std::string& strWhy)
{
    strWhy = "this build draws with font files only";
    return false;
}

bool LabelFont::IsLoaded() const
{
    return m_pFace != nullptr;
}

std::string LabelFont::FaceName() const
{
    if (m_pFace == nullptr || m_pFace->face->family_name == nullptr)
        return std::string();
    return m_pFace->face->family_name;
}

std::string LabelFont::CharMapName() const
{
    if (m_pFace == nullptr || m_pFace->face->charmap == nullptr)
        return std::string();
    const FT_CharMap charmap = m_pFace->face->charmap;
    char szText[80];
    std::snprintf(szText, sizeof(szText), "platform %d, encoding %d, format %ld",
                  static_cast<int>(charmap->platform_id), static_cast<int>(charmap->encoding_id),
                  static_cast<long>(FT_Get_CMap_Format(charmap)));
    return szText;
}

int LabelFont::Ascent() const
{
    return m_pFace == nullptr ? 0 : m_pFace->nAscent;
}

int LabelFont::LineHeight() const
{
    return m_pFace == nullptr ? 0 : m_pFace->nAscent + m_pFace->nDescent;
}

bool LabelFont::CanDraw(unsigned int nCode) const
{
    // Control characters draw nothing in any font.
    if (m_pFace == nullptr || nCode < 0x20 || (nCode >= 0x7F && nCode < 0xA0) ||
        !m_pFace->LoadOutline(nCode))
        return false;
    // A visible character whose glyph is empty would draw nothing.
    return IsSpace(nCode) || m_pFace->face->glyph->outline.n_contours > 0;
}

int LabelFont::Width(const std::vector<unsigned int>& vecRun) const
{
    long nWidth = 0;
    for (unsigned int nCode : vecRun)
        if (m_pFace != nullptr && m_pFace->LoadOutline(nCode))
            nWidth += m_pFace->LoadedAdvance();
    return static_cast<int>(nWidth);
}

bool LabelFont::Draw(const std::vector<unsigned int>& vecRun, TextImage& image) const
{
    if (m_pFace == nullptr)
        return false;
    image.nWidth = Width(vecRun);
    image.nHeight = LineHeight();
    image.vecCoverage.assign(static_cast<size_t>(image.nWidth) * static_cast<size_t>(image.nHeight),
                             0);
    long nPen = 0;
    for (unsigned int nCode : vecRun) {
        if (!m_pFace->LoadOutline(nCode))
            continue;
        const long nAdvance = m_pFace->LoadedAdvance();
        FT_GlyphSlot slot = m_pFace->face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            Blit(slot, nPen, m_pFace->nAscent, image);
        nPen += nAdvance;
    }
    return true;
}

} // namespace demo
