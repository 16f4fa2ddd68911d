#include "tools/demo/Scene.h"

#include <algorithm>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

#include "tools/common/SafeFile.h"

namespace demo {

namespace {

const uint32_t kBackground = 0x1E2228;
const uint32_t kGrid       = 0x2A3038;
const uint32_t kTitle      = 0xE0E0E0;
const uint32_t kFailed     = 0xEF5350;
const uint32_t kEffects    = 0xA5D6A7;
const int      kLineStep    = 15;      // from one label line to the next
const size_t   kRunLength   = 64;      // the most characters drawn as one run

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

// The scene's geometry is kept within this many pixels of the origin: far
// outside any canvas, and sums of a few such values stay far inside 64 bits.
const int64_t kFarAway = int64_t{1} << 40;

// The value moved into [-kFarAway, kFarAway].
int64_t Bounded(int64_t n)
{
    return std::min(std::max(n, -kFarAway), kFarAway);
}

// An RGB canvas with clipped drawing and text.
class Canvas {
public:
    Canvas(int nWidth, int nHeight, const LabelFont& font, DrawNotes& notes)
        : m_nWidth(nWidth), m_nHeight(nHeight),
          m_pixels(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 3), m_font(font),
          m_notes(notes)
    {
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    std::vector<unsigned char> TakePixels() { return std::move(m_pixels); }

    // Blends one pixel with the colour; alpha 0..255.
    void Blend(int64_t x, int64_t y, uint32_t rgb, int nAlpha)
    {
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
            return;
        unsigned char* p = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) +
                                      static_cast<size_t>(x)) * 3];
        const int anColour[3] = {static_cast<int>((rgb >> 16) & 0xFF),
                                 static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<unsigned char>((anColour[i] * nAlpha + p[i] * (255 - nAlpha)) / 255);
    }

    // The part of [x, x + w) x [y, y + h) on the canvas, filled.
    void Fill(int64_t x, int64_t y, int64_t w, int64_t h, uint32_t rgb, int nAlpha)
    {
        const int64_t x0 = std::max<int64_t>(x, 0);
        const int64_t x1 = std::min<int64_t>(x + w, m_nWidth);
        const int64_t y0 = std::max<int64_t>(y, 0);
        const int64_t y1 = std::min<int64_t>(y + h, m_nHeight);
        for (int64_t yy = y0; yy < y1; ++yy)
            for (int64_t xx = x0; xx < x1; ++xx)
                Blend(xx, yy, rgb, nAlpha);
    }

    void Outline(int64_t x, int64_t y, int64_t w, int64_t h, uint32_t rgb)
    {
        Fill(x, y, w, 1, rgb, 255);
        Fill(x, y + h - 1, w, 1, rgb, 255);
        Fill(x, y, 1, h, rgb, 255);
        Fill(x + w - 1, y, 1, h, rgb, 255);
    }

    // A cross over a square of side n.
    void Cross(int64_t x, int64_t y, int n, uint32_t rgb)
    {
        for (int i = 0; i < n; ++i) {
            Fill(x + i, y + i, 2, 1, rgb, 255);
            Fill(x + n - 1 - i, y + i, 2, 1, rgb, 255);
        }
    }

    // The height of one line of text.
    int LineHeight() const
    {
        return m_font.IsLoaded() ? m_font.LineHeight() : kLabelPixels;
    }

    // The width in pixels of one line of text.
    int64_t TextWidth(const std::string& strText) const
    {
        int64_t nWidth = 0;
        for (const Run& run : Runs(strText, nullptr))
            nWidth += RunWidth(run);
        return nWidth;
    }

    // One line of text with its top at y, each run drawn by the font that has its glyphs.
    void Text(int64_t x, int64_t y, const std::string& strText, uint32_t rgb)
    {
        int64_t nPen = x;
        TextImage image;
        for (const Run& run : Runs(strText, &m_notes)) {
            // What lies right of the canvas is not drawn (a line may be a data file's whole value).
            if (nPen >= m_nWidth)
                break;
            if (run.pFont == nullptr) {
                // The built-in font's letters sit on the line's baseline.
                const int nDrop = m_font.IsLoaded() ? std::max(0, m_font.Ascent() - 7) : 0;
                EasyText(nPen, y + nDrop, Ascii(run.vecCodes), rgb);
            } else if (run.pFont->Draw(run.vecCodes, image)) {
                for (int gy = 0; gy < image.nHeight; ++gy)
                    for (int gx = 0; gx < image.nWidth; ++gx)
                        Blend(nPen + gx, y + gy, rgb,
                              image.vecCoverage[static_cast<size_t>(gy) *
                                                    static_cast<size_t>(image.nWidth) +
                                                static_cast<size_t>(gx)]);
            }
            nPen += RunWidth(run);
        }
    }

private:
    // Characters drawn by one font (null: the built-in font).
    struct Run {
        const LabelFont*          pFont;
        std::vector<unsigned int> vecCodes;
    };

