/*
 * Collects boxes, failure marks and effect lines, and paints nothing until WritePng renders them
 * onto an in-memory RGB canvas and stores it as a PNG. Shapes go down first, then labels, then the
 * effects panel, so later layers cover earlier ones. Label placement shares one list of occupied
 * rectangles that grows as labels are put beside their boxes. Text is decoded from UTF-8 and drawn
 * with the loaded LabelFont, or as ASCII through stb_easy_font when none is loaded. Each WritePng
 * call starts a fresh canvas and leaves the scene unchanged.
 */
#include "tools/demo/Scene.h"

#include <algorithm>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

#include "tools/common/SafeFile.h"

namespace demo {

namespace {

// Colours are 0xRRGGBB, the layout Blend takes apart.
const uint32_t kBackground = 0x1E2228;
const uint32_t kGrid       = 0x2A3038;
const uint32_t kTitle      = 0xE0E0E0;
const uint32_t kFailed     = 0xEF5350;
const uint32_t kEffects    = 0xA5D6A7;
const int      kLineStep    = 15;      // from one label line to the next

// The code points of UTF-8 text; a byte that is no UTF-8 becomes U+FFFD.
std::vector<unsigned int> CodePoints(const std::string& strText)
{
    std::vector<unsigned int> vecCodes;
    for (size_t i = 0; i < strText.size();) {
        const unsigned char ch = static_cast<unsigned char>(strText[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const size_t nLen = ch < 0x80 ? 1 : (ch >> 5) == 6 ? 2 : (ch >> 4) == 14 ? 3
                          : (ch >> 3) == 30 ? 4 : 0;
        // Also catches a sequence cut off by the end of the text. Only one byte is skipped, so
        // decoding resumes at the next: a trailing E4 B8 gives two U+FFFD.
        if (nLen == 0 || i + nLen > strText.size()) {
            vecCodes.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Masks off the length bits, then each further byte adds six bits: E4 B8 AD starts as 4,
        // becomes 0x138, then 0x4E2D.
        unsigned int nCode = nLen == 1 ? ch : ch & (0xFFu >> (nLen + 1));
        for (size_t k = 1; k < nLen; ++k)
            nCode = (nCode << 6) | (static_cast<unsigned char>(strText[i + k]) & 0x3Fu);
        vecCodes.push_back(nCode);
        i += nLen;
    }
    return vecCodes;
}

// The lines of a label.
std::vector<std::string> LabelLines(const std::string& strLabel)
{
    // The result has at least one line: an empty label gives one empty line, and "a\n" gives "a"
    // and an empty line.
    std::vector<std::string> vecLines;
    size_t nStart = 0;
    for (;;) {
        const size_t nEnd = strLabel.find('\n', nStart);
        vecLines.push_back(strLabel.substr(nStart, nEnd == std::string::npos ? std::string::npos
                                                                             : nEnd - nStart));
        if (nEnd == std::string::npos)
            return vecLines;
        nStart = nEnd + 1;
    }
}

// An RGB canvas with clipped drawing and text.
class Canvas {
public:
    // Pixels are three bytes each, row by row without padding, and start at zero. The font is kept
    // by reference, so it must outlive the canvas.
    Canvas(int nWidth, int nHeight, const LabelFont& font)
        : m_nWidth(nWidth), m_nHeight(nHeight),
          m_pixels(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 3), m_font(font)
    {
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Blends one pixel with the colour; alpha 0..255.
    void Blend(int x, int y, uint32_t rgb, int nAlpha)
    {
        // Clipping happens here for glyph pixels, which may fall partly outside the canvas.
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
            return;
        unsigned char* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) +
                                      static_cast<size_t>(x)) * 3];
        const int anColour[3] = {static_cast<int>((rgb >> 16) & 0xFF),
                                 static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)};
        // Integer mix per channel: colour 239 at alpha 60 over 30 gives (239 * 60 + 30 * 195) /
        // 255 = 79. Alpha 255 replaces the pixel exactly, 0 keeps it.
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<unsigned char>((anColour[i] * nAlpha + p[i] * (255 - nAlpha)) / 255);
    }

    void Fill(int x, int y, int w, int h, uint32_t rgb, int nAlpha)
    {
        // The loop bounds are clamped to the canvas, so a huge rectangle costs no more than the
        // canvas area, and one with no width or height draws nothing.
        for (int yy = std::max(y, 0); yy < std::min(y + h, m_nHeight); ++yy)
            for (int xx = std::max(x, 0); xx < std::min(x + w, m_nWidth); ++xx)
                Blend(xx, yy, rgb, nAlpha);
    }

    void Outline(int x, int y, int w, int h, uint32_t rgb)
    {
        Fill(x, y, w, 1, rgb, 255);
        Fill(x, y + h - 1, w, 1, rgb, 255);
        Fill(x, y, 1, h, rgb, 255);
        Fill(x + w - 1, y, 1, h, rgb, 255);
    }

    // A cross over a square of side n.
    void Cross(int x, int y, int n, uint32_t rgb)
    {
        // Both diagonals go down one row per step; strokes two pixels wide make neighbouring rows
        // overlap instead of meeting only at corners.
        for (int i = 0; i < n; ++i) {
            Fill(x + i, y + i, 2, 1, rgb, 255);
            Fill(x + n - 1 - i, y + i, 2, 1, rgb, 255);
        }
    }

    // The width in pixels of one line of text.
    int TextWidth(const std::string& strText) const
    {
        if (!m_font.IsLoaded())
            return stb_easy_font_width(const_cast<char*>(Ascii(strText).c_str()));
        long nWidth = 0;   // 1/64 pixel
        for (unsigned int nCode : CodePoints(strText))
            nWidth += m_font.Advance(nCode);
        // Rounds once, after summing: three advances of 416 (6.5 pixels) make 1248, hence 20
        // pixels, where rounding each one would give 21.
        return static_cast<int>((nWidth + 32) / 64);
    }

    // One line of text with its top at y.
    void Text(int x, int y, const std::string& strText, uint32_t rgb)
    {
        if (!m_font.IsLoaded()) {
            EasyText(x, y, Ascii(strText), rgb);
            return;
        }
        // Glyph bitmaps are positioned from the baseline, so the given top is first moved down by
        // the ascent.
        const int nBaseline = y + m_font.Ascent();
        long nPen = static_cast<long>(x) * 64;   // 1/64 pixel
        Glyph glyph;
        for (unsigned int nCode : CodePoints(strText)) {
            // The glyph lands on a whole pixel, but the pen keeps its 1/64 fractions so that
            // spacing errors do not add up along the line.
            const int nLeft = static_cast<int>(nPen / 64);
            // A character that cannot be rendered leaves no pixels; the pen still moves by
            // whatever Advance reports for it.
            if (m_font.Render(nCode, glyph)) {
                for (int gy = 0; gy < glyph.nHeight; ++gy)
                    for (int gx = 0; gx < glyph.nWidth; ++gx)
                        Blend(nLeft + glyph.nLeft + gx, nBaseline - glyph.nTop + gy, rgb,
                              glyph.vecCoverage[static_cast<size_t>(gy) *
                                                    static_cast<size_t>(glyph.nWidth) +
                                                static_cast<size_t>(gx)]);
            }
            nPen += m_font.Advance(nCode);
        }
    }

    bool Write(const std::string& strPath) const
    {
        int nLen = 0;
        // The stride is exactly three bytes per pixel, matching the unpadded rows of m_pixels.
        unsigned char* pPng = stbi_write_png_to_mem(m_pixels.data(), m_nWidth * 3, m_nWidth,
                                                    m_nHeight, 3, &nLen);
        if (pPng == nullptr)
            return false;
        // The PNG is copied so that the encoder's buffer can be released before the file is
        // written.
        const std::string strBytes(reinterpret_cast<const char*>(pPng), static_cast<size_t>(nLen));
        STBIW_FREE(pPng);
        std::string strWhy;
        return toolsupport::WriteOutputFile(strPath, strBytes, strWhy);
    }

private:
    // ASCII for the built-in font: any other character becomes one "?".
    static std::string Ascii(const std::string& strText)
    {
        // Works on code points, so a three-byte character becomes one "?" and not three. Control
        // characters are replaced too; labels have been split at line breaks before they get here.
        std::string strAscii;
        for (unsigned int nCode : CodePoints(strText))
            strAscii += nCode >= 0x20 && nCode < 0x7F ? static_cast<char>(nCode) : '?';
        return strAscii;
    }

    void EasyText(int x, int y, const std::string& strAscii, uint32_t rgb)
    {
        // The buffer is shared by all calls, so text must be drawn from one thread at a time. A
        // quad takes 64 bytes, which leaves room for 1562; stb_easy_font drops what does not fit.
        static char s_buffer[99999];
        const int nQuads = stb_easy_font_print(0, 0, const_cast<char*>(strAscii.c_str()), nullptr,
                                               s_buffer, sizeof(s_buffer));
        const float* pVertex = reinterpret_cast<const float*>(s_buffer);
        for (int q = 0; q < nQuads; ++q) {
            // A vertex is three floats and a four-byte colour, so 16 floats make a quad. Vertices
            // 0 and 2 are opposite corners, hence v[0], v[1] and v[8], v[9]. The text was laid out
            // at the origin and is shifted to x, y here.
            const float* v = pVertex + q * 16;   // four vertices of x, y, z, colour
            const int x0 = static_cast<int>(v[0]);
            const int y0 = static_cast<int>(v[1]);
            const int x1 = static_cast<int>(v[8]);
            const int y1 = static_cast<int>(v[9]);
            Fill(x + x0, y + y0, x1 - x0, y1 - y0, rgb, 255);
        }
    }

    int                        m_nWidth;
    int                        m_nHeight;
    std::vector<unsigned char> m_pixels;
    const LabelFont&           m_font;
};

// A rectangle of the canvas.
struct Rect {
    int x, y, w, h;
    bool Overlaps(const Rect& o) const
    {
        // Edges that merely touch do not overlap: a rectangle from 0 with width 10 is clear of one
        // starting at 10.
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// Draws a label inside its box when it fits there, else beside it: the first
// of right, below, left and above that stays on the canvas and clear of the
// other boxes and labels (the right side when none is clear). The place taken
// joins vecTaken.
void DrawLabel(Canvas& canvas, const SceneBox& box, std::vector<Rect>& vecTaken)
{
    const std::vector<std::string> vecLines = LabelLines(box.strLabel);
    int nTextWidth = 0;
    for (const std::string& strLine : vecLines)
        nTextWidth = std::max(nTextWidth, canvas.TextWidth(strLine));
    // The gap below the last line is not counted: two lines take 2 * 15 - 2 = 28 pixels.
    const int nTextHeight = static_cast<int>(vecLines.size()) * kLineStep - 2;
    Rect place{box.x + 3, box.y + 1, nTextWidth, nTextHeight};
    // The sums include the inner offset of 3 and 1 plus 2 pixels spare on the right, so a one-line
    // label, 13 high, needs a box at least 14 high.
    if (nTextWidth + 5 > box.nWidth || nTextHeight + 1 > box.nHeight) {
        const Rect aCandidates[] = {
            {box.x + box.nWidth + 4, box.y, nTextWidth, nTextHeight},
            {box.x, box.y + box.nHeight + 3, nTextWidth, nTextHeight},
            {box.x - 4 - nTextWidth, box.y, nTextWidth, nTextHeight},
            {box.x, box.y - 3 - nTextHeight, nTextWidth, nTextHeight},
        };
        // This fallback may overlap others or leave the canvas, where its pixels are clipped.
        place = aCandidates[0];
        for (const Rect& candidate : aCandidates) {
            const bool bOnCanvas = candidate.x >= 0 && candidate.y >= 0 &&
                                   candidate.x + candidate.w <= canvas.Width() &&
                                   candidate.y + candidate.h <= canvas.Height();
            const bool bClear = std::none_of(vecTaken.begin(), vecTaken.end(),
                                             [&candidate](const Rect& r) { return r.Overlaps(candidate); });
            if (bOnCanvas && bClear) {
                place = candidate;
                break;
            }
        }
        // Only an outside label is recorded; one drawn inside is already covered by its box's own
        // rectangle, which WritePng put in the list.
        vecTaken.push_back(place);
    }
    int y = place.y;
    for (const std::string& strLine : vecLines) {
        canvas.Text(place.x, y, strLine, box.rgb);
        y += kLineStep;
    }
}

} // namespace

Scene::Scene(int nWidth, int nHeight, std::string strTitle)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_strTitle(std::move(strTitle))
{
}

// The order of adding matters: later boxes are painted over earlier ones, and earlier boxes get
// first choice of label places.
void Scene::AddBox(const SceneBox& box)
{
    m_vecBoxes.push_back(box);
}

void Scene::AddFailure(int x, int y, const std::string& strLabel)
{
    // Only place and text are kept; WritePng gives the mark its size and colour.
    m_vecFailures.push_back(Failure{x, y, strLabel});
}

void Scene::AddEffect(const std::string& strLine)
{
    m_vecEffects.push_back(strLine);
}

bool Scene::WritePng(const std::string& strPath, const LabelFont& font) const
{
    Canvas canvas(m_nWidth, m_nHeight, font);
    canvas.Fill(0, 0, m_nWidth, m_nHeight, kBackground, 255);
    for (int x = 0; x < m_nWidth; x += 100)
        canvas.Fill(x, 0, 1, m_nHeight, kGrid, 255);
    for (int y = 0; y < m_nHeight; y += 100)
        canvas.Fill(0, y, m_nWidth, 1, kGrid, 255);
    canvas.Text(8, 6, m_strTitle, kTitle);
    // Every box and mark is drawn first, so that labels keep clear of them all.
    const int nMark = 32;
    // Failures are appended after the boxes, so an index below m_vecBoxes.size() means a box and
    // any other a failure mark. Keep this order, as the drawing loop relies on it.
    std::vector<SceneBox> vecAll = m_vecBoxes;
    for (const Failure& failure : m_vecFailures)
        vecAll.push_back(SceneBox{failure.x, failure.y, nMark, nMark, kFailed, failure.strLabel});
    std::vector<Rect> vecTaken = {{0, 0, m_nWidth, 22}};   // the title line
    for (const SceneBox& box : vecAll)
        vecTaken.push_back(Rect{box.x, box.y, box.nWidth, box.nHeight});
    for (size_t i = 0; i < vecAll.size(); ++i) {
        const SceneBox& box = vecAll[i];
        if (i < m_vecBoxes.size()) {
            // A faint tint lets the grid and overlapped boxes show through, while the solid
            // outline keeps the edges readable.
            canvas.Fill(box.x, box.y, box.nWidth, box.nHeight, box.rgb, 60);
            canvas.Outline(box.x, box.y, box.nWidth, box.nHeight, box.rgb);
        } else {
            canvas.Outline(box.x, box.y, nMark, nMark, kFailed);
            canvas.Cross(box.x, box.y, nMark, kFailed);
        }
    }
    // Each outside label joins vecTaken, so the labels after it avoid it as well.
    for (const SceneBox& box : vecAll)
        DrawLabel(canvas, box, vecTaken);
    if (!m_vecEffects.empty()) {
        // The effects list sits in the bottom right corner.
        std::vector<std::string> vecLines = {"3D effects added: name -> substitute, offset"};
        vecLines.insert(vecLines.end(), m_vecEffects.begin(), m_vecEffects.end());
        int nWidth = 0;
        for (const std::string& strLine : vecLines)
            nWidth = std::max(nWidth, canvas.TextWidth(strLine));
        // Three effects and the heading give 4 * 15 + 8 = 68 pixels.
        const int nHeight = static_cast<int>(vecLines.size()) * kLineStep + 8;
        // With the 6 pixel padding, the panel's right edge ends 14 pixels from the canvas edge.
        // The panel is not in vecTaken, so it is painted over labels that reach this corner.
        const int x = m_nWidth - nWidth - 20;
        const int y = m_nHeight - nHeight - 12;
        canvas.Fill(x - 6, y - 4, nWidth + 12, nHeight, kEffects, 30);
        canvas.Outline(x - 6, y - 4, nWidth + 12, nHeight, kEffects);
        int yLine = y;
        for (const std::string& strLine : vecLines) {
            canvas.Text(x, yLine, strLine, kEffects);
            yLine += kLineStep;
        }
    }
    return canvas.Write(strPath);
}

} // namespace demo
