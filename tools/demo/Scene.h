// What the host was asked to draw in one screen mode, kept as boxes and
// written as a PNG image: frames with their real size and offset, text boxes
// as the stand-in font measures them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct SceneBox {
    int         x, y, nWidth, nHeight;
    uint32_t    rgb;          // 0xRRGGBB
    std::string strLabel;     // ASCII; other bytes are drawn as "?"
};

class Scene {
public:
                Scene(int nWidth, int nHeight, std::string strTitle);

    void        AddBox(const SceneBox& box);
    bool        WritePng(const std::string& strPath) const;   // false when it cannot be written
    int         Width() const { return m_nWidth; }
    int         Height() const { return m_nHeight; }

private:
    int                   m_nWidth;
    int                   m_nHeight;
    std::string           m_strTitle;
    std::vector<SceneBox> m_vecBoxes;
};

} // namespace demo
