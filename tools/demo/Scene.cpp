#include "tools/demo/Scene.h"

#include <algorithm>
#include <utility>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

namespace demo {

namespace {

const uint32_t kBackground = 0x1E2228;
const uint32_t kGrid       = 0x2A3038;
const uint32_t kTitle      = 0xE0E0E0;

// An RGB canvas with clipped drawing.
class Canvas {
public:
    Canvas(int nWidth, int nHeight)
        : m_nWidth(nWidth), m_nHeight(nHeight),
          m_pixels(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 3)
    {
    }

    // Blends one pixel with the colour; alpha 0..255.
    void Blend(int x, int y, uint32_t rgb, int nAlpha)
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

    void Fill(int x, int y, int w, int h, uint32_t rgb, int nAlpha)
    {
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

    // ASCII text with the stb easy font (about 6 pixels a character, 12 a line).
    void Text(int x, int y, const std::string& strText, uint32_t rgb)
    {
        // A double-byte character becomes one "?": the easy font knows ASCII only.
        std::string strAscii;
        for (size_t i = 0; i < strText.size(); ++i) {
            const unsigned char ch = static_cast<unsigned char>(strText[i]);
            if (ch >= 0x81 && i + 1 < strText.size())
                ++i;
            strAscii += ch >= 0x80 || (ch < 0x20 && ch != '\n') ? '?' : static_cast<char>(ch);
        }
        static char s_buffer[99999];
        const int nQuads = stb_easy_font_print(0, 0, strAscii.data(), nullptr, s_buffer,
                                               sizeof(s_buffer));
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

    bool Write(const std::string& strPath) const
    {
        return stbi_write_png(strPath.c_str(), m_nWidth, m_nHeight, 3, m_pixels.data(),
                              m_nWidth * 3) != 0;
    }

private:
    int                        m_nWidth;
    int                        m_nHeight;
    std::vector<unsigned char> m_pixels;
};

} // namespace

Scene::Scene(int nWidth, int nHeight, std::string strTitle)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_strTitle(std::move(strTitle))
{
}

void Scene::AddBox(const SceneBox& box)
{
    m_vecBoxes.push_back(box);
}

bool Scene::WritePng(const std::string& strPath) const
{
    Canvas canvas(m_nWidth, m_nHeight);
    canvas.Fill(0, 0, m_nWidth, m_nHeight, kBackground, 255);
    for (int x = 0; x < m_nWidth; x += 100)
        canvas.Fill(x, 0, 1, m_nHeight, kGrid, 255);
    for (int y = 0; y < m_nHeight; y += 100)
        canvas.Fill(0, y, m_nWidth, 1, kGrid, 255);
    canvas.Text(8, 6, m_strTitle, kTitle);
    for (const SceneBox& box : m_vecBoxes) {
        canvas.Fill(box.x, box.y, box.nWidth, box.nHeight, box.rgb, 60);
        canvas.Outline(box.x, box.y, box.nWidth, box.nHeight, box.rgb);
        canvas.Text(box.x + 3, box.y + 3, box.strLabel, box.rgb);
    }
    return canvas.Write(strPath);
}

} // namespace demo