    // The first font of the chain that draws the character; null for none.
    const LabelFont* FontFor(unsigned int nCode) const
    {
        for (const LabelFont* p = &m_font; p != nullptr && p->IsLoaded(); p = p->Fallback())
            if (p->CanDraw(nCode))
                return p;
        return nullptr;
    }

    // The line split into runs of one font each, at most kRunLength
    // characters (so a run's image stays small); pNotes, when given, learns
    // what the first font lacked.
    std::vector<Run> Runs(const std::string& strText, DrawNotes* pNotes) const
    {
        std::vector<Run> vecRuns;
        for (unsigned int nCode : CodePoints(strText)) {
            const LabelFont* pFont = FontFor(nCode);
            if (pNotes != nullptr && m_font.IsLoaded() && pFont != &m_font) {
                pNotes->setNotInFont.insert(nCode);
                if (pFont == nullptr)
                    pNotes->setInNoFont.insert(nCode);
            }
            if (vecRuns.empty() || vecRuns.back().pFont != pFont ||
                vecRuns.back().vecCodes.size() == kRunLength)
                vecRuns.push_back(Run{pFont, {}});
            vecRuns.back().vecCodes.push_back(nCode);
        }
        return vecRuns;
    }

    // The pen's advance over the run.
    static int64_t RunWidth(const Run& run)
    {
        if (run.pFont != nullptr)
            return run.pFont->Width(run.vecCodes);
        return stb_easy_font_width(const_cast<char*>(Ascii(run.vecCodes).c_str()));
    }

    // ASCII for the built-in font: any other character becomes one "?".
    static std::string Ascii(const std::vector<unsigned int>& vecCodes)
    {
        std::string strAscii;
        for (unsigned int nCode : vecCodes)
            strAscii += nCode >= 0x20 && nCode < 0x7F ? static_cast<char>(nCode) : '?';
        return strAscii;
    }

    void EasyText(int64_t x, int64_t y, const std::string& strAscii, uint32_t rgb)
    {
        static char s_buffer[99999];
        const int nQuads = stb_easy_font_print(0, 0, const_cast<char*>(strAscii.c_str()), nullptr,
                                               s_buffer, sizeof(s_buffer));
        const float* pVertex = reinterpret_cast<const float*>(s_buffer);
        for (int q = 0; q < nQuads; ++q) {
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
    DrawNotes&                 m_notes;
};

// A rectangle of the canvas.
struct Rect {
    int64_t x, y, w, h;
    bool Overlaps(const Rect& o) const
    {
        // Edges that merely touch do not overlap: a rectangle from 0 with width 10 is clear of one
        // starting at 10.
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// Draws a label inside its box when it fits there (within the outline), else
// beside it: the first of right, below, left and above that stays on the
// canvas and clear of the other boxes and labels (the right side when none
// is clear). The place taken joins vecTaken.
void DrawLabel(Canvas& canvas, const SceneBox& box, std::vector<Rect>& vecTaken)
{
    const std::vector<std::string> vecLines = LabelLines(box.strLabel);
    int64_t nTextWidth = 0;
    for (const std::string& strLine : vecLines)
        nTextWidth = std::max(nTextWidth, canvas.TextWidth(strLine));
    const int64_t nTextHeight =
        static_cast<int64_t>(vecLines.size() - 1) * kLineStep + canvas.LineHeight();
    Rect place{box.x + 3, box.y + 1, nTextWidth, nTextHeight};
    if (nTextWidth + 5 > box.nWidth || nTextHeight + 2 > box.nHeight) {
        const Rect aCandidates[] = {
            {box.x + box.nWidth + 4, box.y, nTextWidth, nTextHeight},
            {box.x, box.y + box.nHeight + 3, nTextWidth, nTextHeight},
            {box.x - 4 - nTextWidth, box.y, nTextWidth, nTextHeight},
            {box.x, box.y - 3 - nTextHeight, nTextWidth, nTextHeight},
        };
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
        vecTaken.push_back(place);
    }
    int64_t y = place.y;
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

void Scene::AddBox(const SceneBox& box)
{
    m_vecBoxes.push_back(SceneBox{Bounded(box.x), Bounded(box.y), Bounded(box.nWidth),
                                  Bounded(box.nHeight), box.rgb, box.strLabel});
}

void Scene::AddFailure(int64_t x, int64_t y, const std::string& strLabel)
{
    m_vecFailures.push_back(Failure{Bounded(x), Bounded(y), strLabel});
}

void Scene::AddEffect(const std::string& strLine)
{
    m_vecEffects.push_back(strLine);
}

std::vector<unsigned char> Scene::Draw(const LabelFont& font, DrawNotes& notes) const
{
    Canvas canvas(m_nWidth, m_nHeight, font, notes);
    canvas.Fill(0, 0, m_nWidth, m_nHeight, kBackground, 255);
    for (int x = 0; x < m_nWidth; x += 100)
        canvas.Fill(x, 0, 1, m_nHeight, kGrid, 255);
    for (int y = 0; y < m_nHeight; y += 100)
        canvas.Fill(0, y, m_nWidth, 1, kGrid, 255);
    canvas.Text(8, 6, m_strTitle, kTitle);
    // Every box and mark is drawn first, so that labels keep clear of them all.
    const int nMark = 32;
    std::vector<SceneBox> vecAll = m_vecBoxes;
    for (const Failure& failure : m_vecFailures)
        vecAll.push_back(SceneBox{failure.x, failure.y, nMark, nMark, kFailed, failure.strLabel});
    std::vector<Rect> vecTaken = {{0, 0, m_nWidth, 22}};   // the title line
    for (const SceneBox& box : vecAll)
        vecTaken.push_back(Rect{box.x, box.y, box.nWidth, box.nHeight});
    for (size_t i = 0; i < vecAll.size(); ++i) {
        const SceneBox& box = vecAll[i];
        if (i < m_vecBoxes.size()) {
            canvas.Fill(box.x, box.y, box.nWidth, box.nHeight, box.rgb, 60);
            canvas.Outline(box.x, box.y, box.nWidth, box.nHeight, box.rgb);
        } else {
            canvas.Outline(box.x, box.y, nMark, nMark, kFailed);
            canvas.Cross(box.x, box.y, nMark, kFailed);
        }
    }
    for (const SceneBox& box : vecAll)
        DrawLabel(canvas, box, vecTaken);
    if (!m_vecEffects.empty()) {
        // The effects list sits in the bottom right corner.
        std::vector<std::string> vecLines = {"3D effects added: name -> substitute, offset"};
        vecLines.insert(vecLines.end(), m_vecEffects.begin(), m_vecEffects.end());
        int64_t nWidth = 0;
        for (const std::string& strLine : vecLines)
            nWidth = std::max(nWidth, canvas.TextWidth(strLine));
        const int64_t nHeight = static_cast<int64_t>(vecLines.size()) * kLineStep + 8;
        const int64_t x = m_nWidth - nWidth - 20;
        const int64_t y = m_nHeight - nHeight - 12;
        canvas.Fill(x - 6, y - 4, nWidth + 12, nHeight, kEffects, 30);
        canvas.Outline(x - 6, y - 4, nWidth + 12, nHeight, kEffects);
        int64_t yLine = y;
        for (const std::string& strLine : vecLines) {
            canvas.Text(x, yLine, strLine, kEffects);
            yLine += kLineStep;
        }
    }
    return canvas.TakePixels();
}

bool Scene::WritePng(const std::string& strPath, const LabelFont& font, DrawNotes& notes) const
{
    const std::vector<unsigned char> vecPixels = Draw(font, notes);
    int nLen = 0;
    unsigned char* pPng = stbi_write_png_to_mem(vecPixels.data(), m_nWidth * 3, m_nWidth,
                                                m_nHeight, 3, &nLen);
    if (pPng == nullptr)
        return false;
    const std::string strBytes(reinterpret_cast<const char*>(pPng), static_cast<size_t>(nLen));
    STBIW_FREE(pPng);
    std::string strWhy;
    return toolsupport::WriteOutputFile(strPath, strBytes, strWhy);
}

} // namespace demo
